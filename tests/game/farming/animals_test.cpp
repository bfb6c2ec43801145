// Farm animals: the feeding cycle (drops by feeding number, the adult and fair foods, the order of
// reply and end of eating), speed-feeding, the level-up completion, the guest's feeding on a
// neighbour's farm, the dispatch's checks before a feeding, the server keys of the commands, the
// clips an animal plays by its age and state, the staggered wake-up and the animals' name ids.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/render_assets.h"
#include "engine/assets/resources.h"
#include "engine/http/url.h"
#include "engine/render/camera.h"
#include "engine/render/collider.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/render/software_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/bindings.h"
#include "engine/ui/text.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/animal_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/net/www_manager.h"
#include "game/progression/tutoria_hint_ui_behaviour.h"
#include "game/progression/tutorial_manager.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/social/help_ui_behaviour.h"
#include "game/wiring/game_scene.h"
#include "tests/game/core/economy_fixture.h"
#include "tests/game/farming/animal_fixture.h"

namespace farm {
namespace {

using Age = AnimalBehaviour::Age;

// A cow that turns fair after 10 feedings: milk at every adult feeding and cheese at every second;
// the fair food is another item, twice as slow, and drops cream.
constexpr const char* COW = R"({"type": "animals", "sname": "animal_white_cow", "level": 4,
    "cost": {"name": "coins", "count": 150},
    "normal_food": "recipe_cow_feed", "normal_food_amount": 1, "normal_max_feeds": 10,
    "normal_feed_interval": 3600,
    "drop_resource": [{"name": "material_milk", "count": 1, "interval": -1}],
    "give_exp": 2,
    "fair_food": "recipe_fair_feed", "fair_food_amount": 2, "fair_feed_interval": 7200,
    "fair_drop_resource": [{"name": "material_cream", "count": 1, "interval": -1}],
    "fair_give_exp": 5, "token_exchange": 3})";

constexpr double NOW = 1714564800;
constexpr float EAT_SECONDS = 2.0f;

class AnimalsTest : public test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        time = AddDormant<TimeManager>("time");
        time->SyncTime(test::Json(R"({"start_ms": 1714564800000})"));
        tutorial = engine::GameObject::Create("tutorial")->AddComponent<TutorialManager>();
        hint = AddDormant<TutoriaHintUIBehaviour>("note_tutorial_hint");
        ui->tutorialHintUI = hint;
        hud->energyTextTMPro = engine::GameObject::Create("energy")->AddComponent<engine::Text>();
        main->tables().animals_drop_time.Add("animal_cow", EAT_SECONDS);
        // The server client asks the game which farm is shown, as the start-up wires it.
        WWWManager::core.visiting = [this] { return main->visitingSomebody(); };
        WWWManager::core.visitingUid = [this] { return main->visiting_uid; };
        cow = AnimalBehaviour::Info(test::Json(COW));
        profile->SetLevel(5);
    }

    // A cow on the map as the farm loader makes it: catalogue record, then saved record.
    AnimalBehaviour* Cow(std::uint64_t mapId, int feedings, double ts, int plvl,
                         const std::string& key = "") {
        auto* animal = test::AnimalNode("animal_cow_white", "Animal")->AddComponent<AnimalBehaviour>();
        animal->SetInfo(cow);
        records::MapObjectData tile;
        tile.map_id = mapId;
        tile.name_id = "animal_cow_white";
        www->map_id_server_id[mapId] = key.empty() ? "animal_white_cow_" + std::to_string(mapId) : key;
        animal->SetData(records::AnimalData(tile, feedings, ts, plvl));
        return animal;
    }

    static engine::GameObject* Collider(AnimalBehaviour* animal) {
        return animal->transform()->GetChild(0)->gameObject();
    }

    // The value of a query field of the last request sent; none when absent.
    std::optional<std::string> Sent(const std::string& name) const {
        if (http.Requests().empty()) return std::nullopt;
        const std::string& url = http.Requests().back().url;
        const std::string key = "&" + name + "=";
        const std::size_t at = url.find(key);
        if (at == std::string::npos) return std::nullopt;
        const std::size_t start = at + key.size();
        const std::size_t end = url.find('&', start);
        return engine::UrlDecode(url.substr(start, end == std::string::npos ? end : end - start));
    }

    // Lets the replies arrive and the eating end.
    void Settle() {
        for (int i = 0; i < 10; ++i) Frame();
        Frame(static_cast<int>(EAT_SECONDS / DT) + 5);
    }

    // Carries the item onto the animal as the radial menu's drop does, then lets go.
    void Drop(const std::string& item, AnimalBehaviour* animal) {
        hud->SetSelectedNameId(item);
        hud->SetClickSelected(Collider(animal));
        hud->SetSelectedNameId(std::nullopt);
    }

    double Now() const { return time->currentTime(); }

    TimeManager* time = nullptr;
    TutorialManager* tutorial = nullptr;
    TutoriaHintUIBehaviour* hint = nullptr;
    AnimalBehaviour::Info cow;
};

