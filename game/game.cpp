// The game library; its subsystems add their sources from their own folders.
