/*
 * Tells the component registry which UI components template data can name and how each named field
 * reaches the object. A field is bound to a setter, to a plain member, or to a custom reader that
 * checks the JSON type itself and returns false on a mismatch. Small helpers add the fields that
 * related components share and hand the builder on for the rest. Custom readers registered with
 * true wait until references are set, which suits values that depend on other fields.
 */
#include "engine/ui/ui_template_types.h"

#include "engine/assets/component_registry.h"
#include "engine/assets/render_assets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {

namespace {

// Padding: {"left", "right", "top", "bottom"} (what it leaves out keeps its value) or
// [left, right, top, bottom].
bool ReadPadding(const JsonNode& node, RectOffset& out) {
    // All reading goes into a copy that is stored only at the end, so a bad entry leaves the
    // padding untouched: {"left": 4, "top": "x"} returns false and left keeps its old value.
    RectOffset value = out;
    // This order is the meaning of the array form, and the key list below has to match it.
    int* parts[4] = {&value.left, &value.right, &value.top, &value.bottom};
    if (node.IsArray()) {
        // The array form is all or nothing; three or five entries are refused rather than filled
        // up or cut.
        if (node.Count() != 4) return false;
        for (std::size_t i = 0; i < 4; ++i) {
            if (!node[i].IsNumber()) return false;
            *parts[i] = node[i].AsInt();
        }
    } else if (node.IsObject()) {
        const char* keys[4] = {"left", "right", "top", "bottom"};
        for (std::size_t i = 0; i < 4; ++i) {
            const JsonNode v = node[keys[i]];
            // Starting from 1, 2, 3, 4, the object {"top": 8} gives 1, 2, 8, 4. An empty object
            // succeeds without changing anything, and keys other than these four are not looked
            // at.
            if (v.IsNone()) continue;
            if (!v.IsNumber()) return false;
            *parts[i] = v.AsInt();
        }
    } else {
        // A lone number is refused too; it is not taken as the same padding on all sides.
        return false;
    }
    out = value;
    return true;
}

// Takes the builder by reference, so it needs a named one. G is the concrete component, since the
// padding reader receives that type, while the fields themselves come from LayoutGroup.
template <class G>
void AddGroupFields(ComponentTypeBuilder<G>& type) {
    type.Field("childAlignment", &LayoutGroup::childAlignment)
        .Custom("padding", false,
                [](G& g, const JsonNode& v, TemplateContext&) { return ReadPadding(v, g.padding); });
}

// Takes the builder by value, so the result of Register can be passed in directly; the parameter
// then serves as the named builder that AddGroupFields needs.
template <class G>
void AddLinearGroupFields(ComponentTypeBuilder<G> type) {
    AddGroupFields(type);
    type.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
}

// The fields every selectable shares.
template <class S>
ComponentTypeBuilder<S> SelectableType(std::string name) {
    // The setters belong to Selectable, so S has to derive from it. Returning the builder lets
    // each control chain its own fields after the shared ones.
    return ComponentRegistry::Register<S>(std::move(name))
        .Field("targetGraphic", &Selectable::SetTargetGraphic)
        .Field("interactable", &Selectable::SetInteractable)
        .Field("transition", &Selectable::SetTransition);
}

// The fields every graphic shares.
template <class G>
ComponentTypeBuilder<G> GraphicType(std::string name) {
    // Works like SelectableType, for components derived from Graphic.
    return ComponentRegistry::Register<G>(std::move(name))
        .Field("color", &Graphic::SetColor)
        .Field("raycastTarget", &Graphic::SetRaycastTarget);
}

}  // namespace

