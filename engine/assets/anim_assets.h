#pragma once
// Skeleton data as an asset (docs/skeleton-format.md). A built-in skeleton is read from its
// file, so the paths of its pictures are files beside it; a skeleton from a bundle resolves them
// against the folder of its manifest path, so they are paths of the same bundle
// ("assets/assetsbundle/skeletons/animals/animal_cow/body.png").

#include <memory>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/assets/asset.h"

namespace engine {

template <>
struct AssetDecoder<SkeletonData> {
    static bool Accepts(AssetType type) { return type == AssetType::Skeleton || type == AssetType::Text; }
    static std::vector<std::shared_ptr<const SkeletonData>> Decode(const AssetSource& source);
};

}  // namespace engine
