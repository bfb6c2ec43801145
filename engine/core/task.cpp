#include "engine/core/task.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"

namespace engine {
namespace detail {

struct TaskRoot {
    TaskHandle handle;
    ObjectHandle owner;
    bool hasOwner = false;
    std::string name;
    Task::Handle frame;                   // the root coroutine, owned here
    std::coroutine_handle<> resumePoint;  // the innermost suspended coroutine
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::function<bool()> predicate;
    TaskHandle other;
    int suspendedFrame = 0;
    bool running = false;
    bool cancelled = false;
    bool failed = false;
};

}  // namespace detail

namespace {
using detail::TaskRoot;
using detail::WaitKind;

struct Slot {
    std::unique_ptr<TaskRoot> root;
    std::uint32_t generation = 1;
};

struct Scheduler {
    std::vector<Slot> slots{1};  // slot 0 is never used
    std::vector<std::uint32_t> freeSlots;
    // Live tasks in the order their steps run in a frame: start order, except that a task started
    // from inside another task's step comes before that task, so that what a task waits for (a
    // try it started, a sub-request) is stepped first and the waiting task sees it in the same
    // frame.
    // Ended tasks leave their entry behind (its generation no longer matches, so nothing steps it)
    // and the list is compacted once the stale entries outnumber the live ones: ending a task costs
    // no search of the list.
    std::vector<TaskHandle> order;
    size_t staleInOrder = 0;
    // The live tasks of each owner, so that stopping an owner's tasks (every component destroyed
    // or disabled does) costs the number of its tasks, not the number of all tasks.
    std::unordered_map<std::uint64_t, std::vector<TaskHandle>> byOwner;
    TaskHandle current;  // the task whose step is running, if any
    size_t running = 0;
};

std::uint64_t OwnerKey(ObjectHandle owner) {
    return (static_cast<std::uint64_t>(owner.generation) << 32) | owner.index;
}

// Never destroyed, for the same reason as the object table: behaviours alive at exit stop their
// tasks from their destructors.
Scheduler& S() {
    static auto* s = new Scheduler();
    return *s;
}

TaskRoot* Find(TaskHandle h) {
    auto& s = S();
    if (h.id == 0 || h.id >= s.slots.size()) return nullptr;
    Slot& slot = s.slots[h.id];
    return slot.generation == h.generation ? slot.root.get() : nullptr;
}

void Free(TaskRoot* root) {
    auto& s = S();
    const TaskHandle h = root->handle;
    Slot& slot = s.slots[h.id];
    std::unique_ptr<TaskRoot> owned = std::move(slot.root);
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    s.freeSlots.push_back(h.id);
    --s.running;
    if (owned->hasOwner) {
        const auto owner = s.byOwner.find(OwnerKey(owned->owner));
        if (owner != s.byOwner.end()) {
            std::vector<TaskHandle>& tasks = owner->second;
            const auto it = std::find(tasks.begin(), tasks.end(), h);
            if (it != tasks.end()) tasks.erase(it);
            if (tasks.empty()) s.byOwner.erase(owner);
        }
    }
    if (++s.staleInOrder > 64 && s.staleInOrder * 2 > s.order.size()) {
        std::erase_if(s.order, [](TaskHandle t) { return Find(t) == nullptr; });
        s.staleInOrder = 0;
    }
    // Destroying the frame runs the destructors of its locals, which may start or stop other
    // tasks; the slot is already free so they cannot reach this one.
    if (owned->frame) owned->frame.destroy();
}

// Runs one step; frees the task when it ended, failed or was stopped during the step.
void Step(TaskRoot* root) {
    const TaskHandle h = root->handle;
    root->running = true;
    root->wait = WaitKind::None;
    root->predicate = nullptr;
    std::coroutine_handle<> point = root->resumePoint;
    const TaskHandle outer = std::exchange(S().current, h);
    point.resume();
    S().current = outer;
    root = Find(h);
    if (!root) return;
    root->running = false;
    if (root->cancelled || root->failed || root->frame.done()) {
        Free(root);
    } else if (root->wait == WaitKind::None) {
        // A coroutine suspended on something that is not one of our waits: nothing would ever
        // resume it, so it is ended here rather than leaked.
        Log::Error("Task '", root->name, "' suspended without a frame wait; stopped");
        Free(root);
    }
}

bool Ready(TaskRoot& r) {
    if (Time::frameCount() <= r.suspendedFrame) return false;
    switch (r.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::ScaledSeconds:
            return Time::timeAsDouble() >= r.until;
        case WaitKind::RealSeconds:
            return Time::realtimeSinceStartupAsDouble() >= r.until;
        case WaitKind::OtherTask:
            return Find(r.other) == nullptr;
        case WaitKind::Until:
            try {
                return !r.predicate || r.predicate();
            } catch (const std::exception& e) {
                Log::Error("Task '", r.name, "': its wait condition threw: ", e.what());
                r.failed = true;
                return false;
            }
        case WaitKind::EndOfFrame:
        case WaitKind::None:
            return false;
    }
    return false;
}

bool OwnerGone(const TaskRoot& r) {
    return r.hasOwner && Object::Resolve(r.owner) == nullptr;
}

template <class Pick>
void ResumeWhere(Pick pick) {
    const std::vector<TaskHandle> snapshot = S().order;
    for (TaskHandle h : snapshot) {
        TaskRoot* root = Find(h);
        if (!root || root->running) continue;
        if (OwnerGone(*root)) {
            Free(root);
            continue;
        }
        if (pick(*root)) {
            Step(root);
        } else if (root->failed) {
            Free(root);
        }
    }
}

}  // namespace

namespace detail {
void SetWait(Task::promise_type& leaf, std::coroutine_handle<> resumePoint, WaitKind kind, double seconds,
             std::function<bool()> predicate, TaskHandle other) {
    TaskRoot* root = leaf.root;
    if (!root) return;
    root->resumePoint = resumePoint;
    root->wait = kind;
    root->predicate = std::move(predicate);
    root->other = other;
    root->suspendedFrame = kind == WaitKind::EndOfFrame ? Time::frameCount() - 1 : Time::frameCount();
    if (kind == WaitKind::ScaledSeconds) root->until = Time::timeAsDouble() + seconds;
    if (kind == WaitKind::RealSeconds) root->until = Time::realtimeSinceStartupAsDouble() + seconds;
}
}  // namespace detail

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation && !(p.root && (p.root->failed || p.root->cancelled))) return p.continuation;
    return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() {
    const std::string name = root ? root->name : std::string();
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("Task '", name, "' ended by an exception: ", e.what());
    } catch (...) {
        Log::Error("Task '", name, "' ended by an exception");
    }
    if (root) root->failed = true;
}

