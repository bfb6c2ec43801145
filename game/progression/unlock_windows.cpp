/*
 * Makes the unlock window and the land-unlocked dialog from their templates and stores them in the
 * UIManager. InstallUnlockWindows registers the component types first, since the templates refer
 * to components and fields by the registered names.
 */
#include "game/progression/unlock_windows.h"

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progression/unlock_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/message_ui.h"
#include "game/ui/ruby_approve_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/widget_template_types.h"
#include "game/ui/window_set.h"
#include "game/ui/window_template_types.h"

namespace farm {

namespace {

constexpr const char* UNLOCK_TEMPLATE = "default_unlock";
// The land-unlocked dialog is a second message dialog under its own window name.
constexpr const char* MESSAGE_DIALOG_TEMPLATE = "default_message_dialog";
constexpr const char* LAND_UNLOCKED_NAME = "default_land_unlocked";

}  // namespace

void RegisterUnlockWindowTemplateTypes() {
    static bool registered = false;
    if (registered) return;
    // Set before the work, so further calls return at once and each type is registered here a
    // single time.
    registered = true;
    RegisterWindowTemplateTypes();
    RegisterWidgetTemplateTypes();
    using U = UnlockUIBehaviour;
    // The strings are the names the template uses and must match it; they can differ from the
    // members, as "elements" and m_Elements do.
    engine::ComponentRegistry::Register<U>("UnlockUIBehaviour")
        .Field("rubyApproveBehaviour", &U::rubyApproveBehaviour)
        .Field("buttonIcon", &U::buttonIcon)
        .Field("panel", &U::panel)
        .Field("nameText", &U::nameText)
        .Field("descriptionText", &U::descriptionText)
        .Field("descriptionText2", &U::descriptionText2)
        .Field("buttonText", &U::buttonText)
        .Field("buttonText2", &U::buttonText2)
        .Field("baseUI", &U::baseUI)
        .Field("elements", &U::m_Elements);
}

void InstallUnlockWindows(UIManager& ui, engine::Transform* canvas) {
    RegisterUnlockWindowTemplateTypes();
    // The manager's reference is assigned only when the window was made; otherwise it keeps its
    // value.
    if (auto* unlock = InstallWindow<UnlockUIBehaviour>(UNLOCK_TEMPLATE, canvas)) ui.unlockUI = unlock;
    if (engine::GameObject* dialog = InstantiateUITemplate(MESSAGE_DIALOG_TEMPLATE, canvas)) {
        // Renamed because the copy comes from the shared message dialog template and must be told
        // apart from the ordinary dialog.
        dialog->name = LAND_UNLOCKED_NAME;
        ui.landUnlockedUI = dialog->GetComponent<MessageDialogUIBehaviour>();
    }
}

}  // namespace farm
