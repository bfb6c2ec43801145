#pragma once
// Work run on a thread of its own while its caller goes on, for a result the caller takes later.
// What the work logs is held (HeldEffects) and written, in order, by the thread that takes the
// result, so that its lines come where they would have come had the work run there.

#include <functional>
#include <thread>
#include <utility>

#include "engine/core/held_effects.h"

namespace engine {

template <class T>
class WorkAhead {
public:
    explicit WorkAhead(std::function<T()> work)
        : m_Thread([this, work = std::move(work)] {
              const HeldEffects::Hold hold(m_Effects);
              m_Result = work();
          }) {}
    ~WorkAhead() {
        if (m_Thread.joinable()) m_Thread.join();
    }
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    // Waits for the work, writes what it logged and gives its result; once.
    T Take() {
        m_Thread.join();
        m_Effects.Apply();
        return std::move(m_Result);
    }

private:
    HeldEffects m_Effects;
    T m_Result{};
    std::thread m_Thread;  // last: it starts once the rest is there
};

}  // namespace engine
