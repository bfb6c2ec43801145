/*
 * Drives coroutine tasks, events, the main-thread queue and touch input one frame at a time and
 * checks what has happened after each frame. A task runs its first step inside StartCoroutine, and
 * each later step comes from a Frame call once its wait is over. Tasks belong to a behaviour and
 * end with it. The task functions report through references to locals of the tests, so a task must
 * have ended before the locals it writes to go out of scope.
 */
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core_fixture.h"
#include "engine/core/game_object.h"

using namespace engine;

namespace {

class TaskTest : public CoreTest {
protected:
    // Makes a new game object for each call, so two owners in one test can be disabled or
    // destroyed independently, even under the same name.
    Behaviour* Owner(const char* name = "owner") {
        return GameObject::Create(name)->AddComponent<Behaviour>();
    }
};

// Logs before and after each kind of wait. NextFrame and the EndOfFrame after it both end within
// one Frame call, so a single frame takes the log from one entry to three.
Task Steps(std::vector<std::string>& log) {
    log.push_back("first");
    co_await NextFrame();
    log.push_back("second");
    co_await EndOfFrame();
    log.push_back("eof");
}

TEST_F(TaskTest, FirstStepRunsInsideStartAndLaterStepsFollowTheFrame) {
    std::vector<std::string> log;
    Behaviour* owner = Owner();
    TaskHandle h = owner->StartCoroutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(TaskScheduler::IsRunning(h));
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "eof"}));
    EXPECT_FALSE(TaskScheduler::IsRunning(h));
}

TEST_F(TaskTest, TaskThatNeverWaitsEndsInsideStart) {
    int ran = 0;
    // The counter is a parameter because the captures of a coroutine lambda live in the lambda
    // object, not in the coroutine's own frame.
    auto once = [](int& r) -> Task {
        ++r;
        co_return;
    };
    TaskHandle h = Owner()->StartCoroutine(once(ran));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(TaskScheduler::IsRunning(h));
    EXPECT_EQ(TaskScheduler::RunningCount(), 0u);
}

// One task body for the four wait kinds: scaled seconds, real seconds, a condition and the end of
// another task. The flag is set after the wait, so it tells whether the task was resumed. The
// condition is passed as a pointer because it is read again while the task waits and must see
// later changes.
Task WaitFor(int kind, double s, bool& flag, bool* condition, TaskHandle other) {
    switch (kind) {
        case 0:
            co_await WaitSeconds(s);
            break;
        case 1:
            co_await WaitRealSeconds(s);
            break;
        case 2:
            co_await WaitUntil([condition] { return *condition; });
            break;
        case 3:
            co_await WaitTask(other);
            break;
    }
    flag = true;
}

TEST_F(TaskTest, EveryWaitKindResumesWhenItsConditionHolds) {
    Behaviour* owner = Owner();
    Time::SetTimeScale(0.5f);
    bool never = false, scaled = false, real = false, until = false, other = false, condition = false;
    // Waits for 100 s of scaled time, far more than this test runs, so it ends only by being
    // stopped. The last task waits for it.
    TaskHandle longTask = owner->StartCoroutine(WaitFor(0, 100, never, nullptr, {}));
    owner->StartCoroutine(WaitFor(0, 1.0, scaled, nullptr, {}));
    owner->StartCoroutine(WaitFor(1, 1.0, real, nullptr, {}));
    owner->StartCoroutine(WaitFor(2, 0, until, &condition, {}));
    owner->StartCoroutine(WaitFor(3, 0, other, nullptr, longTask));

    // 1 s of real time at scale 0.5 is 0.5 s of scaled time.
    Frame(61);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
    // The second batch brings the total to about 2 s of real time, which is 1 s at scale 0.5, so
    // the scaled wait ends now.
    Frame(61);
    EXPECT_TRUE(scaled);
    EXPECT_FALSE(until);
    condition = true;
    Frame();
    EXPECT_TRUE(until);
    EXPECT_FALSE(other);
    // Stopping a task counts as its end for whoever waits on it; it need not have finished its
    // body.
    owner->StopCoroutine(longTask);
    Frame();
    EXPECT_TRUE(other);
}

Task Sub(std::vector<std::string>& log) {
    log.push_back("sub begins");
    co_await NextFrame();
    log.push_back("sub ends");
}

Task Parent(std::vector<std::string>& log) {
    log.push_back("parent begins");
    // The sub-task starts at once, in the same step, and the parent goes on in the frame in which
    // the sub-task ends, without losing a frame in between.
    co_await Sub(log);
    log.push_back("parent continues");
}

TEST_F(TaskTest, AwaitingATaskRunsItAsASubStep) {
    std::vector<std::string> log;
    Owner()->StartCoroutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "sub begins"}));
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "sub begins", "sub ends", "parent continues"}));
}

