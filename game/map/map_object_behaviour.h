#pragma once
// MapObjectBehaviour: the component of a placed map object. Stand-in with the placement record
// that the game core reads while the farm loads, the shadow configuration, and the object's base
// component, bottom tile and rotation that a purchase or a move sends.

#include <boost/describe/class.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/json/json.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/tile_entity.h"

namespace farm {

class MapObjectBehaviour : public engine::Behaviour {
public:
    // The object's BaseMapObjectBehaviour (its map id and client name id).
    engine::Ref<BaseMapObjectBehaviour> baseMapObjectBehaviour;
    // The tile at the object's bottom indexes; none when it stands off the grid.
    TileEntity* tileEntity = nullptr;
    // True while the object is mirrored.
    bool isRotated = false;

    // The placement of one map object: map id, client name id, rotation and bottom tile.
    struct Data {
        std::uint64_t map_id = 0;
        std::string name_id;
        bool isRotated = false;
        engine::Vector2Int tile;

        Data() = default;
        // From one entry of the farm map ("sname", "x", "y" in server cells, "corner" 1 when
        // rotated) and the object's map id.
        Data(const engine::JsonNode& entry, std::uint64_t mapId);
    };

    // Shadow placement of decorations and auto-buildings, from the configuration's "shadows".
    struct Shadow {
        std::string server_name_id;
        std::string shadow_name;
        float scale_x = 0;
        float scale_y = 0;
        float pos_x = 0;
        float pos_y = 0;
        float rotation = 0;
        BOOST_DESCRIBE_CLASS(Shadow, (),
                             (server_name_id, shadow_name, scale_x, scale_y, pos_x, pos_y, rotation), (), ())
    };
    struct Shadows {
        std::vector<Shadow> decorations;
        std::vector<Shadow> auto_buildings;
        BOOST_DESCRIBE_CLASS(Shadows, (), (decorations, auto_buildings), (), ())

        // Files the entries by client name id; the first entry of a name id wins.
        void Reparse();
        const Shadow* Find(const std::string& clientNameId) const;

    private:
        std::map<std::string, Shadow> m_ByNameId;
    };
};

}  // namespace farm
