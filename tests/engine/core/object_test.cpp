#include <memory>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

std::vector<std::string> g_Calls;

// Records every lifecycle call as "<object>.<Call>".
class Recorder : public Behaviour {
public:
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationPause(bool p) override { Log(p ? "Pause" : "Resume"); }

private:
    void Log(const char* what) { g_Calls.push_back(gameObject()->name + "." + what); }
};

class ObjectTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        g_Calls.clear();
    }
    std::vector<std::string> Take() { return std::exchange(g_Calls, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(ObjectTest, LifecycleOrderAcrossFrames) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (Calls{"a.Update", "a.LateUpdate"}));

    a->SetActive(false);
    Frame();
    EXPECT_EQ(Take(), (Calls{"a.OnDisable"}));
    a->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"a.OnEnable"}));  // no second Awake or Start

    FrameLoop::SetPaused(true);
    FrameLoop::SetPaused(false);
    EXPECT_EQ(Take(), (Calls{"a.Pause", "a.Resume"}));

    Destroy(a);
    EXPECT_TRUE(Take().empty());  // nothing happens before the end of the frame
    Frame();
    EXPECT_EQ(Take(), (Calls{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

// A tree taken out of the scene is met by no find or count and runs nothing; a child moved from
// it into the scene gets the calls, in the order, of a tree activated there; what is left goes with
// its owner, without calls (nothing in it woke up). Only a root can be taken out.
TEST_F(ObjectTest, ADetachedTreeRunsNothingAndItsChildJoinsTheSceneAsIfActivatedThere) {
    GameObject* holder = GameObject::Create("holder");
    holder->SetActive(false);
    GameObject* copy = GameObject::Create("copy", holder->transform());
    copy->SetActive(false);
    copy->AddComponent<Recorder>();
    GameObject::Create("inner", copy->transform())->AddComponent<Recorder>();
    GameObject::Create("left", holder->transform())->AddComponent<Recorder>();
    copy->SetActive(true);
    std::unique_ptr<GameObject> detached = Scene::Current().DetachRoot(holder);
    ASSERT_EQ(detached.get(), holder);
    EXPECT_EQ(Scene::Current().objectCount(), 0u);
    EXPECT_EQ(FindObjectOfType<Recorder>(true), nullptr);
    Frame();
    EXPECT_TRUE(Take().empty());

    GameObject* parent = GameObject::Create("parent");
    copy->transform()->SetParent(parent->transform(), false);
    EXPECT_EQ(Take(), (Calls{"copy.Awake", "copy.OnEnable", "inner.Awake", "inner.OnEnable"}));
    EXPECT_EQ(Scene::Current().objectCount(), 3u);
    Frame();
    EXPECT_EQ(Take(), (Calls{"copy.Start", "inner.Start", "copy.Update", "inner.Update", "copy.LateUpdate",
                             "inner.LateUpdate"}));
    detached.reset();
    EXPECT_TRUE(Take().empty());

    EXPECT_EQ(Scene::Current().DetachRoot(copy), nullptr);
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
}

// Frees `victim` at once from its Awake, as a tree's owner dropping it does.
struct FreesInAwake : Behaviour {
    GameObject* victim = nullptr;
    void Awake() override {
        g_Calls.push_back(gameObject()->name + ".Awake frees " + victim->name);
        Scene::Current().DetachRoot(victim).reset();
    }
};

// A lifecycle call may free objects at once: the activation walk stops where the object it walks
// was freed, and goes on past any other.
TEST_F(ObjectTest, AnActivationWalkStopsOnlyWhereALifecycleCallFreedItsObject) {
    for (const bool itself : {true, false}) {
        GameObject* other = GameObject::Create("other");
        GameObject* a = GameObject::Create("a");
        a->SetActive(false);
        a->AddComponent<FreesInAwake>()->victim = itself ? a : other;
        a->AddComponent<Recorder>();
        GameObject::Create("child", a->transform())->AddComponent<Recorder>();
        a->SetActive(true);
        const Calls expected =
            itself ? Calls{"a.Awake frees a"}
                   : Calls{"a.Awake frees other", "a.Awake", "a.OnEnable", "child.Awake", "child.OnEnable"};
        EXPECT_EQ(Take(), expected) << itself;
        Scene::Current().Clear();
        Take();
    }
}

TEST_F(ObjectTest, InactiveObjectWakesOnFirstActivationAndDisabledBehaviourStillAwakes) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c", parent->transform());
    child->AddComponent<Recorder>();
    auto* disabled = GameObject::Create("d", parent->transform())->AddComponent<Recorder>();
    disabled->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"c.Awake", "c.OnEnable", "d.Awake"}));
    Frame();
    EXPECT_EQ(Take(), (Calls{"c.Start", "c.Update", "c.LateUpdate"}));
    // A behaviour that was never awake gets no OnDestroy.
    GameObject* never = GameObject::Create("n");
    never->SetActive(false);
    never->AddComponent<Recorder>();
    Destroy(never);
    Frame();
    for (const auto& c : Take()) EXPECT_NE(c.rfind("n.", 0), 0u) << c;
}

