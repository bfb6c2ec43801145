/*
 * Turns JSON text into animation clips, animator controllers and skeleton data, for direct callers
 * and for the asset stores through the AssetDecoder specialisations. Bad parts are logged and left
 * out; a root that is not an object, or an override whose base cannot be found, gives null.
 * Controllers name clips and other controllers by path and get them through the callbacks in
 * ControllerAssets. The decoder's callbacks search bundles and resources, which can lead back into
 * the decoder, so a shared counter limits the nesting. State behaviours come from a registry of
 * factories, and a type must be registered before a controller naming it is read.
 */
#include "engine/assets/anim_assets.h"

#include <map>
#include <optional>

#include "engine/anim/skeleton_state.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// --- reading helpers -------------------------------------------------------------------------------

// Log lines of one text, prefixed with what is being read ("Clip 'idle': ...").
struct Reader {
    std::string where;
    void Warn(const std::string& text) const { Log::Warning(where, ": ", text); }
};

// `out` is written only for a number, so the caller must have put the default there first. A
// missing key counts as success; false means that a value of the wrong type was logged.
bool ReadFloat(const JsonNode& node, const char* key, float& out, const Reader& r) {
    const JsonNode v = node[key];
    if (v.IsNone()) return true;
    if (!v.IsNumber()) {
        r.Warn(std::string("\"") + key + "\" is not a number; left at its default");
        return false;
    }
    out = v.AsFloat();
    return true;
}

void ReadBool(const JsonNode& node, const char* key, bool& out, const Reader& r) {
    const JsonNode v = node[key];
    if (v.IsNone()) return;
    if (!v.IsBool()) {
        r.Warn(std::string("\"") + key + "\" is not true or false; left at its default");
        return;
    }
    out = v.AsBool();
}

// A missing key, a wrong type and an empty text all come back empty, so callers check a required
// name with one empty() test. Only the wrong type is logged here.
std::string ReadText(const JsonNode& node, const char* key, const Reader& r) {
    const JsonNode v = node[key];
    if (v.IsNone()) return {};
    if (!v.IsString()) {
        r.Warn(std::string("\"") + key + "\" is not a text; left empty");
        return {};
    }
    return v.AsString();
}

// The match is exact and case-sensitive: "pingpong" is known, "pingPong" is not. The map's keys
// are views of string literals, which live as long as the program.
std::optional<WrapMode> WrapOf(std::string_view word) {
    static const std::map<std::string_view, WrapMode> WORDS = {
        {"default", WrapMode::Default},   {"once", WrapMode::Once},
        {"clamp", WrapMode::Clamp},       {"loop", WrapMode::Loop},
        {"pingpong", WrapMode::PingPong}, {"clampforever", WrapMode::ClampForever}};
    auto it = WORDS.find(word);
    if (it == WORDS.end()) return std::nullopt;
    return it->second;
}

void ReadWrap(const JsonNode& node, const char* key, WrapMode& out, const Reader& r) {
    const JsonNode v = node[key];
    if (v.IsNone()) return;
    if (auto mode = v.IsString() ? WrapOf(v.AsString()) : std::nullopt) {
        out = *mode;
    } else {
        r.Warn(std::string("\"") + key + "\" " + v.ToString() +
               " is none of default, once, clamp, loop, pingpong, clampforever; left as it was");
    }
}

// A binding: "path" (default ""), "type", "property" (both required).
bool ReadBinding(const JsonNode& node, CurveBinding& out, const Reader& r) {
    out.path = ReadText(node, "path", r);
    out.type = ReadText(node, "type", r);
    out.property = ReadText(node, "property", r);
    // An empty path is accepted. The caller logs the failure, as it knows the curve's position in
    // the list.
    return !out.type.empty() && !out.property.empty();
}

