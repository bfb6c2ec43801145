#pragma once
// The component object model: GameObjects in a hierarchy, each with a Transform and components.
//
// Lifecycle of a Behaviour (all on the main thread):
//   Awake        once, when its object is first active in the hierarchy (at once for AddComponent
//                on an active object, or when the object is first activated)
//   OnEnable     each time it becomes enabled and active in the hierarchy (right after Awake)
//   Start        once, in the start phase of the first frame in which it is enabled and active
//   Update       every frame after Start, while enabled and active
//   LateUpdate   every frame after the task phase, while enabled and active
//   OnDisable    each time it stops being enabled and active, and before destruction
//   OnDestroy    once, at the end of the frame in which it (or its object) was destroyed,
//                only when Awake had run
//   OnApplicationPause(bool) when the app is paused or resumed
// Destroy never deletes at once: the object stays valid until the end of the frame, so pointers
// taken during a frame stay safe for that frame. Nothing should keep a raw pointer across frames:
// keep a Ref<T>, which goes empty once the object is gone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace engine {

class Component;
class GameObject;
class Transform;
class Scene;
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
GameObject* Instantiate(const GameObject& source, Transform* parent);
void DontDestroyOnLoad(GameObject* object);

namespace detail {
// dynamic_cast<T*> from a component, answered from a table per T keyed by the component's
// most-derived type. The layout of one most-derived type is the same for every object of it, and
// a component is reached through its one Component base, so the pair (most-derived type, T) fixes
// whether the cast succeeds and the offset it applies; one real dynamic_cast per pair fills the
// table. Casts to interfaces that are not components (cross casts) are answered the same way.
// The tables are not locked: components are looked up on the game thread only.
struct CastEntry {
    const std::type_info* type = nullptr;  // null: a free slot
    std::ptrdiff_t offset = 0;             // from the Component to the T, or kCastFails
};
inline constexpr std::ptrdiff_t kCastFails = PTRDIFF_MIN;
class CastTable {
public:
    // The entry of `type`, or null when the type was not asked about yet.
    const CastEntry* Find(const std::type_info* type) const {
        if (m_Entries.empty()) return nullptr;
        for (std::size_t i = Slot(type);; i = (i + 1) & (m_Entries.size() - 1)) {
            const CastEntry& e = m_Entries[i];
            if (e.type == type) return &e;
            if (e.type == nullptr) return nullptr;
        }
    }
    void Add(const std::type_info* type, std::ptrdiff_t offset);

private:
    std::size_t Slot(const std::type_info* type) const {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >>
                                        m_Shift);
    }
    std::vector<CastEntry> m_Entries;  // a power of two long, at most half full
    std::size_t m_Used = 0;
    unsigned m_Shift = 64;
};
template <class T>
inline CastTable castTable;
template <class T>
T* ComponentCast(Component* c);
}  // namespace detail

// Maps the objects of an instantiated tree's source to their copies; components use it to
// re-point references that lead inside the copied tree.
class CloneMap {
public:
    void Add(ObjectHandle from, Object* to) { m_Pairs.emplace_back(from, to); }
    Object* Find(ObjectHandle from) const {
        for (const auto& [f, t] : m_Pairs)
            if (f == from) return t;
        return nullptr;
    }
    // A reference into the copied tree leads to the copy; any other reference stays as it was.
    template <class T>
    Ref<T> Remap(const Ref<T>& ref) const {
        Object* copy = Find(ref.handle());
        return copy ? Ref<T>(static_cast<T*>(copy)) : ref;
    }
    template <class T>
    T* Remap(T* ptr) const {
        if (!ptr) return nullptr;
        Object* copy = Find(static_cast<Object*>(ptr)->handle());
        return copy ? static_cast<T*>(copy) : ptr;
    }

private:
    std::vector<std::pair<ObjectHandle, Object*>> m_Pairs;
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other) {}
    ~Component() override;

    GameObject* gameObject() const { return m_GameObject; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Called on each copy after a whole tree was instantiated, before Awake: re-point references
    // that led inside the source tree.
    virtual void OnCloned(const CloneMap& map) {}

    // Copies this component for Instantiate; empty when the type cannot be copied.
    std::unique_ptr<Component> CloneComponent() const { return m_Copier ? m_Copier(*this) : nullptr; }

protected:
    // For a component that keeps something computed from its transform's world matrix (a
    // renderer's record): from now on, for as long as it lives, the transform's move hook is told
    // of this component whenever that matrix may have changed. A copy does not watch until it asks.
    void WatchTransform();

private:
    friend class GameObject;
    friend class Scene;
    friend class Behaviour;
    friend class Transform;
    GameObject* m_GameObject = nullptr;
    std::unique_ptr<Component> (*m_Copier)(const Component&) = nullptr;
    template <class T>
    friend T* detail::ComponentCast(Component* c);
    // Whether the component is a manager found through SingletonAccess.
    bool m_IsManager = false;
    bool m_IsBehaviour = false;  // set by Behaviour's constructors: a cast to it needs no lookup
    bool m_DestroyQueued = false;
    bool m_WatchesTransform = false;
};

