/*
 * Makes the interface's widget classes known to the engine's component registry under string
 * names, and binds string keys to their members. RegisterWidgetTemplateTypes does all of it in one
 * pass: a Register call names a class, and the Field calls chained to it pair a key with a member
 * pointer. A process-wide flag makes later calls do nothing. The compiler checks the member
 * pointers but not the strings, so a misspelled key or type name still builds. The widgets' full
 * headers are included because the address of a member can be taken only from a complete class.
 */
#include "game/ui/widget_template_types.h"

#include "engine/anim/animation.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/render_assets.h"
#include "engine/assets/template.h"
#include "engine/render/particles.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ui/count_ui_behaviour.h"
#include "game/ui/fill_ui_behaviour.h"
#include "game/ui/hint_ui_behaviour.h"
#include "game/ui/input_range_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/layouts.h"
#include "game/ui/ruby_approve_behaviour.h"
#include "game/ui/scroll_rect_ui_behaviour.h"
#include "game/ui/target_ui_behaviour.h"
#include "game/ui/text_util.h"
#include "game/ui/touch_particles.h"

namespace farm {

// Runs the registration chains once, in the order written. The first call finds the flag false,
// sets it and registers; a second call finds it true and returns before touching the registry. A
// widget member that is missing from its chain gets no key here, so a new member that data should
// fill needs a Field line of its own.
void RegisterWidgetTemplateTypes() {
    // Function-local and static, so the value outlives the call and lasts until the process ends;
    // reloading a scene does not bring the registrations round again. It is a plain bool without a
    // lock, so calls must not overlap on different threads.
    static bool registered = false;
    if (registered) return;
    // Set before the first Register, so a call that arrives while the chains below are still
    // running also returns at once instead of registering the same names twice.
    registered = true;
    using engine::ComponentRegistry;
    using S = ScrollRectUIBehaviour;
    // The alias only shortens the member pointers; the registry receives the full name as a
    // string. Renaming a C++ member breaks the build at its pointer but leaves the key as it was,
    // so data written with the old key keeps its meaning if only the pointer is updated.
    ComponentRegistry::Register<S>("ScrollRectUIBehaviour")
        .Field("start", &S::start)
        .Field("offStart", &S::offStart)
        .Field("offEnd", &S::offEnd)
        .Field("visibleDec", &S::visibleDec)
        .Field("correctBySize", &S::correctBySize)
        .Field("contentRectTransform", &S::contentRectTransform)
        .Field("mainScrollRect", &S::mainScrollRect)
        .Field("pages", &S::pages)
        .Field("verticalOrder", &S::verticalOrder)
        .Field("fill", &S::fill)
        .Field("scrollBackground", &S::scrollBackground)
        .Field("sensitivity", &S::sensitivity)
        .Field("inertia", &S::inertia)
        .Field("clamp", &S::clamp)
        .Field("elasticityTime", &S::elasticityTime)
        .Field("snap", &S::snap)
        .Field("snapVelocity", &S::snapVelocity)
        .Field("snapTime", &S::snapTime)
        .Field("moveTime", &S::moveTime)
        .Field("rotated", &S::rotated)
        .Field("maxAngle", &S::maxAngle)
        .Field("radialBackgroundUI", &S::radialBackgroundUI)
        .Field("backwardButton", &S::backwardButton)
        .Field("forwardButton", &S::forwardButton)
        .Field("elementsCount", &S::elementsCount)
        .Field("elementTemplate", &S::elementTemplate)
        .Field("time", &S::time)
        .Field("noResetElements", &S::noResetElements)
        .Field("dontScrollToStartOnReset", &S::dontScrollToStartOnReset);
    // Registered by name alone: the type becomes known, but this chain binds no keys to it.
    ComponentRegistry::Register<ScrollRectElementUIBehaviour>("ScrollRectElementUIBehaviour");
    ComponentRegistry::Register<PagesElementUIBehaviour>("PagesElementUIBehaviour")
        .Field("targetUI", &PagesElementUIBehaviour::targetUI)
        .Field("nameText", &PagesElementUIBehaviour::nameText);

    ComponentRegistry::Register<LayoutUIBehaviour>("LayoutUIBehaviour")
        .Field("rows", &LayoutUIBehaviour::rows);
    // The keys rotated, maxAngle and radialBackgroundUI also occur in the ScrollRectUIBehaviour
    // chain. They are bound here to this class's own members, so a change to one chain does not
    // carry over to the other.
    ComponentRegistry::Register<RadialLayoutUIBehaviour>("RadialLayoutUIBehaviour")
        .Field("elements", &RadialLayoutUIBehaviour::elements)
        .Field("maxElements", &RadialLayoutUIBehaviour::maxElements)
        .Field("rotated", &RadialLayoutUIBehaviour::rotated)
        .Field("radius", &RadialLayoutUIBehaviour::radius)
        .Field("maxAngle", &RadialLayoutUIBehaviour::maxAngle)
        .Field("radialBackgroundUI", &RadialLayoutUIBehaviour::radialBackgroundUI);
    ComponentRegistry::Register<RadialBackgroundUIBehaviour>("RadialBackgroundUIBehaviour")
        .Field("background", &RadialBackgroundUIBehaviour::background)
        .Field("leftBorder", &RadialBackgroundUIBehaviour::leftBorder)
        .Field("mask", &RadialBackgroundUIBehaviour::mask);

    // hintDelay is bound on the widget itself and is separate from the delay in
    // records::HintSettings.
    ComponentRegistry::Register<TargetUIBehaviour>("TargetUIBehaviour")
        .Field("selectable", &TargetUIBehaviour::selectable)
        .Field("targets", &TargetUIBehaviour::targets)
        .Field("hintDelay", &TargetUIBehaviour::hintDelay);
    // Only the tooltip's object references are bound here. The tuning values of HintSettings,
    // delay and ref_px_offset_y, are not among the keys.
    ComponentRegistry::Register<HintUIBehaviour>("HintUIBehaviour")
        .Field("rectTransform", &HintUIBehaviour::rectTransform)
        .Field("textUIs", &HintUIBehaviour::textUIs);
    ComponentRegistry::Register<TextUtil>("TextUtil");
    // The keys leave out the Set prefix of the members they are bound to: "strength" goes to
    // SetStrength and "upperLeftOffset" to SetUpperLeftOffset.
    ComponentRegistry::Register<TextEffect>("TextEffect")
        .Field("strength", &TextEffect::SetStrength)
        .Field("upperLeftOffset", &TextEffect::SetUpperLeftOffset)
        .Field("upperRightOffset", &TextEffect::SetUpperRightOffset)
        .Field("lowerLeftOffset", &TextEffect::SetLowerLeftOffset)
        .Field("lowerRightOffset", &TextEffect::SetLowerRightOffset);

    using C = CountUIBehaviour;
    // The key named "key" is an ordinary field like its neighbours, bound to C::key.
    ComponentRegistry::Register<C>("CountUIBehaviour")
        .Field("targetRectTransform", &C::targetRectTransform)
        .Field("fill", &C::fill)
        .Field("slider", &C::slider)
        .Field("hasX", &C::hasX)
        .Field("progress", &C::progress)
        .Field("split", &C::split)
        .Field("percent", &C::percent)
        .Field("key", &C::key)
        .Field("itemImage", &C::itemImage)
        .Field("text", &C::text)
        .Field("minText", &C::minText)
        .Field("maxText", &C::maxText);
    ComponentRegistry::Register<FillUIBehaviour>("FillUIBehaviour")
        .Field("vertical", &FillUIBehaviour::vertical)
        .Field("ignoreResizeFill", &FillUIBehaviour::ignoreResizeFill)
        .Field("mask", &FillUIBehaviour::mask)
        .Field("fill", &FillUIBehaviour::fill)
        .Field("maxValue", &FillUIBehaviour::maxValue)
        .Field("minValue", &FillUIBehaviour::minValue);
    ComponentRegistry::Register<FlyingTextBehaviour>("FlyingTextBehaviour")
        .Field("textUI", &FlyingTextBehaviour::textUI)
        .Field("time", &FlyingTextBehaviour::time)
        .Field("length", &FlyingTextBehaviour::length)
        .Field("ui", &FlyingTextBehaviour::ui);
    ComponentRegistry::Register<IconsCountUIBehaviour>("IconsCountUIBehaviour")
        .Field("alpha", &IconsCountUIBehaviour::alpha)
        .Field("saturation", &IconsCountUIBehaviour::saturation);

    ComponentRegistry::Register<RubyApproveBehaviour>("RubyApproveBehaviour")
        .Field("button", &RubyApproveBehaviour::button)
        .Field("flyingTextTemplate", &RubyApproveBehaviour::flyingTextTemplate);
    using IC = ItemCountElementUIBehaviour;
    // Ten keys, among them mark, show, itemImage and buyButton, are repeated in the
    // ItemProgressElementUIBehaviour chain. The two lists are independent, so a key meant for both
    // widgets has to be added twice.
    ComponentRegistry::Register<IC>("ItemCountElementUIBehaviour")
        .Field("rubyApproveBehaviour", &IC::rubyApproveBehaviour)
        .Field("mark", &IC::mark)
        .Field("itemTargetUIBehaviour", &IC::itemTargetUIBehaviour)
        .Field("plusses", &IC::plusses)
        .Field("muteX", &IC::muteX)
        .Field("show", &IC::show)
        .Field("extendedRubiesIcons", &IC::extendedRubiesIcons)
        .Field("merge", &IC::merge)
        .Field("instant", &IC::instant)
        .Field("itemImage", &IC::itemImage)
        .Field("itemBackground", &IC::itemBackground)
        .Field("itemBackgroundNotButton", &IC::itemBackgroundNotButton)
        .Field("itemButton", &IC::itemButton)
        .Field("buyButton", &IC::buyButton)
        .Field("nameText", &IC::nameText)
        .Field("countText", &IC::countText)
        .Field("buyText", &IC::buyText)
        .Field("countKey", &IC::countKey);
    using IP = ItemProgressElementUIBehaviour;
    // This chain has a dragDropElementUIBehaviour field, and the DragDropElementUIBehaviour chain
    // has an itemProgressElementUIBehaviour field. As the two name each other, no order of
    // registration could put both ahead of their use.
    ComponentRegistry::Register<IP>("ItemProgressElementUIBehaviour")
        .Field("rubyApproveBehaviour", &IP::rubyApproveBehaviour)
        .Field("mark", &IP::mark)
        .Field("itemTargetUIBehaviour", &IP::itemTargetUIBehaviour)
        .Field("dragDropElementUIBehaviour", &IP::dragDropElementUIBehaviour)
        .Field("show", &IP::show)
        .Field("itemImage", &IP::itemImage)
        .Field("itemBackground", &IP::itemBackground)
        .Field("itemText", &IP::itemText)
        .Field("countText", &IP::countText)
        .Field("buyText", &IP::buyText)
        .Field("itemButton", &IP::itemButton)
        .Field("buyButton", &IP::buyButton)
        .Field("useButton", &IP::useButton)
        .Field("split", &IP::split)
        .Field("colorFill", &IP::colorFill)
        .Field("textDelimiterLength", &IP::textDelimiterLength)
        .Field("defaultIconSize", &IP::defaultIconSize);

    using R = InputRangeUIBehaviour;
    // itemImage and itemImageButton are separate keys with separate members; binding one does not
    // fill the other.
    ComponentRegistry::Register<R>("InputRangeUIBehaviour")
        .Field("start", &R::start)
        .Field("step", &R::step)
        .Field("defaultValue", &R::defaultValue)
        .Field("hasX", &R::hasX)
        .Field("hasGrayscale", &R::hasGrayscale)
        .Field("onlyValue", &R::onlyValue)
        .Field("itemImage", &R::itemImage)
        .Field("delay", &R::delay)
        .Field("limitK", &R::limitK)
        .Field("text", &R::text)
        .Field("itemText", &R::itemText)
        .Field("decButton", &R::decButton)
        .Field("incButton", &R::incButton)
        .Field("actionButton", &R::actionButton)
        .Field("itemImageButton", &R::itemImageButton)
        .Field("itemCountElementUIBehaviour", &R::itemCountElementUIBehaviour);
    using D = DragDropElementUIBehaviour;
    ComponentRegistry::Register<D>("DragDropElementUIBehaviour")
        .Field("offset", &D::offset)
        .Field("time", &D::time)
        .Field("flyTime", &D::flyTime)
        .Field("dropArea", &D::dropArea)
        .Field("moveArea", &D::moveArea)
        .Field("itemProgressElementUIBehaviour", &D::itemProgressElementUIBehaviour);
    ComponentRegistry::Register<PlaceholderUIBehaviour>("PlaceholderUIBehaviour")
        .Field("inputField", &PlaceholderUIBehaviour::inputField)
        .Field("placeholder", &PlaceholderUIBehaviour::placeholder);
    // The key drops the m_ prefix of the member. The member is named directly from this free
    // function, so it has to stay accessible from here.
    ComponentRegistry::Register<ParticleOnTouch>("ParticleOnTouch")
        .Field("particleEmitter", &ParticleOnTouch::m_particleEmitter);
    // Keys begin in lower case while the members begin in upper case, as with "friction" and
    // Friction, so a key cannot be copied from the member's spelling.
    ComponentRegistry::Register<CanvasParticleCollider>("CanvasParticleCollider")
        .Field("bounciness", &CanvasParticleCollider::Bounciness)
        .Field("friction", &CanvasParticleCollider::Friction)
        .Field("colliderBoxRect", &CanvasParticleCollider::ColliderBoxRect)
        .Field("colliderOvalRadius", &CanvasParticleCollider::ColliderOvalRadius)
        .Field("colliderTransform", &CanvasParticleCollider::ColliderTransform);
}

}  // namespace farm