TEST_F(AnimalsTest, TheCatalogueRecordReadsBothFoodsAndNamesTheAnimalsOfAProduct) {
    EXPECT_EQ(cow.name_id, "animal_cow_white");
    EXPECT_EQ(cow.food_adult.item(), (MainManager::Item("recipe_cow_feed", 1)));
    EXPECT_EQ(cow.food_adult.feeds, 10);
    EXPECT_EQ(cow.food_adult.time, 3600);
    EXPECT_EQ(cow.food_adult.xp, 2);
    ASSERT_EQ(cow.food_adult.drop_resources.size(), 1u);
    EXPECT_EQ(cow.food_adult.drop_resources[0].interval, -1);
    EXPECT_FALSE(cow.food_adult.drop_resources[0].isChance);
    EXPECT_EQ(cow.food_fair.item(), (MainManager::Item("recipe_fair_feed", 2)));
    EXPECT_EQ(cow.food_fair.feeds, 0);
    EXPECT_EQ(cow.food_fair.xp, 5);
    EXPECT_EQ(cow.exchange_count, 3);
    // Only the adult food's goods name the animal, and once however often the record is read.
    const AnimalBehaviour::Info again(test::Json(COW));
    EXPECT_EQ(AnimalBehaviour::Info::animalProductsDictionary["material_milk"],
              (std::vector<std::string>{"animal_cow_white"}));
    EXPECT_FALSE(AnimalBehaviour::Info::animalProductsDictionary.contains("material_cream"));
}

TEST_F(AnimalsTest, EachFeedingUsesTheFoodOfItsNumberAndTheTenthTurnsTheCowFairForGood) {
    const struct {
        int feedings;           // before the feeding
        double interval;        // the wait it starts
        const char* dropped;    // the good it gives
        int xp;                 // its experience
        Age ageAfter;           // once eaten
        const char* foodAfter;  // the food then shown
    } cases[] = {
        {0, 3600, "material_milk", 2, Age::Adult, "recipe_cow_feed"},
        {8, 3600, "material_milk", 2, Age::Adult, "recipe_cow_feed"},
        {9, 7200, "material_cream", 5, Age::Fair, "recipe_fair_feed"},
        {10, 7200, "material_cream", 5, Age::Fair, "recipe_fair_feed"},
        {25, 7200, "material_cream", 5, Age::Fair, "recipe_fair_feed"},
    };
    std::uint64_t id = 10001;
    for (const auto& c : cases) {
        AnimalBehaviour* animal = Cow(id++, c.feedings, 0, 5);
        BaseAnimalBehaviour* feeding = animal->baseAnimalBehaviour.Get();
        // Loaded at or past the adult feeds, the cow is fair at once and eats the fair food.
        EXPECT_EQ(animal->isFair(), c.feedings >= 10) << c.feedings;
        const int before = storages->ItemCount(c.dropped);
        const int xp = profile->xp();
        ASSERT_TRUE(feeding->canFeed()) << c.feedings;
        feeding->Feed();
        EXPECT_DOUBLE_EQ(feeding->ts, Now() + c.interval) << c.feedings;
        EXPECT_TRUE(feeding->isEating());
        EXPECT_FALSE(feeding->canFeed());
        EXPECT_EQ(Sent("is_drop"), "1") << c.feedings;
        Settle();
        EXPECT_FALSE(feeding->isEating());
        EXPECT_EQ(feeding->feedings, c.feedings + 1);
        EXPECT_EQ(storages->ItemCount(c.dropped), before + 1) << c.feedings;
        // The reply came before the end of eating, so its profile carries the experience.
        EXPECT_EQ(profile->xp(), xp) << c.feedings;
        EXPECT_EQ(animal->age(), c.ageAfter) << c.feedings;
        EXPECT_EQ(feeding->food().name_id, c.foodAfter) << c.feedings;
    }
}

