/*
 * Each thread points at its innermost holder, so that effects and redirected log lines land in one
 * list, in order.
 */
#include "engine/core/held_effects.h"

#include <string>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace {
thread_local HeldEffects* t_Holding = nullptr;
}  // namespace

HeldEffects::Hold::Hold(HeldEffects& into)
    : m_Previous(t_Holding), m_Log([&into](LogLevel level, std::string_view line) {
          // The view points into a string local to Log::Write, so the text is copied to last until
          // Apply.
          into.Add([level, text = std::string(line)] { Log::Write(level, text); });
      }) {
    t_Holding = &into;
}

HeldEffects::Hold::~Hold() {
    t_Holding = m_Previous;
}

HeldEffects* HeldEffects::Current() {
    return t_Holding;
}

void HeldEffects::RunOrHold(std::function<void()> effect) {
    if (HeldEffects* held = Current())
        held->Add(std::move(effect));
    else
        effect();
}

void HeldEffects::Apply() {
    // Taken first: an effect that keeps effects here again does not disturb the walk.
    std::vector<std::function<void()>> effects = std::move(m_Effects);
    // The standard leaves a moved-from vector's contents unspecified; this makes it surely empty.
    m_Effects.clear();
    m_Notes.clear();
    for (std::function<void()>& effect : effects) effect();
}

}  // namespace engine
