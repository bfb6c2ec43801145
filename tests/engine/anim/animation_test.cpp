#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "tests/engine/anim/anim_fixture.h"

using namespace engine;

namespace {

// A stand-in for a renderer: an alpha and a sprite name, registered as animatable.
class FakeSprite : public Behaviour {
public:
    float alpha = 1;
    std::string sprite;
};

// Records the animation events it receives.
class EventLog : public Behaviour {
public:
    std::vector<std::string> calls;
    void OnHit(const AnimationEvent& e) { calls.push_back(e.stringParameter); }
    void OnEnd() { calls.push_back("end"); }
};
// Nothing is registered for this type itself, so an event reaches it only if a receiver registered
// for the base class also serves derived components.
class DerivedEventLog : public EventLog {};
// Has no registered receiver; it sits beside the logs to show that delivery passes over such a
// component.
class Bystander : public Behaviour {};

// Runs an action from an event handler; both record into a list that outlives the objects.
std::vector<std::string> g_Seen;
class Meddler : public Behaviour {
public:
    // Runs in the middle of event delivery, so it may stop, replace or destroy the very animation
    // that is calling it. Empty means record only.
    std::function<void()> action;
    void OnMeddle() {
        // Recorded before the action runs, since the action may destroy this component's object.
        g_Seen.push_back("meddle");
        if (action) action();
    }
    void OnAfter() { g_Seen.push_back("after"); }
};

// SetUp calls this for each test, but the flag lets the registrations happen once per process, so
// they have to outlive the single test's objects. The names given here must match those used in
// the clips' curves and events.
void RegisterOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    AnimatedProperties::RegisterFloat<FakeSprite>("FakeSprite", "color.a",
                                                  [](FakeSprite& s, float a) { s.alpha = a; });
    AnimatedProperties::RegisterObject<FakeSprite>("FakeSprite", "sprite",
                                                   [](FakeSprite& s, const std::string& v) { s.sprite = v; });
    AnimationEventReceivers::Register<EventLog>("OnHit", &EventLog::OnHit);
    AnimationEventReceivers::Register<EventLog>("OnEnd", &EventLog::OnEnd);
    AnimationEventReceivers::Register<Meddler>("OnMeddle", &Meddler::OnMeddle);
    AnimationEventReceivers::Register<Meddler>("OnAfter", &Meddler::OnAfter);
}

// x of the local position goes 0 -> 10 over one second.
std::shared_ptr<AnimationClip> MoveClip(std::string name = "move", WrapMode wrap = WrapMode::Default) {
    // On this ramp x is ten times the clip time, so a 0.25 s frame at normal speed adds 2.5. The
    // later expectations are read off that.
    auto clip = std::make_shared<AnimationClip>(std::move(name));
    clip->SetCurve("", "Transform", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10));
    clip->wrapMode = wrap;
    return clip;
}

AnimationEvent Event(float time, std::string function, std::string text = {}) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(function);
    e.stringParameter = std::move(text);
    return e;
}

