#pragma once
// StartupWatch: follows the game's start-up from the outside, for the shell's --until-ready runs
// and for end-to-end tests. It prints each completed step with the seconds since the watch began
// and the frame's number, and, checked once per frame, tells when the start-up has come to an
// outcome.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace farm::app {

struct StartupOutcome {
    enum class Kind {
        // The start-up has ended, or only the player's acceptance of the terms is left.
        Ready,
        // A request failed and the error window offers the restart.
        Failed,
        // A newer client exists: the update window blocks the game.
        Blocked,
    };
    Kind kind = Kind::Ready;
    // What the outcome is: "end of start-up", "terms window", the error class, "update window".
    std::string detail;

    // The shell's exit status for it: 0 ready, 1 failed, 3 blocked.
    int ExitStatus() const;
};

class StartupWatch {
public:
    using Print = std::function<void(std::string_view line)>;

    // Starts the clock and listens for the steps; `print` receives one line per step.
    explicit StartupWatch(Print print);
    ~StartupWatch();
    StartupWatch(const StartupWatch&) = delete;
    StartupWatch& operator=(const StartupWatch&) = delete;

    // The outcome, once the scene's managers have reached one; nothing while it runs.
    std::optional<StartupOutcome> Check();

    // Seconds since the watch began.
    double Elapsed() const;

private:
    void Line(std::string_view text);

    Print m_Print;
    std::chrono::steady_clock::time_point m_Begin;
    engine::EventToken m_StepToken = 0;
    std::size_t m_ErrorsSeen = 0;
};

}  // namespace farm::app