// One bad key drops the whole curve, because leaving out just that key would change the shape
// between its neighbours. Each failure is logged here, so ReadClip adds no message of its own.
std::optional<AnimationCurve> ReadCurve(const JsonNode& node, const Reader& r, std::string_view what) {
    const JsonNode keys = node["keys"];
    if (!keys.IsArray() || keys.Count() == 0) {
        r.Warn(std::string(what) + ": \"keys\" is no list of keys; the curve is left out");
        return std::nullopt;
    }
    std::vector<Keyframe> list;
    for (std::size_t i = 0; i < keys.Count(); ++i) {
        const JsonNode key = keys[i];
        bool ok = key.IsArray() && (key.Count() == 2 || key.Count() == 4);
        // Starting from `ok` keeps the loop from running on a key that is no array or has the
        // wrong count; it also stops at the first entry that is not a number.
        for (std::size_t k = 0; ok && k < key.Count(); ++k) ok = key[k].IsNumber();
        if (!ok) {
            r.Warn(std::string(what) + ": key " + std::to_string(i) +
                   " is not [time, value] or [time, value, inTangent, outTangent]; the curve is left out");
            return std::nullopt;
        }
        // A short key gets flat tangents: [0.5, 2] becomes time 0.5, value 2 and tangents 0 and 0,
        // while [0.5, 2, 1, 3] keeps its 1 and 3.
        list.emplace_back(key[0].AsFloat(), key[1].AsFloat(), key.Count() == 4 ? key[2].AsFloat() : 0.0f,
                          key.Count() == 4 ? key[3].AsFloat() : 0.0f);
    }
    AnimationCurve curve(std::move(list));
    ReadWrap(node, "preWrapMode", curve.preWrapMode, r);
    ReadWrap(node, "postWrapMode", curve.postWrapMode, r);
    return curve;
}

