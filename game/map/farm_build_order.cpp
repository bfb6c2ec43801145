/*
 * Walks the farm's records and calls the visitor once for each object to build: first the land
 * patches, hurdles and chests that the player has not cleared, then the player's own objects. The
 * order of the visits is part of the result. A depth order made ahead from it is accepted only if
 * the footprints match one by one, so a reordering here must go together with the same change in
 * the build.
 */
#include "game/map/farm_build_order.h"

#include <algorithm>
#include <string>

#include "game/map/grass_behaviour.h"
#include "game/records/map_records.h"
#include "game/records/names.h"

namespace farm {

void ForEachBuiltObject(const records::MapData& farm, const std::vector<records::HurdleLocation>& hurdles,
                        const std::vector<records::ChestLocation>& chests,
                        const std::function<void(const BuiltObject&)>& visit) {
    using Group = BuiltObject::Group;
    using records::MapIds;
    const auto listed = [](const std::vector<std::uint64_t>& ids, std::uint64_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    // The fixed objects as the registry's Initialize makes them (GenerateGrass, GenerateHurdles,
    // GenerateChests).
    const records::StaticObjects& statics = farm.static_objects;
    for (int k = 0; k < MapIds::GRASS_COUNT; ++k) {
        // A patch's id is the base plus its number, and finding that id in either unlocked list is
        // enough to leave the patch out.
        const std::uint64_t id = MapIds::MAP_ID_GRASS + static_cast<std::uint64_t>(k);
        if (GrassBehaviour::IsDefault(k) || listed(statics.unlocked_lands, id) ||
            listed(statics.unlocked_features, id))
            continue;
        const std::string nameId = "grass_" + std::to_string(k);
        // The position stays zero because the records hold none for a patch; the visitor works it
        // out from the index.
        visit({Group::LandPatch, static_cast<std::size_t>(k), nameId, nameId, id, {}, false});
    }
    for (std::size_t p = 0; p < hurdles.size(); ++p) {
        // The id comes from the hurdle's position in the list, so the third has the base plus 2.
        // Inserting or reordering entries would make the saved removed ids point at other hurdles.
        const std::uint64_t id = MapIds::MAP_ID_HURDLES + p;
        if (!listed(statics.removed_hurdles, id))
            visit({Group::Hurdle,
                   p,
                   hurdles[p].name_id,
                   hurdles[p].name_id,
                   id,
                   {hurdles[p].x, hurdles[p].y},
                   false});
    }
    for (std::size_t c = 0; c < chests.size(); ++c) {
        const records::ChestLocation& place = chests[c];
        // Unlike a hurdle, a chest takes its id and name from its own index field: index 7 gives
        // the base plus 7 and "chest_7" wherever it stands in the list. The visitor still receives
        // the list position c.
        const std::uint64_t id = MapIds::MAP_ID_CHESTS + static_cast<std::uint64_t>(place.index);
        if (listed(statics.opened_chests, id)) continue;
        // This string lasts for one pass of the loop, so a visitor that keeps the name has to copy
        // it.
        const std::string nameId = "chest_" + std::to_string(place.index);
        visit({Group::Chest, c, nameId, nameId, id, {place.x, place.y}, place.r});
    }
    // The player's objects, group by group in the order the build makes them.
    const records::PlayerObjects& objects = farm.player_objects;
    const auto player = [&visit](Group group, std::size_t i, std::string_view made,
                                 const records::MapObjectData& record) {
        // Ids go out as saved, zeros and repeats included; dealing with those is left to the
        // visitor.
        visit({group, i, made, record.name_id, record.map_id, {record.x, record.y}, record.r});
    };
    for (std::size_t i = 0; i < objects.upgradable.size(); ++i)
        player(Group::Upgradable, i, objects.upgradable[i].tile.name_id, objects.upgradable[i].tile);
    // Fields are made from one shared name id, whatever name their record carries.
    for (std::size_t i = 0; i < objects.fields.size(); ++i)
        player(Group::Field, i, NameIds::NAME_ID_FIELD, objects.fields[i]);
    for (std::size_t i = 0; i < objects.trees.size(); ++i)
        player(Group::Tree, i, objects.trees[i].name_id, objects.trees[i]);
    for (std::size_t i = 0; i < objects.productions.size(); ++i)
        player(Group::Production, i, objects.productions[i].tile.name_id, objects.productions[i].tile);
    for (std::size_t i = 0; i < objects.decorations.size(); ++i)
        player(Group::Decoration, i, objects.decorations[i].name_id, objects.decorations[i]);
    for (std::size_t i = 0; i < objects.autoBuildings.size(); ++i)
        player(Group::AutoBuilding, i, objects.autoBuildings[i].name_id, objects.autoBuildings[i]);
    for (std::size_t i = 0; i < objects.animals.size(); ++i)
        player(Group::Animal, i, objects.animals[i].name_id, objects.animals[i]);
}

}  // namespace farm