// A component with an enabled flag, the lifecycle calls and tasks.
class Behaviour : public Component {
public:
    Behaviour() { m_IsBehaviour = true; }
    // A copy starts fresh: not awoken, not started, no tasks; `enabled` is copied.
    Behaviour(const Behaviour& other)
        : Component(other), m_Enabled(other.m_Enabled), m_Updates(other.m_Updates) {
        m_IsBehaviour = true;
    }
    ~Behaviour() override;

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Starts a task owned by this behaviour; its first step runs before this returns. A task
    // cannot start on a behaviour that is disabled or inactive (logged, empty handle).
    TaskHandle StartCoroutine(Task task, std::string name = {});
    void StopCoroutine(TaskHandle handle) { TaskScheduler::Stop(handle); }
    void StopAllCoroutines() { TaskScheduler::StopOwnedBy(handle()); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}

protected:
    // For a type with neither Update nor LateUpdate, called in its constructor: the frame's
    // update walks then pass over it (they would read every such behaviour for nothing).
    void HasNoUpdates() { m_Updates = false; }

private:
    friend class GameObject;
    friend class Scene;
    void RefreshActive();  // delivers Awake/OnEnable/OnDisable to match the current state
    bool m_Enabled = true;
    bool m_Updates = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_Live = false;     // OnEnable delivered and OnDisable not yet
    int m_UpdateIndex = -1;  // slot in the scene's update list
};

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);

    Vector3 localPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vector3 p);
    Vector3 localScale() const { return m_LocalScale; }
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return m_LocalEuler; }
    // Only the rotation about z turns the 2D world; x and y are kept for code that reads them back.
    void SetLocalEulerAngles(Vector3 e);

    Vector3 position() const;
    void SetPosition(Vector3 worldPosition);
    const Matrix2D& localToWorldMatrix() const;
    Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const {
        return localToWorldMatrix().Inverse().MultiplyPoint(world);
    }
    Vector3 lossyScale() const;

    Transform* parent() const;
    // Re-parents keeping the local values (the engine's `worldPositionStays = false`), or keeping
    // the world position when asked. A null parent makes a root of the current scene.
    void SetParent(Transform* parent, bool worldPositionStays = false);
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Finds a direct child by name, or a descendant by a path of names joined by "/".
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

    // The one hook that hears of the components watching their transform
    // (Component::WatchTransform; the render system installs it for the renderers' records): it
    // is called for each such component of the object whenever its world matrix may have
    // changed, the transform or an ancestor moved, turned, scaled or was re-parented. It is
    // called at the first change after the matrix was last read, which is enough for a watcher
    // that reads the matrix again after it is told.
    using MoveHook = void (*)(Component& watcher);
    static void SetMoveHook(MoveHook hook);

private:
    friend class GameObject;
    friend class Component;
    void MarkDirty() const;
    Vector3 m_LocalPosition{};
    Vector3 m_LocalScale{1, 1, 1};
    Vector3 m_LocalEuler{};
    mutable Matrix2D m_World;
    mutable bool m_Dirty = true;
    bool m_Watched = false;  // a component of the object watches it
};

