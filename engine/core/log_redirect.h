#pragma once
// Turns the lines one thread writes away from the log while a piece of work runs, so that the
// work's caller can write them later, where they belong (work done ahead of the step that owns
// its lines).

#include "engine/core/log.h"

namespace engine {

// While a LogRedirect lives, every line its own thread writes (at or above the log's level,
// already redacted) goes to `to` instead of the installed sink or stderr; other threads log as
// before. Redirects nest: the innermost receives the lines, and each one's end gives them back to
// the one it replaced. A line given on to Log::Write comes out as it would have.
class LogRedirect {
public:
    explicit LogRedirect(Log::Sink to);
    ~LogRedirect();
    LogRedirect(const LogRedirect&) = delete;
    LogRedirect& operator=(const LogRedirect&) = delete;

    // The receiver of this thread's lines; null when no redirect lives on the thread.
    static const Log::Sink* Current();

private:
    Log::Sink m_To;
    LogRedirect* m_Previous;
};

}  // namespace engine
