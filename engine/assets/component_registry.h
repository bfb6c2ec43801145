#pragma once
// The component types that templates can name, with their fields by name.
//
// A component type that may appear in a template registers once, at start-up, a name, and the
// fields a template may set, each bound to a data member or to a setter method:
//
//   ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer")
//       .Field("sprite", &SpriteRenderer::SetSprite)      // a sprite by asset path
//       .Field("sortingOrder", &SpriteRenderer::SetSortingOrder)
//       .Field("color", &SpriteRenderer::SetColor);
//   ComponentRegistry::Register<BackButton>("BackButton")
//       .Field("target", &BackButton::target)               // Ref<Button>: "Panel/Close"
//       .Field("muted", &BackButton::muted);
//
// A field's JSON value is read by the field's C++ type (FieldCodec below):
//   bool                       true / false (a number: not 0)
//   integers, enumerations     a number (truncated toward zero, clamped to the type's range)
//   float, double              a number
//   std::string                a text
//   Vector2, Vector2Int        [x, y] or {"x":, "y":}
//   Vector3                    [x, y] or [x, y, z] or {"x":, "y":, "z":}; what it leaves out
//                              keeps its value
//   Color                      [r, g, b] or [r, g, b, a] (0 to 1), {"r":, "g":, "b":, "a":},
//                              or "#RRGGBB" / "#RRGGBBAA"
//   Rect                       [x, y, width, height] or {"x":, "y":, "width":, "height":}
//   Ref<U>, U*                 the path of an object of the same template: "" or "." for the
//                              template's root, child names joined by "/" below it ("Panel/Ok");
//                              null for none. U is GameObject, Transform or a component type,
//                              found on that object with GetComponent<U>().
//   std::shared_ptr<const A>   an asset path (A loadable, see asset.h): looked up in the
//                              template's own bundle, then the built-in resources, then every
//                              other loaded bundle; null for none
//   std::vector<E>             an array of E
//   described records          an object of the record's fields (BOOST_DESCRIBE_STRUCT)
// A value of the wrong kind leaves the field as it was, with a log line. References are set
// after the whole tree has been built, so they may point anywhere in it; every other field is set
// as its component is added. Main thread.

#include <boost/describe/members.hpp>
#include <boost/describe/modifiers.hpp>
#include <boost/mp11/algorithm.hpp>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/json/json.h"

namespace engine {

// One instantiation of a template in progress: its root, the references to set once the tree
// stands, and the template's log lines (each said once per template).
class TemplateContext {
public:
    TemplateContext(std::string templateName, std::shared_ptr<AssetBundle> bundle, GameObject* root,
                    std::set<std::string>* said)
        : m_Name(std::move(templateName)), m_Bundle(std::move(bundle)), m_Root(root), m_Said(said) {}

    GameObject* root() const { return m_Root; }
    void SetRoot(GameObject* root) { m_Root = root; }
    const std::string& templateName() const { return m_Name; }

    // The object at a path of the template (see above); null, logged, when there is none.
    GameObject* FindObject(std::string_view path);

    template <class U>
    U* Resolve(std::string_view path) {
        GameObject* go = FindObject(path);
        if (!go) return nullptr;
        if constexpr (std::is_same_v<U, GameObject>) {
            return go;
        } else if constexpr (std::is_same_v<U, Transform>) {
            return go->transform();
        } else {
            U* found = go->GetComponent<U>();
            if (!found)
                Warn("\"" + std::string(path) + "\" has no component of the type a reference asks for");
            return found;
        }
    }

    template <LoadableAsset A>
    std::shared_ptr<const A> LoadAsset(std::string_view path) {
        if (m_Bundle && m_Bundle->isLoaded())
            if (auto found = m_Bundle->LoadAsset<A>(path)) return found;
        if (auto found = Resources::Load<A>(path)) return found;
        for (const auto& bundle : AssetBundle::GetAllLoadedAssetBundles()) {
            if (bundle == m_Bundle) continue;
            if (auto found = bundle->LoadAsset<A>(path)) return found;
        }
        Warn("no store holds the asset \"" + std::string(path) + "\"");
        return nullptr;
    }

