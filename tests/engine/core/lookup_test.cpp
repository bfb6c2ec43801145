// Component lookups by type and the scene walks behind FindObjectOfType: the answers must be
// those of a dynamic_cast on each component, whatever was asked before.

#include <string>
#include <typeinfo>
#include <vector>

#include "core_fixture.h"
#include "engine/core/game_object.h"

using namespace engine;

namespace {

// An interface that is not a component: reached by a cross cast.
struct Named {
    virtual ~Named() = default;
    virtual std::string Name() const = 0;
};
struct Fruit : Behaviour {};
struct Apple : Fruit {};
struct Stone : Behaviour {};  // the size of an Apple, so that it may take a freed Apple's memory
// The interface after the Component base: the cast moves the pointer forward.
struct Pear : Fruit, Named {
    std::string Name() const override { return "pear"; }
};
// The interface before the Component base: the cast moves the pointer backward.
struct Label : Named, Behaviour {
    std::string Name() const override { return "label"; }
};
// A virtual base lies at a different offset in each most-derived type.
struct Shared {
    virtual ~Shared() = default;
    int mark = 0;
};
struct Wide {
    virtual ~Wide() = default;
    long pad[3] = {};
};
struct Thin : Behaviour, virtual Shared {
    Thin() { mark = 1; }
};
struct Thick : Wide, Thin {
    Thick() { mark = 2; }
};
// Two Named bases: the cast to Named is ambiguous and fails.
struct LeftName : Named {
    std::string Name() const override { return "left"; }
};
struct RightName : Named {
    std::string Name() const override { return "right"; }
};
struct TwoNames : Behaviour, LeftName, RightName {
    std::string Name() const override { return "two"; }
};

class LookupTest : public CoreTest {};

template <class T>
void ExpectCast(const GameObject* go, Component* only, bool succeeds) {
    T* got = go->GetComponent<T>();
    EXPECT_EQ(got != nullptr, succeeds) << go->name << " as " << typeid(T).name();
    EXPECT_EQ(got, dynamic_cast<T*>(only)) << go->name << " as " << typeid(T).name();
    EXPECT_EQ(go->GetComponents<T>().size(), succeeds ? 1u : 0u) << go->name;
}

template <class T>
GameObject* With(const char* name) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<T>();
    return go;
}

TEST_F(LookupTest, GetComponentAnswersAsDynamicCastForEveryMostDerivedType) {
    struct Row {
        GameObject* go;
        // Which casts succeed: Behaviour, Fruit, Apple, Pear, Named, Shared, Thin, Thick, TwoNames.
        const char* casts;
    };
    const Row rows[] = {
        {With<Apple>("apple"), "YYYNNNNNN"}, {With<Pear>("pear"), "YYNYYNNNN"},
        {With<Label>("label"), "YNNNYNNNN"}, {With<Thin>("thin"), "YNNNNYYNN"},
        {With<Thick>("thick"), "YNNNNYYYN"}, {With<TwoNames>("two"), "YNNNNNNNY"},
        {With<Stone>("stone"), "YNNNNNNNN"},
    };
    // Twice over: the first round fills the answers, the second reads them back; every type is
    // asked for after other most-derived types gave other answers.
    for (int round = 0; round < 2; ++round) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.go->name);
            Component* only = row.go->components().back().get();
            ExpectCast<Behaviour>(row.go, only, row.casts[0] == 'Y');
            ExpectCast<Fruit>(row.go, only, row.casts[1] == 'Y');
            ExpectCast<Apple>(row.go, only, row.casts[2] == 'Y');
            ExpectCast<Pear>(row.go, only, row.casts[3] == 'Y');
            ExpectCast<Named>(row.go, only, row.casts[4] == 'Y');
            ExpectCast<Shared>(row.go, only, row.casts[5] == 'Y');
            ExpectCast<Thin>(row.go, only, row.casts[6] == 'Y');
            ExpectCast<Thick>(row.go, only, row.casts[7] == 'Y');
            ExpectCast<TwoNames>(row.go, only, row.casts[8] == 'Y');
            // The pointers handed out reach the right object through the right base.
            if (Named* named = row.go->GetComponent<Named>()) {
                EXPECT_EQ(named->Name(), row.go->name);
            }
            if (Shared* shared = row.go->GetComponent<Shared>()) {
                EXPECT_EQ(shared->mark, row.go->name == "thin" ? 1 : 2);
            }
            EXPECT_EQ(row.go->GetComponent<Transform>(), row.go->transform());
        }
    }
}

