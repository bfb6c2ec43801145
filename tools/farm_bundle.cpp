// farm-bundle: packs a folder into an asset bundle (docs/bundle-format.md), or lists one.
//
//   farm-bundle --name <bundle name> [--prefix <path prefix>] --out <file> <folder>
//   farm-bundle --list <file>
//
// Every file below the folder becomes an asset under the prefix (default "assets/<name>") plus
// its path below the folder, in lower case; "<file>.meta.json" beside a file is its metadata.

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_writer.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: farm-bundle --name <bundle name> [--prefix <path prefix>] --out <file> <folder>\n"
                 "       farm-bundle --list <file>\n");
    return 2;
}

int List(const std::string& file) {
    auto bundle = engine::AssetBundle::LoadFromFile(file);
    if (!bundle) return 1;
    std::printf("%s\n", bundle->name().c_str());
    for (const std::string& path : bundle->GetAllAssetNames()) {
        const engine::AssetSource* source = bundle->FindSource(path);
        std::printf("  %-12s %8zu  %s\n", std::string(engine::AssetTypeName(source->type)).c_str(),
                    source->bytes ? source->bytes->size() : 0, path.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string name, prefix, out, folder, list;
    bool prefixGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--name") {
            if (!value(name)) return Usage();
        } else if (arg == "--prefix") {
            if (!value(prefix)) return Usage();
            prefixGiven = true;
        } else if (arg == "--out") {
            if (!value(out)) return Usage();
        } else if (arg == "--list") {
            if (!value(list)) return Usage();
        } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
            folder = arg;
        } else {
            return Usage();
        }
    }
    if (!list.empty()) return List(list);
    if (name.empty() || out.empty() || folder.empty()) return Usage();
    if (!prefixGiven) prefix = "assets/" + name;

    engine::BundleWriter writer(name);
    std::string error;
    if (!writer.AddFolder(folder, prefix, &error) || !writer.WriteFile(out, &error)) {
        std::fprintf(stderr, "farm-bundle: %s\n", error.c_str());
        return 1;
    }
    std::printf("farm-bundle: %s: %zu assets -> %s\n", name.c_str(), writer.entries().size(), out.c_str());
    return 0;
}
