#pragma once
// Multicast events. A raise calls the handlers that were registered when it began (a snapshot):
// handlers that remove themselves, or add and remove others, during the raise change only the
// next raise. A handler removed during a raise that has not been reached yet is still called,
// like a delegate list that was copied before the call.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Identifies one registration; 0 is never a valid id.
using EventToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Add(Handler handler) {
        if (!handler) return 0;
        const EventToken token = ++m_NextToken;
        m_Handlers.push_back({token, std::make_shared<Handler>(std::move(handler))});
        return token;
    }

    // Removes one registration; unknown tokens are ignored.
    bool Remove(EventToken token) {
        for (auto it = m_Handlers.begin(); it != m_Handlers.end(); ++it) {
            if (it->token == token) {
                m_Handlers.erase(it);
                return true;
            }
        }
        return false;
    }

    void Clear() { m_Handlers.clear(); }
    size_t Count() const { return m_Handlers.size(); }
    bool Empty() const { return m_Handlers.empty(); }

    void Invoke(Args... args) const {
        if (m_Handlers.empty()) return;
        if (m_Handlers.size() == 1) {
            // The one handler, held for the call as the snapshot would hold it.
            const std::shared_ptr<Handler> handler = m_Handlers.front().handler;
            (*handler)(args...);
            return;
        }
        std::vector<std::shared_ptr<Handler>> snapshot;
        snapshot.reserve(m_Handlers.size());
        for (const auto& entry : m_Handlers) snapshot.push_back(entry.handler);
        for (const auto& handler : snapshot) (*handler)(args...);
    }

private:
    struct Entry {
        EventToken token;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> m_Handlers;
    EventToken m_NextToken = 0;
};

}  // namespace engine
