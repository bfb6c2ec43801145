#pragma once
// What WWWManager's asset downloads (www_asset_loads.inc) name before the class.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class AssetBundle;
class BundleCache;
struct Texture;
}  // namespace engine
