// Clears the asset caches that live in statics of the game core, so each test loads its own
// resources and bundles afresh.
#pragma once

#include "game/core/main_manager.h"

namespace farm::test {

inline void ResetAssetStatics() {
    MainManager::m_StaticAssetBundleStart.reset();
    MainManager::m_StaticAssetBundle.reset();
    MainManager::m_StaticAssetBundleStartAssetNameList.clear();
    MainManager::m_MapSprites.reset();
    MainManager::m_GrassesSprites.reset();
    MainManager::m_ShadowsSprites.reset();
    MainManager::m_GroundsSprites.reset();
}

}  // namespace farm::test
