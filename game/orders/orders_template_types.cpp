/*
 * Puts the visitor component into the component registry by name.
 */
#include "game/orders/orders_template_types.h"

#include "engine/assets/component_registry.h"
#include "game/orders/visitor_behaviour.h"

namespace farm {

void RegisterOrdersTemplateTypes() {
    using engine::ComponentRegistry;
    // This one name guards every registration below it.
    if (ComponentRegistry::Find("VisitorBehaviour")) return;
    ComponentRegistry::Register<VisitorBehaviour>("VisitorBehaviour");
}

}  // namespace farm
