// MainManager::TryUse: the gate every help action on a map object passes. The help energy is the
// number the HUD's visit panel shows; the server counts the helps itself, so this is only the
// client's mirror of it and each visit starts it afresh.

#include <string>

#include "engine/core/log.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/records/shop_records.h"
#include "game/ui/message_ui.h"
#include "game/ui/received_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

void ShowRefusal(const char* key) {
    UIManager* ui = UIManager::Singleton();
    MessageDialogUIBehaviour* dialog = ui ? ui->messageDialogUI.Get() : nullptr;
    if (dialog == nullptr) {
        engine::Log::Warning("MainManager.TryUse: no message dialog to say ", key);
        return;
    }
    dialog->Set("", UIText(key), UIText("NOTIFICATION_WINDOW_BUTTON_OK"), "", {}, {}, {}, true, nullptr, "",
                MessageDialogUIBehaviour::DEFAULT_DESC_FONT_SIZE, false);
    ui->Show(UIManager::NameOf(ui->messageDialogUI));
}

}  // namespace

bool MainManager::TryUse(const BaseMapObjectBehaviour* mapObject, bool ignoreEnergy) {
    const std::string what = mapObject ? mapObject->name_id : std::string("an object");
    if (visiting == Visiting::Player) {
        engine::Log::Info("MainManager.TryUse: ", what, " is on the farm of a player who is no neighbour");
        ShowRefusal("MAP_OBJECT_FLYUP_TEXT_CANT_HELP_TO_NOT_NEIGHBOR");
        return false;
    }
    if (visiting == Visiting::None || ignoreEnergy) return true;

    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    const int energy = hud ? hud->energy() : 0;
    if (energy <= 0) {
        engine::Log::Info("MainManager.TryUse: no help energy left for ", what);
        ShowRefusal("MAP_OBJECT_FLYUP_TEXT_CANT_HELP_TO_NEIGHBOR");
        return false;
    }
    hud->SetEnergy(energy - 1);
    if (energy - 1 > 0) return true;

    // The last help energy pays the visit's bonus: the item and the experience.
    if (visitingRewards.size() < 2) {
        engine::Log::Warning("MainManager.TryUse: the visit carries no bonus of two elements; none paid");
        return true;
    }
    const int xp = visitingRewards[1].count;
    hud->xpDec = xp;
    if (ProfileManager* profile = ProfileManager::Singleton()) {
        profile->SetXp(profile->xp() + xp);
        profile->AddItem(visitingRewards[0]);
    }
    UIManager* ui = UIManager::Singleton();
    ReceivedUIBehaviour* reward = ui ? ui->rewardUI.Get() : nullptr;
    if (reward == nullptr) {
        engine::Log::Warning("MainManager.TryUse: no reward window; the bonus is paid unshown");
        hud->xpDec = 0;
        return true;
    }
    engine::Ref<HudUIBehaviour> hudRef(hud);
    reward->Set(
        visitingRewards, UIText("HELP_TO_FRIEND_BONUS_WINDOW_TITLE"),
        UIText("HELP_TO_FRIEND_BONUS_WINDOW_DESC"), UIText("HELP_TO_FRIEND_BONUS_WINDOW_BUTTON_TAKE"),
        nullptr, true,
        [hudRef] {
            if (HudUIBehaviour* h = hudRef.Get()) h->xpDec = 0;
        },
        records::RateTheGameTrigger::None);
    return true;
}

}  // namespace farm
