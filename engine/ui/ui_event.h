#pragma once
// Listener lists of the UI controls (a button's onClick, a toggle's onValueChanged, ...).
//
// Listeners are added at run time by code that owns them, so a copied control (Instantiate of a
// template) starts with no listeners: a copy never calls back into the template's owner.
// Invoke calls the listeners registered when it began, so a listener may add or remove listeners.

#include "engine/core/event.h"

namespace engine {

template <class... Args>
class UIEvent {
public:
    UIEvent() = default;
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&) { return *this; }
    UIEvent(UIEvent&&) noexcept = default;
    UIEvent& operator=(UIEvent&&) noexcept = default;

    EventToken AddListener(typename Event<Args...>::Handler handler) {
        return m_Event.Add(std::move(handler));
    }
    bool RemoveListener(EventToken token) { return m_Event.Remove(token); }
    void RemoveAllListeners() { m_Event.Clear(); }
    size_t listenerCount() const { return m_Event.Count(); }
    void Invoke(Args... args) const { m_Event.Invoke(args...); }

private:
    Event<Args...> m_Event;
};

}  // namespace engine
