#include "engine/core/scene.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"

namespace engine {

namespace detail {
void CollectRoots(std::vector<GameObject*>& out) {
    for (const auto& root : Scene::Current().roots()) out.push_back(root.get());
}
const std::vector<std::unique_ptr<GameObject>>& SceneRoots() {
    return Scene::Current().roots();
}
namespace {
std::uint64_t managersAttached = 0;
}
std::uint64_t ManagersAttached() {
    return managersAttached;
}
void CountAttachedManager() {
    ++managersAttached;
}
bool SceneUnloading() {
    return Scene::Current().unloading();
}
std::string ClassName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    // Drop the namespaces of the class itself, not those inside template arguments.
    const std::size_t open = name.find('<');
    const std::size_t colons = name.rfind("::", open);
    if (colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}
void ReportMissingManager(const std::type_info& type) {
    // An information line, not a warning: scenes built for one purpose (tests, tools) leave
    // managers out on purpose, and what a missing manager breaks warns on its own.
    Log::Info("Missing manager: ", ClassName(type),
              " is not in the scene; what needs it is skipped (reported once per run)");
}

void ReportMissingPort(const std::type_info& face) {
    Log::Info("Missing port: nothing in the scene implements ", ClassName(face),
              "; its calls get the default answers (reported once per run)");
}
}  // namespace detail

Scene& Scene::Current() {
    // Never destroyed: the app clears it before exit, and nothing runs lifecycle calls during
    // static destruction.
    static auto* scene = new Scene();
    return *scene;
}

namespace {

enum : std::uint8_t { CALLS_UPDATE = 1, CALLS_LATE_UPDATE = 2 };

// Which of the frame's calls a behaviour's class defines (itself or through a base between it and
// Behaviour). Behaviour's own do nothing, so a walk may pass over a behaviour whose call would be
// one of them. Told from the class's virtual table where the compiler reads a bound member
// pointer as the function it calls (GCC); elsewhere every call counts as defined, and the walks
// call every behaviour.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
using CallAddress = void (*)(Behaviour*);
// (CallAddress)(b->*&Behaviour::F) is the function b's class runs; (CallAddress)&Behaviour::F the
// base's own.
#define FARM_OVERRIDES(b, F) ((CallAddress)((b)->*(&Behaviour::F)) != (CallAddress)(&Behaviour::F))
std::uint8_t UpdateCallsOf(Behaviour* b) {
    return static_cast<std::uint8_t>((FARM_OVERRIDES(b, Update) ? CALLS_UPDATE : 0) |
                                     (FARM_OVERRIDES(b, LateUpdate) ? CALLS_LATE_UPDATE : 0));
}
bool OverridesStart(Behaviour* b) {
    return FARM_OVERRIDES(b, Start);
}
#undef FARM_OVERRIDES
#pragma GCC diagnostic pop
#else
std::uint8_t UpdateCallsOf(Behaviour*) {
    return CALLS_UPDATE | CALLS_LATE_UPDATE;
}
bool OverridesStart(Behaviour*) {
    return true;
}
#endif

}  // namespace

void Scene::Register(Behaviour* b) {
    if (b->m_UpdateIndex >= 0 || !b->m_Updates) return;
    b->m_UpdateIndex = static_cast<int>(m_Updatables.size());
    m_Updatables.push_back(b);
    m_UpdateCalls.push_back(UpdateCallsOf(b));
    ++m_UpdateLive;
}

void Scene::QueueStart(Behaviour* b) {
    // The start phase gives a behaviour its Start and opens its Update and LateUpdate: one whose
    // class defines none of them has nothing to wait for there.
    if (!OverridesStart(b) && UpdateCallsOf(b) == 0) return;
    m_StartQueue.emplace_back(b);
}

void Scene::Unregister(Behaviour* b) {
    if (b->m_UpdateIndex < 0) return;
    m_Updatables[static_cast<size_t>(b->m_UpdateIndex)] = nullptr;
    m_UpdateCalls[static_cast<size_t>(b->m_UpdateIndex)] = 0;
    b->m_UpdateIndex = -1;
    --m_UpdateLive;
    m_NeedsCompact = true;
}

void Scene::Compact() {
    if (!m_NeedsCompact) return;
    size_t out = 0;
    for (size_t i = 0; i < m_Updatables.size(); ++i) {
        Behaviour* b = m_Updatables[i];
        if (!b) continue;
        b->m_UpdateIndex = static_cast<int>(out);
        m_UpdateCalls[out] = m_UpdateCalls[i];
        m_Updatables[out++] = b;
    }
    m_Updatables.resize(out);
    m_UpdateCalls.resize(out);
    m_NeedsCompact = false;
}

namespace {
template <class Fn>
void Guarded(const char* what, Behaviour* b, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(what, " of ", b->gameObject()->name, " threw: ", e.what());
    } catch (...) {
        Log::Error(what, " of ", b->gameObject()->name, " threw");
    }
}
}  // namespace