TEST_F(AnimalsTest, TheDropNumberIsTheFeedingNumberAndADropFreeFeedingSaysSo) {
    // Cheese at every second feeding only.
    cow.food_adult.drop_resources = {MainManager::Resource("material_cheese", 1, 2, false)};
    const struct {
        int feedings;
        bool drops;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    std::uint64_t id = 10001;
    for (const auto& c : cases) {
        BaseAnimalBehaviour* feeding = Cow(id++, c.feedings, 0, 5)->baseAnimalBehaviour.Get();
        EXPECT_EQ(feeding->drops().size(), c.drops ? 1u : 0u) << c.feedings;
        feeding->Feed();
        EXPECT_EQ(Sent("is_drop"), c.drops ? std::optional<std::string>("1") : std::nullopt) << c.feedings;
        Settle();
    }
    EXPECT_EQ(storages->ItemCount("material_cheese"), 2);
}

TEST_F(AnimalsTest, AnEatingThatEndsBeforeTheReplyAddsTheExperienceAndTheReplyRefreshesTheCounter) {
    http.ClearRules();
    http.AddRule(engine::ScriptedHttpRule::Reply("over_http.php", R"({"status": true})").DelayFrames(400));
    BaseAnimalBehaviour* feeding = Cow(10001, 0, 0, 5)->baseAnimalBehaviour.Get();
    const int xp = profile->xp();
    feeding->Feed();
    EXPECT_TRUE(feeding->isWaitResponse);
    Frame(static_cast<int>(EAT_SECONDS / DT) + 5);
    EXPECT_FALSE(feeding->isEating());
    EXPECT_EQ(profile->xp(), xp + 2);
    EXPECT_EQ(storages->ItemCount("material_milk"), 1);
    EXPECT_TRUE(feeding->isWaitResponse);
    hud->calls.clear();
    Frame(420);
    EXPECT_FALSE(feeding->isWaitResponse);
    EXPECT_NE(std::find(hud->calls.begin(), hud->calls.end(), "OnValuesChanged xp"), hud->calls.end());
}

TEST_F(AnimalsTest, ASpeedFeedingIsAFullFeedingWithoutFoodAndTheCowWaitsTheWholeIntervalAgain) {
    storages->AddItem("material_speedfeed", 1);
    AnimalBehaviour* animal = Cow(10001, 3, NOW + 1000, 2);
    BaseAnimalBehaviour* feeding = animal->baseAnimalBehaviour.Get();
    EXPECT_FALSE(feeding->canFeed());
    ASSERT_TRUE(feeding->canSpeedUp());
    Drop("material_speedfeed", animal);
    EXPECT_EQ(storages->ItemCount("material_speedfeed"), 0);
    EXPECT_EQ(Sent("speedfeed"), "1");
    EXPECT_EQ(Commands().back(), "Animals/work/animal_white_cow_10001");
    EXPECT_FALSE(feeding->canSpeedUp()) << "not again while eating and waiting for the reply";
    Settle();
    EXPECT_EQ(feeding->feedings, 4);
    EXPECT_EQ(storages->ItemCount("material_milk"), 1);
    EXPECT_EQ(feeding->plvl, 2) << "a speed-feeding keeps the level its waiting began at";
    EXPECT_DOUBLE_EQ(feeding->leftTime, feeding->ts - Now());
    EXPECT_NEAR(feeding->leftTime, 3600, 5);
}

TEST_F(AnimalsTest, ALevelUpMakesAWaitingCowFeedableAndItsNextFeedingCarriesTheFlag) {
    BaseAnimalBehaviour* before = Cow(10001, 0, NOW + 1000, 4)->baseAnimalBehaviour.Get();
    BaseAnimalBehaviour* same = Cow(10002, 0, NOW + 1000, 5)->baseAnimalBehaviour.Get();
    BaseAnimalBehaviour* hungry = Cow(10003, 0, 0, 4)->baseAnimalBehaviour.Get();
    EXPECT_TRUE(before->TrySpeedUpByLvlUp());
    EXPECT_TRUE(before->canFeed());
    EXPECT_FALSE(same->TrySpeedUpByLvlUp()) << "waiting began at the current level";
    EXPECT_FALSE(hungry->TrySpeedUpByLvlUp()) << "nothing to finish";
    EXPECT_TRUE(http.Requests().empty()) << "the level-up sends nothing";
    before->Feed();
    EXPECT_EQ(Sent("collect_by_level"), "1");
    EXPECT_EQ(before->plvl, 5);
    same->ts = 0;
    same->Feed();
    EXPECT_EQ(Sent("collect_by_level"), std::nullopt);
    // A cow bought in the shop has no record: level 0, so its first feeding carries the flag.
    BaseAnimalBehaviour* bought = Cow(10004, 0, 0, 0)->baseAnimalBehaviour.Get();
    bought->Feed();
    EXPECT_EQ(Sent("collect_by_level"), "1");
}

TEST_F(AnimalsTest, OnOwnFarmTheDropCheckstheFoodAndTheRoomBeforeAnyChange) {
    AnimalBehaviour* animal = Cow(10001, 0, 0, 5);
    BaseAnimalBehaviour* feeding = animal->baseAnimalBehaviour.Get();
    // No food: nothing changes and nothing is sent.
    Drop("recipe_cow_feed", animal);
    EXPECT_FALSE(feeding->isEating());
    EXPECT_TRUE(http.Requests().empty());
    // The wrong item: nothing.
    storages->AddItem("recipe_cow_feed", 2);
    Drop("recipe_fair_feed", animal);
    EXPECT_FALSE(feeding->isEating());
    // The barn is full: the food stays.
    storages->storages[StoragesManager::BARN].capacity =
        static_cast<int>(storages->storages[StoragesManager::BARN].count());
    Drop("recipe_cow_feed", animal);
    EXPECT_FALSE(feeding->isEating());
    EXPECT_EQ(storages->ItemCount("recipe_cow_feed"), 2);
    EXPECT_EQ(message->storageEntity(), &storages->storages[StoragesManager::BARN]);
    // Room again: one feed taken, one request.
    storages->storages[StoragesManager::BARN].capacity = 1000;
    Drop("recipe_cow_feed", animal);
    EXPECT_TRUE(feeding->isEating());
    EXPECT_EQ(storages->ItemCount("recipe_cow_feed"), 1);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"Animals/work/animal_white_cow_10001"}));
    // A second drop while it eats does nothing.
    Drop("recipe_cow_feed", animal);
    EXPECT_EQ(storages->ItemCount("recipe_cow_feed"), 1);
}