    // Runs after the whole tree is built, in the order given.
    void Defer(std::function<void()> step) {
        m_Deferred.push_back({std::move(step), nullptr, nullptr, nullptr});
    }
    // The same for a plain function with its data, which allocates nothing.
    using Step = void (*)(const void* data, Component& component, TemplateContext& context);
    void Defer(Step step, const void* data, Component& component) {
        m_Deferred.push_back({{}, step, data, &component});
    }
    void ReserveDeferred(std::size_t count) { m_Deferred.reserve(count); }
    void RunDeferred();

    // Logs a warning about this template, once per template and text.
    void Warn(const std::string& text);
    // Keeps the warnings in `held`, in order, instead of logging them (a plan read off the main
    // thread, whose lines the main thread says when it takes the plan). Null logs again.
    void HoldWarnings(std::vector<std::string>* held) { m_Held = held; }

    // What is being set, for log lines ("Panel/Ok: Button.target").
    std::string where;

private:
    std::string m_Name;
    std::shared_ptr<AssetBundle> m_Bundle;
    GameObject* m_Root;
    std::set<std::string>* m_Said;
    std::vector<std::string>* m_Held = nullptr;
    struct Deferred {
        std::function<void()> step;
        Step plain;
        const void* data;
        Component* component;
    };
    std::vector<Deferred> m_Deferred;
};

// --- field codecs ----------------------------------------------------------------------------------

// Read(node, out, context) sets `out` and returns true, or returns false and leaves it unchanged.
// HAS_REFERENCES: the value refers to objects of the tree and is set once the tree stands.
// Whole(node), where a codec has it: true when Read of that value gives the same result whatever
// `out` held before, so a template can read it once for all its copies. Without it the value is
// read again for each copy.
template <class F>
struct FieldCodec;

template <class F>
concept TemplateFieldType = requires(const JsonNode& node, F& out, TemplateContext& context) {
    { FieldCodec<F>::Read(node, out, context) } -> std::same_as<bool>;
    { FieldCodec<F>::HAS_REFERENCES } -> std::convertible_to<bool>;
};

namespace template_detail {
bool ReadFloats(const JsonNode& node, std::initializer_list<const char*> keys, std::size_t minCount,
                float* out);
bool ReadColor(const JsonNode& node, Color& out);
// An object form gives every one of the keys (any other form is read whole or refused).
bool GivesAllKeys(const JsonNode& node, std::initializer_list<const char*> keys);

// Whether reading a value of type F looks up assets in the stores, which only the main thread may.
template <class F>
constexpr bool LoadsAssets();

template <class F>
bool ReadsWhole(const JsonNode& node) {
    if constexpr (requires { FieldCodec<F>::Whole(node); }) {
        return FieldCodec<F>::Whole(node);
    } else {
        return false;
    }
}
}  // namespace template_detail

template <>
struct FieldCodec<bool> {
    static constexpr bool HAS_REFERENCES = false;
    static bool Whole(const JsonNode&) { return true; }
    static bool Read(const JsonNode& node, bool& out, TemplateContext&) {
        if (node.IsBool()) {
            out = node.AsBool();
        } else if (node.IsNumber()) {
            out = node.AsDouble() != 0;
        } else {
            return false;
        }
        return true;
    }
};

template <class F>
requires(std::is_integral_v<F> && !std::is_same_v<F, bool>) struct FieldCodec<F> {
    static constexpr bool HAS_REFERENCES = false;
    static bool Whole(const JsonNode&) { return true; }
    static bool Read(const JsonNode& node, F& out, TemplateContext&) {
        if (!node.IsNumber()) return false;
        const double value = node.AsDouble();
        constexpr double LO = static_cast<double>(std::numeric_limits<F>::lowest());
        constexpr double HI = static_cast<double>(std::numeric_limits<F>::max());
        if (value <= LO) {
            out = std::numeric_limits<F>::lowest();
        } else if (value >= HI) {
            out = std::numeric_limits<F>::max();
        } else {
            out = static_cast<F>(value);
        }
        return true;
    }
};

template <class F>
requires std::is_enum_v<F>
struct FieldCodec<F> {
    static constexpr bool HAS_REFERENCES = false;
    static bool Whole(const JsonNode&) { return true; }
    static bool Read(const JsonNode& node, F& out, TemplateContext& context) {
        std::underlying_type_t<F> raw{};
        if (!FieldCodec<std::underlying_type_t<F>>::Read(node, raw, context)) return false;
        out = static_cast<F>(raw);
        return true;
    }
};

template <class F>
requires std::is_floating_point_v<F>
struct FieldCodec<F> {
    static constexpr bool HAS_REFERENCES = false;
    static bool Whole(const JsonNode&) { return true; }
    static bool Read(const JsonNode& node, F& out, TemplateContext&) {
        if (!node.IsNumber()) return false;
        out = static_cast<F>(node.AsDouble());
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr bool HAS_REFERENCES = false;
    static bool Whole(const JsonNode&) { return true; }
    static bool Read(const JsonNode& node, std::string& out, TemplateContext&) {
        if (!node.IsString()) return false;
        out = node.AsString();
        return true;
    }
};

template <>
struct FieldCodec<Vector2> {
    static constexpr bool HAS_REFERENCES = false;
    static bool Whole(const JsonNode& node) { return template_detail::GivesAllKeys(node, {"x", "y"}); }
    static bool Read(const JsonNode& node, Vector2& out, TemplateContext&) {
        float v[2] = {out.x, out.y};
        if (!template_detail::ReadFloats(node, {"x", "y"}, 2, v)) return false;
        out = {v[0], v[1]};
        return true;
    }
};

template <>
struct FieldCodec<Vector3> {
    static constexpr bool HAS_REFERENCES = false;
    static bool Whole(const JsonNode& node) {
        return node.IsArray() ? node.Count() != 2 : template_detail::GivesAllKeys(node, {"x", "y", "z"});
    }
    static bool Read(const JsonNode& node, Vector3& out, TemplateContext&) {
        float v[3] = {out.x, out.y, out.z};
        if (!template_detail::ReadFloats(node, {"x", "y", "z"}, 2, v)) return false;
        out = {v[0], v[1], v[2]};
        return true;
    }
};

template <>
struct FieldCodec<Vector2Int> {
    static constexpr bool HAS_REFERENCES = false;
    static bool Whole(const JsonNode&) { return true; }
    static bool Read(const JsonNode& node, Vector2Int& out, TemplateContext&) {
        float v[2] = {0, 0};
        if (!template_detail::ReadFloats(node, {"x", "y"}, 2, v)) return false;
        out = {static_cast<int>(v[0]), static_cast<int>(v[1])};
        return true;
    }
};

template <>
struct FieldCodec<Rect> {
    static constexpr bool HAS_REFERENCES = false;
    static bool Whole(const JsonNode&) { return true; }
    static bool Read(const JsonNode& node, Rect& out, TemplateContext&) {
        float v[4] = {0, 0, 0, 0};
        if (!template_detail::ReadFloats(node, {"x", "y", "width", "height"}, 4, v)) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
};

template <>
struct FieldCodec<Color> {
    static constexpr bool HAS_REFERENCES = false;
    static bool Whole(const JsonNode& node) {
        return template_detail::GivesAllKeys(node, {"r", "g", "b", "a"});
    }
    static bool Read(const JsonNode& node, Color& out, TemplateContext&) {
        return template_detail::ReadColor(node, out);
    }
};

namespace template_detail {
template <class U>
U* ResolvePath(const JsonNode& node, bool& ok, TemplateContext& context) {
    ok = true;
    if (node.IsNull()) return nullptr;
    if (!node.IsString()) {
        ok = false;
        return nullptr;
    }
    U* found = context.Resolve<U>(node.AsString());
    ok = found != nullptr;
    return found;
}
}  // namespace template_detail

template <class U>
requires std::is_base_of_v<Object, U>
struct FieldCodec<Ref<U>> {
    static constexpr bool HAS_REFERENCES = true;
    static bool Read(const JsonNode& node, Ref<U>& out, TemplateContext& context) {
        bool ok = false;
        U* found = template_detail::ResolvePath<U>(node, ok, context);
        if (ok) out = Ref<U>(found);
        return ok;
    }
};

template <class U>
requires std::is_base_of_v<Object, U>
struct FieldCodec<U*> {
    static constexpr bool HAS_REFERENCES = true;
    static bool Read(const JsonNode& node, U*& out, TemplateContext& context) {
        bool ok = false;
        U* found = template_detail::ResolvePath<U>(node, ok, context);
        if (ok) out = found;
        return ok;
    }
};

template <LoadableAsset A>
struct FieldCodec<std::shared_ptr<const A>> {
    static constexpr bool HAS_REFERENCES = false;
    static bool Whole(const JsonNode&) { return true; }
    static bool Read(const JsonNode& node, std::shared_ptr<const A>& out, TemplateContext& context) {
        if (node.IsNull()) {
            out = nullptr;
            return true;
        }
        if (!node.IsString()) return false;
        auto asset = context.LoadAsset<A>(node.AsString());
        if (!asset) return false;
        out = std::move(asset);
        return true;
    }
};

template <TemplateFieldType E>
struct FieldCodec<std::vector<E>> {
    static constexpr bool HAS_REFERENCES = FieldCodec<E>::HAS_REFERENCES;
    static bool Whole(const JsonNode&) { return true; }
    static bool Read(const JsonNode& node, std::vector<E>& out, TemplateContext& context) {
        if (!node.IsArray()) return false;
        std::vector<E> list(node.Count());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!FieldCodec<E>::Read(node[i], list[i], context)) return false;
        out = std::move(list);
        return true;
    }
};

namespace template_detail {
template <class T>
using Members =
    boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;

template <class T>
constexpr bool RecordHasReferences() {
    bool any = false;
    boost::mp11::mp_for_each<Members<T>>([&](auto member) {
        using M = std::remove_cvref_t<decltype(std::declval<T&>().*member.pointer)>;
        any = any || FieldCodec<M>::HAS_REFERENCES;
    });
    return any;
}
}  // namespace template_detail

template <class T>
requires(boost::describe::has_describe_members<T>::value &&
         !std::is_same_v<T, Vector2Int>) struct FieldCodec<T> {
    static constexpr bool HAS_REFERENCES = template_detail::RecordHasReferences<T>();
    static bool Whole(const JsonNode& node) {
        if (!node.IsObject()) return true;
        bool whole = true;
        boost::mp11::mp_for_each<template_detail::Members<T>>([&](auto member) {
            using M = std::remove_cvref_t<decltype(std::declval<T&>().*member.pointer)>;
            const JsonNode field = node[member.name];
            whole = whole && !field.IsNone() && template_detail::ReadsWhole<M>(field);
        });
        return whole;
    }
    static bool Read(const JsonNode& node, T& out, TemplateContext& context) {
        if (!node.IsObject()) return false;
        T value = out;
        bool ok = true;
        boost::mp11::mp_for_each<template_detail::Members<T>>([&](auto member) {
            const JsonNode field = node[member.name];
            if (field.IsNone()) return;
            using M = std::remove_cvref_t<decltype(value.*member.pointer)>;
            if (!FieldCodec<M>::Read(field, value.*member.pointer, context)) ok = false;
        });
        if (ok) out = std::move(value);
        return ok;
    }
};

namespace template_detail {
template <class T>
struct IsAssetPointer : std::false_type {};
template <LoadableAsset A>
struct IsAssetPointer<std::shared_ptr<const A>> : std::true_type {};
template <class T>
struct IsList : std::false_type {};
template <class E>
struct IsList<std::vector<E>> : std::true_type {};

template <class F>
constexpr bool LoadsAssets() {
    if constexpr (IsAssetPointer<F>::value) {
        return true;
    } else if constexpr (IsList<F>::value) {
        return LoadsAssets<typename F::value_type>();
    } else if constexpr (boost::describe::has_describe_members<F>::value && !std::is_same_v<F, Vector2Int>) {
        bool any = false;
        boost::mp11::mp_for_each<Members<F>>([&](auto member) {
            using M = std::remove_cvref_t<decltype(std::declval<F&>().*member.pointer)>;
            any = any || LoadsAssets<M>();
        });
        return any;
    } else {
        return false;
    }
}
}  // namespace template_detail

// --- the registry ----------------------------------------------------------------------------------

template <class T>
class ComponentTypeBuilder;

class ComponentRegistry {
public:
    // Reads a field's value from the data and sets it; false (nothing set) for a value of the
    // wrong kind.
    using Setter = std::function<bool(Component&, const JsonNode&, TemplateContext&)>;
    // Sets a value read beforehand.
    using Apply = std::function<void(Component&)>;
    // Reads a field's value once for every copy of a template: true with the step that sets it
    // (empty for a value of the wrong kind), or false when the value has to be read for each copy
    // (it refers to objects of the tree, or keeps part of what the field held).
    using Prepare = std::function<bool(const JsonNode&, TemplateContext&, Apply&)>;
    struct Field {
        Setter set;
        bool deferred = false;  // set once the tree stands (the value refers to objects of the tree)
        Prepare prepare;        // none: read for each copy
        bool assets = false;    // `prepare` looks up assets, so it runs on the main thread only
    };
    struct Type {
        std::string name;
        std::function<Component*(GameObject&)> add;
        std::map<std::string, Field, std::less<>> fields;
        // Run by a template before and after it sets the fields of a component it has just added
        // (both or neither), for a type whose setters each redo work that only the values set
        // last decide (a rectangle's layout): the work can be held over the fields and done once.
        void (*holdFields)(Component&) = nullptr;
        void (*releaseFields)(Component&) = nullptr;
    };

