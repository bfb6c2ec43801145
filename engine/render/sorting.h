#pragma once
// Sorting layers: a list of names that the application gives once at start-up, drawn bottom to top
// in the order given. Until then there is a single layer, "Default". A renderer starts on
// "Default", and a name that is not a layer draws there too. Within a layer the renderers draw by
// their sorting order and then by a sequence number fixed when each renderer was made, so ties
// never change between frames.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayer {
public:
    static constexpr std::string_view DEFAULT = "Default";

    // Sets the layers, bottom to top. "Default" is added at the top when the list lacks it, and a
    // repeated or empty name is dropped (both logged). Call it before the first renderer is made:
    // a renderer keeps the id of its layer, so ids must not change under it.
    static void SetNames(const std::vector<std::string>& bottomToTop);

    // The layer's id, or the id of "Default" for a name that is not a layer (logged once per name).
    static int NameToId(std::string_view name);
    // The layer's name; "Default" for an unknown id.
    static const std::string& IdToName(int id);
    // True for one of the layers' names.
    static bool Exists(std::string_view name);
    // Position in the drawing order, 0 for the bottom layer.
    static int GetLayerValue(int id) { return id; }
    static int DefaultId();
    static int Count();
};

// The total order in which world renderers draw: lower keys first.
struct SortingKey {
    int layerValue = 0;
    int order = 0;
    std::uint64_t sequence = 0;
    constexpr bool operator<(const SortingKey& o) const {
        if (layerValue != o.layerValue) return layerValue < o.layerValue;
        if (order != o.order) return order < o.order;
        return sequence < o.sequence;
    }
    constexpr bool operator==(const SortingKey&) const = default;
};

}  // namespace engine