TEST_F(AnimalsTest, AGuestFeedsEachAnimalOnceWithoutFoodAndGetsOnlyTheNeighbourExperience) {
    main->visiting = MainManager::Visiting::Friend;
    main->visiting_uid = "5550001111";
    main->settings.neighbour.drop_xp = 7;
    hud->SetEnergy(5);
    AnimalBehaviour* animal = Cow(10001, 2, NOW + 5000, 5);
    BaseAnimalBehaviour* feeding = animal->baseAnimalBehaviour.Get();
    EXPECT_DOUBLE_EQ(feeding->ts, 1) << "every animal of a visited farm can be fed at once";
    const int xp = profile->xp();
    // The reply comes after the eating, so the client adds the guest's experience itself.
    http.ClearRules();
    http.AddRule(engine::ScriptedHttpRule::Reply("over_http.php", R"({"status": true})").DelayFrames(400));
    Drop("recipe_cow_feed", animal);
    ASSERT_TRUE(feeding->isEating()) << "no food is needed on a visited farm";
    EXPECT_EQ(hud->energy(), 4);
    EXPECT_EQ(Commands().back(), "Guest/save_friend_help");
    EXPECT_EQ(Sent("object_ids"), "animal_white_cow_10001");
    EXPECT_EQ(Sent("friend_id"), "5550001111");
    EXPECT_EQ(feeding->ts, std::numeric_limits<double>::max());
    Settle();
    EXPECT_EQ(storages->ItemCount("material_milk"), 0) << "no goods for the guest";
    EXPECT_EQ(profile->xp(), xp + 7);
    // Once per visit.
    Drop("recipe_cow_feed", animal);
    EXPECT_EQ(hud->energy(), 4);
    EXPECT_EQ(http.Requests().size(), 1u);
    // On another player's farm nothing is fed and no energy is spent.
    main->visiting = MainManager::Visiting::Player;
    AnimalBehaviour* other = Cow(10002, 0, 0, 5);
    Drop("recipe_cow_feed", other);
    EXPECT_FALSE(other->baseAnimalBehaviour->isEating());
    EXPECT_EQ(hud->energy(), 4);
}

