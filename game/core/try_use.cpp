// MainManager::TryUse: the help-energy gate of every action a guest takes on a visited farm.

#include "engine/core/log.h"
#include "game/core/main_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"

namespace farm {

namespace {

// The plain message dialog with one OK button.
void Refuse(const char* key) {
    UIManager* ui = UIManager::Singleton();
    MessageDialogUIBehaviour* dialog = ui ? ui->messageDialogUI.Get() : nullptr;
    // Without a dialog the player sees nothing, but TryUse still returns false, so the action
    // stays refused.
    if (dialog == nullptr) {
        engine::Log::Info("MainManager.TryUse: refused (", key, "); no message dialog in the scene");
        return;
    }
    dialog->Set("", UIText(key), UIText("NOTIFICATION_WINDOW_BUTTON_OK"), "", {}, {}, {}, true, nullptr, "",
                MessageDialogUIBehaviour::DEFAULT_DESC_FONT_SIZE, false);
    ui->Show(UIManager::NameOf(ui->messageDialogUI));
}

}  // namespace

// The checks run from broadest to narrowest: the player's own farm passes freely, a Player visit
// is refused even with ignoreEnergy, and only then is energy considered. The object serves only
// the log line.
bool MainManager::TryUse(const BaseMapObjectBehaviour* object, bool ignoreEnergy) {
    if (visiting == Visiting::None) return true;
    if (visiting == Visiting::Player) {
        Refuse("MAP_OBJECT_FLYUP_TEXT_CANT_HELP_TO_NOT_NEIGHBOR");
        return false;
    }
    if (ignoreEnergy) return true;
    HudUIBehaviour* hud = HudUIBehaviour::Singleton();
    // A missing HUD counts as zero energy, so the refusal below also guarantees that hud is not
    // null where the energy is spent.
    const int energy = hud ? hud->energy() : 0;
    if (energy <= 0) {
        Refuse("MAP_OBJECT_FLYUP_TEXT_CANT_HELP_TO_NEIGHBOR");
        return false;
    }
    // One unit is paid before the action runs: from 1 it drops to 0 and is logged, and the next
    // call is refused.
    hud->SetEnergy(energy - 1);
    if (energy - 1 == 0)
        engine::Log::Info("MainManager.TryUse: the last help energy of this visit is spent on ",
                          object ? object->name_id : std::string("-"));
    return true;
}

}  // namespace farm
