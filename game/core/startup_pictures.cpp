#include "game/core/startup_pictures.h"

#include "engine/assets/asset_bundle.h"
#include "engine/assets/decode_ahead.h"
#include "engine/assets/resources.h"

namespace farm {

namespace {

// In the order the scene asks for them: the stand-in picture, the ground and the effects; then
// the pictures of the scene's own objects (named by the caller: the out-of-map buildings); the fishing spots'
// parts, the interface's icons, the HUD, the item menu, the windows and the loading screen; last what the
// farm's objects and their shadows take during the initialisation. The decoders work the queue from its front
// while the main thread decodes any picture it reaches first, so a picture needed late but queued early costs
// the main thread the one it needs now.
constexpr const char* SCENE_FIRST[] = {"Images/test", "Images/Map", "Images/Particles"};
constexpr const char* SCENE_THEN[] = {
    "Images/Fishing",    "Images/Icons", "Images/Hud",        "Images/Radial",  "Images/Windows",
    "Images/Characters", "Images/Logo",  "Images/MapObjects", "Images/Shadows",
};
constexpr const char* START_BUNDLE_FOLDERS[] = {"images/mapobjects", "images/grasses"};
// What the farm's objects take beyond the map pictures when they are built: the animals' idle
// clips show a built-in picture, the crops, the animals' food and the fields' states show icons of
// the main bundle.
constexpr const char* FARM_FOLDERS[] = {"Images/Animals"};
constexpr const char* MAIN_BUNDLE_FOLDERS[] = {"images/icons"};

}  // namespace

void DecodeScenePicturesAhead(const std::vector<std::string>& objectPictures) {
    for (const char* path : SCENE_FIRST) engine::Resources::DecodePicturesAhead(path);
    for (const std::string& path : objectPictures) engine::Resources::DecodePicturesAhead(path);
    // A picture already queued keeps its place.
    for (const char* path : SCENE_THEN) engine::Resources::DecodePicturesAhead(path);
}

void DecodeStartBundlePicturesAhead(const engine::AssetBundle& bundle) {
    for (const char* folder : START_BUNDLE_FOLDERS) bundle.DecodePicturesAhead(folder);
}

void DecodeFarmPicturesAhead(const engine::AssetBundle* mainBundle) {
    for (const char* path : FARM_FOLDERS) engine::Resources::DecodePicturesAhead(path);
    if (mainBundle)
        for (const char* folder : MAIN_BUNDLE_FOLDERS) mainBundle->DecodePicturesAhead(folder);
}

void DropPicturesDecodedAhead() {
    engine::DecodeAhead::Clear();
}

}  // namespace farm