std::shared_ptr<AnimationClip> ReadClip(const JsonNode& root, std::string_view fallbackName,
                                        const std::string& source) {
    if (!root.IsObject()) {
        Log::Error("Clip '", source, "': the text is not a JSON object");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>(std::string(fallbackName));
    if (const JsonNode n = root["name"]; n.IsString()) clip->name = n.AsString();
    // The name is settled before the Reader is made, so later warnings carry it. A clip written
    // inside a controller may have no name; `source` then says which state or override it belongs
    // to.
    const Reader r{"Clip '" + (clip->name.empty() ? source : clip->name) + "'"};
    if (const JsonNode v = root["version"]; !v.IsNone() && !(v.IsNumber() && v.AsDouble() == 1))
        r.Warn("format version " + v.ToString() + " is not 1; reading what is known");
    ReadWrap(root, "wrapMode", clip->wrapMode, r);

    std::size_t index = 0;
    for (const auto& member : root["curves"]) {
        // The index moves on before any check, so it is the entry's position in the list: if entry
        // 0 is dropped, the next one is still logged as "curve 1".
        const std::string what = "curve " + std::to_string(index++);
        CurveBinding b;
        if (!ReadBinding(member.value, b, r)) {
            r.Warn(what + " names no \"type\" and \"property\"; left out");
            continue;
        }
        if (auto curve = ReadCurve(member.value, r, what))
            clip->SetCurve(b.path, b.type, b.property, std::move(*curve));
    }
    index = 0;
    for (const auto& member : root["objectCurves"]) {
        const std::string what = "object curve " + std::to_string(index++);
        CurveBinding b;
        if (!ReadBinding(member.value, b, r)) {
            r.Warn(what + " names no \"type\" and \"property\"; left out");
            continue;
        }
        std::vector<ObjectKeyframe> keys;
        // The count is tested up front because an empty list would never enter the loop and would
        // pass as good. A bad key ends the loop, and the keys gathered so far are thrown away with
        // the curve.
        bool ok = member.value["keys"].IsArray() && member.value["keys"].Count() > 0;
        for (const auto& key : member.value["keys"]) {
            ok = ok && key.value.IsArray() && key.value.Count() == 2 && key.value[0].IsNumber() &&
                 key.value[1].IsString();
            if (!ok) break;
            keys.push_back({key.value[0].AsFloat(), key.value[1].AsString()});
        }
        if (!ok) {
            r.Warn(what + ": \"keys\" is no list of [time, text]; left out");
            continue;
        }
        clip->SetObjectCurve(b.path, b.type, b.property, std::move(keys));
    }
    index = 0;
    for (const auto& member : root["events"]) {
        const JsonNode e = member.value;
        AnimationEvent event;
        event.functionName = ReadText(e, "functionName", r);
        if (!e.IsObject() || event.functionName.empty() || !e["time"].IsNumber()) {
            r.Warn("event " + std::to_string(index++) + " has no \"time\" or \"functionName\"; left out");
            continue;
        }
        // Counted here and in the warning above, so each event moves the index exactly once.
        ++index;
        event.time = e["time"].AsFloat();
        event.stringParameter = ReadText(e, "stringParameter", r);
        ReadFloat(e, "floatParameter", event.floatParameter, r);
        if (const JsonNode i = e["intParameter"]; i.IsNumber()) event.intParameter = i.AsInt();
        clip->AddEvent(std::move(event));
    }
    // Read after the curves and events, so a given length is applied to the finished clip. Zero is
    // accepted; a negative number or another type is logged and sets nothing.
    if (const JsonNode v = root["length"]; !v.IsNone()) {
        if (v.IsNumber() && v.AsFloat() >= 0) {
            clip->SetLength(v.AsFloat());
        } else {
            r.Warn("\"length\" is not a number of seconds; the keys give the length");
        }
    }
    return clip;
}

// --- controllers -------------------------------------------------------------------------------------

std::optional<AnimatorControllerParameterType> ParameterTypeOf(std::string_view word) {
    if (word == "float") return AnimatorControllerParameterType::Float;
    if (word == "int") return AnimatorControllerParameterType::Int;
    if (word == "bool") return AnimatorControllerParameterType::Bool;
    if (word == "trigger") return AnimatorControllerParameterType::Trigger;
    return std::nullopt;
}

// Case matters here too: "ifNot" is known and "ifnot" is not. An unknown word, or none at all,
// makes ReadTransition drop the whole transition.
std::optional<AnimatorConditionMode> ConditionModeOf(std::string_view word) {
    if (word == "if") return AnimatorConditionMode::If;
    if (word == "ifNot") return AnimatorConditionMode::IfNot;
    if (word == "greater") return AnimatorConditionMode::Greater;
    if (word == "less") return AnimatorConditionMode::Less;
    if (word == "equals") return AnimatorConditionMode::Equals;
    if (word == "notEqual") return AnimatorConditionMode::NotEqual;
    return std::nullopt;
}

// A motion may be a path, looked up through `assets.clip`, or a clip written in place. A missing
// or null node means no motion and is not logged. Any null result leaves the caller going: a state
// is added without a motion, and an override entry is skipped.
std::shared_ptr<const AnimationClip> MotionOf(const JsonNode& node, const ControllerAssets& assets,
                                              const Reader& r, const std::string& what) {
    if (node.IsNone() || node.IsNull()) return nullptr;
    if (node.IsString()) {
        auto clip = assets.clip ? assets.clip(node.AsString()) : nullptr;
        if (!clip) r.Warn(what + ": no store holds the clip \"" + node.AsString() + "\"");
        return clip;
    }
    if (node.IsObject()) return ReadClip(node, "", r.where + " " + what);
    r.Warn(what + " is neither a clip's path nor a clip");
    return nullptr;
}

// `out` may be partly filled when this returns false, so it must then be thrown away, as
// ReadTransitions does. A bad condition fails the whole transition, rather than leaving it with
// fewer conditions than the text gives.
bool ReadTransition(const JsonNode& node, AnimatorStateTransition& out, const Reader& r,
                    const std::string& what) {
    out.destinationState = ReadText(node, "to", r);
    if (out.destinationState.empty()) {
        r.Warn(what + " names no state \"to\" go to; left out");
        return false;
    }
    for (const auto& member : node["conditions"]) {
        const JsonNode c = member.value;
        AnimatorCondition condition;
        condition.parameter = ReadText(c, "parameter", r);
        const auto mode = ConditionModeOf(ReadText(c, "mode", r));
        if (!mode || condition.parameter.empty()) {
            r.Warn(what +
                   ": a condition has no known \"mode\" or no \"parameter\"; the transition is left out");
            return false;
        }
        condition.mode = *mode;
        ReadFloat(c, "threshold", condition.threshold, r);
        out.conditions.push_back(std::move(condition));
    }
    ReadBool(node, "hasExitTime", out.hasExitTime, r);
    ReadFloat(node, "exitTime", out.exitTime, r);
    ReadFloat(node, "offset", out.offset, r);
    ReadBool(node, "canTransitionToSelf", out.canTransitionToSelf, r);
    return true;
}

// Targets are not checked here, because a transition may lead to a state that comes later in the
// layer. ReadController checks them once the layer's states are all known.
void ReadTransitions(const JsonNode& list, std::vector<AnimatorStateTransition>& out, const Reader& r,
                     const std::string& what) {
    std::size_t index = 0;
    for (const auto& member : list) {
        AnimatorStateTransition t;
        if (ReadTransition(member.value, t, r, what + " transition " + std::to_string(index++)))
            out.push_back(std::move(t));
    }
}

std::shared_ptr<RuntimeAnimatorController> ReadController(const JsonNode& root, const Reader& r,
                                                          const ControllerAssets& assets) {
    auto controller = std::make_shared<AnimatorController>();
    std::size_t index = 0;
    for (const auto& member : root["parameters"]) {
        const JsonNode p = member.value;
        AnimatorControllerParameter parameter;
        parameter.name = ReadText(p, "name", r);
        const auto type = ParameterTypeOf(ReadText(p, "type", r));
        if (parameter.name.empty() || !type) {
            r.Warn("parameter " + std::to_string(index++) +
                   " has no \"name\" or no \"type\" of float, int, bool, trigger; left out");
            continue;
        }
        ++index;
        parameter.type = *type;
        const JsonNode d = p["default"];
        if (!d.IsNone()) {
            const bool flag = *type == AnimatorControllerParameterType::Bool;
            // A bool takes only true or false, and a float or int only a number. A trigger takes
            // no default, so any value given for one is refused. In each case only the default is
            // dropped and the parameter stays.
            if (flag ? !d.IsBool() : !d.IsNumber() || *type == AnimatorControllerParameterType::Trigger) {
                r.Warn("parameter \"" + parameter.name + "\": \"default\" does not suit its type; left out");
            } else if (flag) {
                parameter.defaultBool = d.AsBool();
            } else {
                // Both number fields are filled for float and int alike, so the value is there
                // whichever field is read.
                parameter.defaultFloat = d.AsFloat();
                parameter.defaultInt = d.AsInt();
            }
        }
        controller->parameters.push_back(std::move(parameter));
    }
    index = 0;
    for (const auto& member : root["layers"]) {
        const JsonNode l = member.value;
        std::string layerName = ReadText(l, "name", r);
        // Unnamed layers are named by position: the first becomes "Base Layer", the third "Layer
        // 2".
        if (layerName.empty()) layerName = index == 0 ? "Base Layer" : "Layer " + std::to_string(index);
        ++index;
        const int layerIndex = controller->AddLayer(layerName);
        // Taken afresh after each AddLayer, so that no reference from an earlier turn is used once
        // the list may have grown. `state` below is likewise used only until the next AddState.
        AnimatorControllerLayer& layer = controller->layers[static_cast<std::size_t>(layerIndex)];
        const std::string where = "layer \"" + layerName + "\"";
        for (const auto& stateMember : l["states"]) {
            const JsonNode s = stateMember.value;
            const std::string stateName = ReadText(s, "name", r);
            if (stateName.empty()) {
                r.Warn(where + ": a state has no \"name\"; left out");
                continue;
            }
            const std::string what = where + " state \"" + stateName + "\"";
            AnimatorState& state =
                controller->AddState(layerIndex, stateName, MotionOf(s["motion"], assets, r, what));
            ReadFloat(s, "speed", state.speed, r);
            ReadTransitions(s["transitions"], state.transitions, r, what);
            for (const auto& b : s["behaviours"]) {
                const std::string type = ReadText(b.value, "type", r);
                const StateBehaviourTypes::Factory* factory = StateBehaviourTypes::Find(type);
                // The factory runs while the controller is read, and null from it means unusable
                // settings. An unknown type ends in the same warning, and the state is kept
                // without that behaviour.
                std::shared_ptr<StateMachineBehaviour> behaviour = factory ? (*factory)(b.value) : nullptr;
                if (behaviour) {
                    state.behaviours.push_back(std::move(behaviour));
                } else {
                    r.Warn(what + ": the behaviour \"" + type +
                           "\" is unknown or its settings unusable; left out");
                }
            }
        }
        layer.defaultState = ReadText(l, "defaultState", r);
        ReadTransitions(l["anyStateTransitions"], layer.anyStateTransitions, r, where + " any state");
        // Defined once the layer's states are all read, so forward references hold: a transition
        // from the first state to the last is kept. Only states of this layer count, so a name
        // found just in another layer is unknown.
        auto known = [&layer](const std::string& name) {
            for (const auto& s : layer.states)
                if (s.name == name) return true;
            return false;
        };
        if (!layer.defaultState.empty() && !known(layer.defaultState)) {
            r.Warn(where + ": the default state \"" + layer.defaultState +
                   "\" does not exist; the first state is");
            layer.defaultState.clear();
        }
        auto dropUnknown = [&](std::vector<AnimatorStateTransition>& list, const std::string& from) {
            std::erase_if(list, [&](const AnimatorStateTransition& t) {
                if (known(t.destinationState)) return false;
                r.Warn(from + ": a transition leads to \"" + t.destinationState +
                       "\", which does not exist; left out");
                return true;
            });
        };
        for (auto& s : layer.states) dropUnknown(s.transitions, where + " state \"" + s.name + "\"");
        dropUnknown(layer.anyStateTransitions, where + " any state");
    }
    return controller;
}

std::shared_ptr<RuntimeAnimatorController> ReadOverride(const JsonNode& root, const Reader& r,
                                                        const ControllerAssets& assets) {
    const JsonNode base = root["controller"];
    std::shared_ptr<const RuntimeAnimatorController> wrapped;
    if (base.IsString() && assets.controller) wrapped = assets.controller(base.AsString());
    // Without its base an override has nothing to wrap, so this failure gives null instead of a
    // partial result. A missing callback or a "controller" that is not a text ends here too.
    if (!wrapped) {
        r.Warn("no store holds the controller " + base.ToString() + " it overrides; no controller");
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorOverrideController>(std::move(wrapped));
    for (const auto& member : root["clips"]) {
        const std::string original(member.key);
        // The member's key names the clip to replace and its value gives the replacement. When no
        // replacement is found, SetClip is not called for that name.
        if (auto clip = MotionOf(member.value, assets, r, "override \"" + original + "\""))
            controller->SetClip(original, std::move(clip));
    }
    return controller;
}

// --- stores --------------------------------------------------------------------------------------------

// An asset a stored item names by path: in the item's own bundle, then among the built-in
// resources, then in every other loaded bundle.
template <LoadableAsset A>
std::shared_ptr<const A> FindNamed(std::string_view path, const AssetBundle* own) {
    // The item's own bundle comes first, so a path that also exists elsewhere means the neighbour
    // in the same bundle. `own` is null for items from outside a bundle, and an unloaded bundle is
    // passed over. The result is null when no store has the path.
    if (own && own->isLoaded())
        if (auto found = own->LoadAsset<A>(path)) return found;
    if (auto found = Resources::Load<A>(path)) return found;
    for (const auto& bundle : AssetBundle::GetAllLoadedAssetBundles()) {
        if (bundle.get() == own) continue;
        if (auto found = bundle->LoadAsset<A>(path)) return found;
    }
    return nullptr;
}

// Override controllers load the controllers they wrap while being read: a chain that comes back
// to itself ends here.
int g_ControllerDepth = 0;
// Eight nested readings may run and a ninth is refused. If A wraps B and B wraps A, and each load
// decodes anew, the ninth Decode returns nothing; unless another store supplies the path, each
// waiting override then lacks its base and gives null in turn.
constexpr int MAX_CONTROLLER_DEPTH = 8;

// The map is built on first use, so registering from another file's static initialiser works
// whatever the order of initialisation. The transparent comparison lets Find search with a
// string_view without making a string.
std::map<std::string, StateBehaviourTypes::Factory, std::less<>>& BehaviourTypes() {
    static std::map<std::string, StateBehaviourTypes::Factory, std::less<>> types = [] {
        std::map<std::string, StateBehaviourTypes::Factory, std::less<>> builtIn;
        builtIn["SkeletonStateBehaviour"] =
            [](const JsonNode& settings) -> std::shared_ptr<StateMachineBehaviour> {
            auto b = std::make_shared<SkeletonStateBehaviour>();
            const JsonNode name = settings["animationName"];
            const JsonNode loop = settings["animationLoop"];
            // The name is required, while the loop flag may be missing but not of another type.
            // Null makes ReadController log the behaviour and leave it out.
            if (!name.IsString() || (!loop.IsNone() && !loop.IsBool())) return nullptr;
            b->animationName = name.AsString();
            b->animationLoop = loop.AsBool(false);
            return b;
        };
        return builtIn;
    }();
    return types;
}

}  // namespace

// Registering a name again replaces its factory, built-in ones included. Controllers already read
// keep the behaviours they were given.
void StateBehaviourTypes::Register(std::string name, Factory factory) {
    BehaviourTypes()[std::move(name)] = std::move(factory);
}

// The pointer leads into the map, whose nodes stay in place when other names are added.
// Registering the same name again changes the factory behind it.
const StateBehaviourTypes::Factory* StateBehaviourTypes::Find(std::string_view name) {
    auto& types = BehaviourTypes();
    auto it = types.find(name);
    return it == types.end() ? nullptr : &it->second;
}

std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view json, std::string_view name) {
    return ReadClip(JsonNode::Parse(json), name, std::string(name));
}

