#pragma once
// The pictures the game scene and the player's farm ask for first, decoded ahead on the engine's
// picture decoders (engine/assets/decode_ahead.h) while the main thread builds the scene, waits
// for the start-up's replies and holds the loading bar. Without picture decoders nothing happens.

#include <string>
#include <vector>

namespace engine {
class AssetBundle;
}

namespace farm {

// The built-in pictures of the scene, the HUD, the windows and the map objects, in about the
// order in which the scene and the farm use them; `objectPictures` are the resource paths of the
// pictures of the scene's own objects, in the order the scene takes them.
void DecodeScenePicturesAhead(const std::vector<std::string>& objectPictures);
// The start bundle's map-object and land pictures, which the farm's objects take.
void DecodeStartBundlePicturesAhead(const engine::AssetBundle& bundle);
// The other pictures the farm's objects take when the initialisation builds them: the animals'
// built-in pictures and, when the main bundle is open, its icons. Queued once the start-up's
// replies are in, while the loading bar fills.
void DecodeFarmPicturesAhead(const engine::AssetBundle* mainBundle);
// Drops the pictures decoded ahead that nothing took.
void DropPicturesDecodedAhead();

}  // namespace farm
