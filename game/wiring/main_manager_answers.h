#pragma once
// MainManagerAnswers: the main manager's answers to the windows and the HUD, for the calls whose
// bodies are the wiring's (the start-up's end, the catalogue's hand-out and the out-of-map unlock
// requirements reach every subsystem). The game scene's build puts it on the managers' object
// next to the main manager; a scene without it ends no start-up, hands out no reloaded catalogue
// and has no unlock requirements, as a scene without the main manager.

#include <string_view>

#include "engine/core/game_object.h"
#include "game/map/outmap_unlock_port.h"
#include "game/ui/catalogue_reload_port.h"
#include "game/ui/start_up_end_port.h"

namespace farm {

class MainManagerAnswers : public engine::Behaviour,
                           public StartUpEndPort,
                           public CatalogueReloadPort,
                           public OutmapUnlockPort {
public:
    void EndStartUp() override;
    void ReloadCatalogue(const engine::JsonNode& dataReply, const engine::JsonNode& inventoryReply,
                         const engine::JsonNode& questsReply) override;
    // MainManager::OutmapUnlockInfo.
    const records::UnlockInfo* OutmapUnlockInfo(std::string_view nameId) const override;
};

}  // namespace farm
