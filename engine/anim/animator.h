#pragma once
// The animator: a state machine per layer, driven by named parameters, each state playing a clip.
//
// Data (shared by every animator that uses it):
//   AnimatorController     parameters (Float, Int, Bool, Trigger with defaults) and layers; each
//                          layer has states (a clip, a speed, transitions, state behaviours), a
//                          default state and "any state" transitions.
//   AnimatorOverrideController
//                          wraps a controller and replaces clips by the original clip's name;
//                          everything else comes from the wrapped controller. Overrides may change
//                          while an animator uses it: the next update plays the new clip.
//
// Run time (Animator component):
//   - Parameters are set and read by name or by StringToHash(name). A name the controller does not
//     have, or a call of the wrong type, is logged once and ignored; reads give the default.
//   - A trigger stays set until a transition that tests it fires (the transition consumes it) or
//     ResetTrigger clears it.
//   - Each Update, per layer in index order: the current state advances by the frame's time (scaled,
//     or unscaled with `useUnscaledTime`) times `speed` times the state's speed; then the layer's
//     any-state transitions and then the state's own transitions are tested in order, and the
//     first whose conditions all hold (and whose exit time, if it has one, has been reached) fires.
//     At most one transition fires per layer and update. Transitions are immediate: the
//     destination state starts at the transition's offset (normalized time).
//   - Clip values are applied layer by layer, so a higher layer wins where two animate the same
//     property. A looping clip (Loop or PingPong) repeats; any other holds its last frame while
//     the state's normalized time goes on past 1. A state without a clip advances as if its clip
//     lasted one second.
//   - Clip events are raised as a state's time passes them (see clip.h).
//   - OnStateEnter of a state's behaviours is called when the state is entered: the default states
//     at the first update after a controller was set, the others when a transition enters them.
//   - Setting another controller resets parameters and states, unless it has the same underlying
//     controller (an override of it, or the override taken away): then only the clips change.
//   - Disabling the component pauses it; parameters and states are kept.
//   - A controller must not change while animators use it (build it, then share it); overrides
//     may change at any time.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/game_object.h"

namespace engine {

class Animator;
class AnimatorController;

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode {
    If = 1,        // bool or trigger is set
    IfNot = 2,     // bool is clear
    Greater = 3,   // float or int above the threshold
    Less = 4,      // float or int below the threshold
    Equals = 6,    // int equal to the threshold
    NotEqual = 7,  // int not equal to the threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorStateTransition {
    std::string destinationState;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalized time of the source state
    float offset = 0;    // normalized time at which the destination starts
    // For any-state transitions: whether the transition may restart the state it leads to.
    bool canTransitionToSelf = false;
};

struct AnimatorStateInfo {
    int shortNameHash = 0;     // StringToHash(state name)
    int fullPathHash = 0;      // StringToHash(layer name + "." + state name)
    float normalizedTime = 0;  // whole part: completed loops
    float length = 0;          // seconds of the state's clip (0 without one)
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view name) const;
};

struct AnimatorClipInfo {
    std::shared_ptr<const AnimationClip> clip;
    float weight = 1;
};

// Logic attached to a state. One instance serves every animator using the controller: keep
// per-object state on the animated objects, not here.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> motion;
    float speed = 1;
    std::vector<AnimatorStateTransition> transitions;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

struct AnimatorControllerLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorStateTransition> anyStateTransitions;
};

class RuntimeAnimatorController {
public:
    virtual ~RuntimeAnimatorController() = default;
    std::string name;

    // The controller whose graph runs.
    virtual const AnimatorController* baseController() const = 0;
    // The clip that plays for a state whose own clip is `original`.
    virtual std::shared_ptr<const AnimationClip> ResolveClip(
        const std::shared_ptr<const AnimationClip>& original) const = 0;

    // The clips that play, overrides applied, in layer and state order, each once.
    std::vector<std::shared_ptr<const AnimationClip>> animationClips() const;

    // Changes whenever ResolveClip may answer differently (an override set or taken away here
    // or in a wrapped controller), so players may keep what it answered until then.
    virtual std::uint64_t clipsVersion() const { return 0; }
};

class AnimatorController final : public RuntimeAnimatorController {
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    // Building helpers. AddLayer returns the new layer's index; AddState the new state, valid
    // until the layer's states change.
    void AddParameter(std::string name, AnimatorControllerParameterType type);
    int AddLayer(std::string name);
    AnimatorState& AddState(int layer, std::string name,
                            std::shared_ptr<const AnimationClip> motion = nullptr);

    const AnimatorController* baseController() const override { return this; }
    std::shared_ptr<const AnimationClip> ResolveClip(
        const std::shared_ptr<const AnimationClip>& original) const override {
        return original;
    }
};

class AnimatorOverrideController final : public RuntimeAnimatorController {
public:
    explicit AnimatorOverrideController(std::shared_ptr<const RuntimeAnimatorController> controller);

    const std::shared_ptr<const RuntimeAnimatorController>& runtimeAnimatorController() const {
        return m_Controller;
    }
    // Replaces the clip named `originalName` by `clip`; a null clip takes the override away.
    void SetClip(std::string_view originalName, std::shared_ptr<const AnimationClip> clip);
    // The override for that name, or null.
    std::shared_ptr<const AnimationClip> GetClip(std::string_view originalName) const;
    std::shared_ptr<const AnimationClip> operator[](std::string_view originalName) const {
        return GetClip(originalName);
    }
    int overridesCount() const { return static_cast<int>(m_Overrides.size()); }