std::coroutine_handle<> Task::await_suspend(Handle parent) noexcept {
    m_Handle.promise().root = parent.promise().root;
    m_Handle.promise().continuation = parent;
    return m_Handle;
}

TaskHandle TaskScheduler::Start(Task task, ObjectHandle owner, std::string name) {
    if (!task.Valid()) return {};
    auto& s = S();
    std::uint32_t id;
    if (!s.freeSlots.empty()) {
        id = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        id = static_cast<std::uint32_t>(s.slots.size());
        s.slots.emplace_back();
    }
    Slot& slot = s.slots[id];
    slot.root = std::make_unique<TaskRoot>();
    TaskRoot* root = slot.root.get();
    root->handle = {id, slot.generation};
    root->owner = owner;
    root->hasOwner = owner.index != 0;
    root->name = std::move(name);
    root->frame = task.Release();
    root->frame.promise().root = root;
    root->resumePoint = root->frame;
    const auto starter =
        Find(s.current) != nullptr ? std::find(s.order.begin(), s.order.end(), s.current) : s.order.end();
    s.order.insert(starter, root->handle);
    if (root->hasOwner) s.byOwner[OwnerKey(owner)].push_back(root->handle);
    ++s.running;
    const TaskHandle h = root->handle;
    Step(root);  // the first step runs inside the start call
    return h;
}

void TaskScheduler::Stop(TaskHandle handle) {
    TaskRoot* root = Find(handle);
    if (!root) return;
    if (root->running) {
        root->cancelled = true;  // freed when its current step returns
        return;
    }
    Free(root);
}

void TaskScheduler::StopOwnedBy(ObjectHandle owner) {
    if (owner.index == 0) return;
    const auto it = S().byOwner.find(OwnerKey(owner));
    if (it == S().byOwner.end()) return;
    // Stopping runs the destructors of the tasks' locals, which may start or stop other tasks.
    // They stop in the order they were started.
    const std::vector<TaskHandle> tasks = it->second;
    for (TaskHandle h : tasks) Stop(h);
}

bool TaskScheduler::IsRunning(TaskHandle handle) {
    TaskRoot* root = Find(handle);
    return root && !root->cancelled;
}

size_t TaskScheduler::RunningCount() {
    return S().running;
}

void TaskScheduler::ResumeFrameTasks() {
    ResumeWhere([](TaskRoot& r) { return r.wait != WaitKind::EndOfFrame && Ready(r); });
}

void TaskScheduler::ResumeEndOfFrameTasks() {
    ResumeWhere(
        [](TaskRoot& r) { return r.wait == WaitKind::EndOfFrame && Time::frameCount() > r.suspendedFrame; });
}

void TaskScheduler::StopAll() {
    const std::vector<TaskHandle> snapshot = S().order;
    for (TaskHandle h : snapshot) Stop(h);
}

namespace {
const RegisterReset taskReset(EngineStatics(), "tasks", ResetStage::Work, [] { TaskScheduler::StopAll(); });
}  // namespace

}  // namespace engine
