#pragma once
// The orders' components that the map objects' templates carry, as template types: the walking
// visitor (resources/builtin/Templates/, docs/template-format.md).

namespace farm {

// Registers them once; later calls do nothing.
void RegisterOrdersTemplateTypes();

}  // namespace farm
