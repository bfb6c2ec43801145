#pragma once
// The one thread-safe entry point into the game: work posted from any thread runs on the main
// thread during the next frame's pump phase, in the order it was posted.

#include <functional>

namespace engine {

class MainThread {
public:
    // Thread-safe. The function runs on the main thread inside the next Drain().
    static void Post(std::function<void()> fn);
    // Runs everything posted so far (work posted while draining waits for the next drain).
    // Called by the frame loop; returns how many functions ran.
    static int Drain();
    // Discards everything still queued (tests).
    static void Clear();
};

}  // namespace engine
