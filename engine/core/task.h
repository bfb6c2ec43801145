#pragma once
// Frame-stepped tasks as C++20 coroutines.
//
// A task is started on a Behaviour (Behaviour::StartCoroutine) and owned by it: it stops when the
// behaviour is disabled, its object deactivated or destroyed, or by its handle. Its first step runs
// inside the start call, up to its first wait. Later steps run in the frame's task phase (or, for
// EndOfFrame, in the end-of-frame phase), at most once per frame each, in start order except that
// a task started inside another task's step runs before it. A task may await another Task directly, which
// runs as a sub-step of the same task. An exception that escapes a task's body is logged and ends the task;
// it never leaves the scheduler.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/object.h"

namespace engine {

class Behaviour;

struct TaskHandle {
    std::uint32_t id = 0;
    std::uint32_t generation = 0;
    constexpr bool operator==(const TaskHandle&) const = default;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
struct TaskRoot;
}

class Task {
public:
    struct promise_type {
        detail::TaskRoot* root = nullptr;
        std::coroutine_handle<> continuation;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : m_Handle(h) {}
    Task(Task&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Destroy();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Destroy(); }

    bool Valid() const { return static_cast<bool>(m_Handle); }

    // Awaiting a task runs it as a sub-step of the awaiting task; the awaiter continues when it ends.
    bool await_ready() const noexcept { return !m_Handle || m_Handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(m_Handle, {}); }

private:
    void Destroy() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }
    Handle m_Handle;
};

// --- waits ---------------------------------------------------------------------------------

namespace detail {
enum class WaitKind { None, NextFrame, EndOfFrame, ScaledSeconds, RealSeconds, Until, OtherTask };
void SetWait(Task::promise_type& leaf, std::coroutine_handle<> resumePoint, WaitKind kind, double until,
             std::function<bool()> predicate, TaskHandle other);

template <WaitKind K>
struct SimpleWait {
    explicit SimpleWait(double s = 0, std::function<bool()> p = {}, TaskHandle o = {})
        : seconds(s), predicate(std::move(p)), other(o) {}
    double seconds;
    std::function<bool()> predicate;
    TaskHandle other;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) { SetWait(h.promise(), h, K, seconds, std::move(predicate), other); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame's task phase.
inline auto NextFrame() {
    return detail::SimpleWait<detail::WaitKind::NextFrame>();
}
// Resumes in this frame's end-of-frame phase (after rendering, before deferred destruction).
inline auto EndOfFrame() {
    return detail::SimpleWait<detail::WaitKind::EndOfFrame>();
}
// Resumes in the first task phase at which at least `seconds` of scaled time have passed.
inline auto WaitSeconds(double seconds) {
    return detail::SimpleWait<detail::WaitKind::ScaledSeconds>(seconds);
}
// The same in real (unscaled) time.
inline auto WaitRealSeconds(double seconds) {
    return detail::SimpleWait<detail::WaitKind::RealSeconds>(seconds);
}
// Resumes in the first task phase (from the next frame on) at which the condition holds.
inline auto WaitUntil(std::function<bool()> condition) {
    return detail::SimpleWait<detail::WaitKind::Until>(0, std::move(condition));
}
inline auto WaitWhile(std::function<bool()> condition) {
    return WaitUntil([c = std::move(condition)] { return !c(); });
}
// Resumes once the other task has ended (at once in the next task phase if it is not running).
inline auto WaitTask(TaskHandle other) {
    return detail::SimpleWait<detail::WaitKind::OtherTask>(0, {}, other);
}

// --- scheduler -----------------------------------------------------------------------------

class TaskScheduler {
public:
    // Starts a task owned by `owner` (may be empty for engine-owned tasks) and runs its first step.
    static TaskHandle Start(Task task, ObjectHandle owner, std::string name = {});
    static void Stop(TaskHandle handle);
    static void StopOwnedBy(ObjectHandle owner);
    static bool IsRunning(TaskHandle handle);
    static size_t RunningCount();

    // Frame phases (called by the frame loop).
    static void ResumeFrameTasks();
    static void ResumeEndOfFrameTasks();
    // Stops every task (scene teardown in tests).
    static void StopAll();
};

}  // namespace engine