class GameObject final : public Object {
public:
    // Creates an active object under `parent`, or as a root of the current scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return m_Transform; }
    Scene* scene() const { return m_Scene; }
    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // True from the Destroy call on, until the object is gone at the end of the frame.
    bool destroyQueued() const { return m_DestroyQueued; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

    // Visits this object and its descendants in hierarchy order (depth first, siblings in order).
    // The visitor returns false to skip an object's children. Children are walked by index, so
    // those added during the walk are visited too.
    template <class Visitor>
    void Visit(Visitor&& visitor, bool includeInactive = true) {
        VisitTree(visitor, includeInactive);
    }

private:
    friend class Transform;
    friend class Scene;
    friend class Component;
    friend class Behaviour;
    friend GameObject* Instantiate(const GameObject&, Transform*);
    friend void DontDestroyOnLoad(GameObject*);
    GameObject() = default;
    Component* AttachComponent(std::unique_ptr<Component> component);
    // The same for a component known to be no Transform; `behaviour`: the component as a
    // Behaviour, or null when it is none.
    Component* Attach(std::unique_ptr<Component> component, Behaviour* behaviour);
    template <class T>
    friend T* FindObjectOfType(bool);
    template <class T>
    friend std::vector<T*> FindObjectsOfType(bool);
    void RefreshActiveTree();  // delivers activation changes to this subtree
    GameObject* parentObject() const { return m_Parent; }
    template <class Visitor>
    void VisitTree(Visitor& visitor, bool includeInactive) {
        if (!includeInactive && !m_ActiveSelf) return;
        if (!visitor(*this)) return;
        for (size_t i = 0; i < m_Children.size(); ++i) m_Children[i]->VisitTree(visitor, includeInactive);
    }
    // Calls `found(t, object)` for each component castable to T of this object and its
    // descendants, with the object that holds it, in
    // hierarchy order, until it returns true; objects that are not active in the hierarchy and
    // their subtrees are passed over unless `includeInactive`. Nothing in it calls back into
    // the scene, so the tree stays as it is during the walk. True when `found` returned true.
    template <class T, class Found>
    bool FindInTree(bool includeInactive, Found& found) const {
        if (!includeInactive && !activeInHierarchy()) return false;
        return FindInSubtree<T>(includeInactive, found);
    }
    // The same below an object known to be active in the hierarchy (or with `includeInactive`).
    template <class T, class Found>
    bool FindInSubtree(bool includeInactive, Found& found) const {
        for (const auto& c : m_Components)
            if (T* t = detail::ComponentCast<T>(c.get()); t && found(t, *this)) return true;
        for (const auto& child : m_Children)
            if ((includeInactive || child->m_ActiveSelf) && child->FindInSubtree<T>(includeInactive, found))
                return true;
        return false;
    }

    Transform* m_Transform = nullptr;
    Scene* m_Scene = nullptr;
    GameObject* m_Parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
    bool m_ActiveSelf = true;
    bool m_DestroyQueued = false;
    bool m_Persistent = false;
};

// --- object operations -----------------------------------------------------------------------

// Copies an object tree (a template or a live object) under `parent` (or as a root): every
// component copies itself, references inside the tree are re-pointed, then the copies wake up.
GameObject* Instantiate(const GameObject& source, Transform* parent);
inline GameObject* Instantiate(const GameObject& source) {
    return Instantiate(source, nullptr);
}
template <class T>
T* Instantiate(const T& sourceComponent, Transform* parent = nullptr);

// Destroys at the end of the frame (or after `delay` seconds of scaled time).
void Destroy(Object* object, float delay = 0);
// DontDestroyOnLoad(object) keeps a root object (and its tree) across scene reloads.

// Finds the first component of type T in the current scene, in hierarchy order.
template <class T>
T* FindObjectOfType(bool includeInactive);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive);

// --- template implementations ------------------------------------------------------------------

namespace detail {
template <class T>
std::unique_ptr<Component> CopyComponent(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(c));
    } else {
        return nullptr;
    }
}
void CollectRoots(std::vector<GameObject*>& out);
// The current scene's roots, in order.
const std::vector<std::unique_ptr<GameObject>>& SceneRoots();
// True while the scene destroys its objects for a reload or a clear: a manager missing then is on
// its way out with the rest, not absent.
bool SceneUnloading();
// The class's own name, without namespaces ("QuestsManager").
std::string ClassName(const std::type_info& type);
// Logs that the manager was looked up and is not in the scene.
void ReportMissingManager(const std::type_info& type);
// The base of every SingletonAccess, so that attaching a manager can be told apart; a type looked
// up through SingletonAccess without deriving from it is marked when it is first looked up.
struct ManagerMarker {};
template <class T>
inline bool lookedUpAsManager = false;
// Counts the managers attached to objects of the scene (added or copied). A manager search that
// found nothing stays valid until the count changes.
std::uint64_t ManagersAttached();
void CountAttachedManager();
}  // namespace detail

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    static_cast<Component*>(component.get())->m_Copier = &detail::CopyComponent<T>;
    static_cast<Component*>(component.get())->m_IsManager =
        std::is_base_of_v<detail::ManagerMarker, T> || detail::lookedUpAsManager<T>;
    if constexpr (std::is_same_v<T, Transform>) {
        return static_cast<T*>(AttachComponent(std::move(component)));  // refused: the object has one
    } else {
        // The new component is a T and nothing else, so what it is follows from T.
        Behaviour* behaviour = nullptr;
        if constexpr (std::is_base_of_v<Behaviour, T>) behaviour = component.get();
        return static_cast<T*>(Attach(std::move(component), behaviour));
    }
}