// The strings are the keys that template data uses, so renaming one cuts off the data written with
// it, even if the C++ member keeps its name.
void RegisterUiTemplateTypes() {
    ComponentRegistry::Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::SetAnchorMin)
        .Field("anchorMax", &RectTransform::SetAnchorMax)
        .Field("pivot", &RectTransform::SetPivot)
        .Field("anchoredPosition", &RectTransform::SetAnchoredPosition)
        .Field("sizeDelta", &RectTransform::SetSizeDelta)
        // A new rectangle is laid out once for all its fields.
        .HoldFields<&RectTransform::HoldLayout, &RectTransform::ReleaseLayout>();
    // scaleFactor alone goes through a setter here; the other fields are bound to the members
    // themselves.
    ComponentRegistry::Register<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::SetScaleFactor);
    // alpha, blocksRaycasts and ignoreParentGroups can be plain members because the canvas walk
    // reads them afresh each time. interactable goes through its setter.
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .Field("interactable", &CanvasGroup::SetInteractable);

    // Bound to setters throughout, so whatever a setter does beyond storing the value also happens
    // for template data.
    GraphicType<Image>("Image")
        .Field("sprite", &Image::SetSprite)
        .Field("type", &Image::SetType)
        .Field("fillCenter", &Image::SetFillCenter)
        .Field("fillMethod", &Image::SetFillMethod)
        .Field("fillOrigin", &Image::SetFillOrigin)
        .Field("fillAmount", &Image::SetFillAmount)
        .Field("fillClockwise", &Image::SetFillClockwise);
    GraphicType<RawImage>("RawImage")
        .Field("texture", &RawImage::SetTexture)
        .Field("uvRect", &RawImage::SetUvRect);
    // A plain member is enough, as the canvas walk reads it on each visit.
    ComponentRegistry::Register<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);
    GraphicType<Text>("Text")
        .Field("text", &Text::SetText)
        .Field("fontSize", &Text::SetFontSize)
        .Field("fontStyle", &Text::SetFontStyle)
        .Field("alignment", &Text::SetAlignment)
        .Field("lineSpacing", &Text::SetLineSpacing)
        .Field("horizontalOverflow", &Text::SetHorizontalOverflow)
        .Field("verticalOverflow", &Text::SetVerticalOverflow)
        .Field("resizeTextForBestFit", &Text::SetResizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::SetResizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::SetResizeTextMaxSize)
        .Field("supportRichText", &Text::SetSupportRichText);
    // Outline uses Shadow's setters and member, yet lists the fields itself: each registered name
    // has its own field list, so a field added to one of the two must be added to the other as
    // well.
    ComponentRegistry::Register<Outline>("Outline")
        .Field("effectColor", &Shadow::SetEffectColor)
        .Field("effectDistance", &Shadow::SetEffectDistance)
        .Field("useGraphicAlpha", &Shadow::useGraphicAlpha);
    ComponentRegistry::Register<Shadow>("Shadow")
        .Field("effectColor", &Shadow::SetEffectColor)
        .Field("effectDistance", &Shadow::SetEffectDistance)
        .Field("useGraphicAlpha", &Shadow::useGraphicAlpha);

    // Only the shared fields. Click listeners are added by code at run time and have no place in
    // the data.
    SelectableType<Button>("Button");
    SelectableType<Toggle>("Toggle")
        .Field("graphic", &Toggle::SetGraphic)
        .Field("toggleTransition", &Toggle::toggleTransition)
        // After the check mark is set (references are set once the tree stands).
        .Custom("isOn", true, [](Toggle& t, const JsonNode& v, TemplateContext&) {
            // Only true and false are accepted; a 1 or a "true" in quotes is refused and leaves
            // the toggle as it was.
            if (!v.IsBool()) return false;
            // The setter without notification is used, so building a toggle from data is not
            // reported as a change made by the user.
            t.SetIsOnWithoutNotify(v.AsBool());
            return true;
        });
    SelectableType<InputField>("InputField")
        .Field("textComponent", &InputField::SetTextComponent)
        .Field("placeholder", &InputField::SetPlaceholder)
        .Field("characterLimit", &InputField::SetCharacterLimit)
        // After the label is set, so that it shows the text.
        .Custom("text", true, [](InputField& f, const JsonNode& v, TemplateContext&) {
            // An empty string is still a string, so it is accepted and sets an empty text. The
            // character limit is an ordinary field and is therefore in place before this runs.
            if (!v.IsString()) return false;
            f.SetTextWithoutNotify(v.AsString());
            return true;
        });
    SelectableType<Slider>("Slider")
        .Field("fillRect", &Slider::SetFillRect)
        .Field("handleRect", &Slider::SetHandleRect)
        .Field("direction", &Slider::SetDirection)
        .Field("minValue", &Slider::SetMinValue)
        .Field("maxValue", &Slider::SetMaxValue)
        .Field("wholeNumbers", &Slider::SetWholeNumbers)
        // Once the range and the fill stand, whatever order the data gives them in.
        .Custom("value", true, [](Slider& s, const JsonNode& v, TemplateContext&) {
            // Whole and fractional numbers both pass, and a number in quotes does not. As with the
            // toggle, the value is set without notification.
            if (!v.IsNumber()) return false;
            s.SetValueWithoutNotify(v.AsFloat());
            return true;
        });
    // content and viewport go through setters, while the scrolling settings are written straight
    // to their members.
    ComponentRegistry::Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::SetContent)
        .Field("viewport", &ScrollRect::SetViewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate);

    AddLinearGroupFields(ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup"));
    AddLinearGroupFields(ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup"));
    // Kept in a variable because AddGroupFields cannot bind to a temporary. The grid names its own
    // spacing member, so it does not use the helper for the linear groups.
    auto grid = ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup")
                    .Field("startCorner", &GridLayoutGroup::startCorner)
                    .Field("startAxis", &GridLayoutGroup::startAxis)
                    .Field("cellSize", &GridLayoutGroup::cellSize)
                    .Field("spacing", &GridLayoutGroup::spacing)
                    .Field("constraint", &GridLayoutGroup::constraint)
                    .Field("constraintCount", &GridLayoutGroup::constraintCount);
    AddGroupFields(grid);
    ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
    // Each field has a setter, so a layout value from the data takes the same path as one set by
    // code.
    ComponentRegistry::Register<LayoutElement>("LayoutElement")
        .Field("ignoreLayout", &LayoutElement::SetIgnoreLayout)
        .Field("minWidth", &LayoutElement::SetMinWidth)
        .Field("minHeight", &LayoutElement::SetMinHeight)
        .Field("preferredWidth", &LayoutElement::SetPreferredWidth)
        .Field("preferredHeight", &LayoutElement::SetPreferredHeight)
        .Field("flexibleWidth", &LayoutElement::SetFlexibleWidth)
        .Field("flexibleHeight", &LayoutElement::SetFlexibleHeight)
        .Field("layoutPriority", &LayoutElement::SetLayoutPriority);
}

}  // namespace engine
