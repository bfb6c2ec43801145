#include "engine/core/input.h"
#include "engine/core/statics.h"

#include <algorithm>

namespace engine {

void Input::PointerDown(int id, Vector2 p) {
    s_Queue.push_back({id, p, TouchPhase::Began});
}
void Input::PointerMove(int id, Vector2 p) {
    s_Queue.push_back({id, p, TouchPhase::Moved});
}
void Input::PointerUp(int id, Vector2 p) {
    s_Queue.push_back({id, p, TouchPhase::Ended});
}
void Input::PointerCancel(int id) {
    s_Queue.push_back({id, {}, TouchPhase::Canceled});
}

void Input::BeginFrame() {
    s_BackReleased = s_BackQueued;
    s_BackQueued = false;

    // Pointers that ended last frame are gone; the rest are stationary until an event says more.
    std::erase_if(s_Touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s_Touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    // One phase change per pointer per frame: moves coalesce, and an event after a begin or an
    // end of the same pointer waits for the next frame, so that no phase is ever skipped.
    std::vector<Queued> later;
    std::vector<int> changed;
    for (const Queued& q : s_Queue) {
        const bool blocked = std::find(changed.begin(), changed.end(), q.fingerId) != changed.end();
        auto it = std::find_if(s_Touches.begin(), s_Touches.end(),
                               [&](const Touch& t) { return t.fingerId == q.fingerId; });
        if (blocked) {
            if (q.phase == TouchPhase::Moved && it != s_Touches.end() && it->phase == TouchPhase::Moved) {
                it->deltaPosition += q.position - it->position;
                it->position = q.position;
            } else {
                later.push_back(q);
            }
            continue;
        }
        switch (q.phase) {
            case TouchPhase::Began:
                if (it != s_Touches.end()) {
                    later.push_back(q);  // a new press of a held pointer: end the old one first
                    it->phase = TouchPhase::Ended;
                    break;
                }
                s_Touches.push_back({q.fingerId, q.position, {}, TouchPhase::Began});
                break;
            case TouchPhase::Moved:
                if (it == s_Touches.end()) break;  // a move without a press is dropped
                it->deltaPosition = q.position - it->position;
                it->position = q.position;
                it->phase = TouchPhase::Moved;
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (it == s_Touches.end()) break;
                if (q.phase == TouchPhase::Ended) {
                    it->deltaPosition = q.position - it->position;
                    it->position = q.position;
                }
                it->phase = q.phase;
                break;
            case TouchPhase::Stationary:
                break;
        }
        changed.push_back(q.fingerId);
    }
    s_Queue.swap(later);
}

void Input::Reset() {
    s_Queue.clear();
    s_Touches.clear();
    s_BackQueued = s_BackReleased = false;
}

namespace {
const RegisterReset inputReset(EngineStatics(), "input and screen", ResetStage::State, [] {
    Input::Reset();
    Screen::Set(1280, 720, 0);
});
}  // namespace

}  // namespace engine