void Scene::RunStart() {
    // Behaviours that become live during a Start wait for the next frame's start phase.
    std::vector<Ref<Behaviour>> queue;
    queue.swap(m_StartQueue);
    for (const Ref<Behaviour>& ref : queue) {
        Behaviour* b = ref.Get();
        if (!b || b->m_Started) continue;
        if (!b->m_Live) {
            m_StartQueue.push_back(ref);  // starts when it is next enabled and active
            continue;
        }
        b->m_Started = true;
        if (OverridesStart(b)) Guarded("Start", b, [b] { b->Start(); });
    }
}

void Scene::RunUpdate() {
    const size_t count = m_Updatables.size();  // behaviours added during Update wait a frame
    for (size_t i = 0; i < count; ++i) {
        if ((m_UpdateCalls[i] & CALLS_UPDATE) == 0) continue;
        Behaviour* b = m_Updatables[i];
        if (b && b->m_Live && b->m_Started) Guarded("Update", b, [b] { b->Update(); });
    }
    Compact();
}

void Scene::RunLateUpdate() {
    const size_t count = m_Updatables.size();
    for (size_t i = 0; i < count; ++i) {
        if ((m_UpdateCalls[i] & CALLS_LATE_UPDATE) == 0) continue;
        Behaviour* b = m_Updatables[i];
        if (b && b->m_Live && b->m_Started) Guarded("LateUpdate", b, [b] { b->LateUpdate(); });
    }
    Compact();
}

void Scene::BroadcastApplicationPause(bool paused) {
    const std::vector<Behaviour*> snapshot = m_Updatables;
    std::vector<Ref<Behaviour>> refs(snapshot.begin(), snapshot.end());
    for (const Ref<Behaviour>& ref : refs)
        if (Behaviour* b = ref.Get(); b && b->m_Live)
            Guarded("OnApplicationPause", b, [b, paused] { b->OnApplicationPause(paused); });
}

void Scene::QueueDestroy(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->m_DestroyQueued) return;
        // Tasks of a destroyed object stop at once; the objects stay until the end of the frame.
        go->Visit([](GameObject& g) {
            g.m_DestroyQueued = true;
            for (const auto& c : g.m_Components) TaskScheduler::StopOwnedBy(c->handle());
            return true;
        });
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroy: a Transform cannot be destroyed; destroy its GameObject");
            return;
        }
        if (c->m_DestroyQueued) return;
        c->m_DestroyQueued = true;
        TaskScheduler::StopOwnedBy(c->handle());
    } else {
        return;
    }
    m_DestroyQueue.push_back(object->handle());
}