class AnimationTest : public AnimTest {
protected:
    // The base set-up comes first so that the log capture is in place before anything is
    // registered or created.
    void SetUp() override {
        AnimTest::SetUp();
        RegisterOnce();
        go = GameObject::Create("anim");
        anim = go->AddComponent<Animation>();
    }
    float X() const { return go->transform()->localPosition().x; }
    GameObject* go = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, WrapModesDecideWhereTheClipIsAndWhetherItStillPlays) {
    struct Case {
        WrapMode mode;
        int frames;  // of 0.25 s
        float x;
        bool playing;
        float time;
    };
    // After five frames the time is 1.25 s on a 1 s clip. Loop wraps it to 0.25, giving x 2.5;
    // PingPong runs back from the end to 0.75, giving 7.5. The state's own time is not wrapped and
    // reads 1.25 in both. ClampForever holds x at 10 while its time runs on to 2.0 and it still
    // counts as playing.
    const Case cases[] = {
        {WrapMode::Default, 2, 5, true, 0.5f},  // Default is Once
        {WrapMode::Once, 5, 10, false, 0},      // last frame applied, then stopped and rewound
        {WrapMode::Loop, 5, 2.5f, true, 1.25f},      {WrapMode::PingPong, 5, 7.5f, true, 1.25f},
        {WrapMode::ClampForever, 8, 10, true, 2.0f},
    };
    for (const Case& c : cases) {
        anim->AddClip(MoveClip("move", c.mode), "move");  // replaces the state of the last case
        // Clears the position the last case left, so that a clip that wrote nothing could not pass
        // on an old value.
        go->transform()->SetLocalPosition({});
        ASSERT_TRUE(anim->Play("move"));
        Run(c.frames, 0.25f);
        EXPECT_NEAR(X(), c.x, 1e-4f) << static_cast<int>(c.mode);
        EXPECT_EQ(anim->IsPlaying("move"), c.playing) << static_cast<int>(c.mode);
        EXPECT_NEAR(anim->GetState("move")->time(), c.time, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST_F(AnimationTest, PlayStopRewindAndStateSettings) {
    auto clip = MoveClip();
    anim->AddClip(clip, "move");
    AnimationState* s = (*anim)["move"];
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->length(), 1);
    EXPECT_EQ((*anim)["missing"], nullptr);
    EXPECT_FALSE(anim->Play("missing"));
    EXPECT_TRUE(Logged("no clip named 'missing'"));

    anim->Play("move");
    Run(2, 0.25f);
    EXPECT_NEAR(X(), 5, 1e-4f);
    anim->Play("move");  // already playing: goes on, no rewind
    Run(1, 0.25f);
    EXPECT_NEAR(X(), 7.5f, 1e-4f);

    anim->Stop();  // properties stay, time rewinds
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0);
    Run(1, 0.25f);
    EXPECT_NEAR(X(), 7.5f, 1e-4f);

    // Play from a normalized time; speed scales the advance.
    s->speed = 2;
    // Starts at 0.25 and advances by 0.25 s times speed 2, which ends at 0.75. As x already stood
    // at 7.5 after the stop, the normalized time is what proves the advance.
    anim->Play("move", 0.25f);
    Run(1, 0.25f);
    EXPECT_NEAR(X(), 7.5f, 1e-4f);
    EXPECT_NEAR(s->normalizedTime(), 0.75f, 1e-5f);

    // Rewind then Sample applies time 0 at once.
    anim->Rewind("move");
    anim->Sample();
    EXPECT_NEAR(X(), 0, 1e-4f);

    // A stopped state starts from a time set on it.
    anim->Stop();
    s->speed = 1;
    // Play without a start time has to keep this value: 0.5 plus one frame gives 0.75 and x 7.5,
    // while a rewind to 0 would give 2.5.
    s->SetNormalizedTime(0.5f);
    anim->Play("move");
    Run(1, 0.25f);
    EXPECT_NEAR(X(), 7.5f, 1e-4f);
}

TEST_F(AnimationTest, LayersStopTheirOwnStatesAndHigherLayersWin) {
    auto low = MoveClip("low", WrapMode::ClampForever);
    auto high = std::make_shared<AnimationClip>("high");
    // The constant -1 lies outside the ramp's range of 0 to 10, so x alone tells which clip wrote
    // last.
    high->SetCurve("", "Transform", "localPosition.x", AnimationCurve::Constant(0, 1, -1));
    high->wrapMode = WrapMode::ClampForever;
    auto other = MoveClip("other", WrapMode::ClampForever);
    anim->AddClip(high, "high");
    anim->AddClip(low, "low");
    anim->AddClip(other, "other");
    anim->GetState("high")->layer = 2;

    anim->Play("high");
    anim->Play("low");  // another layer: high keeps playing
    Run(1, 0.25f);
    EXPECT_TRUE(anim->IsPlaying("high"));
    EXPECT_FLOAT_EQ(X(), -1);  // added first, but on the higher layer

    anim->Play("other");  // same layer as low: low stops
    EXPECT_FALSE(anim->IsPlaying("low"));
    EXPECT_TRUE(anim->IsPlaying("other"));
    // With the higher layer silent, the first frame of the other clip shows through: 0.25 s gives
    // 2.5.
    anim->Stop("high");
    Run(1, 0.25f);
    EXPECT_NEAR(X(), 2.5f, 1e-4f);
}

TEST_F(AnimationTest, AnimatesRegisteredPropertiesOfChildrenAndSkipsMissingOnes) {
    GameObject* child = GameObject::Create("Icon", go->transform());
    auto* sprite = child->AddComponent<FakeSprite>();
    auto clip = std::make_shared<AnimationClip>("look");
    clip->SetCurve("Icon", "FakeSprite", "color.a", AnimationCurve::Linear(0, 1, 1, 0));
    // The keys are given out of time order on purpose: at 0.25 s the value must be "closed", and
    // at exactly 0.5 s already "open".
    clip->SetObjectCurve("Icon", "FakeSprite", "sprite", {{0.5f, "open"}, {0, "closed"}});
    // The infinite tangent makes a step instead of a slope, so the child stays active until the
    // key at 0.75 s turns it off.
    clip->SetCurve("Icon", "GameObject", "active",
                   AnimationCurve({Keyframe(0, 1, 0, INFINITY), Keyframe(0.75f, 0)}));
    // This curve names a child that does not exist and the next a type that is not registered.
    // Both are logged, and the other curves of the clip still apply.
    clip->SetCurve("Nobody", "Transform", "localScale.x", AnimationCurve::Linear(0, 1, 1, 2));
    clip->SetCurve("", "Unknown", "thing", AnimationCurve::Linear(0, 1, 1, 2));
    anim->AddClip(clip, "look");
    anim->Play("look");

    Run(1, 0.25f);
    EXPECT_NEAR(sprite->alpha, 0.75f, 1e-5f);
    EXPECT_EQ(sprite->sprite, "closed");
    Run(1, 0.25f);
    EXPECT_NEAR(sprite->alpha, 0.5f, 1e-5f);
    EXPECT_EQ(sprite->sprite, "open");
    EXPECT_TRUE(child->activeSelf());
    Run(1, 0.25f);
    EXPECT_FALSE(child->activeSelf());
    EXPECT_TRUE(Logged("nothing to animate on 'anim'"));
    EXPECT_TRUE(Logged("no animatable property Unknown.thing"));
}

TEST_F(AnimationTest, SampleAnimationAppliesAClipToAnyObject) {
    GameObject* other = GameObject::Create("other");
    // Starts away from 0, so that the first sample visibly has to write the position.
    other->transform()->SetLocalPosition({5, 0, 0});
    MoveClip()->SampleAnimation(*other, 0);
    EXPECT_FLOAT_EQ(other->transform()->localPosition().x, 0);
    MoveClip()->SampleAnimation(*other, 7);  // clamped to the clip's end
    EXPECT_FLOAT_EQ(other->transform()->localPosition().x, 10);
}

TEST_F(AnimationTest, EventsReachTheComponentsThatHandleThem) {
    auto* log = go->AddComponent<EventLog>();
    auto* derived = go->AddComponent<DerivedEventLog>();
    go->AddComponent<Bystander>();
    auto clip = MoveClip();
    // Added latest first; delivery must still follow the event times, including the one at 0 and
    // the one at the very end of the clip.
    clip->AddEvent(Event(1.0f, "OnEnd"));
    clip->AddEvent(Event(0.5f, "OnHit", "half"));
    clip->AddEvent(Event(0.0f, "OnHit", "start"));
    anim->AddClip(clip, "move");
    anim->Play("move");
    Run(6, 0.25f);  // runs past the end: each event once
    const std::vector<std::string> expected{"start", "half", "end"};
    EXPECT_EQ(log->calls, expected);
    EXPECT_EQ(derived->calls, expected);

    // Played from the middle, events before that point stay silent; the one at it is raised.
    log->calls.clear();
    anim->Play("move", 0.5f);
    Run(3, 0.25f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"half", "end"}));
}

