#pragma once
// The save-selection window shown when a social link finds an account already linked to another
// saved game. Stand-in that records what it was opened with.

#include <string>

#include <boost/describe/class.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/record.h"
#include "game/ui/save_selection_port.h"

namespace farm {

class SelectSaveElementUIBehaviour : public engine::Behaviour {
public:
    // One saved game, mapped from JSON by field name.
    struct Info {
        int ruby = 0;
        int coins = 0;
        int level = 0;
        int last_visit = 0;
        std::string uid;
        std::string uhash;
        std::string settings;
        BOOST_DESCRIBE_CLASS(Info, (), (ruby, coins, level, last_visit, uid, uhash, settings), (), ())
    };
};

class SelectSaveUIBehaviour : public engine::Behaviour, public SaveSelectionPort {
public:
    // The settings window's offer: the linked account's record read as a saved game (defaults
    // where it does not read), then the window opened with it.
    bool ShowSaveSelection(const engine::JsonNode& accountRecord, bool isFB) override {
        Info account;
        if (!engine::FromJson(accountRecord.ToString(), account))
            engine::Log::Warning(
                "SettingsUIBehaviour: the linked account's record does not read; defaults shown");
        Show(account, isFB);
        return true;
    }

    // Opens the window with this device's save and the linked account's save.
    using Info = SelectSaveElementUIBehaviour::Info;
    void Show(const Info& account, bool isFB) {
        engine::Log::Debug("SelectSaveUIBehaviour.Show ", account.uid, isFB ? " facebook" : " game service");
        shownAccount = account;
        shownIsFB = isFB;
        ++showCount;
    }

    SelectSaveElementUIBehaviour::Info shownAccount;
    bool shownIsFB = false;
    int showCount = 0;
};

}  // namespace farm