    const AnimatorController* baseController() const override;
    std::shared_ptr<const AnimationClip> ResolveClip(
        const std::shared_ptr<const AnimationClip>& original) const override;
    std::uint64_t clipsVersion() const override;

private:
    std::shared_ptr<const RuntimeAnimatorController> m_Controller;
    std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> m_Overrides;
    std::uint64_t m_Version = 0;
};

class Animator : public Behaviour {
public:
    Animator() = default;
    // A copy uses the same controller and settings and starts afresh (parameters at their defaults).
    Animator(const Animator& other);

    // 32-bit FNV-1a of the name as a signed int; stable across runs.
    static constexpr int StringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    float speed = 1;
    bool useUnscaledTime = false;

    const std::shared_ptr<const RuntimeAnimatorController>& runtimeAnimatorController() const {
        return m_Controller;
    }
    void SetController(std::shared_ptr<const RuntimeAnimatorController> controller);

    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    bool HasParameter(int id) const { return m_Graph && m_Graph->paramIndex.count(id) != 0; }
    int parameterCount() const { return static_cast<int>(m_Params.size()); }

    int layerCount() const { return static_cast<int>(m_Layers.size()); }
    // -1 when there is no layer of that name.
    int GetLayerIndex(std::string_view name) const;
    std::string GetLayerName(int layer) const;

    // The current state of a layer (an empty info for a layer that does not exist).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The clips playing on a layer: the current state's clip, overrides applied; none for a state
    // without a clip or a layer that does not exist.
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;

    void Update() override;

private:
    // A parameter's value (its name is the graph's).
    struct Param {
        AnimatorControllerParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    // A transition as it is tested on every update: what it reads of the controller's data is
    // kept here, beside the parameters' indices, so the test reads no more than this.
    struct Check {
        int param = -1;  // parameter index (-1: unknown, never true)
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0;
    };
    struct Transition {
        int destination = -1;
        bool hasExitTime = false;
        bool canTransitionToSelf = false;
        float exitTime = 1;
        float offset = 0;
        std::vector<Check> checks;  // one per condition, in order
    };
    struct StateRuntime {
        const AnimatorState* data = nullptr;
        std::vector<Transition> transitions;
    };
    // What an animator resolves from its controller: the parameters (each name once, with its
    // type and default), each layer's states with their transitions and its any-state
    // transitions, the parameters' indices in place of their names, and the lines the resolving
    // logged. It follows from the underlying controller alone, which must not change while
    // animators use it, so a copy shares its original's: the first transition tests of many
    // copies read one graph.
    struct LayerGraph {
        std::vector<StateRuntime> states;
        std::vector<Transition> anyState;
        int defaultState = -1;
    };
    struct Graph {
        std::vector<std::string> paramNames;
        std::vector<Param> defaults;
        std::unordered_map<int, size_t> paramIndex;
        std::vector<LayerGraph> layers;
        std::vector<std::string> warnings;
    };
    struct LayerRuntime {
        const AnimatorControllerLayer* data = nullptr;
        const LayerGraph* graph = nullptr;
        int current = -1;
        float normalizedTime = 0;
        bool pendingEnter = true;
        bool includeFrom = true;
        std::uint64_t enterId = 0;  // changes at every state entry
        ClipSampler sampler;
        // The current state's clip as the controller last resolved it, for that state, controller
        // and clips version.
        mutable std::shared_ptr<const AnimationClip> resolved;
        mutable int resolvedState = -1;
        mutable const RuntimeAnimatorController* resolvedBy = nullptr;
        mutable std::uint64_t resolvedVersion = 0;
    };

    void Build();
    // Takes `graph` (of the current controller) and starts afresh from it.
    void Adopt(std::shared_ptr<const Graph> graph);
    std::shared_ptr<const AnimationClip> ClipOf(const LayerRuntime& layer) const;
    const Param* Lookup(int id, std::string_view name, AnimatorControllerParameterType type) const;
    Param* Lookup(int id, std::string_view name, AnimatorControllerParameterType type) {
        return const_cast<Param*>(static_cast<const Animator*>(this)->Lookup(id, name, type));
    }
    void Step(float deltaTime);
    bool Holds(const LayerRuntime& layer, const Transition& t) const;
    const Transition* PickTransition(const LayerRuntime& layer) const;
    bool CallEnter(int layerIndex);
    // Applies `clip` (the layer's current clip, held by the caller while handlers run) and raises
    // the events passed between `from` and `to`; false when a handler replaced the controller.
    bool Play(int layerIndex, const std::shared_ptr<const AnimationClip>& clip, float from, float to,
              bool includeFrom);
    AnimatorStateInfo StateInfo(int layerIndex) const;

    std::shared_ptr<const RuntimeAnimatorController> m_Controller;
    std::shared_ptr<const Graph> m_Graph;
    std::vector<Param> m_Params;
    std::vector<LayerRuntime> m_Layers;
    std::uint64_t m_Generation = 0;  // changes when the controller is replaced
};

}  // namespace engine
