#pragma once
// TutorialArrowUIBehaviour: the tutorial's pointing finger beside an element of the interface.
// Stand-in that remembers what it points at until it is hidden.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/ui/window_faces.h"

namespace farm {

class HudUIBehaviour;

class TutorialArrowUIBehaviour : public engine::Behaviour, public TutorialArrowFace {
public:
    // Points at the element from that side, the given number of times.
    void ShowUI(engine::GameObject* target, Side side, int repeats, Pointer pointer) override {
        engine::Log::Debug("TutorialArrowUIBehaviour.ShowUI ", target ? target->name : std::string("-"));
        m_Target = target;
        m_Side = side;
        m_Repeats = repeats;
        m_Pointer = pointer;
        ++shows;
    }
    void Hide() override { m_Target = nullptr; }

    // The element pointed at now; none while hidden.
    engine::GameObject* target() const { return m_Target.Get(); }
    bool isShown() const { return m_Target.Get() != nullptr; }
    Side side() const { return m_Side; }
    int repeats() const { return m_Repeats; }
    int shows = 0;

private:
    engine::Ref<engine::GameObject> m_Target;
    Side m_Side = Side::Right;
    int m_Repeats = 0;
    Pointer m_Pointer = Pointer::Arrow;
};

// Gives the HUD its tutorial pointer once: a child "TutorialArrow" of the HUD panel, after the
// windows the farming puts there.
void InstallTutorialArrow(HudUIBehaviour& hud);

}  // namespace farm
