#pragma once
// The properties that clips can animate, found by a component type name and a property name.
//
// A clip names each animated value by a binding: the path of a child below the animated object
// ("" for the object itself, "Body/Head" for a grandchild), a type name and a property name. The
// type name is the name under which a component type registered its properties; "GameObject"
// stands for the object itself. When a clip player starts a clip, each binding is resolved once:
// the child is found by path, the component by type, the setter by property name.
//
// Built in (registered by the animation code itself):
//   "Transform"  "localPosition.x" ".y" ".z", "localScale.x" ".y" ".z",
//                "localEulerAngles.x" ".y" ".z" (rotation in degrees; only z turns the 2D world)
//   "GameObject" "active" (float; active when above 0.5)
//
// A component type registers its own properties once, before any clip that uses them plays,
// typically from a static registration function of its area:
//
//   AnimatedProperties::RegisterFloat<SpriteRenderer>("SpriteRenderer", "color.a",
//       [](SpriteRenderer& r, float a) { auto c = r.color(); c.a = a; r.SetColor(c); });
//   AnimatedProperties::RegisterObject<SpriteRenderer>("SpriteRenderer", "sprite",
//       [](SpriteRenderer& r, const std::string& spriteName) { r.SetSpriteByName(spriteName); });
//
// Float properties take the value of a float curve; object properties take the text of an
// object-reference key (a sprite's asset name, for instance), which the setter resolves. The
// component is looked up with GetComponent<T>() on the bound object, so a registration also
// serves every subclass of T. Registering the same type and property again replaces the setter.
// Registration and lookup happen on the main thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/game_object.h"

namespace engine {

class AnimatedProperties {
public:
    using Finder = std::function<Object*(GameObject&)>;
    using FloatSetter = std::function<void(Object&, float)>;
    using ObjectSetter = std::function<void(Object&, const std::string&)>;

    struct FloatProperty {
        Finder find;
        FloatSetter set;
    };
    struct ObjectProperty {
        Finder find;
        ObjectSetter set;
    };

    template <class T>
    static void RegisterFloat(std::string_view type, std::string_view property,
                              std::function<void(T&, float)> set) {
        AddFloat(type, property, FloatProperty{MakeFinder<T>(), [set = std::move(set)](Object& o, float v) {
                                                   set(static_cast<T&>(o), v);
                                               }});
    }
    template <class T>
    static void RegisterObject(std::string_view type, std::string_view property,
                               std::function<void(T&, const std::string&)> set) {
        AddObject(type, property,
                  ObjectProperty{MakeFinder<T>(), [set = std::move(set)](Object& o, const std::string& v) {
                                     set(static_cast<T&>(o), v);
                                 }});
    }

    // The registered property, or null.
    static std::shared_ptr<const FloatProperty> FindFloat(std::string_view type, std::string_view property);
    static std::shared_ptr<const ObjectProperty> FindObject(std::string_view type, std::string_view property);

private:
    template <class T>
    static Finder MakeFinder() {
        static_assert(std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject>,
                      "animated properties belong to a component type or to GameObject");
        if constexpr (std::is_same_v<T, GameObject>) {
            return [](GameObject& go) -> Object* { return &go; };
        } else {
            return [](GameObject& go) -> Object* { return go.GetComponent<T>(); };
        }
    }
    static void AddFloat(std::string_view type, std::string_view property, FloatProperty p);
    static void AddObject(std::string_view type, std::string_view property, ObjectProperty p);
};

}  // namespace engine
