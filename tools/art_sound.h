#pragma once
// The small synthesiser of farm-art: sounds described as voices (a waveform with a pitch glide,
// an attack and release, vibrato and a filter for noise) mixed into 16-bit mono WAV files.

#include <filesystem>
#include <set>
#include <string>

namespace farm_art {

// Writes every sound of the list (sounds.json) into `folder` as "<name>.wav", for each
// animal kind in `animals` an "animal_<kind>.wav" (its own recipe, else the list's
// "animal_default") and for each type word in `placed` a "placed_<type>.wav" (its own recipe,
// else the list's "placed"). Returns the number of files written; `error` tells what failed.
std::size_t WriteSounds(const std::filesystem::path& list, const std::set<std::string>& animals,
                        const std::set<std::string>& placed, const std::filesystem::path& folder,
                        std::string& error);

}  // namespace farm_art
