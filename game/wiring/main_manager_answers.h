#pragma once
// MainManagerAnswers: the main manager's answers to the windows, for the calls whose bodies are
// the wiring's (the start-up's end and the catalogue's hand-out reach every subsystem). The game
// scene's build puts it on the managers' object next to the main manager; a scene without it ends
// no start-up and hands out no reloaded catalogue, as a scene without the main manager.

#include "engine/core/game_object.h"
#include "game/ui/catalogue_reload_port.h"
#include "game/ui/start_up_end_port.h"

namespace farm {

class MainManagerAnswers : public engine::Behaviour, public StartUpEndPort, public CatalogueReloadPort {
public:
    void EndStartUp() override;
    void ReloadCatalogue(const engine::JsonNode& dataReply, const engine::JsonNode& inventoryReply,
                         const engine::JsonNode& questsReply) override;
};

}  // namespace farm