std::shared_ptr<RuntimeAnimatorController> ParseAnimatorController(std::string_view json,
                                                                   std::string_view name,
                                                                   const ControllerAssets& assets) {
    const JsonNode root = JsonNode::Parse(json);
    if (!root.IsObject()) {
        Log::Error("Controller '", name, "': the text is not a JSON object");
        return nullptr;
    }
    std::string ownName(name);
    if (const JsonNode n = root["name"]; n.IsString()) ownName = n.AsString();
    const Reader r{"Controller '" + ownName + "'"};
    if (const JsonNode v = root["version"]; !v.IsNone() && !(v.IsNumber() && v.AsDouble() == 1))
        r.Warn("format version " + v.ToString() + " is not 1; reading what is known");
    // The mere presence of a "controller" key makes this an override, whatever its value; the
    // "parameters" and "layers" of such a text are not read. Neither reader sets the name, so it
    // is set afterwards.
    auto controller =
        root.Has("controller") ? ReadOverride(root, r, assets) : ReadController(root, r, assets);
    if (controller) controller->name = ownName;
    return controller;
}

std::vector<std::shared_ptr<const SkeletonData>> AssetDecoder<SkeletonData>::Decode(
    const AssetSource& source) {
    std::shared_ptr<const SkeletonData> data;
    // A skeleton from a file gets image paths on disk, any other gets asset keys: for the key
    // "chars/boy/boy.json", the image "face.png" becomes "chars/boy/face.png".
    if (!source.file.empty()) {
        data = SkeletonData::LoadFile(source.file.string());
    } else {
        const std::size_t slash = source.key.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string() : source.key.substr(0, slash);
        data = SkeletonData::Parse(source.text(), source.name, folder);
    }
    if (!data) return {};  // the reader has said why
    return {std::move(data)};
}

