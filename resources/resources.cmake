# The hand-made files below resources/ (the build copies them); placeholders.json lists the few
# placeholder pictures left, art/ the tables from which farm-art draws the game's art and sounds.
set(FARM_RESOURCE_FILES
  placeholders.json
  art/art.json
  art/sounds.json
  builtin/Localizations/ENGLISH.json
  builtin/Localizations/decompose_dictionary.json
  builtin/Templates/placeholder_map_object.json
  builtin/Templates/ui/default_about_the_game.json
  builtin/Templates/ui/default_advanced_settings.json
  builtin/Templates/ui/default_language_settings.json
  builtin/Templates/ui/default_message_dialog.json
  builtin/Templates/ui/default_received.json
  builtin/Templates/ui/default_received_exchange.json
  builtin/Templates/ui/default_preloader.json
  builtin/Templates/ui/default_settings.json
  builtin/Templates/ui/default_support.json
  builtin/Templates/ui/default_terms.json
  builtin/Templates/ui/default_update_reward_info.json
  builtin/Templates/ui/error_overlay.json
  builtin/Templates/ui/note_message_dialog_by_data.json
  bundles/start/Templates/bundle_sample.json
  bundles/start/Texts/bundle_info.txt
  bundles/main/Texts/bundle_info.txt)