    // Registers (or replaces) a component type under `name`; add fields through the result.
    template <class T>
    requires(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform> &&
             std::is_default_constructible_v<T>) static ComponentTypeBuilder<T> Register(std::string name) {
        Type& type = Add(std::move(name));
        type.add = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
        return ComponentTypeBuilder<T>(type);
    }

    // The type registered under the name, or null. Valid until that type is replaced or removed;
    // either makes every template build its plan anew, as does registering a type that a plan
    // left out.
    static const Type* Find(std::string_view name);
    static void Unregister(std::string_view name);

    // The registry is changed on the main thread only; a plan read on another thread reads it
    // under this lock, which every change takes. Each change also counts itself, so that such a
    // plan can tell whether the registry is still the one it read.
    static std::mutex& Lock();
    static std::uint64_t changes();

private:
    template <class T>
    friend class ComponentTypeBuilder;
    static Type& Add(std::string name);
    // Counts a change; the caller holds Lock().
    static void Changed();
};

template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentRegistry::Type& type) : m_Type(&type) {}

    // A data member (of T or of a base of T).
    template <class F, class C>
    requires(std::is_base_of_v<C, T> && !std::is_function_v<F> &&
             TemplateFieldType<F>) ComponentTypeBuilder& Field(std::string_view name, F C::*member) {
        Custom(name, FieldCodec<F>::HAS_REFERENCES,
               [member](T& component, const JsonNode& value, TemplateContext& context) {
                   F read = component.*member;
                   if (!FieldCodec<F>::Read(value, read, context)) return false;
                   component.*member = std::move(read);
                   return true;
               });
        if constexpr (!FieldCodec<F>::HAS_REFERENCES && std::is_default_constructible_v<F>)
            Prepared<F>(name, [member](const JsonNode& value, TemplateContext& context,
                                       ComponentRegistry::Apply& out) {
                if (!template_detail::ReadsWhole<F>(value)) return false;
                F read{};
                out = nullptr;
                if (FieldCodec<F>::Read(value, read, context))
                    out = [member, read = std::move(read)](Component& component) {
                        static_cast<T&>(component).*member = read;
                    };
                return true;
            });
        return *this;
    }