TEST_F(AnimationTest, LoopingClipsRaiseEventsEveryPeriod) {
    auto* log = go->AddComponent<EventLog>();
    auto clip = MoveClip("loop", WrapMode::Loop);
    clip->AddEvent(Event(0.5f, "OnHit", "x"));
    anim->AddClip(clip, "loop");
    anim->Play("loop");
    Run(9, 0.25f);  // 2.25 s: passes 0.5 and 1.5
    EXPECT_EQ(log->calls.size(), 2u);

    // A clip shorter than a frame raises its event once per period passed.
    log->calls.clear();
    auto blink = std::make_shared<AnimationClip>("blink");
    blink->SetLength(0.1f);
    blink->wrapMode = WrapMode::Loop;
    blink->AddEvent(Event(0.02f, "OnHit", "b"));
    anim->AddClip(blink, "blink");
    // Playing on the same layer stops the earlier loop clip. Had it gone on from 2.25 s, the next
    // frame would reach its event at 2.5 s and spoil the count.
    anim->Play("blink");
    Run(1, 0.25f);  // 0.02, 0.12, 0.22
    EXPECT_EQ(log->calls.size(), 3u);
    Run(1, 0.25f);  // 0.32, 0.42
    EXPECT_EQ(log->calls.size(), 5u);
}

