/*
 * Passes each port call on to the main manager that exists at that moment; without one, the calls
 * do nothing and the unlock lookup returns null.
 */
#include "game/wiring/main_manager_answers.h"

#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/farming/storage_behaviour.h"

namespace farm {

void MainManagerAnswers::EndStartUp() {
    if (MainManager* main = MainManager::Singleton()) main->OnEndInitialize();
}

void MainManagerAnswers::ReloadCatalogue(const engine::JsonNode& dataReply,
                                         const engine::JsonNode& inventoryReply,
                                         const engine::JsonNode& questsReply) {
    MainManager* main = MainManager::Singleton();
    if (main == nullptr) return;
    // Loading stays flagged until data and fills are in, and sorting follows, as in the
    // initialisation. The empty fourth node takes the achievements' place.
    main->isLoading = true;
    main->SetData(MainManager::Data(dataReply, inventoryReply, questsReply, engine::JsonNode()));
    StorageBehaviour::SetFills();
    main->isLoading = false;
    main->SortAll();
}

const records::UnlockInfo* MainManagerAnswers::OutmapUnlockInfo(std::string_view nameId) const {
    const MainManager* main = MainManager::Singleton();
    return main ? main->OutmapUnlockInfo(nameId) : nullptr;
}

}  // namespace farm