namespace detail {
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;  // an upcast: nothing to look up
    } else if constexpr (std::is_same_v<T, Behaviour>) {
        return c != nullptr && c->m_IsBehaviour ? static_cast<Behaviour*>(c) : nullptr;
    } else {
        // A slot emptied while a vector of components shifts holds null; it casts to null.
        if (c == nullptr) return nullptr;
        CastTable& table = castTable<T>;
        const std::type_info* type = &typeid(*c);
        const auto at = reinterpret_cast<std::uintptr_t>(c);
        if (const CastEntry* e = table.Find(type))
            return e->offset == kCastFails ? nullptr : reinterpret_cast<T*>(at + e->offset);
        T* t = dynamic_cast<T*>(c);
        table.Add(type,
                  t ? static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(t) - at) : kCastFails);
        return t;
    }
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : m_Components)
        if (T* t = detail::ComponentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_Components)
        if (T* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto add = [&out](T* t, const GameObject&) {
        out.push_back(t);
        return false;
    };
    FindInTree<T>(includeInactive, add);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    auto first = [&found](T* t, const GameObject&) {
        found = t;
        return true;
    };
    FindInTree<T>(includeInactive, first);
    return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->m_Parent)
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return m_GameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_GameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_GameObject->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_GameObject->GetComponentInParent<T>();
}

template <class T>
T* Instantiate(const T& sourceComponent, Transform* parent) {
    const GameObject* source = sourceComponent.gameObject();
    GameObject* copy = Instantiate(*source, parent);
    if (!copy) return nullptr;
    // The component at the same position in the copy is the copy of the source component.
    const auto& from = source->components();
    for (size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == &sourceComponent && i < copy->components().size())
            return detail::ComponentCast<T>(copy->components()[i].get());
    return copy->GetComponent<T>();
}

// Both walk the roots in place: the walk calls nothing that could add or remove a root.
// Objects queued for destruction are walked through (a child added under one after it was
// queued is not queued itself) and their components left out.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    auto add = [&out](T* t, const GameObject& holder) {
        if (!holder.destroyQueued()) out.push_back(t);
        return false;
    };
    for (const auto& root : detail::SceneRoots())
        if (!root->destroyQueued()) root->FindInTree<T>(includeInactive, add);
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    auto first = [&found](T* t, const GameObject& holder) {
        if (holder.destroyQueued()) return false;
        found = t;
        return true;
    };
    for (const auto& root : detail::SceneRoots())
        if (!root->destroyQueued() && root->FindInTree<T>(includeInactive, first)) break;
    return found;
}

// The accessor of every manager: finds the scene's component on first use, keeps a weak
// reference to it and finds the new one after a scene reload destroyed the old. A manager that is
// not in the scene gives null, and the first such lookup of the run logs the manager by name, so
// that every guard that then skips its work is accounted for; lookups while the scene unloads
// are not reported (the manager is leaving with everything else).
template <class T>
class SingletonAccess : public detail::ManagerMarker {
public:
    static T* Singleton() {
        T* found = Find();
        if (found == nullptr && !s_Reported && !detail::SceneUnloading()) {
            s_Reported = true;
            detail::ReportMissingManager(typeid(T));
        }
        return found;
    }
    // The same lookup without the report, for code that asks whether the scene has one yet (and
    // makes it when not).
    static T* Find() {
        detail::lookedUpAsManager<T> = true;
        if (T* cached = s_Cached.Get()) {
            if (!cached->gameObject()->destroyQueued()) return cached;
        }
        // A manager that is not in the scene is not searched for again until a manager is
        // attached somewhere: absent windows are asked for every frame, and the farm's objects
        // come and go without changing the answer.
        const std::uint64_t attached = detail::ManagersAttached();
        if (s_Missed && s_MissedAt == attached) return nullptr;
        T* found = FindObjectOfType<T>(true);
        s_Cached = Ref<T>(found);
        s_Missed = found == nullptr;
        s_MissedAt = attached;
        return found;
    }

private:
    static inline Ref<T> s_Cached;
    static inline bool s_Missed = false;
    static inline std::uint64_t s_MissedAt = 0;
    // Once per manager and run: tests that leave a manager out on purpose get one line, not one
    // per guard.
    static inline bool s_Reported = false;
};

}  // namespace engine
