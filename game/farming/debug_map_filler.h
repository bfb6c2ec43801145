#pragma once
// DebugMapFiller: a developer tool that fills the farm map with objects of every kind in the
// catalogue, so that art and depth sorting can be inspected. It places objects on the client only
// (nothing is sent to the server; the next load shows the player's own farm again) and opens the
// land patches its search crosses on the way, again without a request.
//
// It is reached only from the HUD's debug button, which stays hidden unless the application asks
// for the filler (the farm executable's --debug-filler option).

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Transform;
}  // namespace engine

namespace farm {

class MapObjectBehaviour;

class DebugMapFiller : public engine::Behaviour {
public:
    // The menu's entries.
    static constexpr const char* DEBUG_PLACE_PLANTS_METHOD_NAME = "Plants";
    static constexpr const char* DEBUG_PLACE_TREES_METHOD_NAME = "Trees";
    static constexpr const char* DEBUG_PLACE_ANIMALS_METHOD_NAME = "Animals";
    static constexpr const char* DEBUG_PLACE_RARE_ANIMALS_METHOD_NAME = "Rare Animals";
    static constexpr const char* DEBUG_PLACE_ANIMAL_HOUSES_METHOD_NAME = "Animal Houses";
    static constexpr const char* DEBUG_PLACE_PRODUCTIONS_METHOD_NAME = "Productions";
    static constexpr const char* DEBUG_PLACE_DECORATIONS_METHOD_NAME = "Decorations";
    // The production building the filler leaves out.
    static constexpr const char* SKIPPED_PRODUCTION = "production_hair_animals_feed_mill";

    // Each filler searches from the grid's bottom corner, stops at the first object that finds
    // no spot (the ones placed stay), then ends the loading state and depth-sorts the map.
    // Plants: three fields per crop kind (just planted, half grown, ripe).
    void DEBUG_PlacePlants();
    // Trees: per kind one ripe, one just planted and one withered.
    void DEBUG_PlaceTrees();
    // Animals: every kind at each age (adult, fair).
    void DEBUG_PlaceAnimals();
    // Production buildings, a tile apart.
    void DEBUG_PlaceProduction();
    // The listed name ids in order; the fences are joined afterwards.
    void DEBUG_PlaceDefault(const std::vector<std::string>& name_ids, const std::string& method);
    // The menu entry by its name; false for an unknown one.
    bool Run(const std::string& method);

    // The shared step: makes the object, registers it under a new map id and puts it on the
    // first free spot from `search` (written back) of its size enlarged by `spacing`; a land
    // patch the search crosses is opened. None when no spot is free (the object is removed).
    MapObjectBehaviour* DEBUG_PlaceBase(const std::string& name_id, const std::string& method,
                                        engine::Vector2Int& search, engine::Vector2Int spacing);
    // Every candidate of the free-spot search: a locked patch on that tile is opened as a load
    // would (no request), releases what it holds and goes.
    void OnCheck(engine::Vector2Int indexes);

    // Objects placed and patches opened by the fillers so far.
    int placed = 0;
    int landsOpened = 0;

    // Shows the HUD's debug button and hooks it to a menu of the fillers under the canvas, and
    // puts the filler beside the HUD; none when the scene has no HUD.
    static DebugMapFiller* Install(engine::Transform* canvas);

private:
    void Finish(const std::string& method);
};

}  // namespace farm
