#pragma once
// The scene: its root objects, the per-frame lists of behaviours, deferred destruction and reload.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Scene {
public:
    static Scene& Current();

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_Roots; }

    // Phases of the frame (called by the frame loop).
    void RunStart();
    void RunUpdate();
    void RunLateUpdate();
    // Delayed destroys that are due, then every queued destroy, then a requested reload.
    void ProcessEndOfFrame();
    void BroadcastApplicationPause(bool paused);

    // The function that builds the scene's objects; a reload calls it again after every object
    // not kept by DontDestroyOnLoad was destroyed. Static state survives a reload.
    void SetBuilder(std::function<void()> builder) { m_Builder = std::move(builder); }
    // Builds the scene now (the first load).
    void Load();
    // Rebuilds the scene at the end of this frame.
    void RequestReload() { m_ReloadRequested = true; }
    bool reloadRequested() const { return m_ReloadRequested; }
    // True while a reload or Clear destroys the objects.
    bool unloading() const { return m_Unloading; }
    int loadCount() const { return m_LoadCount; }

    // Destroys every object at once, persistent ones too, with their OnDisable and OnDestroy
    // (tests and shutdown).
    void Clear();

    size_t objectCount() const;
    size_t updateCount() const { return m_UpdateLive; }

    // Takes the root `go` out of the scene and hands its tree to the caller: no walk of the scene
    // (finds, counts, reload, Clear) meets it any more. Kept inactive, the tree runs no lifecycle
    // call, and the caller may free it as it is (nothing in it woke up, so nothing is owed an
    // OnDestroy); its children join the scene through Transform::SetParent, which runs theirs as
    // for any object moved into the scene. Null (logged) when `go` is not a root of this scene.
    std::unique_ptr<GameObject> DetachRoot(GameObject* go);

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;
    friend void Destroy(Object*, float);
    friend void DontDestroyOnLoad(GameObject*);
    friend GameObject* Instantiate(const GameObject&, Transform*);

    void Register(Behaviour* b);
    void Unregister(Behaviour* b);
    void QueueStart(Behaviour* b);
    void QueueDestroy(Object* object);
    void DestroyNow(Object* object);
    void Compact();
    std::unique_ptr<GameObject> Detach(GameObject* go);
    void AttachRoot(std::unique_ptr<GameObject> go, int index = -1);
    static std::unique_ptr<GameObject> CloneTree(const GameObject& source, CloneMap& map);

    std::vector<std::unique_ptr<GameObject>> m_Roots;
    std::vector<Behaviour*> m_Updatables;
    // Beside each slot of m_Updatables, which of Update and LateUpdate its class overrides: the
    // walks pass over a slot whose call would be the base's empty one without reading the
    // behaviour (0 for an emptied slot).
    std::vector<std::uint8_t> m_UpdateCalls;
    size_t m_UpdateLive = 0;
    bool m_NeedsCompact = false;
    std::vector<Ref<Behaviour>> m_StartQueue;
    std::vector<ObjectHandle> m_DestroyQueue;
    struct Delayed {
        ObjectHandle object;
        double at;
    };
    std::vector<Delayed> m_Delayed;
    std::function<void()> m_Builder;
    bool m_ReloadRequested = false;
    bool m_Unloading = false;
    int m_LoadCount = 0;
};

}  // namespace engine
