// The start-up of MainManager: scene start, the identity, the request chain and the
// initialisation that ends the start-up.

#include "engine/core/log.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"

namespace farm {

void MainManager::Awake() {
    versionText = VersionString(VERSION_CODE, false);
    isLoading = true;
}

void MainManager::OnDestroy() {}

}  // namespace farm
