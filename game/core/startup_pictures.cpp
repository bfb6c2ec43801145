#include "game/core/startup_pictures.h"

#include "engine/assets/asset_bundle.h"
#include "engine/assets/decode_ahead.h"
#include "engine/assets/resources.h"

namespace farm {

namespace {

// The scene's first: the ground, effects, the out-of-map buildings and the interface; then what
// the farm's objects and their shadows take.
constexpr const char* SCENE_FOLDERS[] = {
    "Images/Map",    "Images/Particles", "Images/MapObjects", "Images/Fishing", "Images/Hud",
    "Images/Radial", "Images/Windows",   "Images/Characters", "Images/Logo",    "Images/Shadows",
};
constexpr const char* START_BUNDLE_FOLDERS[] = {"images/mapobjects", "images/grasses"};

}  // namespace

void DecodeScenePicturesAhead() {
    for (const char* folder : SCENE_FOLDERS) engine::Resources::DecodePicturesAhead(folder);
}

void DecodeStartBundlePicturesAhead(const engine::AssetBundle& bundle) {
    for (const char* folder : START_BUNDLE_FOLDERS) bundle.DecodePicturesAhead(folder);
}

void DropPicturesDecodedAhead() {
    engine::DecodeAhead::Clear();
}

}  // namespace farm
