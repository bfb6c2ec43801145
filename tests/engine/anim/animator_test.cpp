/*
 * Steps small state machines frame by frame and checks which state each layer is in, what the
 * playing clip writes to the transform, and what gets logged. Controllers come from MakeController
 * or are built inline from Clip, To and AfterExitTime. A test assigns one with SetController, sets
 * parameters, advances frames with Run, and then reads the result through In, X or the state info.
 * Transitions happen inside Run, so the order of parameter calls and frames is part of what is
 * checked. Where timing matters the step is 0.25 s, which is exact in binary and divides the clip
 * lengths. The time scale and the transform's move hook are global, so tests that change them put
 * them back.
 */
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "tests/engine/anim/anim_fixture.h"

using namespace engine;
using PT = AnimatorControllerParameterType;
using CM = AnimatorConditionMode;

namespace {

// Evaluated at compile time, so these also prove that StringToHash works in constant expressions.
// Further down, hashes are passed in place of parameter names.
static_assert(Animator::StringToHash("hoverT") == Animator::StringToHash("hoverT"));
static_assert(Animator::StringToHash("hoverT") != Animator::StringToHash("hoverB"));

// A clip that holds localPosition.x at `x` for `length` seconds.
std::shared_ptr<AnimationClip> Clip(std::string name, float length, float x, bool loop = false) {
    auto clip = std::make_shared<AnimationClip>(std::move(name));
    // The empty path targets the animated object itself, which is why X() can read the value. The
    // span of the curve also gives the clip its length: Clip("arrive", 2, 0) reports a length() of
    // 2.
    clip->SetCurve("", "Transform", "localPosition.x", AnimationCurve::Constant(0, length, x));
    clip->wrapMode = loop ? WrapMode::Loop : WrapMode::Once;
    return clip;
}

// Without conditions, and with no exit time set afterwards, the result is a transition that the
// animator logs and leaves out. The broken-controller test uses exactly that form.
AnimatorStateTransition To(std::string destination, std::vector<AnimatorCondition> conditions = {}) {
    AnimatorStateTransition t;
    t.destinationState = std::move(destination);
    t.conditions = std::move(conditions);
    return t;
}

// Exit time counts plays of the clip, not seconds: the default of 1 on the 0.5 s hover clip fires
// after two frames of 0.25 s. There are no conditions, so time alone decides.
AnimatorStateTransition AfterExitTime(std::string destination, float exitTime = 1) {
    AnimatorStateTransition t = To(std::move(destination));
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return t;
}

// Appends state entries to a vector owned by the caller, which must outlive any update of a
// controller carrying this behaviour. Each instance knows the state it was attached to. If the
// info passed in describes another state, "?" is recorded, so a misrouted call makes the
// comparison in the test fail.
class EnterLog : public StateMachineBehaviour {
public:
    EnterLog(std::vector<std::pair<std::string, int>>& out, std::string state)
        : m_Out(out), m_State(std::move(state)) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& info, int layerIndex) override {
        m_Out.emplace_back(info.IsName(m_State) ? m_State : "?", layerIndex);
    }

private:
    std::vector<std::pair<std::string, int>>& m_Out;
    std::string m_State;
};

// Counts calls that arrive through the hover clip's animation event. The link is by function name:
// the event carries "OnHoverPeak", and a test has to register that name for this type before the
// event is reached.
class HoverEvents : public Behaviour {
public:
    int count = 0;
    void OnHoverPeak() { ++count; }
};

