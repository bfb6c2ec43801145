#pragma once
// The side effects of work done ahead of the step that owns it. Work can be moved to a frame in
// which the main thread is idle, while what it does to the rest of the program (entries in
// registries, lines in the log) still belongs to a later step: held while the work runs, those
// effects are made at that step, in the order the work made them, as if the work had run there.

#include <any>
#include <functional>
#include <vector>

#include "engine/core/log_redirect.h"

namespace engine {

class HeldEffects {
public:
    // Copied and moved as plain values, while no Hold keeps effects in them: a copy that is
    // applied makes the same effects again.
    // While a Hold lives, the effects its own thread makes through RunOrHold (or adds to Current)
    // and the lines it logs are kept in `into` instead of made. Holds nest: the innermost keeps
    // them. A Hold lives within one frame's work (never across a task's wait), so that no other
    // work is held with it.
    class Hold {
    public:
        explicit Hold(HeldEffects& into);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        HeldEffects* m_Previous;
        LogRedirect m_Log;
    };

    // The effects this thread's innermost Hold keeps; null when none lives on the thread.
    static HeldEffects* Current();
    // Makes `effect` at once, or keeps it in the innermost Hold of this thread.
    static void RunOrHold(std::function<void()> effect);

    // Keeps one more effect, after those already kept.
    void Add(std::function<void()> effect) { m_Effects.push_back(std::move(effect)); }
    // A value of type T kept beside the effects, made empty at first use, copied with them and
    // forgotten when they are made: work that holds many like effects notes there what it holds
    // already.
    template <class T>
    T& Note() {
        for (std::any& note : m_Notes)
            if (T* value = std::any_cast<T>(&note)) return *value;
        return std::any_cast<T&>(m_Notes.emplace_back(T{}));
    }
    // Makes the kept effects in order (kept lines are written to the log) and forgets them.
    void Apply();
    bool empty() const { return m_Effects.empty(); }

private:
    std::vector<std::function<void()>> m_Effects;
    std::vector<std::any> m_Notes;
};

}  // namespace engine
