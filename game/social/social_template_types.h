#pragma once
// The social components that the map objects' templates carry, as template types: the help
// request's avatar bubble (resources/builtin/Templates/, docs/template-format.md).

namespace farm {

// Registers them once; later calls do nothing.
void RegisterSocialTemplateTypes();

}  // namespace farm
