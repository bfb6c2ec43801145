#pragma once
// The farming kinds' components as template types: the crops, trees, animals, animal houses,
// production buildings, their queues and products and the storages, with the fields their
// templates set (resources/builtin/Templates/<name type>.json, docs/template-format.md).

namespace farm {

// Registers them once; later calls do nothing.
void RegisterFarmingTemplateTypes();

}  // namespace farm