    // A setter method taking the value (by value or by const reference). A text setter may take
    // std::string_view.
    template <class R, class C, class A>
    requires std::is_base_of_v<C, T> ComponentTypeBuilder& Field(std::string_view name, R (C::*setter)(A)) {
        using V = std::conditional_t<std::is_same_v<std::decay_t<A>, std::string_view>, std::string,
                                     std::decay_t<A>>;
        static_assert(TemplateFieldType<V>, "the setter's parameter type cannot be read from a template");
        Custom(name, FieldCodec<V>::HAS_REFERENCES,
               [setter](T& component, const JsonNode& value, TemplateContext& context) {
                   V read{};
                   if (!FieldCodec<V>::Read(value, read, context)) return false;
                   (component.*setter)(std::move(read));
                   return true;
               });
        // The setter starts from a fresh value, so every value can be read once.
        if constexpr (!FieldCodec<V>::HAS_REFERENCES)
            Prepared<V>(name, [setter](const JsonNode& value, TemplateContext& context,
                                       ComponentRegistry::Apply& out) {
                V read{};
                out = nullptr;
                if (FieldCodec<V>::Read(value, read, context))
                    out = [setter, read = std::move(read)](Component& component) {
                        (static_cast<T&>(component).*setter)(read);
                    };
                return true;
            });
        return *this;
    }

