#pragma once
// The base of the UI components: a Behaviour that lives on an object with a RectTransform and
// hears when that rectangle changes size.

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Graphic;
class CanvasGroup;
class Mask;

class UIBehaviour : public Behaviour {
public:
    UIBehaviour() = default;
    // A copy looks its own rectangle up.
    UIBehaviour(const UIBehaviour& other) : Behaviour(other) {}

    // The object's rectangle; nullptr on an object without one.
    RectTransform* rectTransform() const {
        if (RectTransform* rt = m_RectCache.Get(); rt && rt->gameObject() == gameObject()) return rt;
        RectTransform* rt = gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
        m_RectCache = rt;
        return rt;
    }
    bool IsActive() const { return isActiveAndEnabled(); }

    // What the UI pass looks for, without type lookups.
    virtual Graphic* AsGraphic() { return nullptr; }
    virtual CanvasGroup* AsCanvasGroup() { return nullptr; }
    virtual Mask* AsMask() { return nullptr; }

    // The own rectangle changed size or pivot.
    virtual void OnRectTransformDimensionsChange() {}
    // A canvas group above (or on) this object changed.
    virtual void OnCanvasGroupChanged() {}

protected:
    // Graphics, groups and masks join their rectangle's live list while enabled; an object given
    // one of them gets a rectangle if it had none.
    void JoinRect() {
        RectTransform* rt = rectTransform();
        if (!rt && gameObject()) {
            rt = gameObject()->AddComponent<RectTransform>();
            rt->AdoptLocalPosition();  // the object stays where it was
        }
        if (rt) rt->RegisterLive(this);
    }
    void LeaveRect() {
        if (RectTransform* rt = rectTransform()) rt->UnregisterLive(this);
    }

private:
    mutable Ref<RectTransform> m_RectCache;
};

}  // namespace engine
