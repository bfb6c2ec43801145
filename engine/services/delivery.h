#pragma once
// Results of the desktop service stand-ins reach the game the way a phone service's callbacks
// should: posted to the main-thread queue, never run inside the call that asked for them and
// never on another thread. A result whose service has been destroyed is dropped.

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/main_thread.h"

namespace engine::detail {

class Delivery {
public:
    // Thread-safe while the owner lives; the function runs on the main thread in the next drain.
    void Post(std::function<void()> fn) const {
        MainThread::Post([alive = std::weak_ptr<const int>(m_Alive), fn = std::move(fn)] {
            if (alive.lock()) fn();
        });
    }

private:
    std::shared_ptr<const int> m_Alive = std::make_shared<const int>(0);
};

}  // namespace engine::detail