    // A value of type V handed to `apply(T&, const V&)`, for a field that no one member or setter
    // sets. Without references into the tree the value is read once for all copies of a template,
    // so `apply` must depend on nothing but the value and the component.
    template <TemplateFieldType V, class F>
    requires std::is_invocable_v<const F&, T&, const V&> ComponentTypeBuilder& Value(std::string_view name,
                                                                                     F apply) {
        Custom(name, FieldCodec<V>::HAS_REFERENCES,
               [apply](T& component, const JsonNode& value, TemplateContext& context) {
                   V read{};
                   if (!FieldCodec<V>::Read(value, read, context)) return false;
                   apply(component, read);
                   return true;
               });
        if constexpr (!FieldCodec<V>::HAS_REFERENCES)
            Prepared<V>(name, [apply](const JsonNode& value, TemplateContext& context,
                                      ComponentRegistry::Apply& out) {
                V read{};
                out = nullptr;
                if (FieldCodec<V>::Read(value, read, context))
                    out = [apply, read = std::move(read)](Component& component) {
                        apply(static_cast<T&>(component), read);
                    };
                return true;
            });
        return *this;
    }

    // Every field of a described record (BOOST_DESCRIBE_STRUCT) held by the component, each under
    // its own name: `.Fields(&ParticleSystem::settings)` lets a template set "duration",
    // "looping" and the rest directly on the component.
    template <class R, class C>
    requires(std::is_base_of_v<C, T>&& boost::describe::has_describe_members<R>::value)
        ComponentTypeBuilder& Fields(R C::*record) {
        boost::mp11::mp_for_each<template_detail::Members<R>>([&](auto member) {
            using M = std::remove_cvref_t<decltype(std::declval<R&>().*member.pointer)>;
            const auto pointer = member.pointer;
            Custom(member.name, FieldCodec<M>::HAS_REFERENCES,
                   [record, pointer](T& component, const JsonNode& value, TemplateContext& context) {
                       R& held = component.*record;
                       M read = held.*pointer;
                       if (!FieldCodec<M>::Read(value, read, context)) return false;
                       held.*pointer = std::move(read);
                       return true;
                   });
            if constexpr (!FieldCodec<M>::HAS_REFERENCES && std::is_default_constructible_v<M>)
                Prepared<M>(member.name, [record, pointer](const JsonNode& value, TemplateContext& context,
                                                           ComponentRegistry::Apply& out) {
                    if (!template_detail::ReadsWhole<M>(value)) return false;
                    M read{};
                    out = nullptr;
                    if (FieldCodec<M>::Read(value, read, context))
                        out = [record, pointer, read = std::move(read)](Component& component) {
                            (static_cast<T&>(component).*record).*pointer = read;
                        };
                    return true;
                });
        });
        return *this;
    }

