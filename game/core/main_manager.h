#pragma once
// MainManager: the scene component that drives the client from scene start to the end of the
// start-up, and the home of the records shared by all subsystems.

#include <string>

#include "engine/core/game_object.h"
#include "game/core/main_manager_deps.h"

namespace farm {

class MainManager : public engine::Behaviour, public engine::SingletonAccess<MainManager> {
public:
    // The shared records nested in MainManager (Item, Resource, Range, Slots, Size, ...), the
    // settings and client-state records, the name-id helpers and the number and time formats.
#include "game/core/main_manager_records.inc"
#include "game/core/main_manager_settings.inc"
#include "game/core/main_manager_names.inc"
#include "game/core/main_manager_format.inc"

    static constexpr int VERSION_CODE = 119;
    static constexpr const char* VERSION_CODE_URL = "119";
    static constexpr const char* BUNDLE_PACK_VERSION = "116";

    // True from scene start until the initialisation starts the managers.
    bool isLoading = false;
    // Set at the very end of the initialisation task.
    bool isInited = false;
    // False until the start-up has ended.
    bool isInitialized() const { return m_Initialized; }

    // Kept across a restart: the window transitions read and set it.
    static inline bool block_curtain_hide = false;

private:
    bool m_Initialized = false;
};

}  // namespace farm
