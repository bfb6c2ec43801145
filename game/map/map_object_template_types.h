#pragma once
// The map objects' components as template types: the placement and visual components every
// map object carries and the component of each kind, with the fields their templates set
// (resources/builtin/Templates/<name type>.json, docs/template-format.md).

namespace farm {

// Registers them once; later calls do nothing.
void RegisterMapObjectTemplateTypes();

}  // namespace farm
