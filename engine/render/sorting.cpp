/*
 * Keeps one process-wide list of sorting layers, in which a layer's id is its index counted from
 * the bottom. SetNames builds the new list on the side and puts it in place whole; the lookups
 * read whichever list is current. Names and ids that match nothing fall back to the stored index
 * of "Default", which is in the list from the start and after each SetNames.
 */
#include "engine/render/sorting.h"

#include <algorithm>
#include <set>

#include "engine/core/log.h"

namespace engine {
namespace {
struct Layers {
    std::vector<std::string> names{std::string(SortingLayer::DEFAULT)};
    int defaultId = 0;
};

Layers& State() {
    // Built on the first call, so static initialisers elsewhere can already look layers up.
    static Layers layers;
    return layers;
}
}  // namespace

void SortingLayer::SetNames(const std::vector<std::string>& bottomToTop) {
    Layers layers;
    layers.names.clear();
    for (const auto& name : bottomToTop) {
        if (name.empty() || std::find(layers.names.begin(), layers.names.end(), name) != layers.names.end()) {
            Log::Warning("Sorting layer '", name, "' is empty or given twice; left out");
            continue;
        }
        layers.names.push_back(name);
    }
    auto it = std::find(layers.names.begin(), layers.names.end(), DEFAULT);
    if (it == layers.names.end()) {
        Log::Warning("The sorting layers lack \"Default\"; it is added on top");
        layers.names.emplace_back(DEFAULT);
        it = layers.names.end() - 1;
    }
    // Taken once the list is complete: {"Ground", "Default", "UI"} gives 1, and {"Ground"} alone
    // also gives 1, as "Default" is appended.
    layers.defaultId = static_cast<int>(it - layers.names.begin());
    State() = std::move(layers);
}

int SortingLayer::NameToId(std::string_view name) {
    const Layers& layers = State();
    for (size_t i = 0; i < layers.names.size(); ++i)
        if (layers.names[i] == name) return static_cast<int>(i);
    // std::less<> allows a search by string_view without building a string for each lookup.
    static std::set<std::string, std::less<>> warned;
    if (warned.find(name) == warned.end()) {
        warned.emplace(name);
        Log::Warning("Sorting layer '", name, "' does not exist; drawing on \"Default\"");
    }
    return layers.defaultId;
}

const std::string& SortingLayer::IdToName(int id) {
    const Layers& layers = State();
    if (id < 0 || id >= static_cast<int>(layers.names.size()))
        return layers.names[static_cast<size_t>(layers.defaultId)];
    return layers.names[static_cast<size_t>(id)];
}

bool SortingLayer::Exists(std::string_view name) {
    const Layers& layers = State();
    return std::find(layers.names.begin(), layers.names.end(), name) != layers.names.end();
}

int SortingLayer::DefaultId() {
    return State().defaultId;
}
int SortingLayer::Count() {
    return static_cast<int>(State().names.size());
}

}  // namespace engine
