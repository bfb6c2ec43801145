/*
 * Runs a state machine for each layer of an animator controller. Build turns the controller's
 * names into a graph of indexes, which copies of an animator share, while parameter values and
 * layer progress belong to each animator. Update calls Step, which for each layer enters a pending
 * state, advances the time, applies the clip, raises its events and takes at most one transition.
 * Behaviours and event handlers may replace the controller meanwhile; Build then raises
 * m_Generation, and a caller that sees a new generation must return without touching its layer
 * references.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {

const char* TypeName(AnimatorControllerParameterType type) {
    switch (type) {
        case AnimatorControllerParameterType::Float:
            return "float";
        case AnimatorControllerParameterType::Int:
            return "int";
        case AnimatorControllerParameterType::Bool:
            return "bool";
        case AnimatorControllerParameterType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// StringToHash(layer + "." + state) without building the text.
int FullPathHash(std::string_view layer, std::string_view state) {
    // This has to stay in step with StringToHash: if the two differed, IsName would no longer
    // recognise a full path such as "Base.Idle".
    std::uint32_t h = 2166136261u;
    const auto add = [&h](char c) {
        // Without the cast, a byte above 127 could be sign-extended and change the upper bits as
        // well.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    };
    for (char c : layer) add(c);
    add('.');
    for (char c : state) add(c);
    return static_cast<int>(h);
}

}  // namespace

// Matches the bare state name as well as the layer and state joined by a dot.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int h = Animator::StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

// --- controllers ------------------------------------------------------------------------------

std::vector<std::shared_ptr<const AnimationClip>> RuntimeAnimatorController::animationClips() const {
    // Clips are listed in layer and state order with overrides applied. A clip that several states
    // resolve to appears once.
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    const AnimatorController* base = baseController();
    if (!base) return clips;
    for (const auto& layer : base->layers) {
        for (const auto& state : layer.states) {
            if (!state.motion) continue;
            auto clip = ResolveClip(state.motion);
            if (clip && std::find(clips.begin(), clips.end(), clip) == clips.end())
                clips.push_back(std::move(clip));
        }
    }
    return clips;
}

// A repeated name is accepted here; Build keeps the first and warns.
void AnimatorController::AddParameter(std::string name, AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.type = type;
    parameters.push_back(std::move(p));
}

// The index returned is the one that AddState takes.
int AnimatorController::AddLayer(std::string name) {
    layers.push_back({});
    layers.back().name = std::move(name);
    return static_cast<int>(layers.size()) - 1;
}

// A layer index out of range, negative ones included, makes at() throw. Use the returned reference
// before adding another state. Animators keep pointers to a controller's layers and states, so the
// controller should be complete before one is built from it.
AnimatorState& AnimatorController::AddState(int layer, std::string name,
                                            std::shared_ptr<const AnimationClip> motion) {
    auto& states = layers.at(static_cast<size_t>(layer)).states;
    states.push_back({});
    states.back().name = std::move(name);
    states.back().motion = std::move(motion);
    return states.back();
}

AnimatorOverrideController::AnimatorOverrideController(
    std::shared_ptr<const RuntimeAnimatorController> controller)
    : m_Controller(std::move(controller)) {
    if (m_Controller) name = m_Controller->name;
}

// Overrides go by the original clip's name, so originals that share a name share the override. A
// null clip removes the entry.
void AnimatorOverrideController::SetClip(std::string_view originalName,
                                         std::shared_ptr<const AnimationClip> clip) {
    const auto it = std::find_if(m_Overrides.begin(), m_Overrides.end(),
                                 [&](const auto& o) { return o.first == originalName; });
    if (!clip) {
        if (it != m_Overrides.end()) m_Overrides.erase(it);
    } else if (it != m_Overrides.end()) {
        it->second = std::move(clip);
    } else {
        m_Overrides.emplace_back(std::string(originalName), std::move(clip));
    }
    // The new version makes animators resolve their cached clips again.
    ++m_Version;
}

std::uint64_t AnimatorOverrideController::clipsVersion() const {
    // Each part only grows, so the sum changes whenever either does.
    return m_Version + (m_Controller ? m_Controller->clipsVersion() : 0);
}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::GetClip(
    std::string_view originalName) const {
    for (const auto& [n, clip] : m_Overrides)
        if (n == originalName) return clip;
    return nullptr;
}

// Follows a chain of overrides down to the controller that holds the states; null when the chain
// ends without one.
const AnimatorController* AnimatorOverrideController::baseController() const {
    return m_Controller ? m_Controller->baseController() : nullptr;
}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::ResolveClip(
    const std::shared_ptr<const AnimationClip>& original) const {
    if (!original) return nullptr;
    // The outermost override wins: if this controller maps "walk" to one clip and the wrapped
    // controller maps it to another, this one's is returned. The replacement is not looked up
    // again under its own name.
    if (auto clip = GetClip(original->name)) return clip;
    return m_Controller ? m_Controller->ResolveClip(original) : original;
}

// --- Animator ---------------------------------------------------------------------------------

Animator::Animator(const Animator& other)
    : Behaviour(other),
      speed(other.speed),
      useUnscaledTime(other.useUnscaledTime),
      m_Controller(other.m_Controller) {
    // The same controller resolves to the same graph; what resolving it logged is logged again,
    // as resolving it anew would.
    ++m_Generation;
    if (!other.m_Graph) return;
    for (const std::string& line : other.m_Graph->warnings) Log::Warning(line);
    // Only the graph is shared. Parameters begin at their defaults and layers at their default
    // states, wherever the other animator has got to.
    Adopt(other.m_Graph);
}

void Animator::SetController(std::shared_ptr<const RuntimeAnimatorController> controller) {
    // Both bases are read before the assignment, which may release the old controller.
    const AnimatorController* oldBase = m_Controller ? m_Controller->baseController() : nullptr;
    const AnimatorController* newBase = controller ? controller->baseController() : nullptr;
    m_Controller = std::move(controller);
    // This covers swapping one override controller for another over the same base. The generation
    // stays the same, so a Step under way carries on. Without a base on either side, Build runs
    // and empties the animator.
    if (oldBase && oldBase == newBase) {
        // Same graph: states and parameters go on; the clips are resolved again (a controller
        // made later may sit where this one was).
        for (auto& layer : m_Layers) layer.resolvedBy = nullptr;
        return;
    }
    Build();
}

void Animator::Build() {
    // Raised before the layers are cleared, so that a Step, Play or CallEnter further up the call
    // stack learns that its references are dead.
    ++m_Generation;
    m_Graph.reset();
    m_Params.clear();
    m_Layers.clear();
    const AnimatorController* base = m_Controller ? m_Controller->baseController() : nullptr;
    if (!base) return;
    const std::string& controllerName = m_Controller->name;
    auto graph = std::make_shared<Graph>();
    // Warnings are kept in the graph as well as logged, because a copied animator logs them again
    // without building.
    const auto warn = [&graph](const auto&... parts) {
        std::ostringstream line;
        (line << ... << parts);
        graph->warnings.push_back(line.str());
        Log::Warning(graph->warnings.back());
    };

    graph->paramNames.reserve(base->parameters.size());
    graph->defaults.reserve(base->parameters.size());
    graph->paramIndex.reserve(base->parameters.size());
    for (const auto& p : base->parameters) {
        // Keyed by hash, so a name and its id from StringToHash reach the same parameter.
        const int id = StringToHash(p.name);
        if (graph->paramIndex.count(id)) {
            warn("Animator: controller '", controllerName, "' repeats parameter '", p.name,
                 "'; the first is used");
            continue;
        }
        // The index is the position the next push_back fills. Since repeats are skipped before
        // this, parameters a, a, b get a at 0 and b at 1.
        graph->paramIndex[id] = graph->defaults.size();
        graph->paramNames.push_back(p.name);
        // Only a Bool takes its default flag; a trigger starts unset even if the data says
        // otherwise.
        graph->defaults.push_back({p.type, p.defaultFloat, p.defaultInt,
                                   p.type == AnimatorControllerParameterType::Bool && p.defaultBool});
    }

    graph->layers.resize(base->layers.size());
    for (size_t li = 0; li < base->layers.size(); ++li) {
        const AnimatorControllerLayer& data = base->layers[li];
        LayerGraph& layer = graph->layers[li];
        // With repeated state names the first one is found.
        const auto stateIndex = [&](const std::string& n) {
            for (size_t i = 0; i < data.states.size(); ++i)
                if (data.states[i].name == n) return static_cast<int>(i);
            return -1;
        };
        const auto resolve = [&](const AnimatorStateTransition& t, std::string_view from,
                                 std::vector<Transition>& out) {
            Transition r;
            r.hasExitTime = t.hasExitTime;
            r.canTransitionToSelf = t.canTransitionToSelf;
            r.exitTime = t.exitTime;
            r.offset = t.offset;
            r.destination = stateIndex(t.destinationState);
            if (r.destination < 0) {
                warn("Animator: controller '", controllerName, "' layer '", data.name, "': transition from '",
                     from, "' leads to unknown state '", t.destinationState, "'; ignored");
                return;
            }
            // With nothing to test, such a transition would hold on every step.
            if (t.conditions.empty() && !t.hasExitTime) {
                warn("Animator: controller '", controllerName, "' layer '", data.name, "': transition from '",
                     from, "' to '", t.destinationState, "' has neither conditions nor exit time; ignored");
                return;
            }
            r.checks.reserve(t.conditions.size());
            for (const auto& c : t.conditions) {
                const auto it = graph->paramIndex.find(StringToHash(c.parameter));
                // The check stays in the list with index -1, which Holds refuses. Dropping it
                // would let the transition fire on its other conditions alone.
                int param = -1;
                if (it == graph->paramIndex.end()) {
                    warn("Animator: controller '", controllerName, "' layer '", data.name,
                         "': transition from '", from, "' tests unknown parameter '", c.parameter,
                         "'; it never fires");
                } else {
                    param = static_cast<int>(it->second);
                }
                r.checks.push_back({param, c.mode, c.threshold});
            }
            out.push_back(std::move(r));
        };
        layer.anyState.reserve(data.anyStateTransitions.size());
        for (const auto& t : data.anyStateTransitions) resolve(t, "Any State", layer.anyState);
        layer.states.resize(data.states.size());
        for (size_t si = 0; si < data.states.size(); ++si) {
            // Points into the base controller, which m_Controller keeps alive; SetController keeps
            // this graph only when the new controller has the same base.
            layer.states[si].data = &data.states[si];
            layer.states[si].transitions.reserve(data.states[si].transitions.size());
            for (const auto& t : data.states[si].transitions)
                resolve(t, data.states[si].name, layer.states[si].transitions);
        }
        if (!data.states.empty()) {
            // An empty default name quietly means the first state, while an unknown one also logs
            // a warning.
            layer.defaultState = data.defaultState.empty() ? 0 : stateIndex(data.defaultState);
            if (layer.defaultState < 0) {
                warn("Animator: controller '", controllerName, "' layer '", data.name,
                     "' has no default state '", data.defaultState, "'; the first state is used");
                layer.defaultState = 0;
            }
        }
    }
    Adopt(std::move(graph));
}

// m_Controller must already be the controller this graph was built from, since layers are paired
// by index. m_Layers must be empty, or resize would leave old progress in place.
void Animator::Adopt(std::shared_ptr<const Graph> graph) {
    m_Graph = std::move(graph);
    m_Params = m_Graph->defaults;
    const AnimatorController* base = m_Controller->baseController();
    m_Layers.resize(m_Graph->layers.size());
    for (size_t li = 0; li < m_Layers.size(); ++li) {
        m_Layers[li].data = &base->layers[li];
        m_Layers[li].graph = &m_Graph->layers[li];
        m_Layers[li].current = m_Graph->layers[li].defaultState;
    }
}

// --- parameters -------------------------------------------------------------------------------

const Animator::Param* Animator::Lookup(int id, std::string_view name,
                                        AnimatorControllerParameterType type) const {
    // The size stands for "not found". Without a graph there are no parameters, so the size is 0
    // and the lookup fails as it should.
    size_t at = m_Params.size();
    if (m_Graph)
        if (const auto it = m_Graph->paramIndex.find(id); it != m_Graph->paramIndex.end()) at = it->second;
    if (at == m_Params.size()) {
        const std::string label = name.empty() ? std::to_string(id) : std::string(name);
        // Setters and getters may be called every frame, so the warning depends on FirstReport,
        // keyed by controller and parameter.
        if (anim_detail::FirstReport("param\n" + (m_Controller ? m_Controller->name : std::string()) + "\n" +
                                     label))
            Log::Warning("Animator: parameter '", label, "' does not exist on '", gameObject()->name, "'");
        return nullptr;
    }
    const Param& p = m_Params[at];
    // Types must match exactly: SetBool on a trigger or SetInteger on a float is refused, not
    // converted.
    if (p.type != type) {
        const std::string& known = m_Graph->paramNames[at];
        if (anim_detail::FirstReport("paramtype\n" + known + "\n" + TypeName(type)))
            Log::Warning("Animator: parameter '", known, "' is a ", TypeName(p.type), ", not a ",
                         TypeName(type));
        return nullptr;
    }
    return &p;
}

// The flag stays up until ResetTrigger or until Step takes a transition that tests it.
void Animator::SetTrigger(std::string_view name) {
    if (Param* p = Lookup(StringToHash(name), name, AnimatorControllerParameterType::Trigger)) p->b = true;
}
// The id is the StringToHash of the name. With no name to show, a warning about a missing
// parameter prints the number.
void Animator::SetTrigger(int id) {
    if (Param* p = Lookup(id, {}, AnimatorControllerParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = Lookup(StringToHash(name), name, AnimatorControllerParameterType::Trigger)) p->b = false;
}
void Animator::ResetTrigger(int id) {
    if (Param* p = Lookup(id, {}, AnimatorControllerParameterType::Trigger)) p->b = false;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = Lookup(StringToHash(name), name, AnimatorControllerParameterType::Bool)) p->b = value;
}
void Animator::SetBool(int id, bool value) {
    if (Param* p = Lookup(id, {}, AnimatorControllerParameterType::Bool)) p->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const Param* p = Lookup(StringToHash(name), name, AnimatorControllerParameterType::Bool);
    // A missing parameter or one of another type reads as false, which callers can't tell from a
    // real false.
    return p && p->b;
}
bool Animator::GetBool(int id) const {
    const Param* p = Lookup(id, {}, AnimatorControllerParameterType::Bool);
    return p && p->b;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = Lookup(StringToHash(name), name, AnimatorControllerParameterType::Int)) p->i = value;
}
void Animator::SetInteger(int id, int value) {
    if (Param* p = Lookup(id, {}, AnimatorControllerParameterType::Int)) p->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = Lookup(StringToHash(name), name, AnimatorControllerParameterType::Int);
    // Likewise 0 for a parameter that can't be read.
    return p ? p->i : 0;
}
int Animator::GetInteger(int id) const {
    const Param* p = Lookup(id, {}, AnimatorControllerParameterType::Int);
    return p ? p->i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = Lookup(StringToHash(name), name, AnimatorControllerParameterType::Float)) p->f = value;
}
void Animator::SetFloat(int id, float value) {
    if (Param* p = Lookup(id, {}, AnimatorControllerParameterType::Float)) p->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = Lookup(StringToHash(name), name, AnimatorControllerParameterType::Float);
    return p ? p->f : 0.0f;
}
float Animator::GetFloat(int id) const {
    const Param* p = Lookup(id, {}, AnimatorControllerParameterType::Float);
    return p ? p->f : 0.0f;
}

// --- layers and queries -----------------------------------------------------------------------

int Animator::GetLayerIndex(std::string_view name) const {
    for (size_t i = 0; i < m_Layers.size(); ++i)
        if (m_Layers[i].data->name == name) return static_cast<int>(i);
    return -1;
}

std::string Animator::GetLayerName(int layer) const {
    // An unknown layer gives an empty name without a warning.
    if (layer < 0 || layer >= layerCount()) return {};
    return m_Layers[static_cast<size_t>(layer)].data->name;
}

// Resolves the current state's clip through any overrides and caches the result. The cache holds
// while state, controller and clips version all stay the same, so an override set during play
// shows at the next call. The shared pointer is returned by value, which lets callers keep the
// clip alive while handlers run.
std::shared_ptr<const AnimationClip> Animator::ClipOf(const LayerRuntime& layer) const {
    if (layer.current < 0) return nullptr;
    const std::uint64_t version = m_Controller->clipsVersion();
    if (layer.resolvedState != layer.current || layer.resolvedBy != m_Controller.get() ||
        layer.resolvedVersion != version) {
        const auto& motion = layer.graph->states[static_cast<size_t>(layer.current)].data->motion;
        layer.resolved = motion ? m_Controller->ResolveClip(motion) : nullptr;
        layer.resolvedState = layer.current;
        layer.resolvedBy = m_Controller.get();
        layer.resolvedVersion = version;
    }
    return layer.resolved;
}

// The index must be valid, as the public query checks before calling. A state without a clip keeps
// the default length and loop of the info.
AnimatorStateInfo Animator::StateInfo(int layerIndex) const {
    AnimatorStateInfo info;
    const LayerRuntime& layer = m_Layers[static_cast<size_t>(layerIndex)];
    if (layer.current < 0) return info;
    const AnimatorState& state = *layer.graph->states[static_cast<size_t>(layer.current)].data;
    info.shortNameHash = StringToHash(state.name);
    info.fullPathHash = FullPathHash(layer.data->name, state.name);
    // Not wrapped: 2.25 means two full runs and a quarter.
    info.normalizedTime = layer.normalizedTime;
    info.speed = state.speed;
    if (const auto clip = ClipOf(layer)) {
        info.length = clip->length();
        info.loop = clip->isLooping();
    }
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) {
        Log::Warning("Animator: '", gameObject()->name, "' has no layer ", layer);
        return {};
    }
    return StateInfo(layer);
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) {
        Log::Warning("Animator: '", gameObject()->name, "' has no layer ", layer);
        return {};
    }
    auto clip = ClipOf(m_Layers[static_cast<size_t>(layer)]);
    if (!clip) return {};
    // A layer plays one clip at a time without blending, so its weight is 1.
    return {AnimatorClipInfo{std::move(clip), 1.0f}};
}

// --- stepping ---------------------------------------------------------------------------------

void Animator::Update() {
    // The animator's speed is applied here and the state's own in Step, so speeds of 2 and 0.5
    // cancel out.
    Step((useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed);
}

// True when the exit time, if there is one, is reached and every check passes. Normalized time
// isn't wrapped, so an exit time of 0.9 still holds at 1.3 in a looping state.
bool Animator::Holds(const LayerRuntime& layer, const Transition& t) const {
    if (t.hasExitTime && layer.normalizedTime < t.exitTime) return false;
    for (const Check& c : t.checks) {
        if (c.param < 0) return false;
        const Param& p = m_Params[static_cast<size_t>(c.param)];
        const bool isInt = p.type == AnimatorControllerParameterType::Int;
        const bool isFloat = p.type == AnimatorControllerParameterType::Float;
        const bool isFlag = !isInt && !isFloat;
        // A mode that doesn't suit the parameter's type, such as Greater on a bool, leaves this
        // false.
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = isFlag && p.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = isFlag && !p.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = isInt ? p.i > c.threshold : isFloat && p.f > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = isInt ? p.i < c.threshold : isFloat && p.f < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // For an int the threshold loses its fraction here, so 2.7 equals 2, whereas
                // Greater and Less compare with 2.7 itself.
                ok = isInt ? p.i == static_cast<int>(c.threshold) : isFloat && p.f == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = isInt ? p.i != static_cast<int>(c.threshold) : isFloat && p.f != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Transitions from any state come before the current state's own, and within each list the first
// that holds wins. The layer must have a current state.
const Animator::Transition* Animator::PickTransition(const LayerRuntime& layer) const {
    for (const auto& t : layer.graph->anyState) {
        // Otherwise a condition that stays true would enter the same state again on every step.
        if (t.destination == layer.current && !t.canTransitionToSelf) continue;
        if (Holds(layer, t)) return &t;
    }
    for (const auto& t : layer.graph->states[static_cast<size_t>(layer.current)].transitions)
        if (Holds(layer, t)) return &t;
    return nullptr;
}

// Returns false when a behaviour has replaced the graph; the caller must then return at once.
bool Animator::CallEnter(int layerIndex) {
    const std::uint64_t generation = m_Generation;
    const LayerRuntime& layer = m_Layers[static_cast<size_t>(layerIndex)];
    if (layer.current < 0) return true;
    const auto& own = layer.graph->states[static_cast<size_t>(layer.current)].data->behaviours;
    if (own.empty()) return true;
    // Taken once, so each behaviour gets the same info even if an earlier one changed something.
    const AnimatorStateInfo info = StateInfo(layerIndex);
    // A copy: a behaviour may replace the controller, which owns the list.
    const auto behaviours = own;
    for (const auto& b : behaviours) {
        if (!b) continue;
        b->OnStateEnter(*this, info, layerIndex);
        if (m_Generation != generation) return false;
    }
    return true;
}

// Applies the clip at `to` and raises the events between `from` and `to`, both in normalized time.
// False means that the graph was rebuilt. A state change or a destroyed object also ends the
// events, but returns true.
bool Animator::Play(int layerIndex, const std::shared_ptr<const AnimationClip>& clip, float from, float to,
                    bool includeFrom) {
    const std::uint64_t generation = m_Generation;
    LayerRuntime& layer = m_Layers[static_cast<size_t>(layerIndex)];
    if (!clip) return true;
    if (!layer.sampler.IsBoundTo(clip.get())) layer.sampler.Bind(clip, *gameObject());
    const float length = clip->length();
    // A clip that doesn't loop holds its last frame once normalized time passes 1.
    const WrapMode wrap = clip->isLooping() ? clip->wrapMode : WrapMode::ClampForever;
    layer.sampler.Apply(anim_detail::WrapClipTime(to * length, length, wrap));
    if (m_Generation != generation) return false;
    // Written this way round so that a NaN time raises no events, just like backward play.
    if (clip->events().empty() || !(to >= from)) return true;
    const std::uint64_t enterId = layer.enterId;
    GameObject* target = gameObject();
    anim_detail::ForEachEventPassed(
        *clip, wrap, from * length, to * length, includeFrom, [&](const AnimationEvent& e) {
            AnimationEventReceivers::Dispatch(*target, e);
            // The generation is compared first, since after a rebuild the layer index may no
            // longer exist. The layer is looked up afresh because the reference above would be
            // dead too.
            return m_Generation == generation &&
                   m_Layers[static_cast<size_t>(layerIndex)].enterId == enterId && !target->destroyQueued();
        });
    return m_Generation == generation;
}

void Animator::Step(float deltaTime) {
    if (!m_Controller) return;
    for (size_t li = 0; li < m_Layers.size(); ++li) {
        const int index = static_cast<int>(li);
        if (m_Layers[li].pendingEnter) {
            // Cleared before the call, so that a Step made from a behaviour doesn't enter the
            // state a second time.
            m_Layers[li].pendingEnter = false;
            ++m_Layers[li].enterId;
            if (!CallEnter(index)) return;
        }
        LayerRuntime& layer = m_Layers[li];
        if (layer.current < 0) continue;

        const auto clip = ClipOf(layer);  // kept alive while handlers run
        // A state with no clip, or one of no length, counts as one second long, so its exit times
        // can still be reached.
        const float length = clip && clip->length() > 0 ? clip->length() : 1.0f;
        const float from = layer.normalizedTime;
        const bool includeFrom = layer.includeFrom;
        layer.includeFrom = false;
        // A step of 0.5 s at state speed 2 in a clip of 4 s adds 0.25.
        layer.normalizedTime +=
            deltaTime * layer.graph->states[static_cast<size_t>(layer.current)].data->speed / length;
        if (!Play(index, clip, from, m_Layers[li].normalizedTime, includeFrom)) return;

        LayerRuntime& now = m_Layers[li];
        const Transition* t = PickTransition(now);
        if (!t) continue;
        for (const Check& c : t->checks) {
            // The index can't be -1 here, as Holds refuses such a check. Only triggers tested by
            // the transition taken are used up; others stay set for later.
            Param& p = m_Params[static_cast<size_t>(c.param)];
            if (p.type == AnimatorControllerParameterType::Trigger) p.b = false;
        }
        now.current = t->destination;
        now.normalizedTime = t->offset;
        // Events at the starting point are raised by the Play call below, so the next step must
        // not raise them again.
        now.includeFrom = false;
        ++now.enterId;
        // `t` and `now` must not be used after this call, which may have dropped the graph they
        // belong to.
        if (!CallEnter(index)) return;
        const auto next = ClipOf(m_Layers[li]);
        // An empty span from the offset to itself shows the new state's pose and raises the events
        // at that point within this step, instead of leaving the old pose for another frame.
        if (!Play(index, next, m_Layers[li].normalizedTime, m_Layers[li].normalizedTime, true)) return;
    }
}

}  // namespace engine