std::unique_ptr<GameObject> Scene::Detach(GameObject* go) {
    auto& list = go->m_Parent ? go->m_Parent->m_Children : m_Roots;
    // From the back: an object moved out of a long list is most often its last (a batch of
    // copies taken in turn, a child just added), which the search then meets first.
    for (auto it = list.end(); it != list.begin();) {
        --it;
        if (it->get() == go) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            list.erase(it);
            go->m_Parent = nullptr;
            return owned;
        }
    }
    return nullptr;
}

std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* go) {
    std::unique_ptr<GameObject> owned = go && !go->m_Parent ? Detach(go) : nullptr;
    if (!owned) Log::Error("DetachRoot: ", go ? go->name : "null", " is not a root of the scene");
    return owned;
}

void Scene::AttachRoot(std::unique_ptr<GameObject> go, int index) {
    go->m_Parent = nullptr;
    go->m_Scene = this;
    if (index < 0 || index > static_cast<int>(m_Roots.size())) {
        m_Roots.push_back(std::move(go));
    } else {
        m_Roots.insert(m_Roots.begin() + index, std::move(go));
    }
}

void Scene::DestroyNow(Object* object) {
    const ObjectHandle h = object->handle();
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // Disable the tree, then OnDestroy on everything that woke up, then free it.
        std::vector<Ref<Behaviour>> behaviours;
        go->Visit([&](GameObject& g) {
            g.m_DestroyQueued = true;
            for (const auto& c : g.m_Components)
                if (auto* b = detail::ComponentCast<Behaviour>(c.get())) behaviours.emplace_back(b);
            return true;
        });
        for (const auto& ref : behaviours)
            if (Behaviour* b = ref.Get()) b->RefreshActive();
        for (const auto& ref : behaviours)
            if (Behaviour* b = ref.Get(); b && b->m_Awoken) {
                b->m_Awoken = false;
                Guarded("OnDestroy", b, [b] { b->OnDestroy(); });
            }
        if (auto* live = static_cast<GameObject*>(Object::Resolve(h))) Detach(live).reset();
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        c->m_DestroyQueued = true;
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            b->RefreshActive();
            if (b->m_Awoken && Object::Resolve(h)) {
                b->m_Awoken = false;
                Guarded("OnDestroy", b, [b] { b->OnDestroy(); });
            }
        }
        if (auto* live = static_cast<Component*>(Object::Resolve(h))) {
            auto& list = live->m_GameObject->m_Components;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->get() == live) {
                    list.erase(it);
                    break;
                }
            }
        }
    }
}

void Scene::ProcessEndOfFrame() {
    if (!m_Delayed.empty()) {
        const double now = Time::timeAsDouble();
        std::vector<Delayed> due;
        auto split = std::stable_partition(m_Delayed.begin(), m_Delayed.end(),
                                           [now](const Delayed& d) { return d.at > now; });
        due.assign(split, m_Delayed.end());
        m_Delayed.erase(split, m_Delayed.end());
        for (const Delayed& d : due)
            if (Object* o = Object::Resolve(d.object)) QueueDestroy(o);
    }
    // OnDestroy may destroy more; bounded so that a handler that keeps destroying cannot spin.
    for (int round = 0; round < 64 && !m_DestroyQueue.empty(); ++round) {
        std::vector<ObjectHandle> queue;
        queue.swap(m_DestroyQueue);
        for (ObjectHandle h : queue)
            if (Object* o = Object::Resolve(h)) DestroyNow(o);
    }
    Compact();
    if (m_ReloadRequested) {
        m_ReloadRequested = false;
        m_Unloading = true;
        std::vector<GameObject*> doomed;
        for (const auto& root : m_Roots)
            if (!root->m_Persistent) doomed.push_back(root.get());
        std::vector<Ref<GameObject>> refs(doomed.begin(), doomed.end());
        for (const auto& ref : refs)
            if (GameObject* go = ref.Get()) DestroyNow(go);
        m_DestroyQueue.clear();
        m_StartQueue.clear();
        Compact();
        m_Unloading = false;
        Load();
    }
}