TEST_F(AnimalsTest, KeysOutsideTheSafeSetAndHelpRecordsForOthersObjectsSendNothingAndEndTheWait) {
    storages->AddItem("recipe_cow_feed", 5);
    BaseAnimalBehaviour* bad = Cow(10001, 0, 0, 5, "cow/../remove")->baseAnimalBehaviour.Get();
    bad->Feed();
    EXPECT_TRUE(http.Requests().empty());
    EXPECT_FALSE(bad->isWaitResponse) << "the refused request still ends the wait";
    BaseAnimalBehaviour* good = Cow(10002, 0, NOW + 100, 5)->baseAnimalBehaviour.Get();
    HelpUIBehaviour::Data foreign{"animal_white_cow_999", "k1", 10002, {"4440001111"}};
    good->SpeedUp(&foreign);
    EXPECT_TRUE(http.Requests().empty());
    EXPECT_FALSE(good->isWaitResponse);
    Settle();
    // A record of the player's own cow is used with its key.
    good->ts = NOW + 100;
    HelpUIBehaviour::Data own{"animal_white_cow_10002", "k2", 10002, {"4440001111"}};
    good->SpeedUp(&own);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"Animals/work/animal_white_cow_10002"}));
    EXPECT_EQ(Sent("use_friend_help"), "1");
    EXPECT_EQ(Sent("friend_id"), "4440001111");
    EXPECT_EQ(Sent("object_id"), "k2");
}

TEST_F(AnimalsTest, AnAnimalRemovedWhileEatingGrantsNothingMore) {
    AnimalBehaviour* animal = Cow(10001, 0, 0, 5);
    animal->baseAnimalBehaviour->Feed();
    hud->calls.clear();
    engine::Destroy(animal->transform()->parent()->gameObject());
    Settle();
    EXPECT_EQ(storages->ItemCount("material_milk"), 0);
    EXPECT_NE(std::find(hud->calls.begin(), hud->calls.end(), "OnValuesChanged xp"), hud->calls.end());
}

TEST_F(AnimalsTest, TurningFairShowsTheHintOnceAfterADelayWhileTheTutorialWaits) {
    AnimalBehaviour* first = Cow(10001, 9, 0, 5);
    AnimalBehaviour* second = Cow(10002, 9, 0, 5);
    first->baseAnimalBehaviour->Feed();
    second->baseAnimalBehaviour->Feed();
    Frame(static_cast<int>(EAT_SECONDS / DT) + 5);
    EXPECT_TRUE(first->isFair());
    EXPECT_TRUE(second->isFair());
    EXPECT_EQ(tutorial->pauseLock, 1) << "scheduled once per run";
    EXPECT_EQ(hint->shown, 0);
    Frame(static_cast<int>(AnimalBehaviour::FAIR_HINT_DELAY / DT) + 5);
    EXPECT_EQ(hint->shown, 1);
    EXPECT_EQ(tutorial->pauseLock, 0);
    // A player who has seen it gets none.
    AnimalBehaviour::isFairOnShow = false;
    main->myUserInfo.fair_shown = true;
    Cow(10003, 10, 0, 5);
    Frame(static_cast<int>(AnimalBehaviour::FAIR_HINT_DELAY / DT) + 5);
    EXPECT_EQ(hint->shown, 1);
}

TEST_F(AnimalsTest, TheFoodBubbleShowsWhileTheAnimalCanBeFedAndTakesTaps) {
    AnimalBehaviour* animal = Cow(10001, 0, NOW + 30, 5);
    engine::GameObject* bubble =
        animal->baseAnimalBehaviour->foodSpriteRenderer->transform()->parent()->gameObject();
    Frame();
    EXPECT_FALSE(bubble->activeSelf());
    animal->baseAnimalBehaviour->ts = 0;
    Frame();
    EXPECT_TRUE(bubble->activeSelf());
    animal->GetComponent<BaseMapObjectBehaviour>()->SetInteractable(false);
    Frame();
    EXPECT_FALSE(bubble->activeSelf());
}