// Base Layer: idle <-> hover (trigger "hoverT", back after the clip), any -> produce while
// "produceB". Second Layer: away / arriving / docked by "stateI" 1, 10, 20.
std::shared_ptr<AnimatorController> MakeController(
    std::vector<std::pair<std::string, int>>* enters = nullptr) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "farm";
    c->AddParameter("hoverT", PT::Trigger);
    c->AddParameter("produceB", PT::Bool);
    c->AddParameter("stateI", PT::Int);
    c->AddParameter("levelF", PT::Float);

    // AddLayer returns an index that serves both AddState and layers[].
    const int base = c->AddLayer("Base Layer");
    auto hover = Clip("hover", 0.5f, 5);
    AnimationEvent peak;
    // Half way through the 0.5 s clip, so with 0.25 s frames the event falls exactly on the first
    // frame after hover is entered.
    peak.time = 0.25f;
    peak.functionName = "OnHoverPeak";
    hover->AddEvent(peak);
    c->AddState(base, "idle", Clip("idle", 1, 1, true))
        .transitions.push_back(To("hover", {{CM::If, "hoverT"}}));
    c->AddState(base, "hover", hover).transitions.push_back(AfterExitTime("idle"));
    // This condition is the opposite of the any-state one below. The two can't hold together, so
    // the layer does not bounce between produce and idle.
    c->AddState(base, "produce", Clip("production", 2, 3, true))
        .transitions.push_back(To("idle", {{CM::IfNot, "produceB"}}));
    c->layers[base].anyStateTransitions.push_back(To("produce", {{CM::If, "produceB"}}));

    const int second = c->AddLayer("Second Layer");
    c->AddState(second, "away");
    c->AddState(second, "arriving", Clip("arrive", 2, 0)).transitions.push_back(AfterExitTime("docked"));
    c->AddState(second, "docked", Clip("docked", 1, 0, true));
    // "stateI" starts at 0, which none of the conditions below match, so the layer rests in this
    // clipless state until a test sets the parameter.
    c->layers[second].defaultState = "away";
    c->layers[second].anyStateTransitions = {To("arriving", {{CM::Equals, "stateI", 1}}),
                                             To("docked", {{CM::Equals, "stateI", 10}}),
                                             To("away", {{CM::Equals, "stateI", 20}})};
    if (enters) {
        // Has to come after all states are added, as a state added later would get no log.
        for (auto& layer : c->layers)
            for (auto& s : layer.states) s.behaviours.push_back(std::make_shared<EnterLog>(*enters, s.name));
    }
    return c;
}

// Gives each test a fresh object with an Animator but no controller. The name "animated" matters,
// because it is part of an expected log line.
class AnimatorTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        go = GameObject::Create("animated");
        animator = go->AddComponent<Animator>();
    }
    // IsName takes the bare state name or the path with the layer name in front, so "idle" and
    // "Base Layer.idle" both match on layer 0.
    bool In(const char* state, int layer = 0) const {
        return animator->GetCurrentAnimatorStateInfo(layer).IsName(state);
    }
    float X() const { return go->transform()->localPosition().x; }
    GameObject* go = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerFiresOnceAndIsConsumed) {
    animator->SetController(MakeController());
    Run(1, 0.25f);
    EXPECT_TRUE(In("idle"));
    EXPECT_TRUE(In("Base Layer.idle"));
    EXPECT_FLOAT_EQ(X(), 1);

    animator->SetTrigger("hoverT");
    Run(1, 0.25f);
    EXPECT_TRUE(In("hover"));
    EXPECT_FLOAT_EQ(X(), 5);  // the new state's clip applies in the frame it is entered
    Run(2, 0.25f);            // the hover clip has played: back to idle
    EXPECT_TRUE(In("idle"));
    // Four frames are a full pass of the 1 s idle clip. A trigger still set would have sent the
    // layer to hover on the first of them.
    Run(4, 0.25f);
    EXPECT_TRUE(In("idle"));  // the trigger was used up

    // A trigger set where nothing tests it waits for a state that does.
    animator->SetTrigger("hoverT");
    // This frame enters hover and uses the trigger up. The next one is set while hover plays,
    // whose one transition tests no trigger, so it stays pending for the two frames that finish
    // the clip. It then fires one frame after idle is entered.
    Run(1, 0.25f);
    animator->SetTrigger(Animator::StringToHash("hoverT"));
    Run(2, 0.25f);
    EXPECT_TRUE(In("idle"));
    Run(1, 0.25f);
    EXPECT_TRUE(In("hover"));

    // ResetTrigger takes a pending trigger back.
    Run(3, 0.25f);
    // Two frames finish hover and the third shows that idle holds. The check is an ASSERT because
    // the reset below proves nothing from any other state.
    ASSERT_TRUE(In("idle"));
    animator->SetTrigger("hoverT");
    animator->ResetTrigger("hoverT");
    Run(1, 0.25f);
    EXPECT_TRUE(In("idle"));
}

