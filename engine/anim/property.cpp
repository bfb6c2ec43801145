/*
 * Maps a type name and a property name to a finder, which picks the object to write to, and a
 * setter, which writes the value. Float and object properties live in separate maps of one
 * registry, filled with the built-in transform and active properties on first use. Lookups hand
 * out shared ownership, so a caller's property survives a later replacement.
 */
#include "engine/anim/property.h"

#include <bit>
#include <cstdint>
#include <unordered_map>

namespace engine {

namespace {

// The newline keeps pairs such as "ab" + "c" and "a" + "bc" apart. LookupKey must build exactly
// the same text.
std::string Key(std::string_view type, std::string_view property) {
    std::string key;
    key.reserve(type.size() + property.size() + 1);
    key.append(type).push_back('\n');
    key.append(property);
    return key;
}

struct Registry {
    std::unordered_map<std::string, std::shared_ptr<const AnimatedProperties::FloatProperty>> floats;
    std::unordered_map<std::string, std::shared_ptr<const AnimatedProperties::ObjectProperty>> objects;
};

using Axis = float Vector3::*;

void RegisterVector(Registry& r, std::string_view name, Vector3 (Transform::*get)() const,
                    void (Transform::*set)(Vector3)) {
    static constexpr std::pair<const char*, Axis> AXES[] = {
        {".x", &Vector3::x}, {".y", &Vector3::y}, {".z", &Vector3::z}};
    for (const auto& [suffix, axis] : AXES) {
        auto property = std::make_shared<AnimatedProperties::FloatProperty>();
        // The setter below casts without a check, so it may only be given what this finder
        // returns.
        property->find = [](GameObject& go) -> Object* { return go.transform(); };
        property->set = [get, set, axis = axis](Object& o, float v) {
            auto& t = static_cast<Transform&>(o);
            // One axis is animated at a time, so the whole vector is read, one member changed and
            // the vector written back; the other axes keep their current values.
            Vector3 value = (t.*get)();
            // A clip holding a value sets it every frame: writing the same bits again would only
            // mark the transform and its subtree moved and make their matrices be made again.
            if (std::bit_cast<std::uint32_t>(value.*axis) == std::bit_cast<std::uint32_t>(v)) return;
            value.*axis = v;
            (t.*set)(value);
        };
        r.floats[Key("Transform", std::string(name) + suffix)] = std::move(property);
    }
}

Registry& Get() {
    // The built-ins go into the local registry, not through Get(), because entering Get() again
    // while its static is being initialised is undefined.
    static Registry registry = [] {
        Registry r;
        RegisterVector(r, "localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
        RegisterVector(r, "localScale", &Transform::localScale, &Transform::SetLocalScale);
        RegisterVector(r, "localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
        auto active = std::make_shared<AnimatedProperties::FloatProperty>();
        active->find = [](GameObject& go) -> Object* { return &go; };
        active->set = [](Object& o, float v) {
            auto& go = static_cast<GameObject&>(o);
            // Exactly 0.5 counts as off, and so does NaN.
            const bool on = v > 0.5f;
            if (go.activeSelf() != on) go.SetActive(on);
        };
        r.floats[Key("GameObject", "active")] = std::move(active);
        return r;
    }();
    return registry;
}

}  // namespace

void AnimatedProperties::AddFloat(std::string_view type, std::string_view property, FloatProperty p) {
    // An existing entry is replaced, but samplers already bound keep the old setter until they
    // bind again.
    Get().floats[Key(type, property)] = std::make_shared<const FloatProperty>(std::move(p));
}

void AnimatedProperties::AddObject(std::string_view type, std::string_view property, ObjectProperty p) {
    Get().objects[Key(type, property)] = std::make_shared<const ObjectProperty>(std::move(p));
}

namespace {
// The key of a lookup, in a buffer kept per thread: every binding of every copy of an animated
// object looks its properties up, and most keys are too long to be made without the heap.
const std::string& LookupKey(std::string_view type, std::string_view property) {
    // Assigning reuses the buffer's capacity. The returned reference holds its text only until the
    // next lookup on the same thread, so use it at once and don't store it.
    thread_local std::string key;
    key.assign(type).push_back('\n');
    key.append(property);
    return key;
}
}  // namespace

std::shared_ptr<const AnimatedProperties::FloatProperty> AnimatedProperties::FindFloat(
    std::string_view type, std::string_view property) {
    const auto& map = Get().floats;
    const auto it = map.find(LookupKey(type, property));
    // Null means the pair is not registered as a float property, even if an object property has
    // the same name.
    return it == map.end() ? nullptr : it->second;
}

std::shared_ptr<const AnimatedProperties::ObjectProperty> AnimatedProperties::FindObject(
    std::string_view type, std::string_view property) {
    const auto& map = Get().objects;
    const auto it = map.find(LookupKey(type, property));
    return it == map.end() ? nullptr : it->second;
}

}  // namespace engine