void Scene::Load() {
    ++m_LoadCount;
    if (m_Builder) m_Builder();
}

void Scene::Clear() {
    m_Unloading = true;
    for (int round = 0; round < 64 && !m_Roots.empty(); ++round) {
        std::vector<Ref<GameObject>> refs;
        for (const auto& root : m_Roots) refs.emplace_back(root.get());
        for (const auto& ref : refs)
            if (GameObject* go = ref.Get()) DestroyNow(go);
    }
    m_Roots.clear();
    m_DestroyQueue.clear();
    m_Delayed.clear();
    m_StartQueue.clear();
    m_ReloadRequested = false;
    Compact();
    m_Unloading = false;
}

size_t Scene::objectCount() const {
    size_t n = 0;
    for (const auto& root : m_Roots)
        const_cast<GameObject*>(root.get())->Visit([&n](GameObject&) {
            ++n;
            return true;
        });
    return n;
}

// --- free functions ------------------------------------------------------------------------------

void Destroy(Object* object, float delay) {
    if (!object) return;
    Scene& scene = Scene::Current();
    if (delay > 0) {
        scene.m_Delayed.push_back({object->handle(), Time::timeAsDouble() + delay});
        return;
    }
    scene.QueueDestroy(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad: ", object->name, " is not a root; its root is kept instead");
        while (object->transform()->parent()) object = object->transform()->parent()->gameObject();
    }
    object->m_Persistent = true;
}

GameObject* Instantiate(const GameObject& source, Transform* parent) {
    CloneMap map;
    std::unique_ptr<GameObject> copy = Scene::CloneTree(source, map);
    copy->Visit([&map](GameObject& g) {
        for (const auto& c : g.components()) c->OnCloned(map);
        return true;
    });
    GameObject* raw = copy.get();
    Scene& scene = Scene::Current();
    if (parent) {
        raw->m_Parent = parent->gameObject();
        parent->gameObject()->m_Children.push_back(std::move(copy));
    } else {
        scene.AttachRoot(std::move(copy));
    }
    raw->RefreshActiveTree();
    return raw;
}

std::unique_ptr<GameObject> Scene::CloneTree(const GameObject& source, CloneMap& map) {
    GameObject* raw = GameObject::Create(source.name, nullptr);
    // Create made it a root; take it back out so that the tree is built detached.
    std::unique_ptr<GameObject> go = Scene::Current().Detach(raw);
    go->tag = source.tag;
    go->layer = source.layer;
    go->m_ActiveSelf = source.activeSelf();
    map.Add(source.handle(), go.get());
    const Transform* st = source.transform();
    Transform* t = go->transform();
    map.Add(st->handle(), t);
    t->SetLocalPosition(st->localPosition());
    t->SetLocalScale(st->localScale());
    t->SetLocalEulerAngles(st->localEulerAngles());
    for (const auto& c : source.components()) {
        if (c.get() == st) continue;
        std::unique_ptr<Component> copy = c->CloneComponent();
        if (!copy) {
            Log::Error("Instantiate: a component of ", source.name, " cannot be copied; left out");
            continue;
        }
        copy->m_Copier = c->m_Copier;
        copy->m_GameObject = go.get();
        map.Add(c->handle(), copy.get());
        copy->m_IsManager = c->m_IsManager;
        if (copy->m_IsManager) detail::CountAttachedManager();
        go->m_Components.push_back(std::move(copy));
    }
    for (const auto& child : source.m_Children) {
        std::unique_ptr<GameObject> c = CloneTree(*child, map);
        c->m_Parent = go.get();
        go->m_Children.push_back(std::move(c));
    }
    return go;
}

namespace {
const RegisterReset sceneReset(EngineStatics(), "scene", ResetStage::Objects, [] {
    Scene::Current().Clear();
    Scene::Current().SetBuilder({});
});
}  // namespace

}  // namespace engine