TEST_F(ObjectTest, DeferredDestructionKeepsObjectsValidForTheFrameAndEmptiesRefs) {
    GameObject* a = GameObject::Create("a");
    auto* rec = a->AddComponent<Recorder>();
    GameObject* child = GameObject::Create("child", a->transform());
    Ref<GameObject> refA(a), refChild(child);
    Ref<Recorder> refRec(rec);
    Destroy(a);
    EXPECT_TRUE(refA && refChild && refRec);
    EXPECT_TRUE(a->destroyQueued());
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);  // queued objects are no longer found
    Frame();
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refRec);
    // A new object reusing the slot is not reachable through the old handle. Freed slots are
    // handed out again, so one of a few new objects takes the slot of `a`.
    GameObject* b = nullptr;
    std::vector<GameObject*> made;
    for (int i = 0; i < 8 && b == nullptr; ++i) {
        GameObject* next = GameObject::Create("b");
        made.push_back(next);
        if (next->handle().index == refA.handle().index) b = next;
    }
    ASSERT_NE(b, nullptr) << "no new object reused the slot of the destroyed one";
    EXPECT_NE(b->handle().generation, refA.handle().generation);
    EXPECT_FALSE(refA);
    EXPECT_EQ(refA.Get(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(ObjectTest, DereferencingADeadHandleLogsAndThrowsInsteadOfReachingMemory) {
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> ref(a);
    EXPECT_EQ(ref->name, "a");
    Destroy(a);
    Frame();
    EXPECT_THROW((void)ref->name, DeadRefError);
    EXPECT_THROW((void)*ref, DeadRefError);
    EXPECT_THROW((void)Ref<GameObject>()->name, DeadRefError);
    Log::SetSink({});
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("dead handle"), std::string::npos) << errors[0];
    EXPECT_NE(errors[2].find("empty handle"), std::string::npos) << errors[2];
}

TEST_F(ObjectTest, DestroyAfterDelayAndDestroyingAComponentOnly) {
    GameObject* a = GameObject::Create("a");
    Ref<Recorder> rec(a->AddComponent<Recorder>());
    Ref<GameObject> refA(a);
    Destroy(rec.Get());
    Frame();
    EXPECT_FALSE(rec);
    EXPECT_TRUE(refA);
    Destroy(a, 0.5f);
    Frame(20);
    EXPECT_TRUE(refA);
    Frame(20);
    EXPECT_FALSE(refA);
}

struct Pointer : Behaviour {
    Ref<Transform> target;
    int value = 0;
    void OnCloned(const CloneMap& map) override { target = map.Remap(target); }
};

TEST_F(ObjectTest, InstantiateCopiesTheTreeComponentsAndInnerReferences) {
    GameObject* outside = GameObject::Create("outside");
    GameObject* tmpl = GameObject::Create("tmpl");
    tmpl->tag = "T";
    tmpl->transform()->SetLocalPosition({1, 2, 3});
    GameObject* inner = GameObject::Create("inner", tmpl->transform());
    GameObject* leaf = GameObject::Create("leaf", inner->transform());
    leaf->SetActive(false);
    auto* p = tmpl->AddComponent<Pointer>();
    p->target = leaf->transform();
    p->value = 7;
    auto* q = inner->AddComponent<Pointer>();
    q->target = outside->transform();
    tmpl->SetActive(false);  // as a template: copies wake, the source does not

    GameObject* parent = GameObject::Create("parent");
    GameObject* copy = Instantiate(*tmpl, parent->transform());
    ASSERT_NE(copy, tmpl);
    EXPECT_EQ(copy->name, "tmpl");
    EXPECT_EQ(copy->tag, "T");
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 2, 3));
    Transform* copyLeaf = copy->transform()->Find("inner/leaf");
    ASSERT_NE(copyLeaf, nullptr);
    EXPECT_FALSE(copyLeaf->gameObject()->activeSelf());
    auto* cp = copy->GetComponent<Pointer>();
    ASSERT_NE(cp, nullptr);
    EXPECT_NE(cp, p);
    EXPECT_EQ(cp->value, 7);
    EXPECT_EQ(cp->target.Get(), copyLeaf);  // re-pointed inside the copy
    auto* cq = copy->transform()->Find("inner")->GetComponent<Pointer>();
    EXPECT_EQ(cq->target.Get(), outside->transform());  // outside references stay
    EXPECT_FALSE(copy->activeSelf());

    // Instantiating a component gives the copy's matching component.
    Pointer* viaComponent = Instantiate(*q);
    ASSERT_NE(viaComponent, nullptr);
    EXPECT_NE(viaComponent, q);
    EXPECT_EQ(viaComponent->gameObject()->name, "inner");
}