std::vector<std::shared_ptr<const AnimationClip>> AssetDecoder<AnimationClip>::Decode(
    const AssetSource& source) {
    auto clip = ReadClip(JsonNode::Parse(source.text()), source.name, source.key);
    if (!clip) return {};
    return {std::move(clip)};
}

std::vector<std::shared_ptr<const RuntimeAnimatorController>> AssetDecoder<RuntimeAnimatorController>::Decode(
    const AssetSource& source) {
    if (g_ControllerDepth >= MAX_CONTROLLER_DEPTH) {
        Log::Error("Controller '", source.key, "': overrides lead back to themselves; not read");
        return {};
    }
    // Raised only around the parse, during which the callbacks below may enter Decode again. It is
    // lowered before the null test, so both returns leave it balanced.
    ++g_ControllerDepth;
    const AssetBundle* own = source.bundle;
    // The callbacks hold a plain pointer to the bundle, which is enough because `assets` is used
    // only while the parse below runs.
    ControllerAssets assets{
        [own](std::string_view path) { return FindNamed<AnimationClip>(path, own); },
        [own](std::string_view path) { return FindNamed<RuntimeAnimatorController>(path, own); }};
    auto controller = ParseAnimatorController(source.text(), source.name, assets);
    --g_ControllerDepth;
    if (!controller) return {};
    return {std::move(controller)};
}

}  // namespace engine
