#pragma once
// Animation data as assets: skeleton data (docs/skeleton-format.md), animation clips and animator
// controllers (docs/animation-format.md).
//
// A built-in skeleton is read from its file, so the paths of its pictures are files beside it; a
// skeleton from a bundle resolves them against the folder of its manifest path, so they are
// paths of the same bundle ("assets/assetsbundle/skeletons/animals/animal_cow/body.png").
//
// Clips are ".anim" files (manifest type "clip"), controllers and override controllers
// ".controller" files (manifest type "controller"); a text item asked for as one is read as
// one. A controller names its clips, and an override controller its controller and clips, by
// asset path, looked up in the controller's own bundle, then among the built-in resources, then
// in every other loaded bundle (as templates look up their assets).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/clip.h"
#include "engine/anim/skeleton.h"
#include "engine/assets/asset.h"
#include "engine/json/json.h"

namespace engine {

template <>
struct AssetDecoder<SkeletonData> {
    static bool Accepts(AssetType type) { return type == AssetType::Skeleton || type == AssetType::Text; }
    static std::vector<std::shared_ptr<const SkeletonData>> Decode(const AssetSource& source);
};

template <>
struct AssetDecoder<AnimationClip> {
    static bool Accepts(AssetType type) { return type == AssetType::Clip || type == AssetType::Text; }
    static std::vector<std::shared_ptr<const AnimationClip>> Decode(const AssetSource& source);
};

// Gives an AnimatorController or an AnimatorOverrideController, as the file holds.
template <>
struct AssetDecoder<RuntimeAnimatorController> {
    static bool Accepts(AssetType type) { return type == AssetType::Controller || type == AssetType::Text; }
    static std::vector<std::shared_ptr<const RuntimeAnimatorController>> Decode(const AssetSource& source);
};

// Reads a clip from its JSON text; `name` when the text names none. Null (logged) when the text is
// not a JSON object; parts that cannot be read are logged and left out.
std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view json, std::string_view name);

// What a controller's text names by path, found for it.
struct ControllerAssets {
    std::function<std::shared_ptr<const AnimationClip>(std::string_view path)> clip;
    std::function<std::shared_ptr<const RuntimeAnimatorController>(std::string_view path)> controller;
};

// Reads a controller or an override controller from its JSON text; `name` when the text names
// none. Null (logged) when the text is neither; parts that cannot be read are logged and left out.
std::shared_ptr<RuntimeAnimatorController> ParseAnimatorController(std::string_view json,
                                                                   std::string_view name,
                                                                   const ControllerAssets& assets);

// The state behaviours a controller's text may put on its states, by type name. The engine
// registers "SkeletonStateBehaviour" (fields "animationName", "animationLoop"); registering a
// name again replaces it. The factory returns null (logged by the reader) for settings it cannot
// use.
class StateBehaviourTypes {
public:
    using Factory = std::function<std::shared_ptr<StateMachineBehaviour>(const JsonNode& settings)>;
    static void Register(std::string name, Factory factory);
    static const Factory* Find(std::string_view name);
};

}  // namespace engine