TEST_F(ObjectTest, HierarchyQueriesFollowHierarchyOrder) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    GameObject* a1 = GameObject::Create("a1", a->transform());
    auto* rb = b->AddComponent<Pointer>();
    auto* ra1 = a1->AddComponent<Pointer>();
    b->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Pointer>(), ra1);
    EXPECT_EQ(root->GetComponentsInChildren<Pointer>(), (std::vector<Pointer*>{ra1}));
    EXPECT_EQ(root->GetComponentsInChildren<Pointer>(true), (std::vector<Pointer*>{ra1, rb}));
    EXPECT_EQ(a1->GetComponentInParent<Pointer>(), ra1);
    EXPECT_EQ(FindObjectOfType<Pointer>(true), ra1);
    b->transform()->SetSiblingIndex(0);
    EXPECT_EQ(root->GetComponentsInChildren<Pointer>(true), (std::vector<Pointer*>{rb, ra1}));
    EXPECT_EQ(root->transform()->Find("a/a1"), a1->transform());
    EXPECT_EQ(root->transform()->Find("a/zz"), nullptr);
    // A cycle is refused.
    root->transform()->SetParent(a1->transform());
    EXPECT_EQ(root->transform()->parent(), nullptr);
}

TEST_F(ObjectTest, WorldPositionFollowsParentsScaleAndRotation) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c", p->transform());
    p->transform()->SetLocalPosition({10, 0, 0});
    p->transform()->SetLocalScale({-2, 2, 1});  // negative x mirrors
    c->transform()->SetLocalPosition({1, 1, 0});
    EXPECT_EQ(c->transform()->position(), Vector3(8, 2, 0));
    p->transform()->SetLocalEulerAngles({0, 0, 90});
    const Vector3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 8, 1e-4);
    EXPECT_NEAR(w.y, -2, 1e-4);
    c->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(c->transform()->position().x, 8, 1e-4);
}

struct ThingManager : Behaviour, SingletonAccess<ThingManager> {
    static inline int s_Built = 0;
};

TEST_F(ObjectTest, SingletonIsFoundAgainAfterReloadWhileStaticStateSurvives) {
    GameObject* kept = nullptr;
    Scene::Current().SetBuilder([&] {
        ++ThingManager::s_Built;
        GameObject::Create("managers")->AddComponent<ThingManager>();
    });
    ThingManager::s_Built = 0;
    Scene::Current().Load();
    kept = GameObject::Create("kept");
    DontDestroyOnLoad(kept);
    Ref<GameObject> keptRef(kept);
    ThingManager* first = ThingManager::Singleton();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ThingManager::Singleton(), first);
    Ref<ThingManager> oldRef(first);

    Scene::Current().RequestReload();
    Frame();
    EXPECT_FALSE(oldRef);
    EXPECT_TRUE(keptRef);
    ThingManager* second = ThingManager::Singleton();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Ref<ThingManager>(second));
    EXPECT_EQ(ThingManager::s_Built, 2);
    EXPECT_EQ(Scene::Current().loadCount(), 2);
}

