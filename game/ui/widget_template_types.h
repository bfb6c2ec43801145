#pragma once
// Lets window templates name the UI framework's widget components and set their fields.

namespace farm {

// Registers the list, layout, button-look, tooltip, counter, fill, item-cell and input widget
// components with the template component registry. Call once at start-up, before any window
// template is instantiated; a second call changes nothing.
void RegisterWidgetTemplateTypes();

}  // namespace farm