TEST_F(AnimatorTest, ParametersByNameOrIdAndBadCallsAreLoggedNotApplied) {
    animator->SetController(MakeController());
    // Writing by hash and reading by name, then the reverse for the integer, shows that both forms
    // reach the same value.
    animator->SetBool(Animator::StringToHash("produceB"), true);
    EXPECT_TRUE(animator->GetBool("produceB"));
    animator->SetInteger("stateI", 7);
    EXPECT_EQ(animator->GetInteger(Animator::StringToHash("stateI")), 7);
    animator->SetFloat("levelF", 0.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat("levelF"), 0.5f);
    EXPECT_EQ(animator->parameterCount(), 4);

    // A write to an unknown name is logged, and reading that name gives false. A write of the
    // wrong type is logged as well and leaves the bool at the true it was given above.
    animator->SetBool("ghostParamB", true);
    EXPECT_FALSE(animator->GetBool("ghostParamB"));
    EXPECT_TRUE(Logged("parameter 'ghostParamB' does not exist on 'animated'"));
    animator->SetInteger("produceB", 3);
    EXPECT_TRUE(animator->GetBool("produceB"));
    EXPECT_TRUE(Logged("'produceB' is a bool, not a int"));

    // A copy starts from the defaults.
    GameObject* copy = Instantiate(*go);
    auto* copied = copy->GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    // The controller is shared by pointer, while the parameter values are not carried over: the
    // source has true and 7, the copy false and 0.
    EXPECT_EQ(copied->runtimeAnimatorController(), animator->runtimeAnimatorController());
    EXPECT_FALSE(copied->GetBool("produceB"));
    EXPECT_EQ(copied->GetInteger("stateI"), 0);
}

TEST_F(AnimatorTest, ConditionsCompareParametersWithThresholds) {
    struct Case {
        PT type;
        CM mode;
        float threshold;
        float value;  // bools: non-zero is true
        bool fires;
    };
    // Comparisons appear on both sides of their boundary, which pins down strictness too: Greater
    // 3 holds for 4 but not for 3, and Less 3 holds for 2 but not for 3.
    const Case cases[] = {
        {PT::Int, CM::Equals, 10, 10, true},
        {PT::Int, CM::Equals, 10, 9, false},
        {PT::Int, CM::NotEqual, 10, 9, true},
        {PT::Int, CM::NotEqual, 10, 10, false},
        {PT::Int, CM::Greater, 3, 4, true},
        {PT::Int, CM::Greater, 3, 3, false},
        {PT::Int, CM::Less, 3, 2, true},
        {PT::Int, CM::Less, 3, 3, false},
        {PT::Float, CM::Greater, 0.5f, 0.6f, true},
        {PT::Float, CM::Greater, 0.5f, 0.5f, false},
        {PT::Float, CM::Less, 0.5f, 0.4f, true},
        {PT::Float, CM::Less, 0.5f, 0.5f, false},
        {PT::Bool, CM::If, 0, 1, true},
        {PT::Bool, CM::If, 0, 0, false},
        {PT::Bool, CM::IfNot, 0, 0, true},
        {PT::Bool, CM::IfNot, 0, 1, false},
        {PT::Int, CM::If, 0, 1, false},  // a test that does not fit the type never holds
    };
    for (const Case& c : cases) {
        // A new controller per row resets both state and parameter, so a row that reached b can't
        // affect the next one.
        auto controller = std::make_shared<AnimatorController>();
        controller->AddParameter("p", c.type);
        const int layer = controller->AddLayer("Base Layer");
        controller->AddState(layer, "a").transitions.push_back(To("b", {{c.mode, "p", c.threshold}}));
        controller->AddState(layer, "b");
        animator->SetController(controller);
        // Set after SetController, because a different controller starts from its own defaults and
        // would discard an earlier value.
        if (c.type == PT::Int) animator->SetInteger("p", static_cast<int>(c.value));
        if (c.type == PT::Float) animator->SetFloat("p", c.value);
        if (c.type == PT::Bool) animator->SetBool("p", c.value != 0);
        Run(1, 0.1f);
        EXPECT_EQ(In("b"), c.fires) << static_cast<int>(c.type) << " mode " << static_cast<int>(c.mode)
                                    << " value " << c.value;
    }
}

