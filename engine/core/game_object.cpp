/*
 * Implements the object tree, its transforms and the delivery of lifecycle calls. A parent owns
 * its children and an object owns its components, while the scene owns the roots. Changes to
 * activation, parenting or the enabled flag end in RefreshActive, which compares the wanted state
 * with what was already delivered and makes the missing calls. World matrices are computed on
 * demand and marked dirty down the tree when something moves. Lifecycle calls can run arbitrary
 * code, so the walks check afterwards whether their own object still exists.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <bit>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
// The objects and components freed so far. A walk that finds it unchanged after a lifecycle
// call knows that nothing it holds was freed by the call, without looking its references up
// in the object table (a cold line per object when a new tree comes alive).
constinit std::uint64_t g_Freed = 0;
}  // namespace

// --- Component ---------------------------------------------------------------------------------

Component::~Component() {
    ++g_Freed;
}

Transform* Component::transform() const {
    return m_GameObject ? m_GameObject->transform() : nullptr;
}

// Needs an attached component: unlike CompareTag, it has no answer without an object.
const std::string& Component::tag() const {
    return m_GameObject->tag;
}

bool Component::CompareTag(std::string_view t) const {
    return m_GameObject && m_GameObject->tag == t;
}

// --- Behaviour ---------------------------------------------------------------------------------

Behaviour::~Behaviour() {
    // A behaviour that still has a slot is taken out, or the scene's update list would keep a
    // pointer to freed memory.
    if (m_UpdateIndex >= 0) Scene::Current().Unregister(this);
    TaskScheduler::StopOwnedBy(handle());
}

void Behaviour::SetEnabled(bool value) {
    if (m_Enabled == value) return;
    m_Enabled = value;
    // Before the component is attached only the flag is stored; Attach calls RefreshActive later
    // and acts on it.
    if (gameObject()) RefreshActive();
}

bool Behaviour::isActiveAndEnabled() const {
    return m_Live;
}

TaskHandle Behaviour::StartCoroutine(Task task, std::string name) {
    // m_Live is set just before OnEnable and cleared before OnDisable, so tasks can start from
    // OnEnable on, but not in Awake or OnDisable.
    if (!m_Live) {
        Log::Warning("StartCoroutine '", name, "' on inactive ", gameObject() ? gameObject()->name : "?",
                     ": not started");
        return {};
    }
    return TaskScheduler::Start(std::move(task), handle(), std::move(name));
}

// Can be called at any time: when nothing has changed it makes no calls.
void Behaviour::RefreshActive() {
    GameObject* go = gameObject();
    if (!go) return;
    // A lambda because it is evaluated again after Awake, which may deactivate or destroy the
    // object.
    auto active = [&] { return go->activeInHierarchy() && !m_DestroyQueued && !go->m_DestroyQueued; };
    if (!m_Awoken && active()) {
        // Set before the call, so that an Awake that toggles its own object and gets back here
        // does not run twice.
        m_Awoken = true;
        const Ref<Behaviour> self(this);
        const std::uint64_t freed = g_Freed;
        Awake();
        if (g_Freed != freed && !self) return;
    }
    const bool live = m_Enabled && active();  // Awake may have changed either
    if (live && !m_Live) {
        // Set before OnEnable, so that if OnEnable disables the behaviour, the nested refresh sees
        // it live and delivers OnDisable.
        m_Live = true;
        Scene::Current().Register(this);
        if (!m_Started) Scene::Current().QueueStart(this);
        OnEnable();
    } else if (!live && m_Live) {
        m_Live = false;
        Scene::Current().Unregister(this);
        StopAllCoroutines();
        OnDisable();
    }
}

// --- Transform ---------------------------------------------------------------------------------

Transform::Transform(const Transform& other)
    : Component(other),
      m_LocalPosition(other.m_LocalPosition),
      m_LocalScale(other.m_LocalScale),
      m_LocalEuler(other.m_LocalEuler) {}

namespace {
constinit Transform::MoveHook g_MoveHook = nullptr;
}  // namespace

void Transform::SetMoveHook(MoveHook hook) {
    g_MoveHook = hook;
}

// Call this once the component is attached; before that there is no transform to flag. The flag
// lets MarkDirty skip the component walk on objects nobody watches.
void Component::WatchTransform() {
    m_WatchesTransform = true;
    if (Transform* t = transform()) t->m_Watched = true;
}

void Transform::MarkDirty() const {
    // A dirty transform's descendants are dirty already, and its watcher was told when it
    // became dirty.
    if (m_Dirty) return;
    // Set before the hook runs, so a hook that reads the matrix at once gets the new one.
    m_Dirty = true;
    if (m_Watched && g_MoveHook)
        for (const auto& c : gameObject()->m_Components)
            if (c->m_WatchesTransform) g_MoveHook(*c);
    for (const auto& child : gameObject()->m_Children) child->m_Transform->MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
    m_LocalPosition = p;
    MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    m_LocalScale = s;
    MarkDirty();
}
void Transform::SetLocalEulerAngles(Vector3 e) {
    m_LocalEuler = e;
    MarkDirty();
}

// Recomputes only the dirty part of the chain above this transform. Cleaning the ancestors on the
// way keeps the rule MarkDirty relies on: below a dirty transform nothing is clean. With an
// unrotated parent at (10, 0) scaled by 2, a child at local (3, 0) lands at (16, 0).
const Matrix2D& Transform::localToWorldMatrix() const {
    if (m_Dirty) {
        const Matrix2D local = Matrix2D::Trs(m_LocalPosition, m_LocalEuler.z, m_LocalScale);
        const Transform* p = parent();
        m_World = p ? p->localToWorldMatrix() * local : local;
        m_Dirty = false;
    }
    return m_World;
}

Vector3 Transform::position() const {
    return localToWorldMatrix().MultiplyPoint({0, 0, 0});
}

void Transform::SetPosition(Vector3 world) {
    const Transform* p = parent();
    // Undoes the parent's matrix: under a parent at x 10 with scale 2, world x 16 becomes local x
    // 3.
    SetLocalPosition(p ? p->localToWorldMatrix().Inverse().MultiplyPoint(world) : world);
}

// Multiplies the local scales up the chain and ignores rotation, so under a rotated parent with
// uneven scale the result is an approximation.
Vector3 Transform::lossyScale() const {
    Vector3 s = m_LocalScale;
    for (const Transform* p = parent(); p; p = p->parent()) {
        s.x *= p->m_LocalScale.x;
        s.y *= p->m_LocalScale.y;
        s.z *= p->m_LocalScale.z;
    }
    return s;
}

Transform* Transform::parent() const {
    GameObject* p = gameObject()->m_Parent;
    return p ? p->m_Transform : nullptr;
}

// A transform counts as a child of itself, which also lets SetParent refuse to parent an object to
// itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (newParent == parent()) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("SetParent: ", go->name, " cannot become a child of its own descendant");
        return;
    }
    // Read while the old parent chain is still in place.
    const Vector3 world = position();
    Scene& scene = Scene::Current();
    // Holds the only ownership of the object until it is handed to the new parent or the scene.
    std::unique_ptr<GameObject> owned = scene.Detach(go);
    if (newParent) {
        go->m_Parent = newParent->gameObject();
        newParent->gameObject()->m_Children.push_back(std::move(owned));
    } else {
        scene.AttachRoot(std::move(owned));
    }
    // MarkDirty returns at once on a dirty transform. Clearing the flag first forces the walk, so
    // that watchers and descendants hear of the new parent.
    m_Dirty = false;
    MarkDirty();
    // Has to follow the re-parenting, as it converts through the new parent's matrix. Only the
    // position is preserved; rotation and scale keep their local values.
    if (worldPositionStays) SetPosition(world);
    // Comes last because the new ancestors may change the active state, and the lifecycle calls
    // this makes may free the object.
    go->RefreshActiveTree();
}

int Transform::childCount() const {
    return static_cast<int>(gameObject()->m_Children.size());
}

Transform* Transform::GetChild(int index) const {
    const auto& children = gameObject()->m_Children;
    if (index < 0 || index >= static_cast<int>(children.size())) {
        Log::Error("GetChild: index ", index, " out of range on ", gameObject()->name);
        return nullptr;
    }
    return children[static_cast<size_t>(index)]->m_Transform;
}

int Transform::GetSiblingIndex() const {
    GameObject* go = gameObject();
    const auto& list = go->m_Parent ? go->m_Parent->m_Children : Scene::Current().roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == go) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    auto& list = go->m_Parent ? go->m_Parent->m_Children : Scene::Current().m_Roots;
    const int from = GetSiblingIndex();
    if (from < 0) return;
    // The index is the final position, after removal: moving A to 2 in A B C D first leaves B C D,
    // then gives B C A D.
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    // Moved out before the erase, which would otherwise destroy the object with its slot.
    auto moved = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moved));
}

void Transform::SetAsLastSibling() {
    // Any index past the end works here, since SetSiblingIndex clamps it to the last position.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Follows the path one name at a time and takes the first child that matches, without going back.
// If two children are named "Arm" and only the second has a "Hand", "Arm/Hand" finds nothing.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : current->gameObject()->m_Children) {
            if (child->name == part) {
                next = child->m_Transform;
                break;
            }
        }
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // current is still this only when the path was empty, which counts as not found.
    return current == this ? nullptr : const_cast<Transform*>(current);
}

// --- GameObject --------------------------------------------------------------------------------

GameObject* GameObject::Create(std::string name, Transform* parent) {
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<GameObject> go(new GameObject());
    go->name = std::move(name);
    Scene& scene = Scene::Current();
    go->m_Scene = &scene;
    auto transform = std::make_unique<Transform>();
    // AddComponent normally sets the copier. The Transform is made by hand here and could not be
    // cloned without this.
    static_cast<Component*>(transform.get())->m_Copier = &detail::CopyComponent<Transform>;
    go->m_Transform = transform.get();
    transform->m_GameObject = go.get();
    // The smallest block the allocator hands out holds three pointers: room for the Transform
    // and two more components, or three children, costs no memory and saves the vector's first
    // two moves as components or children are added.
    go->m_Components.reserve(3);
    go->m_Components.push_back(std::move(transform));
    GameObject* raw = go.get();
    if (parent) {
        raw->m_Parent = parent->gameObject();
        auto& siblings = parent->gameObject()->m_Children;
        if (siblings.capacity() == 0) siblings.reserve(3);
        siblings.push_back(std::move(go));
    } else {
        scene.AttachRoot(std::move(go));
    }
    return raw;
}

GameObject::~GameObject() {
    ++g_Freed;
    // Children first, then components in reverse order of addition (the Transform last).
    m_Children.clear();
    while (!m_Components.empty()) m_Components.pop_back();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* go = this; go; go = go->m_Parent)
        if (!go->m_ActiveSelf) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (m_ActiveSelf == value) return;
    m_ActiveSelf = value;
    // Under an inactive ancestor the walk runs but wakes nothing, because RefreshActive looks at
    // the whole chain.
    RefreshActiveTree();
}

void GameObject::RefreshActiveTree() {
    // A weak reference that goes empty if a lifecycle call below frees this object, after which no
    // member may be touched.
    const Ref<GameObject> self(this);
    // Index loops: lifecycle calls may add components or children while we walk, or free this
    // object (only possible when the call freed something).
    for (size_t i = 0; i < m_Components.size(); ++i) {
        if (auto* b = detail::ComponentCast<Behaviour>(m_Components[i].get())) {
            const std::uint64_t freed = g_Freed;
            b->RefreshActive();
            if (g_Freed != freed && !self) return;
        }
    }
    for (size_t i = 0; i < m_Children.size(); ++i) {
        const std::uint64_t freed = g_Freed;
        m_Children[i]->RefreshActiveTree();
        if (g_Freed != freed && !self) return;
    }
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->m_GameObject = this;
    // A second Transform is refused: the new one is freed on return and the caller gets the
    // existing one.
    if (auto* t = detail::ComponentCast<Transform>(raw); t && m_Transform) {
        Log::Error("AddComponent: ", name, " already has a Transform");
        return m_Transform;
    }
    return Attach(std::move(component), detail::ComponentCast<Behaviour>(raw));
}

// The order matters: the component is in the list and counted as a manager before RefreshActive
// runs Awake, so lookups made from Awake can already find it.
Component* GameObject::Attach(std::unique_ptr<Component> component, Behaviour* behaviour) {
    Component* raw = component.get();
    raw->m_GameObject = this;
    m_Components.push_back(std::move(component));
    if (raw->m_IsManager) detail::CountAttachedManager();
    if (behaviour) behaviour->RefreshActive();
    return raw;
}

// --- casts -------------------------------------------------------------------------------------

void detail::CastTable::Add(const std::type_info* type, std::ptrdiff_t offset) {
    // Grows before the table gets more than half full, so a probe always meets a free slot and
    // Find can stop. The first entry allocates 16 slots, and the ninth makes it 32, as 2 * 9 is
    // more than 16.
    if (2 * (m_Used + 1) > m_Entries.size()) {
        std::vector<CastEntry> old = std::move(m_Entries);
        const std::size_t size = old.empty() ? 16 : 2 * old.size();
        m_Entries.assign(size, CastEntry{});
        // Keeps just enough top bits of the 64-bit hash for an index: 16 slots give a shift of 60,
        // leaving 4 bits, or 0 to 15.
        m_Shift = 64 - static_cast<unsigned>(std::countr_zero(size));
        m_Used = 0;
        // Slots depend on the shift, so the old entries are placed anew. The doubled table has
        // room for them, so these nested calls do not grow it again.
        for (const CastEntry& e : old)
            if (e.type != nullptr) Add(e.type, e.offset);
    }
    // Linear probing that wraps at the end of the table. Duplicates are not checked for, so a type
    // may be added only after Find has missed it.
    std::size_t i = Slot(type);
    while (m_Entries[i].type != nullptr) i = (i + 1) & (m_Entries.size() - 1);
    m_Entries[i] = CastEntry{type, offset};
    ++m_Used;
}

}  // namespace engine
