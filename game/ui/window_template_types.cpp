/*
 * Connects the JSON of window templates to the fields of the window components.
 * RegisterWindowTemplateTypes gives the component registry a name for each class and, under it, a
 * name for each settable field. Plain fields are bound by member pointer, while the show and hide
 * effects go through ReadEffect, which in turn uses ReadCurve for its two curves. Both readers
 * check everything before they write, so a rejected node leaves its target untouched. Registration
 * must come before a template that names these components is instantiated.
 */
#include "game/ui/window_template_types.h"

#include "engine/anim/curve.h"
#include "engine/assets/component_registry.h"
#include "engine/runtime/bindings.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/info_windows.h"
#include "game/ui/message_ui.h"
#include "game/ui/received_ui_behaviour.h"
#include "game/ui/settings_ui.h"

namespace farm {

namespace {

using engine::ComponentRegistry;
using engine::JsonNode;
using engine::TemplateContext;

// An effect: {"alpha", "movement" (0 None .. 5 Top), "duration", "easying", "easyingScale"}; what
// it leaves out keeps its value.
bool ReadEffect(const JsonNode& node, BaseUIBehaviour::Effect& out) {
    if (!node.IsObject()) return false;
    // Works on a copy, so a bad value late in the node cannot leave the effect half changed. With
    // {"duration": 0.3, "movement": 6} the movement is refused and the old duration stays too.
    BaseUIBehaviour::Effect effect = out;
    if (const JsonNode v = node["alpha"]; !v.IsNone()) {
        if (!v.IsBool()) return false;
        effect.alpha = v.AsBool();
    }
    if (const JsonNode v = node["movement"]; !v.IsNone()) {
        // The range is checked before the cast because the cast itself would accept a number that
        // matches no side. A new side needs this upper limit raised with it.
        if (!v.IsNumber() || v.AsInt() < 0 || v.AsInt() > 5) return false;
        effect.movement = static_cast<BaseUIBehaviour::Effect::Side>(v.AsInt());
    }
    if (const JsonNode v = node["duration"]; !v.IsNone()) {
        // Zero is allowed; only negative durations are refused.
        if (!v.IsNumber() || v.AsFloat() < 0) return false;
        effect.duration = v.AsFloat();
    }
    // ReadCurve replaces the whole curve: keys given in the template are not merged with those the
    // effect already had.
    if (const JsonNode v = node["easying"]; !v.IsNone() && !ReadCurve(v, effect.easying)) return false;
    if (const JsonNode v = node["easyingScale"]; !v.IsNone() && !ReadCurve(v, effect.easyingScale))
        return false;
    // The only write to the caller's effect, reached when each given member has passed its check.
    out = std::move(effect);
    return true;
}

}  // namespace

// Reads a curve from an array of keys, each an array of two or four numbers. The first two are
// required and the last two default to 0, so [[0, 0], [1, 1, 2, 0]] gives the keys (0, 0, 0, 0)
// and (1, 1, 2, 0). An empty array is accepted and gives a curve without keys. The keys are passed
// on in the order written; nothing here sorts them.
bool ReadCurve(const JsonNode& node, engine::AnimationCurve& out) {
    if (!node.IsArray()) return false;
    std::vector<engine::Keyframe> keys;
    for (std::size_t i = 0; i < node.Count(); ++i) {
        const JsonNode key = node[i];
        // Three numbers are refused, since the optional pair must be given whole or not at all.
        if (!key.IsArray() || (key.Count() != 2 && key.Count() != 4)) return false;
        for (std::size_t k = 0; k < key.Count(); ++k)
            if (!key[k].IsNumber()) return false;
        keys.emplace_back(key[0].AsFloat(), key[1].AsFloat(), key.Count() == 4 ? key[2].AsFloat() : 0.0f,
                          key.Count() == 4 ? key[3].AsFloat() : 0.0f);
    }
    // Assigned only after the last key has passed, which is what lets callers keep their old curve
    // on failure.
    out = engine::AnimationCurve(std::move(keys));
    return true;
}

void RegisterWindowTemplateTypes() {
    // Lives as long as the process, so later calls return before touching the registry, including
    // the engine types registered below.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The engine's components the windows are built of.
    engine::RegisterEngineTemplateTypes();

    using B = BaseUIBehaviour;
    // In the Field calls of this function the string repeats the member's name, but templates know
    // only the string. Renaming a member is harmless while its string stays; changing a string
    // breaks the templates that use it. The two effects are nested objects, so they need a reader,
    // whose false result reports a malformed node.
    ComponentRegistry::Register<B>("BaseUIBehaviour")
        .Field("muted", &B::muted)
        .Field("ignoreTutorial", &B::ignoreTutorial)
        .Field("areaRectTransform", &B::areaRectTransform)
        .Field("backButton", &B::backButton)
        .Field("backCurtain", &B::backCurtain)
        .Field("hudButtonsHide", &B::hudButtonsHide)
        .Field("curtainImage", &B::curtainImage)
        .Custom("showEffect", false,
                [](B& b, const JsonNode& v, TemplateContext&) { return ReadEffect(v, b.showEffect); })
        .Custom("hideEffect", false,
                [](B& b, const JsonNode& v, TemplateContext&) { return ReadEffect(v, b.hideEffect); });

    // Has no fields to set, but must still be registered so that templates can name it.
    ComponentRegistry::Register<RaycastBlockerUIBehaviour>("RaycastBlockerUIBehaviour");

    using M = MessageDialogUIBehaviour;
    // backButton2 is a separate field from the backButton registered for BaseUIBehaviour, so a
    // template must use the right name for each.
    ComponentRegistry::Register<M>("MessageDialogUIBehaviour")
        .Field("buttonsPanel", &M::buttonsPanel)
        .Field("background", &M::background)
        .Field("headerText", &M::headerText)
        .Field("headerPanel", &M::headerPanel)
        .Field("descriptionText", &M::descriptionText)
        .Field("okButton", &M::okButton)
        .Field("defaultButton", &M::defaultButton)
        .Field("defaultButton2", &M::defaultButton2)
        .Field("backButton2", &M::backButton2);

    using D = MessageDialogByDataUIBehaviour;
    // Shares many field names with the dialog above, yet each registration binds its own class's
    // members. A field added to one dialog has to be added to the other by hand.
    ComponentRegistry::Register<D>("MessageDialogByDataUIBehaviour")
        .Field("buttonsPanel", &D::buttonsPanel)
        .Field("background", &D::background)
        .Field("descriptionPanel", &D::descriptionPanel)
        .Field("headerText", &D::headerText)
        .Field("descriptionText", &D::descriptionText)
        .Field("okButton", &D::okButton)
        .Field("defaultButton", &D::defaultButton)
        .Field("defaultButton2", &D::defaultButton2)
        .Field("backButton2", &D::backButton2)
        .Field("descriptionTopSizeY", &D::descriptionTopSizeY)
        .Field("descriptionTopPositionY", &D::descriptionTopPositionY);

    using S = SettingsUIBehaviour;
    // Music, sounds and the two account connections each have a pair of buttons, one for either
    // state, and a template sets both halves separately.
    ComponentRegistry::Register<S>("SettingsUIBehaviour")
        .Field("facebookConnectRectTransform", &S::facebookConnectRectTransform)
        .Field("facebookConnectBlock", &S::facebookConnectBlock)
        .Field("title", &S::title)
        .Field("musicTitle", &S::musicTitle)
        .Field("soundsTitle", &S::soundsTitle)
        .Field("facebookTitle", &S::facebookTitle)
        .Field("languageTitle", &S::languageTitle)
        .Field("supportTitle", &S::supportTitle)
        .Field("googlePlayTitle", &S::googlePlayTitle)
        .Field("consentAdButtonText", &S::consentAdButtonText)
        .Field("musicOnButton", &S::musicOnButton)
        .Field("musicOffButton", &S::musicOffButton)
        .Field("soundsOnButton", &S::soundsOnButton)
        .Field("soundsOffButton", &S::soundsOffButton)
        .Field("gpgsConnectButton", &S::gpgsConnectButton)
        .Field("gpgsDisconnectButton", &S::gpgsDisconnectButton)
        .Field("facebookConnectButton", &S::facebookConnectButton)
        .Field("facebookDisconnectButton", &S::facebookDisconnectButton)
        .Field("supportButton", &S::supportButton)
        .Field("rateButton", &S::rateButton)
        .Field("farmNameButton", &S::farmNameButton)
        .Field("aboutTheGameButton", &S::aboutTheGameButton)
        .Field("advancedButton", &S::advancedButton)
        .Field("consentAdButton", &S::consentAdButton)
        .Field("languageButton", &S::languageButton);

    using A = AdvancedSettingsUIBehaviour;
    ComponentRegistry::Register<A>("AdvancedSettingsUIBehaviour")
        .Field("scrollRect", &A::scrollRect)
        .Field("title", &A::title)
        .Field("confirmationsTitle", &A::confirmationsTitle)
        .Field("notificationsTitle", &A::notificationsTitle);

    using T = TermsUIBehaviour;
    ComponentRegistry::Register<T>("TermsUIBehaviour")
        .Field("headerText", &T::headerText)
        .Field("descriptionText", &T::descriptionText)
        .Field("buttonText", &T::buttonText)
        .Field("termsText", &T::termsText)
        .Field("policyText", &T::policyText)
        .Field("button", &T::button)
        .Field("termsButton", &T::termsButton)
        .Field("policyButton", &T::policyButton);

    using L = LanguageSettingsUIBehaviour;
    ComponentRegistry::Register<L>("LanguageSettingsUIBehaviour")
        .Field("scrollRect", &L::scrollRect)
        .Field("title", &L::title);
    using U = SupportUIBehaviour;
    ComponentRegistry::Register<U>("SupportUIBehaviour")
        .Field("title", &U::title)
        .Field("descriptionText", &U::descriptionText)
        .Field("facebookButton", &U::facebookButton)
        .Field("faqButton", &U::faqButton);
    using RC = ReceivedUIBehaviour;
    ComponentRegistry::Register<RC>("ReceivedUIBehaviour")
        .Field("image", &RC::image)
        .Field("headerText", &RC::headerText)
        .Field("descriptionText", &RC::descriptionText)
        .Field("buttonText", &RC::buttonText);
    using G = AboutTheGameUIBehaviour;
    // termsButton and policyButton are also registered for TermsUIBehaviour; the names do not
    // clash because each belongs to its own component.
    ComponentRegistry::Register<G>("AboutTheGameUIBehaviour")
        .Field("title", &G::title)
        .Field("descriptionText", &G::descriptionText)
        .Field("termsButton", &G::termsButton)
        .Field("policyButton", &G::policyButton);
}

}  // namespace farm
