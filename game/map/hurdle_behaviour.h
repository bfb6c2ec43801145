#pragma once
// HurdleBehaviour: an obstacle at a configured place of the farm. Stand-in with the records the
// catalogue builds from the data reply's "chests_and_hurdles".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/json/json.h"
#include "game/core/main_manager.h"
#include "game/net/www_manager.h"

namespace farm {

namespace map_detail {
// The number after the last "_" of a place key; 0 when there is none.
inline int KeyIndex(std::string_view key) {
    const auto cut = key.rfind('_');
    const std::string_view digits = cut == std::string_view::npos ? std::string_view() : key.substr(cut + 1);
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}
}  // namespace map_detail

class HurdleBehaviour : public engine::Behaviour {
public:
    // One hurdle kind: the item that clears it and what it drops.
    struct Info : MainManager::INameId {
        std::string name_id;
        std::vector<MainManager::Item> remove_items;
        std::vector<MainManager::Item> drop_items;

        Info() = default;
        Info(std::string nameId, const engine::JsonNode& entry)
            : name_id(std::move(nameId)),
              remove_items(MainManager::Item::ParserToArray(entry["remove_item"])),
              drop_items(MainManager::Item::ParserToArray(entry["bonus"])) {}
        const std::string& GetNameId() const override { return name_id; }

        // One record per key, in key order.
        static std::vector<Info> ParserArray(const engine::JsonNode& kinds) {
            std::vector<Info> out;
            for (const auto& member : kinds) out.emplace_back(std::string(member.key), member.value);
            return out;
        }
    };

    // One hurdle place; its kind comes from the configuration's "hurdleposition_hurdle".
    struct Location : MainManager::INameId {
        std::string name_id;
        int x = 0;
        int y = 0;

        const std::string& GetNameId() const override { return name_id; }

        // One record per key of the positions object, in key order.
        static std::vector<Location> ParserArray(const engine::JsonNode& positions,
                                                 const engine::JsonNode& config) {
            std::vector<Location> out;
            const engine::JsonNode kinds = config["hurdleposition_hurdle"];
            for (const auto& member : positions) {
                Location place;
                const auto index = static_cast<std::size_t>(map_detail::KeyIndex(member.key));
                place.name_id = "hurdle_" + kinds[index].AsString();
                const auto [x, y] = WWWManager::GetCoordinates_Client(
                    member.value["x"].AsInt() - 1, member.value["y"].AsInt() - 1, &place.name_id, false);
                place.x = x;
                place.y = y;
                out.push_back(std::move(place));
            }
            return out;
        }
    };
};

}  // namespace farm