TEST_F(ObjectTest, DestroyFromUpdateAndAddDuringUpdateAreSafe) {
    struct Spawner : Behaviour {
        void Update() override {
            GameObject::Create("spawned")->AddComponent<Recorder>();
            Destroy(gameObject());
        }
    };
    GameObject::Create("s")->AddComponent<Spawner>();
    Frame();
    // The spawned recorder woke at once but starts next frame.
    EXPECT_EQ(Take(), (Calls{"spawned.Awake", "spawned.OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (Calls{"spawned.Start", "spawned.Update", "spawned.LateUpdate"}));
    EXPECT_EQ(Scene::Current().objectCount(), 1u);
}

// Behaviours that each override some of the frame's calls, one through a class between it and
// the behaviour it inherits them from.
struct Named : Behaviour {
    void Note(const char* what) { g_Calls.push_back(gameObject()->name + "." + what); }
};
struct UpdatesOnly : Named {
    void Update() override { Note("Update"); }
};
struct InheritsUpdate final : UpdatesOnly {};
struct LateOnly : Named {
    void LateUpdate() override { Note("LateUpdate"); }
};
struct StartsOnly : Named {
    void Start() override { Note("Start"); }
};
struct Silent : Named {};

// Each call reaches every behaviour whose class (or a base between it and Behaviour) defines it,
// in the order they became live, also once emptied slots were compacted away, and for behaviours
// that join or come back later.
TEST_F(ObjectTest, EachFrameCallReachesTheClassesThatDefineItInOrderAcrossCompaction) {
    GameObject* n = GameObject::Create("n");
    n->AddComponent<Silent>();
    GameObject* u = GameObject::Create("u");
    u->AddComponent<UpdatesOnly>();
    auto* late = GameObject::Create("l")->AddComponent<LateOnly>();
    GameObject::Create("s")->AddComponent<StartsOnly>();
    GameObject::Create("i")->AddComponent<InheritsUpdate>();
    GameObject::Create("r")->AddComponent<Recorder>();
    Take();
    Frame();
    EXPECT_EQ(Take(), (Calls{"s.Start", "r.Start", "u.Update", "i.Update", "r.Update", "l.LateUpdate",
                             "r.LateUpdate"}));

    Destroy(n);
    Destroy(u);
    Frame();
    EXPECT_EQ(Take(), (Calls{"u.Update", "i.Update", "r.Update", "l.LateUpdate", "r.LateUpdate"}));

    late->SetEnabled(false);
    GameObject::Create("j")->AddComponent<LateOnly>();
    Frame();
    EXPECT_EQ(Take(), (Calls{"i.Update", "r.Update", "r.LateUpdate", "j.LateUpdate"}));
    late->SetEnabled(true);
    Frame();
    EXPECT_EQ(Take(), (Calls{"i.Update", "r.Update", "r.LateUpdate", "j.LateUpdate", "l.LateUpdate"}));
}

struct LateManager : Behaviour, SingletonAccess<LateManager> {};

// A miss is remembered until a component is attached somewhere; then the manager is found,
// whether it was added to an object or copied with one.
TEST_F(ObjectTest, AManagerMissingAtFirstIsFoundOnceItIsAddedOrCopied) {
    GameObject* other = GameObject::Create("other");
    EXPECT_EQ(LateManager::Find(), nullptr);
    EXPECT_EQ(LateManager::Find(), nullptr);
    auto* added = other->AddComponent<LateManager>();
    EXPECT_EQ(LateManager::Find(), added);

    // Being destroyed, the first one no longer counts; its copy does.
    Destroy(other);
    EXPECT_EQ(LateManager::Find(), nullptr);
    GameObject* copy = Instantiate(*other);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(LateManager::Find(), copy->GetComponent<LateManager>());
    Frame();
    EXPECT_EQ(LateManager::Find(), copy->GetComponent<LateManager>());

    // A component looked up as a manager without deriving from the accessor counts as well.
    struct Plain : Behaviour {};
    EXPECT_EQ(SingletonAccess<Plain>::Find(), nullptr);
    auto* plain = GameObject::Create("plain")->AddComponent<Plain>();
    EXPECT_EQ(SingletonAccess<Plain>::Find(), plain);
}

struct AbsentManager : Behaviour, SingletonAccess<AbsentManager> {};

// Asks for the absent manager while the scene clears it away with everything else.
struct AbsentAtTeardown : Behaviour, SingletonAccess<AbsentAtTeardown> {};
struct AsksAtDestroy : Behaviour {
    void OnDestroy() override { AbsentAtTeardown::Singleton(); }
};

TEST_F(ObjectTest, AMissingManagerIsLoggedOnceByNameButNotWhileTheSceneUnloads) {
    std::vector<std::string> lines;
    Log::SetSink([&lines](LogLevel level, std::string_view line) {
        if (level >= LogLevel::Info) lines.emplace_back(line);
    });
    GameObject::Create("asks")->AddComponent<AsksAtDestroy>();
    Scene::Current().Clear();
    EXPECT_TRUE(lines.empty());

    for (int i = 0; i < 3; ++i) EXPECT_EQ(AbsentManager::Singleton(), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "Missing manager: AbsentManager is not in the scene; what needs it is skipped "
              "(reported once per run)");
    EXPECT_EQ(AbsentAtTeardown::Singleton(), nullptr);  // outside an unload it is reported
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