TEST_F(LookupTest, ComponentsSharingABaseAreFoundInOrderAndAReplacedOneIsNotFoundAsItsOldType) {
    GameObject* go = GameObject::Create("basket");
    auto* apple = go->AddComponent<Apple>();
    auto* pear = go->AddComponent<Pear>();
    EXPECT_EQ(go->GetComponent<Fruit>(), apple);
    EXPECT_EQ(go->GetComponent<Pear>(), pear);
    EXPECT_EQ(go->GetComponents<Fruit>(), (std::vector<Fruit*>{apple, pear}));
    EXPECT_EQ(go->GetComponent<Named>(), static_cast<Named*>(pear));

    // The apple goes and a stone of its size takes its place (often its very memory).
    Destroy(apple);
    Frame();
    auto* stone = go->AddComponent<Stone>();
    auto* apple2 = go->AddComponent<Apple>();
    EXPECT_EQ(go->GetComponent<Apple>(), apple2);
    EXPECT_EQ(go->GetComponent<Fruit>(), pear);
    EXPECT_EQ(go->GetComponent<Stone>(), stone);
    EXPECT_EQ(go->GetComponents<Fruit>(), (std::vector<Fruit*>{pear, apple2}));
    Destroy(apple2);
    Frame();
    go->AddComponent<Stone>();
    EXPECT_EQ(go->GetComponent<Apple>(), nullptr);
    EXPECT_EQ(go->GetComponents<Stone>().size(), 2u);
}

TEST_F(LookupTest, SceneLookupsPassOverInactiveAndQueuedObjectsInHierarchyOrder) {
    GameObject* off = GameObject::Create("off");
    GameObject* offChild = GameObject::Create("offChild", off->transform());
    auto* a1 = offChild->AddComponent<Apple>();
    off->SetActive(false);
    GameObject* root = GameObject::Create("root");
    GameObject* doomed = GameObject::Create("doomed", root->transform());
    doomed->AddComponent<Apple>();
    GameObject* kept = GameObject::Create("kept", root->transform());
    GameObject* hidden = GameObject::Create("hidden", kept->transform());
    auto* a2 = hidden->AddComponent<Apple>();
    hidden->SetActive(false);
    auto* a3 = kept->AddComponent<Apple>();
    auto* a4 = GameObject::Create("last")->AddComponent<Apple>();
    Destroy(doomed);

    EXPECT_EQ(FindObjectOfType<Apple>(), a3);
    EXPECT_EQ(FindObjectOfType<Apple>(true), a1);
    EXPECT_EQ(FindObjectsOfType<Apple>(), (std::vector<Apple*>{a3, a4}));
    EXPECT_EQ(FindObjectsOfType<Apple>(true), (std::vector<Apple*>{a1, a3, a2, a4}));
    EXPECT_EQ(FindObjectOfType<Pear>(true), nullptr);
    // Below an inactive ancestor nothing is active, whatever the object's own flag.
    EXPECT_EQ(offChild->GetComponentInChildren<Apple>(), nullptr);
    EXPECT_TRUE(offChild->GetComponentsInChildren<Apple>().empty());
    EXPECT_EQ(offChild->GetComponentInChildren<Apple>(true), a1);
    EXPECT_EQ(root->GetComponentsInChildren<Fruit>(true).size(), 3u);  // queued ones too

    std::vector<std::string> visited;
    root->Visit(
        [&](GameObject& go) {
            visited.push_back(go.name);
            return go.name != "doomed";
        },
        false);
    EXPECT_EQ(visited, (std::vector<std::string>{"root", "doomed", "kept"}));
}

}  // namespace