TEST_F(AnimationTest, AnEventWithoutReceiverIsLoggedOnce) {
    auto clip = MoveClip();
    clip->AddEvent(Event(0.25f, "NobodyListens"));
    anim->AddClip(clip, "move");
    anim->Play("move");
    Run(5, 0.25f);
    // The first run passed the clip's end and rewound, so this one meets the event again and must
    // add no second line.
    anim->Play("move");
    Run(5, 0.25f);
    int count = 0;
    for (const auto& l : m_Lines) count += l.find("'NobodyListens'") != std::string::npos;
    EXPECT_EQ(count, 1);
}

TEST_F(AnimationTest, HandlersMayStopReplaceOrRemoveTheClipThatRaisedThem) {
    auto* meddler = go->AddComponent<Meddler>();
    // Both events share one time, so they fall due in the same step and the second shows whether
    // delivery went on after the first handler's action.
    auto makeClip = [] {
        auto clip = MoveClip();
        clip->AddEvent(Event(0.25f, "OnMeddle"));
        clip->AddEvent(Event(0.25f, "OnAfter"));
        return clip;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> actions{
        {"stop", [&] { anim->Stop(); }},
        {"replay from start", [&] { anim->Play("move", 0); }},
        {"replace", [&] { anim->AddClip(makeClip(), "move"); }},
        {"remove", [&] { anim->RemoveClip("move"); }},
        {"destroy", [&] { Destroy(go); }},  // last: the object is gone after this frame
    };
    for (const auto& [what, action] : actions) {
        meddler->action = action;
        g_Seen.clear();
        // Puts a new clip under the name in each round, which also restores it after the round
        // that removed it.
        anim->AddClip(makeClip(), "move");
        anim->Play("move");
        Run(1, 0.25f);
        // The rest of that step's events are dropped.
        EXPECT_EQ(g_Seen, std::vector<std::string>{"meddle"}) << what;
    }
}

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyWhenEnabled) {
    auto clip = MoveClip("idle", WrapMode::Loop);
    anim->AddClip(clip, "idle");
    anim->SetClip(clip);
    EXPECT_FALSE(anim->isPlaying());  // added after the component woke
    // Turning the object off and on enables the component again, and that is the moment the
    // default clip starts.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying("idle"));

    anim->Stop();
    anim->playAutomatically = false;
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(anim->Play());  // plays the default clip
    EXPECT_TRUE(anim->IsPlaying("idle"));
}

TEST_F(AnimationTest, UnscaledTimeIgnoresTheTimeScale) {
    anim->AddClip(MoveClip(), "move");
    Time::SetTimeScale(0);
    anim->Play("move");
    Run(2, 0.25f);
    EXPECT_FLOAT_EQ(X(), 0);
    anim->useUnscaledTime = true;
    // These two frames alone bring x to 5; had the two frames at scale 0 counted as well, the clip
    // would have reached 10.
    Run(2, 0.25f);
    EXPECT_NEAR(X(), 5, 1e-4f);
    // The time scale is global, so it is put back for whatever runs next.
    Time::SetTimeScale(1);
}

TEST_F(AnimationTest, InstantiatedCopiesHaveTheClipsButPlayNothing) {
    auto clip = MoveClip();
    anim->AddClip(clip, "move");
    anim->SetClip(clip);
    anim->GetState("move")->layer = 3;
    anim->Play("move");
    // Keeps the copy from starting its default clip by itself, so the last check shows that the
    // original's playing state is not carried over.
    anim->playAutomatically = false;
    GameObject* copy = Instantiate(*go);
    auto* copyAnim = copy->GetComponent<Animation>();
    ASSERT_NE(copyAnim, nullptr);
    EXPECT_EQ(copyAnim->GetClipCount(), 1);
    // Compares pointers: the copy shares the clip with the original, while the layer comes over as
    // a setting of its state.
    EXPECT_EQ(copyAnim->clip(), clip);
    EXPECT_EQ(copyAnim->GetState("move")->layer, 3);
    EXPECT_FALSE(copyAnim->isPlaying());
}

}  // namespace