// Cows of the game's own template and art: the clips of their age play on their sprite's animator.
class AnimalClipsTest : public AnimalsTest {
protected:
    void SetUp() override {
        AnimalsTest::SetUp();
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        engine::InstallEngineBindings();
        RegisterMapKindTemplateTypes();
        map->player_objects = engine::GameObject::Create("player_objects")->transform();
        store->animals_info.Add(cow.name_id, cow);
        // Without a drop time of its kind a cow drops when its eating clip ends.
        main->tables().animals_drop_time.Clear();
    }

    // A cow made as the farm loader makes it, with that many feedings and feedable now.
    AnimalBehaviour* TemplateCow(std::uint64_t mapId, int feedings) {
        MapObjectBehaviour* placement =
            MapObjectBehaviour::Instantiate("animal_cow_white", map->player_objects.Get());
        if (placement == nullptr) return nullptr;
        auto* animal = placement->GetComponent<AnimalBehaviour>();
        if (animal == nullptr) return nullptr;
        records::MapObjectData tile;
        tile.map_id = mapId;
        tile.name_id = "animal_cow_white";
        www->map_id_server_id[mapId] = "animal_white_cow_" + std::to_string(mapId);
        animal->SetData(records::AnimalData(tile, feedings, 0, 5));
        return animal;
    }
    static const engine::Sprite* Shown(AnimalBehaviour* animal) {
        return animal->baseAnimalBehaviour->baseMapObject()->spriteRenderer->sprite().get();
    }
};

TEST_F(AnimalClipsTest, ACowEatsWithItsAgesEatingClipUntilItsDropAndTurnsFairToTheFairClips) {
    AnimalBehaviour* animal = TemplateCow(10001, 9);
    ASSERT_NE(animal, nullptr);
    BaseAnimalBehaviour* feeding = animal->baseAnimalBehaviour.Get();
    BaseMapObjectBehaviour* visual = feeding->baseMapObject();
    engine::Animator* animator = visual->animator.Get();
    ASSERT_NE(animator, nullptr);

    const auto clip = [](const char* age, const char* name) {
        return MainManager::LoadAnimation(std::string("animal_cow_white_") + age, name);
    };
    const auto playing = [&] {
        const auto info = animator->GetCurrentAnimatorClipInfo(0);
        return info.empty() ? nullptr : info.front().clip;
    };
    // The frame shown is one of the clip's frames, named by age and clip.
    const auto shows = [&](const std::string& prefix) {
        const engine::Sprite* sprite = Shown(animal);
        for (int n = 1; n <= 2; ++n)
            if (sprite && sprite == engine::Resources::Load<engine::Sprite>(
                                        "Images/Animals/animal_cow_white_" + prefix + std::to_string(n))
                                        .get())
                return true;
        return false;
    };
    for (const char* age : {"adult", "fair"})
        for (const char* name : {"idle", "eat"}) ASSERT_NE(clip(age, name), nullptr) << age << " " << name;
    const float eatSeconds = clip("adult", "eat")->length();
    ASSERT_GT(eatSeconds, 0.5f);

    Frame(static_cast<int>(3.5f / DT));  // the staggered wake-up has passed
    EXPECT_EQ(playing(), clip("adult", "idle"));
    EXPECT_TRUE(shows("adult_idle_"));

    // The feeding plays the adult eating clip for as long as the cow eats.
    feeding->Feed();
    Frame(2);
    EXPECT_EQ(playing(), clip("adult", "eat"));
    EXPECT_TRUE(shows("adult_eat_"));
    Frame(static_cast<int>(eatSeconds / DT) - 8);
    ASSERT_TRUE(feeding->isEating());
    EXPECT_EQ(playing(), clip("adult", "eat")) << "still eating just before the drop";

    // The drop of the tenth feeding turns it fair: its fair clips play from then on.
    Frame(12);
    ASSERT_FALSE(feeding->isEating());
    ASSERT_TRUE(animal->isFair());
    Frame(2);
    EXPECT_EQ(playing(), clip("fair", "idle"));
    EXPECT_TRUE(shows("fair_idle_"));
    feeding->ts = 0;
    feeding->Feed();
    Frame(2);
    EXPECT_EQ(playing(), clip("fair", "eat"));
    EXPECT_TRUE(shows("fair_eat_"));
    Frame(static_cast<int>(eatSeconds / DT) + 4);
    EXPECT_EQ(playing(), clip("fair", "idle"));
}

