#include "game/map/map_object_behaviour.h"

#include "game/net/www_manager.h"

namespace farm {

MapObjectBehaviour::Data::Data(const engine::JsonNode& entry, std::uint64_t mapId)
    : map_id(mapId),
      name_id(WWWManager::GetNameId_Client(entry["sname"].AsString())),
      isRotated(entry["corner"].AsInt() == 1) {
    const auto [x, y] =
        WWWManager::GetCoordinates_Client(entry["x"].AsInt(), entry["y"].AsInt(), &name_id, isRotated);
    tile = {x, y};
}

void MapObjectBehaviour::Shadows::Reparse() {
    m_ByNameId.clear();
    for (const auto* list : {&decorations, &auto_buildings})
        for (const Shadow& shadow : *list)
            m_ByNameId.emplace(WWWManager::GetNameId_Client(shadow.server_name_id), shadow);
}

const MapObjectBehaviour::Shadow* MapObjectBehaviour::Shadows::Find(const std::string& clientNameId) const {
    auto it = m_ByNameId.find(clientNameId);
    return it == m_ByNameId.end() ? nullptr : &it->second;
}

}  // namespace farm