// A waiter that starts its own worker, as a request starts its try: the worker is stepped before
// its starter, so what it finishes in a frame is seen by the starter in that frame, and neither
// steps twice in one frame.
Task Worker(const bool& ready, bool& done, std::vector<std::string>& log) {
    while (!ready) {
        log.push_back("worker waits");
        co_await NextFrame();
    }
    done = true;
    log.push_back("worker done");
}

Task Waiter(Behaviour* owner, const bool& ready, std::vector<std::string>& log) {
    // This local lives in the coroutine's frame, so the worker's reference to it stays valid while
    // the waiter is suspended.
    bool done = false;
    owner->StartCoroutine(Worker(ready, done, log));
    while (!done) {
        log.push_back("waiter waits");
        co_await NextFrame();
    }
    log.push_back("waiter sees it");
}

TEST_F(TaskTest, ATaskStartedInsideAnotherStepsBeforeItSoItsStarterSeesItsWorkInTheSameFrame) {
    std::vector<std::string> log;
    bool ready = false;
    Behaviour* owner = Owner();
    Behaviour* other = Owner("other");
    bool otherDone = false;
    other->StartCoroutine(Worker(ready, otherDone, log));  // started earlier, from outside any task
    owner->StartCoroutine(Waiter(owner, ready, log));
    // The first entry is the outside worker's, the second the inner worker's, which runs to its
    // first wait inside StartCoroutine, before the waiter gets to its own loop.
    EXPECT_EQ(log, (std::vector<std::string>{"worker waits", "worker waits", "waiter waits"}));
    log.clear();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"worker waits", "worker waits", "waiter waits"}));
    log.clear();
    ready = true;
    Frame();
    // If the waiter stepped before its worker, it would still find done false here, log "waiter
    // waits" and end one frame later.
    EXPECT_EQ(log, (std::vector<std::string>{"worker done", "worker done", "waiter sees it"}));
    EXPECT_TRUE(otherDone);
    EXPECT_EQ(TaskScheduler::RunningCount(), 0u);
}

// Counts the destruction of the coroutine frame that holds it. Forever has no way out of its loop,
// so the destructor can run only when the suspended frame is destroyed.
struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

Task Forever(int& steps, int& destroyed) {
    Guard g{&destroyed};
    for (;;) {
        ++steps;
        co_await NextFrame();
    }
}

TEST_F(TaskTest, TasksStopWhenTheOwnerIsDisabledDeactivatedOrDestroyed) {
    struct Case {
        const char* name;
        void (*stop)(Behaviour*);
    };
    const Case cases[] = {
        {"disable", [](Behaviour* b) { b->SetEnabled(false); }},
        {"deactivate", [](Behaviour* b) { b->gameObject()->SetActive(false); }},
        {"destroy", [](Behaviour* b) { Destroy(b->gameObject()); }},
        {"stop all", [](Behaviour* b) { b->StopAllCoroutines(); }},
    };
    for (const Case& c : cases) {
        int steps = 0, destroyed = 0;
        Behaviour* owner = Owner(c.name);
        TaskHandle h = owner->StartCoroutine(Forever(steps, destroyed));
        Frame(2);
        // One step inside StartCoroutine plus one for each of the two frames.
        EXPECT_EQ(steps, 3) << c.name;
        c.stop(owner);  // takes effect at once, destruction included
        Frame(2);
        EXPECT_EQ(steps, 3) << c.name;
        EXPECT_EQ(destroyed, 1) << c.name << ": the frame's locals are destroyed";
        EXPECT_FALSE(TaskScheduler::IsRunning(h)) << c.name;
    }
    // A disabled owner cannot start a task.
    Behaviour* off = Owner("off");
    off->SetEnabled(false);
    int steps = 0, destroyed = 0;
    // The handle is empty and the count stays 0: calling a task function only creates the task,
    // and its body does not run until it is started.
    EXPECT_FALSE(off->StartCoroutine(Forever(steps, destroyed)));
    EXPECT_EQ(steps, 0);
}

Task Counts(int& steps) {
    for (;;) {
        ++steps;
        co_await NextFrame();
    }
}

