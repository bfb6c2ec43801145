#include "engine/render/sorting.h"

#include <array>
#include <set>

#include "engine/core/log.h"

namespace engine {
namespace {
const std::array<std::string, 5>& Names() {
    static const std::array<std::string, 5> names{"Background", "DecorationTile", "Shadows", "Default",
                                                  "Sky"};
    return names;
}
constexpr int DEFAULT_ID = 3;
}  // namespace

int SortingLayer::NameToId(std::string_view name) {
    const auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    static std::set<std::string, std::less<>> warned;
    if (warned.find(name) == warned.end()) {
        warned.emplace(name);
        Log::Warning("Sorting layer '", name, "' does not exist; drawing on \"Default\"");
    }
    return DEFAULT_ID;
}

const std::string& SortingLayer::IdToName(int id) {
    const auto& names = Names();
    if (id < 0 || id >= static_cast<int>(names.size())) return names[DEFAULT_ID];
    return names[static_cast<size_t>(id)];
}

bool SortingLayer::Exists(std::string_view name) {
    for (const auto& n : Names())
        if (n == name) return true;
    return false;
}

int SortingLayer::DefaultId() {
    return DEFAULT_ID;
}
int SortingLayer::Count() {
    return static_cast<int>(Names().size());
}

}  // namespace engine