// A plain cow, an eating one and a fair one side by side show three different pictures; with
// FARM_ANIMALS_SHOT naming a file the software renderer draws them there
// (docs/screenshots/animals.png).
TEST_F(AnimalClipsTest, APlainAnEatingAndAFairCowShowApart) {
    AnimalBehaviour* plain = TemplateCow(10001, 0);
    AnimalBehaviour* eating = TemplateCow(10002, 0);
    AnimalBehaviour* fair = TemplateCow(10003, 12);
    ASSERT_TRUE(plain && eating && fair);
    Frame(static_cast<int>(3.5f / DT));  // the staggered wake-up has passed
    eating->baseAnimalBehaviour->Feed();
    Frame(5);
    ASSERT_TRUE(eating->baseAnimalBehaviour->isEating());
    const std::set<const engine::Sprite*> pictures = {Shown(plain), Shown(eating), Shown(fair)};
    EXPECT_EQ(pictures.size(), 3u);
    EXPECT_FALSE(pictures.count(nullptr));

    if (const char* shot = std::getenv("FARM_ANIMALS_SHOT")) {
        engine::Screen::Set(960, 360, 0);
        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->tag = std::string(engine::Camera::MAIN_CAMERA_TAG);
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(2.6f);
        camera->SetBackgroundColor({0.49f, 0.73f, 0.31f, 1});
        cameraObject->transform()->SetPosition({0, 1.2f, -10});
        // Fed a moment ago, so that no food bubble covers the picture.
        plain->baseAnimalBehaviour->ts = fair->baseAnimalBehaviour->ts = Now() + 600;
        float x = -4.6f;
        for (AnimalBehaviour* animal : {plain, eating, fair}) {
            animal->transform()->parent()->SetPosition({x, 0, 0});
            x += 4.6f;
        }
        auto renderer = std::make_shared<engine::SoftwareRenderer>();
        engine::RenderSystem::SetBackend(renderer);
        Frame();
        EXPECT_TRUE(engine::SaveScreenshot(*renderer, shot));
        engine::RenderSystem::SetBackend(nullptr);
    }
}

TEST(AnimalStartTest, AnimalsMadeInARowWakeUpStaggeredWithinThreeSeconds) {
    AnimalBehaviour::lastDelay = 0;
    EXPECT_FLOAT_EQ(AnimalBehaviour::NextStartDelay(1.5f), 1.5f);
    EXPECT_FLOAT_EQ(AnimalBehaviour::NextStartDelay(1.8f), 0.3f);
    EXPECT_FLOAT_EQ(AnimalBehaviour::NextStartDelay(0.4f), 0.7f);
    AnimalBehaviour::lastDelay = 99.5f;
    EXPECT_FLOAT_EQ(AnimalBehaviour::NextStartDelay(1.0f), 0.1f);
    AnimalBehaviour::lastDelay = 0;
}

TEST(AnimalNamesTest, NameIdsOfKindsColoursAndAges) {
    using A = AnimalBehaviour;
    EXPECT_EQ(A::GetAge("animal_cow_white"), Age::None);
    EXPECT_EQ(A::GetAge("animal_cow_white_adult"), Age::Adult);
    EXPECT_EQ(A::GetAge("animal_cow_white_FAIR"), Age::Fair);
    EXPECT_EQ(A::GetAge("animal_cow_white_old"), Age::None);
    EXPECT_EQ(A::TryShortNameId("rareanimal_horse"), "rareanimal_horse");
    EXPECT_EQ(A::TryShortNameId("animal_cow_white"), "animal_cow");
    EXPECT_EQ(A::NameId("animal_cow_white_fair"), "animal_cow_white");
    EXPECT_EQ(A::FullNameId("animal_cow_white", Age::Fair), "animal_cow_white_fair");
    EXPECT_EQ(A::FullNameId("animal_cow_white", Age::None), "animal_cow_white");
    EXPECT_EQ(A::GetAnimalsNameIds("pig"),
              (std::vector<std::string>{"animal_pig_white", "animal_pig_brown", "animal_pig_black"}));
    ASSERT_EQ(A::allAnimalsNameIds().size(), 15u);
    EXPECT_EQ(A::allAnimalsNameIds()[3], "animal_cow_white");
}

}  // namespace
}  // namespace farm