// Many owners with tasks that end and slots that are reused: every live task steps once a
// frame, an ended one never again, and stopping an owner stops exactly its own tasks.
TEST_F(TaskTest, OwnersStopOnlyTheirOwnTasksWhileSlotsAreReused) {
    constexpr int kOwners = 150;
    std::vector<Behaviour*> owners;
    // Sized in full up front, since the tasks keep references to the elements and a growing vector
    // would move them. Owner i uses 2i and 2i + 1 for its first two tasks and 300 + i for a third
    // one.
    std::vector<int> steps(kOwners * 2 + kOwners, 0);
    for (int i = 0; i < kOwners; ++i) {
        owners.push_back(Owner());
        owners.back()->StartCoroutine(Counts(steps[2 * i]));
        owners.back()->StartCoroutine(Counts(steps[2 * i + 1]));
    }
    Frame();
    for (int i = 0; i < kOwners; i += 3) {
        owners[i]->StopAllCoroutines();
        owners[i + 1]->SetEnabled(false);
    }
    // New tasks take the freed slots.
    for (int i = 2; i < kOwners; i += 3) owners[i]->StartCoroutine(Counts(steps[2 * kOwners + i]));
    // 50 owners are left, each with two old tasks and a new one, which makes 150.
    EXPECT_EQ(TaskScheduler::RunningCount(), static_cast<size_t>(kOwners / 3 * 3));
    Frame(3);
    for (int i = 0; i < kOwners; ++i) {
        const bool stopped = i % 3 != 2;
        // Stopped tasks made one step at the start and one in the first frame. The others add
        // three more, 2 + 3 = 5.
        EXPECT_EQ(steps[2 * i], stopped ? 2 : 5) << i;
        EXPECT_EQ(steps[2 * i + 1], stopped ? 2 : 5) << i;
        if (!stopped) {
            // Started after the first frame: 1 + 3 = 4.
            EXPECT_EQ(steps[2 * kOwners + i], 4) << i;
        }
    }
    for (int i = 2; i < kOwners; i += 3) owners[i]->StopAllCoroutines();
    EXPECT_EQ(TaskScheduler::RunningCount(), 0u);
}

Task StopsItself(Behaviour* owner, int& after) {
    co_await NextFrame();
    owner->SetEnabled(false);  // stops this very task while it runs
    ++after;
    co_await NextFrame();
    ++after;
}

Task Throws(int& reached) {
    ++reached;
    co_await NextFrame();
    throw std::runtime_error("boom");
}

TEST_F(TaskTest, StoppingFromInsideAndExceptionsEndOnlyThatTask) {
    Behaviour* owner = Owner();
    int after = 0, reached = 0;
    owner->StartCoroutine(StopsItself(owner, after));
    Behaviour* other = Owner("other");
    TaskHandle bad = other->StartCoroutine(Throws(reached));
    int steps = 0, destroyed = 0;
    TaskHandle good = other->StartCoroutine(Forever(steps, destroyed));
    // In the first of these frames one task disables its owner and another throws. The third
    // shares its owner with the one that throws and must still step in all three frames, 1 + 3 =
    // 4.
    Frame(3);
    EXPECT_EQ(after, 1);  // runs on to its next wait, then ends
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(TaskScheduler::IsRunning(bad));
    EXPECT_TRUE(TaskScheduler::IsRunning(good));
    EXPECT_EQ(steps, 4);
    other->StopAllCoroutines();  // its locals point into this test's frame
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TaskTest, EventRaiseUsesASnapshotOfHandlers) {
    Event<int> tick;
    std::vector<std::string> log;
    EventToken a = 0;
    EventToken b = 0;
    // "a" removes and re-adds itself during the raise (as the per-second subscribers do);
    // "b" is removed by "a" but was in the snapshot, so it still runs this time.
    std::function<void(int)> handlerA;
    // The lambda refers to handlerA itself to add it again, so the variable has to be declared
    // before it is assigned.
    handlerA = [&](int v) {
        log.push_back("a" + std::to_string(v));
        tick.Remove(a);
        a = tick.Add(handlerA);
        tick.Remove(b);
    };
    a = tick.Add(handlerA);
    b = tick.Add([&](int v) { log.push_back("b" + std::to_string(v)); });
    tick.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));
    log.clear();
    tick.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2"}));
    // The second raise removed "b" once more, which changes nothing, and "a" was again replaced by
    // one new entry.
    EXPECT_EQ(tick.Count(), 1u);
}

TEST_F(TaskTest, MainThreadQueueRunsPostedWorkInTheNextFrame) {
    std::vector<int> order;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) MainThread::Post([&order, i] { order.push_back(i); });
    });
    // Joining first makes sure that all three posts are queued before the frame runs them.
    worker.join();
    EXPECT_TRUE(order.empty());
    Frame();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(TaskTest, InputPhasesOnePerFrame) {
    Input::PointerDown(1, {10, 10});
    // Press and move arrive before the same frame, yet each phase gets a frame of its own: Began
    // now, Moved in the next one with the distance 12 - 10 = 2.
    Input::PointerMove(1, {12, 10});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(2, 0));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::PointerUp(1, {12, 10});
    Input::BackKeyReleased();
    Frame();
    // A lifted touch is still listed for one frame as Ended, and the back key reads as released
    // for that same frame.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::backKeyReleased());
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::backKeyReleased());
}

}  // namespace