// A transition fires only when every one of its conditions holds, however many it has, and
// consumes every trigger it tested.
TEST_F(AnimatorTest, ATransitionNeedsAllItsConditionsAndConsumesItsTriggers) {
    // Each condition in turn is the one held back, for 1 + 2 + 3 + 4 = 10 rounds, so a condition
    // skipped at any position shows up.
    for (int count = 1; count <= 4; ++count) {
        auto controller = std::make_shared<AnimatorController>();
        std::vector<AnimatorCondition> conditions;
        for (int i = 0; i < count; ++i) {
            const std::string name = "t" + std::to_string(i);
            controller->AddParameter(name, PT::Trigger);
            conditions.push_back({CM::If, name});
        }
        const int layer = controller->AddLayer("Base Layer");
        controller->AddState(layer, "a").transitions.push_back(To("b", conditions));
        // An exit time of 0 is already met on entry, so b leads back to a on the following frame
        // without touching the triggers.
        controller->AddState(layer, "b").transitions.push_back(AfterExitTime("a", 0));
        animator->SetController(controller);
        for (int missing = 0; missing < count; ++missing) {
            for (int i = 0; i < count; ++i)
                if (i != missing) animator->SetTrigger("t" + std::to_string(i));
            // The triggers set so far must survive this frame. If a transition that does not fire
            // used them up, adding the missing one afterwards would not be enough to reach b.
            Run(1, 0.1f);
            EXPECT_TRUE(In("a")) << count << " conditions, t" << missing << " not set";
            animator->SetTrigger("t" + std::to_string(missing));
            Run(1, 0.1f);
            EXPECT_TRUE(In("b")) << count << " conditions, all set";
            Run(1, 0.1f);  // back to a at once (exit time 0)
            EXPECT_TRUE(In("a"));
            // If all triggers were left set, this frame would enter b again. A single leftover
            // shows in a later round that holds that trigger back: the layer would then leave a
            // one frame early.
            Run(1, 0.1f);
            EXPECT_TRUE(In("a")) << count << " conditions: a trigger was left set";
        }
    }
}

TEST_F(AnimatorTest, ExitTimeAndAnyStateTransitions) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("goB", PT::Bool);
    const int layer = controller->AddLayer("Base Layer");
    AnimatorStateTransition t = To("b", {{CM::If, "goB"}});
    // Exit time and condition must both be met. Clip a lasts 1 s, so the first frame ends at 0.25
    // and is too early, while the second ends at 0.5 and fires. The offset is a fraction of the
    // destination clip: 0.25 starts the 2 s clip b at 0.5 s.
    t.hasExitTime = true;
    t.exitTime = 0.5f;
    t.offset = 0.25f;
    controller->AddState(layer, "a", Clip("a", 1, 0)).transitions.push_back(t);
    controller->AddState(layer, "b", Clip("b", 2, 0));
    animator->SetController(controller);
    animator->SetBool("goB", true);
    Run(1, 0.25f);
    EXPECT_TRUE(In("a"));  // condition holds, exit time not reached
    Run(1, 0.25f);
    EXPECT_TRUE(In("b"));
    // The entry frame adds no time of its own, otherwise 0.25 s of a 2 s clip would make this
    // 0.375.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);  // the offset

    // An any-state transition to the current state does not restart it.
    animator->SetController(MakeController());
    animator->SetBool("produceB", true);
    Run(1, 0.25f);
    ASSERT_TRUE(In("produce"));
    // "produceB" is still true, so the any-state condition holds on all four frames. A restart on
    // each of them would keep the time at 0.
    Run(4, 0.25f);
    EXPECT_TRUE(In("produce"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);  // 1 s of a 2 s clip
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).loop);
    animator->SetBool("produceB", false);
    Run(1, 0.25f);
    EXPECT_TRUE(In("idle"));
}

