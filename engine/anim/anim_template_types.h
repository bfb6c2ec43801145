#pragma once
// Lets templates name the animation components (docs/template-format.md lists them with their
// fields): Animation, Animator, SkeletonAnimation and SkeletonGraphic.

namespace engine {

// Registers the animation component types for templates. Safe to call again.
void RegisterAnimTemplateTypes();

}  // namespace engine
