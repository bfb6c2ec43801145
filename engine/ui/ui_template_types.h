#pragma once
// Lets templates name the UI toolkit's components (docs/template-format.md lists them with their
// fields): RectTransform, Canvas, CanvasGroup, Image, RawImage, Mask, Text, Outline, Shadow,
// Button, Toggle, InputField, Slider, ScrollRect, HorizontalLayoutGroup, VerticalLayoutGroup,
// GridLayoutGroup, ContentSizeFitter and LayoutElement.

namespace engine {

// Registers the toolkit's component types for templates. Safe to call again.
void RegisterUiTemplateTypes();

}  // namespace engine