TEST_F(AnimatorTest, LayersByNameAndTheClipsPlayingOnThem) {
    animator->SetController(MakeController());
    EXPECT_EQ(animator->layerCount(), 2);
    const int second = animator->GetLayerIndex("Second Layer");
    EXPECT_EQ(second, 1);
    EXPECT_EQ(animator->GetLayerIndex("Third Layer"), -1);
    EXPECT_EQ(animator->GetLayerName(1), "Second Layer");

    // Known before the first update: the default states.
    auto base = animator->GetCurrentAnimatorClipInfo(0);
    // An ASSERT, since indexing an empty vector on the next line would be undefined behaviour.
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0].clip->name, "idle");
    EXPECT_TRUE(animator->GetCurrentAnimatorClipInfo(second).empty());  // "away" has no clip

    animator->SetInteger("stateI", 1);
    EXPECT_TRUE(animator->GetCurrentAnimatorClipInfo(second).empty());  // the change comes with the update
    Run(1, 0.25f);
    auto arriving = animator->GetCurrentAnimatorClipInfo(second);
    ASSERT_EQ(arriving.size(), 1u);
    // Clip info carries the clip's own name, "arrive", while the state is called "arriving".
    EXPECT_EQ(arriving[0].clip->name, "arrive");
    EXPECT_FLOAT_EQ(arriving[0].clip->length(), 2);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(second).length, 2);
    // The full path is the layer name, a dot and the state name, hashed with the same function as
    // parameter names.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(second).fullPathHash,
              Animator::StringToHash("Second Layer.arriving"));

    // A layer index out of range gives an empty list and a log line.
    EXPECT_TRUE(animator->GetCurrentAnimatorClipInfo(7).empty());
    EXPECT_TRUE(Logged("has no layer 7"));
}

TEST_F(AnimatorTest, OverrideControllerReplacesClipsByNameAndKeepsTheRunningState) {
    auto controller = MakeController();
    animator->SetController(controller);
    // Any value other than the default 0 can show later whether parameters were kept, and this one
    // does so without moving the second layer.
    animator->SetInteger("stateI", 42);  // matches nothing
    Run(1, 0.25f);
    EXPECT_FLOAT_EQ(X(), 1);

    auto overrides = std::make_shared<AnimatorOverrideController>(animator->runtimeAnimatorController());
    // Same name and looping as the original but holding 2 instead of 1, so X() tells which of the
    // two clips is playing.
    auto idle = Clip("idle", 3, 2, true);
    overrides->SetClip("idle", idle);
    overrides->SetClip("not_in_controller", Clip("x", 1, 9));
    // The override wraps the controller already in use, so state and parameters carry on. The
    // unrelated controller at the end of this test resets them.
    animator->SetController(overrides);
    EXPECT_EQ(animator->GetInteger("stateI"), 42);  // same graph: parameters kept
    EXPECT_TRUE(In("idle"));
    auto info = animator->GetCurrentAnimatorClipInfo(0);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].clip, idle);  // at once, before any update
    Run(1, 0.25f);
    EXPECT_FLOAT_EQ(X(), 2);

    // The replacement is listed in place of the original, and a clip set under a name the
    // controller lacks is not listed, so the size matches that of the wrapped controller.
    const auto clips = overrides->animationClips();
    EXPECT_NE(std::find(clips.begin(), clips.end(), idle), clips.end());
    for (const auto& c : clips) EXPECT_NE(c->name, "x");
    EXPECT_EQ(clips.size(), controller->animationClips().size());
    EXPECT_EQ((*overrides)["idle"], idle);

    overrides->SetClip("idle", nullptr);  // taken back while playing
    Run(1, 0.25f);
    EXPECT_FLOAT_EQ(X(), 1);

    // An override of an override resolves through both.
    auto outer = std::make_shared<AnimatorOverrideController>(overrides);
    // Set on the inner override after the outer one was built, so the outer has to look through to
    // it and can't rely on clips gathered at construction.
    overrides->SetClip("hover", Clip("hover", 0.5f, 6));
    animator->SetController(outer);
    animator->SetTrigger("hoverT");
    Run(1, 0.25f);
    EXPECT_FLOAT_EQ(X(), 6);
    overrides->SetClip("hover", Clip("hover", 0.5f, 7));  // the inner one changes while playing
    // A short step keeps hover inside its 0.5 s clip, so the value read next still comes from
    // hover and not from a return to idle.
    Run(1, 0.1f);
    EXPECT_FLOAT_EQ(X(), 7);

    // Another controller starts afresh.
    animator->SetController(MakeController());
    EXPECT_EQ(animator->GetInteger("stateI"), 0);
    EXPECT_TRUE(In("idle"));
}

