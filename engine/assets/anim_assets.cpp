#include "engine/assets/anim_assets.h"

#include "engine/core/log.h"

namespace engine {

std::vector<std::shared_ptr<const SkeletonData>> AssetDecoder<SkeletonData>::Decode(
    const AssetSource& source) {
    std::shared_ptr<const SkeletonData> data;
    if (!source.file.empty()) {
        data = SkeletonData::LoadFile(source.file.string());
    } else {
        const std::size_t slash = source.key.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string() : source.key.substr(0, slash);
        data = SkeletonData::Parse(source.text(), source.name, folder);
    }
    if (!data) return {};  // the reader has said why
    return {std::move(data)};
}

}  // namespace engine