    // `Hold` and `Release` run around a template's setting of the fields of a new component
    // (Type::holdFields); what the component is after `Release` must be what the fields' setters
    // alone make of it.
    template <void (T::*Hold)(), void (T::*Release)()>
    ComponentTypeBuilder& HoldFields() {
        std::lock_guard lock(ComponentRegistry::Lock());
        ComponentRegistry::Changed();
        m_Type->holdFields = [](Component& component) { (static_cast<T&>(component).*Hold)(); };
        m_Type->releaseFields = [](Component& component) { (static_cast<T&>(component).*Release)(); };
        return *this;
    }

    // Any setter: returns false when the value is of the wrong kind (logged by the caller).
    // `deferred`: run once the tree stands (the setter looks up objects of the tree). It runs for
    // each copy of a template.
    ComponentTypeBuilder& Custom(std::string_view name, bool deferred,
                                 std::function<bool(T&, const JsonNode&, TemplateContext&)> set) {
        ComponentRegistry::Setter setter = [set = std::move(set)](Component& component, const JsonNode& value,
                                                                  TemplateContext& context) {
            return set(static_cast<T&>(component), value, context);
        };
        std::lock_guard lock(ComponentRegistry::Lock());
        ComponentRegistry::Changed();
        ComponentRegistry::Field& field = m_Type->fields[std::string(name)];
        field.set = std::move(setter);
        field.deferred = deferred;
        field.prepare = nullptr;
        field.assets = false;
        return *this;
    }

private:
    // `V`: the type of value `prepare` reads.
    template <class V>
    ComponentTypeBuilder& Prepared(std::string_view name, ComponentRegistry::Prepare prepare) {
        std::lock_guard lock(ComponentRegistry::Lock());
        ComponentRegistry::Changed();
        ComponentRegistry::Field& field = m_Type->fields.find(name)->second;
        field.prepare = std::move(prepare);
        field.assets = template_detail::LoadsAssets<V>();
        return *this;
    }

    ComponentRegistry::Type* m_Type;
};

}  // namespace engine