TEST_F(AnimatorTest, StateBehavioursHearEveryEntry) {
    std::vector<std::pair<std::string, int>> enters;
    animator->SetController(MakeController(&enters));
    EXPECT_TRUE(enters.empty());  // not before the first update
    Run(1, 0.25f);
    // One entry per layer, in layer order. The default states count as entered, even "away", which
    // has no clip.
    EXPECT_EQ(enters, (std::vector<std::pair<std::string, int>>{{"idle", 0}, {"away", 1}}));
    enters.clear();
    animator->SetTrigger("hoverT");
    // Any-state transitions start from wherever the layer is, so 10 leads from away straight to
    // docked without passing through arriving.
    animator->SetInteger("stateI", 10);
    Run(1, 0.25f);
    EXPECT_EQ(enters, (std::vector<std::pair<std::string, int>>{{"hover", 0}, {"docked", 1}}));
}

TEST_F(AnimatorTest, SpeedPauseUnscaledTimeAndEvents) {
    auto* events = go->AddComponent<HoverEvents>();
    // Ties the name stored in the clip's event to the method. It has to be in place before the
    // frame that reaches the event.
    AnimationEventReceivers::Register<HoverEvents>("OnHoverPeak", &HoverEvents::OnHoverPeak);
    animator->SetController(MakeController());
    animator->SetTrigger("hoverT");
    Run(1, 0.25f);
    ASSERT_TRUE(In("hover"));
    // The entry frame leaves hover at time 0, short of the event. The next one ends exactly at
    // 0.25 s, and an event at the end of a step is included.
    EXPECT_EQ(events->count, 0);
    Run(1, 0.25f);
    EXPECT_EQ(events->count, 1);  // event at 0.25 s of the hover clip

    animator->SetTrigger("hoverT");
    Run(1, 0.25f);  // back to idle, then hover again next frame
    Run(1, 0.25f);
    ASSERT_TRUE(In("hover"));
    animator->speed = 2;
    Run(1, 0.25f);  // twice as fast: the 0.5 s clip is done in one 0.25 s frame
    EXPECT_TRUE(In("idle"));
    // Still at double speed, so the 1 s idle clip moves on by 0.5. That puts `before` away from 0,
    // where a restart would go unnoticed.
    Run(1, 0.25f);
    animator->speed = 1;

    const float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // A disabled animator keeps its state and time. Enabling it resumes from there, as the check
    // at time scale 0 also relies on.
    animator->SetEnabled(false);
    Run(2, 0.25f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    animator->SetEnabled(true);

    Time::SetTimeScale(0);
    Run(1, 0.25f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    animator->useUnscaledTime = true;
    Run(1, 0.25f);
    // The scale is still 0, so this step comes from unscaled time alone: 0.25 s is a quarter of
    // the 1 s idle clip.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before + 0.25f);
    Time::SetTimeScale(1);
}

// At namespace scope because the move hook is a lambda without captures and could not reach a
// local counter.
int g_Moves = 0;

class MoveWatcher : public Behaviour {
public:
    // Opts the object in to transform watching. The counting itself is left to the hook that the
    // test installs.
    void Awake() override { WatchTransform(); }
};

// A clip that holds a value sets it every frame; only a change moves the transform.
TEST_F(AnimatorTest, AHeldValueMovesTheTransformOnlyWhenItsBitsChange) {
    Transform::SetMoveHook([](Component&) { ++g_Moves; });
    go->AddComponent<MoveWatcher>();
    using Get = Vector3 (Transform::*)() const;
    using Set = void (Transform::*)(Vector3);
    // Pairs each property with its getter and setter so that one loop can drive them all. `moves`
    // is the total over three frames: 1 when the start value differs from the held one, 0 when
    // they already agree.
    const struct {
        const char* property;
        Get get;
        Set set;
        float start;
        float held;
        int moves;
    } cases[] = {
        {"localScale.x", &Transform::localScale, &Transform::SetLocalScale, 1, 2, 1},
        {"localScale.x", &Transform::localScale, &Transform::SetLocalScale, 2, 2, 0},
        {"localPosition.x", &Transform::localPosition, &Transform::SetLocalPosition, 0, 3, 1},
        {"localPosition.x", &Transform::localPosition, &Transform::SetLocalPosition, 3, 3, 0},
        {"localEulerAngles.x", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles, 0, 30, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " held at " + std::to_string(c.held));
        Transform& t = *go->transform();
        (t.*c.set)({c.start, c.start, c.start});
        auto clip = std::make_shared<AnimationClip>("hold");
        clip->SetCurve("", "Transform", c.property, AnimationCurve::Constant(0, 1, c.held));
        auto controller = std::make_shared<AnimatorController>();
        controller->AddState(controller->AddLayer("Base Layer"), "hold", clip);
        animator->SetController(controller);
        // The read comes before the counter is reset, so that whatever setting the start value
        // caused is not counted with the animated frames.
        t.localToWorldMatrix();
        g_Moves = 0;
        for (int frame = 0; frame < 3; ++frame) {
            Run(1, 0.25f);
            t.localToWorldMatrix();  // read, as the renderer does each frame
        }
        EXPECT_EQ(g_Moves, c.moves);
        // Compares bits because EXPECT_FLOAT_EQ accepts values a few units in the last place
        // apart, which would hide a held value that comes back slightly changed.
        EXPECT_EQ(std::bit_cast<std::uint32_t>((t.*c.get)().x), std::bit_cast<std::uint32_t>(c.held));
    }
    // The hook is static and would otherwise go on counting in later tests.
    Transform::SetMoveHook(nullptr);
}

TEST_F(AnimatorTest, BrokenControllerDataIsLoggedAndLeftOut) {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "broken";
    controller->AddParameter("p", PT::Bool);
    // The first declaration wins: "p" stays a bool, so SetBool works below and GetBool reads true
    // at the end.
    controller->AddParameter("p", PT::Int);
    const int layer = controller->AddLayer("Base Layer");
    // With an unknown default the layer starts in the first state added, here "a".
    controller->layers[layer].defaultState = "nowhere";
    // The reference is used up before the next AddState call, so it does not matter whether adding
    // a state moves the earlier ones.
    auto& a = controller->AddState(layer, "a");
    // "p" is true while the frames run, so this condition holds. Staying in "a" shows that the
    // transition was dropped.
    a.transitions.push_back(To("ghost", {{CM::If, "p"}}));
    a.transitions.push_back(To("b", {{CM::If, "ghostParam"}}));
    // An empty condition list would count as fulfilled under a plain "all conditions hold" rule
    // and leave "a" at once, so it has to be left out.
    a.transitions.push_back(To("b"));
    controller->AddState(layer, "b");
    controller->AddLayer("Empty Layer");
    animator->SetController(controller);
    animator->SetBool("p", true);
    Run(3, 0.25f);
    EXPECT_TRUE(In("a"));
    EXPECT_TRUE(animator->GetCurrentAnimatorClipInfo(1).empty());
    EXPECT_TRUE(Logged("repeats parameter 'p'"));
    EXPECT_TRUE(Logged("has no default state 'nowhere'"));
    EXPECT_TRUE(Logged("unknown state 'ghost'"));
    EXPECT_TRUE(Logged("unknown parameter 'ghostParam'"));
    EXPECT_TRUE(Logged("neither conditions nor exit time"));

    // A copy resolves the same controller: the same lines again, in the same order, and the same
    // states and transitions, with parameters of its own.
    const std::vector<std::string> first = m_Lines;
    // `first` is a copy of its own and survives the clear. It has everything logged so far, so the
    // equality below also shows that the three frames added nothing to what resolving the
    // controller logs.
    m_Lines.clear();
    auto* copied = Instantiate(*go)->GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(m_Lines, first);
    EXPECT_TRUE(copied->GetCurrentAnimatorStateInfo(0).IsName("a"));
    EXPECT_FALSE(copied->GetBool("p"));
    EXPECT_TRUE(animator->GetBool("p"));
}

}  // namespace
