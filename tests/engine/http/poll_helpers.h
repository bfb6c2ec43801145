#pragma once
// Frame stepping for transport tests: bounded, so a broken transfer fails the test instead of
// hanging it.

#include "engine/http/http.h"

#include <chrono>
#include <thread>

namespace farm_test {

// Polls once per simulated frame until `done()` holds; returns the frame number (from 1) at which
// it held, or -1 after `maxFrames` frames.
template <class Done>
int PollUntil(engine::HttpClient& client, Done done, int maxFrames = 3000) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
        client.Poll();
        if (done()) return frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

inline int PollFrames(engine::HttpClient& client, int frames) {
    return PollUntil(
        client, [] { return false; }, frames);
}

}  // namespace farm_test
