/*
 * Makes the avatar bubble's component known to the component registry under its type name and ties
 * each template field name to the member it fills.
 */
#include "game/social/social_template_types.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/social/help_ui_behaviour.h"

namespace farm {

void RegisterSocialTemplateTypes() {
    using engine::ComponentRegistry;
    // The registry itself records whether this has run, so no flag is kept: once the type name is
    // found, a further call returns before registering it twice.
    if (ComponentRegistry::Find(HelpUIBehaviour::TYPE_NAME)) return;
    ComponentRegistry::Register<HelpUIBehaviour>(HelpUIBehaviour::TYPE_NAME)
        .Field("scaleFactor", &HelpUIBehaviour::scaleFactor)
        .Field("m_Ava", &HelpUIBehaviour::m_Ava)
        .Field("m_AvaText", &HelpUIBehaviour::m_AvaText)
        .Field("avaButton", &HelpUIBehaviour::avaButton)
        .Field("acceptButton", &HelpUIBehaviour::acceptButton)
        .Field("declineButton", &HelpUIBehaviour::declineButton);
}

}  // namespace farm
