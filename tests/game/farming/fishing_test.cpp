// Fishing spots: the speed-up price and the boats' stagger, the catch's timeline (reply, wait,
// pickups, cooling, speed-up with its ruby request id), the catch's experience counted once
// whether or not the reply's profile snapshot was applied, the catch ended by a map load, and the
// taps on a locked and on a cooling spot with the unlock dialog's two roads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/http/url.h"
#include "engine/render/collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "game/core/main_manager.h"
#include "game/core/moving_object_behaviour.h"
#include "game/core/time_manager.h"
#include "game/farming/fishing_spot_behaviour.h"
#include "game/farming/fishing_ui_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/net/www_manager.h"
#include "game/records/records.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "tests/game/core/economy_fixture.h"

namespace farm {
namespace {

constexpr std::uint64_t SMALL = 16;
constexpr double START = 1714564800;

class FishingTest : public test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        // The shared dispatcher hands every reply's profile to the wallet, as the start-up wires it.
        WWWManager::core.updateProfile = [](const engine::JsonNode& reply) {
            if (ProfileManager* wallet = ProfileManager::Singleton()) wallet->UpdateData(reply);
        };
        time = AddDormant<TimeManager>("time");
        time->SyncTime(test::Json(R"({"start_ms": 1714564800000})"));
        www->map_id_server_id[SMALL] = "slot_2";
        spot = Spot(SMALL, "outmap_fishing_spot_small");
        spot->info.lure = records::Item("material_lure_small", 1);
        spot->info.unlock.lvl = 14;
        spot->info.unlock.items = {records::Item("material_bolt", 2)};
        profile->SetLevel(14);
    }

    // A spot as the game scene makes it: the tapped node with its picture, collider and visual
    // component, the spot's component and its parts.
    FishingSpotBehaviour* Spot(std::uint64_t mapId, const std::string& nameId) {
        auto* root = engine::GameObject::Create(nameId);
        auto* node = engine::GameObject::Create("Object", root->transform());
        node->tag = "Outmap";
        auto* sprite = node->AddComponent<engine::SpriteRenderer>();
        node->AddComponent<engine::PolygonCollider2D>();
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        base->map_id = mapId;
        base->name_id = nameId;
        auto* component = node->AddComponent<FishingSpotBehaviour>();
        component->baseMapObjectBehaviour = base;
        component->info.name_id = nameId;
        component->BuildParts(sprite);
        map->fishingSpotBehaviours[mapId] = component;
        return component;
    }

    // The catch's reply: the fish, the experience and the next catch time, with a profile
    // snapshot of the given time that holds the experience after the catch.
    void CatchReply(double snapshotTs, int serverXp, double next, int delayFrames = 10) {
        const std::string body = R"({"status": true, "current_ts": )" + std::to_string(snapshotTs) +
                                 R"(, "Drop": [{"material": "material_fish_small", "count": 1},
                                   {"material": "exp", "count": 3}],
                                   "profile": {"exp": )" +
                                 std::to_string(serverXp) + R"(, "fishing_spot": {"slot_2": )" +
                                 std::to_string(next) + "}}}";
        // Rules answer in the order they were added: the catch's first, every other command after.
        http.ClearRules();
        http.AddRule(
            engine::ScriptedHttpRule::Reply("*Fishing*catch*", body).DelayFrames(delayFrames).Times(1));
        http.AddRule(engine::ScriptedHttpRule::Reply("over_http.php", R"({"status": true})"));
    }

    std::string Field(const engine::HttpRequest& request, const std::string& name) const {
        const std::string key = "&" + name + "=";
        const std::size_t at = request.url.find(key);
        if (at == std::string::npos) return "";
        const std::size_t start = at + key.size();
        const std::size_t end = request.url.find('&', start);
        return engine::UrlDecode(request.url.substr(start, end == std::string::npos ? end : end - start));
    }

    std::size_t XpPickups() const {
        std::size_t n = 0;
        for (const MovingObjectBehaviour* m : engine::FindObjectsOfType<MovingObjectBehaviour>(true))
            if (m->nameId() == "xp") ++n;
        return n;
    }

    void Seconds(float seconds) { Frame(static_cast<int>(seconds / DT + 0.5f)); }
    double Now() const { return time->currentTime(); }

    TimeManager* time = nullptr;
    FishingSpotBehaviour* spot = nullptr;
};

TEST(FishingRulesTest, TheSpeedUpPriceIsOneRubyPerStartedTwoHours) {
    const struct {
        double left;
        int rubies;
    } cases[] = {{1, 1}, {7199, 1}, {7199.9, 1}, {7200, 2}, {10800, 2}, {14399, 2}, {14400, 3}, {86400, 13}};
    for (const auto& c : cases) EXPECT_EQ(FishingSpotBehaviour::Rubies(c.left), c.rubies) << c.left;
}

TEST(FishingRulesTest, CoolingBoatsStartRockingAtStaggeredDelays) {
    ResetFishingSpotStatics();
    const struct {
        float random;
        float delay;
    } cases[] = {{1.5f, 1.5f}, {2.0f, 0.5f}, {0.3f, 0.8f}, {2.0f, 2.8f}, {1.0f, 0.8f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(FishingSpotBehaviour::NextBoatDelay(c.random), c.delay) << c.random;
    FishingSpotBehaviour::lastDelay = -5;
    EXPECT_FLOAT_EQ(FishingSpotBehaviour::NextBoatDelay(1.0f), 0.1f) << "a delay below 0 becomes 0.1";
    FishingSpotBehaviour::lastDelay = 150;
    EXPECT_FLOAT_EQ(FishingSpotBehaviour::NextBoatDelay(1.0f), 0.1f) << "so does one of 100 or more";
    ResetFishingSpotStatics();
}

TEST_F(FishingTest, ACatchFliesAfterFourSecondsThenTheSpotCoolsUntilTheServersTimeOrARubySpeedUp) {
    map->Unlock(SMALL, true, false);
    spot->SetUnlocked(true, true);
    ASSERT_TRUE(spot->canFishing());
    ASSERT_FALSE(spot->canSpeedUp());
    const double next = START + 9000;
    CatchReply(START + 10, 40, next);
    profile->SetXp(37);

    spot->Place();
    BaseMapObjectBehaviour* base = spot->baseMapObjectBehaviour.Get();
    EXPECT_TRUE(spot->isStartFishing);
    EXPECT_FALSE(base->isInteractable()) << "no taps while fishing";
    EXPECT_TRUE(spot->bob->activeSelf());
    ASSERT_EQ(Commands().back(), "Fishing/catch/");
    EXPECT_EQ(Field(http.Requests().back(), "slot_id"), "2");

    Seconds(3.9f);
    EXPECT_FALSE(spot->isWaitFishingResponse) << "the reply came within the wait";
    EXPECT_EQ(storages->ItemCount("material_fish_small"), 0) << "nothing before the four seconds";
    EXPECT_TRUE(spot->isStartFishing);
    Seconds(0.2f);
    EXPECT_FALSE(spot->isStartFishing);
    EXPECT_EQ(storages->ItemCount("material_fish_small"), 1);
    EXPECT_EQ(profile->xp(), 40) << "the snapshot's experience, not 43";
    EXPECT_EQ(XpPickups(), 1u) << "the experience icon flies all the same";
    EXPECT_TRUE(base->isInteractable());
    EXPECT_DOUBLE_EQ(spot->m_ts, next);
    Frame();
    EXPECT_FALSE(spot->bob->activeSelf());
    EXPECT_TRUE(spot->paperBoat->activeSelf()) << "the boat floats while the spot cools";
    EXPECT_TRUE(spot->canSpeedUp());
    EXPECT_FALSE(spot->canFishing());
    const int price = spot->rubies();
    EXPECT_EQ(price, FishingSpotBehaviour::Rubies(spot->leftTime));
    EXPECT_EQ(price, 2);

    // The pop-up's confirmed tap: the rubies, the request, its id as the last ruby spend.
    auto* popup = engine::GameObject::Create("speed_up")->AddComponent<SpeedUpUIBehaviour>();
    hud->speedUpUI = popup;
    popup->SetFishingSpotBehaviour(spot);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    profile->rubies = 5;
    popup->Buy();
    EXPECT_EQ(profile->rubies, 3);
    ASSERT_EQ(Commands().back(), "Fishing/speedup/");
    EXPECT_EQ(Field(http.Requests().back(), "slot_id"), "2");
    EXPECT_DOUBLE_EQ(profile->lastRubyRequestId, ProfileManager::SentRequestId(www->lastRequestId));
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    Frame();
    EXPECT_TRUE(spot->canFishing()) << "ready again at once";
    EXPECT_FALSE(spot->paperBoat->activeSelf());

    // Rubies short: the bank opens on rubies and the spot keeps cooling.
    CatchReply(START + 20, 46, Now() + 100);
    spot->Place();
    Seconds(4.2f);
    ASSERT_TRUE(spot->canSpeedUp());
    profile->rubies = 0;
    const std::size_t sent = http.Requests().size();
    popup->SetFishingSpotBehaviour(spot);
    popup->Buy();
    EXPECT_EQ(bank->shownFor.back(), "ruby");
    EXPECT_EQ(http.Requests().size(), sent);
    EXPECT_TRUE(spot->canSpeedUp());
}

TEST_F(FishingTest, TheCatchsExperienceIsAddedLocallyOnlyWhenTheRepliesSnapshotWasNotApplied) {
    map->Unlock(SMALL, true, false);
    const struct {
        const char* what;
        bool visiting;
        bool newer;  // the reply's snapshot is newer than the last one applied
    } cases[] = {{"own farm, newer snapshot", false, true},
                 {"own farm, older snapshot", false, false},
                 {"visiting, newer snapshot", true, true},
                 {"visiting, older snapshot", true, false}};
    double last = START;
    for (const auto& c : cases) {
        last += 100;
        profile->AdvanceTs(last);
        // 20 before the catch, 3 for the catch: 23 on the server, in the snapshot.
        profile->SetXp(20);
        spot->m_ts = 0;
        spot->leftTime = 0;
        main->visiting = MainManager::Visiting::None;
        CatchReply(c.newer ? last + 10 : last - 10, 23, Now() + 600);
        spot->Place();
        Seconds(1);
        ASSERT_FALSE(spot->isWaitFishingResponse) << c.what;
        EXPECT_EQ(profile->ts(), c.newer ? last + 10 : last) << c.what;
        // Leaving for another farm ends the catch at the load; the reply is in, so it is granted.
        main->visiting = c.visiting ? MainManager::Visiting::Friend : MainManager::Visiting::None;
        if (c.visiting)
            spot->ResetMapObjectState();
        else
            Seconds(3.2f);
        EXPECT_FALSE(spot->isStartFishing) << c.what;
        EXPECT_EQ(profile->xp(), 23) << c.what;
    }
    main->visiting = MainManager::Visiting::None;
}

TEST_F(FishingTest, AMapLoadEndsACatchWithoutItsReplyAndTheLateReplyIsStillGranted) {
    map->Unlock(SMALL, true, false);
    CatchReply(START + 10, 0, Now() + 600, 400);
    spot->Place();
    Seconds(1);
    ASSERT_TRUE(spot->isWaitFishingResponse);
    spot->ResetMapObjectState();
    EXPECT_FALSE(spot->isStartFishing);
    EXPECT_TRUE(spot->baseMapObjectBehaviour->isInteractable()) << "the load frees the spot";
    EXPECT_FALSE(spot->bob->activeSelf());
    EXPECT_EQ(storages->ItemCount("material_fish_small"), 0);
    Frame(400);
    EXPECT_FALSE(spot->isWaitFishingResponse);
    EXPECT_EQ(storages->ItemCount("material_fish_small"), 1) << "the server caught it: it is not lost";
}

TEST_F(FishingTest, ATapOnALockedSpotOpensItsUnlockDialogAndACoolingSpotsTapItsSpeedUp) {
    auto* dialog = AddDormant<UnlockFishingSpotUIBehaviour>("default_unlock_fishing_spot");
    ui->unlockFishingSpotUI = dialog;
    engine::GameObject* tapped = spot->gameObject();

    hud->SetClickDefault(tapped);
    EXPECT_EQ(hud->lastTapAction, "Outmap: fishing spot unlock window");
    EXPECT_TRUE(dialog->isActive);
    EXPECT_EQ(dialog->m_Spot.Get(), spot);

    // With a material missing the unlock offers it for rubies; the purchase brings the dialog back.
    storages->AddItem("material_bolt", 1);
    dialog->Unlock();
    EXPECT_FALSE(dialog->isActive);
    ASSERT_EQ(buyResources->filled.items.size(), 1u);
    EXPECT_EQ(buyResources->filled.items[0], records::Item("material_bolt", 1));
    EXPECT_FALSE(buyResources->filled.isMerged);
    EXPECT_FALSE(map->IsUnlocked(SMALL));
    storages->AddItem("material_bolt", 1);
    buyResources->onBuy();
    EXPECT_TRUE(dialog->isActive) << "back for a second press";

    // Held: the materials are taken and the spot unlocks at once, its leaves disappearing.
    dialog->Unlock();
    EXPECT_EQ(storages->ItemCount("material_bolt"), 0);
    EXPECT_TRUE(map->IsUnlocked(SMALL));
    EXPECT_EQ(Commands().back(), "Fishing/clear/");
    EXPECT_EQ(Field(http.Requests().back(), "slot_id"), "2");
    EXPECT_TRUE(spot->leaves->activeSelf());
    Seconds(1.5f);
    EXPECT_FALSE(spot->leaves->activeSelf());
    EXPECT_TRUE(spot->isUnlocked());

    // An unlocked ready spot does nothing on a tap (its lure is in the item menu); a cooling one
    // opens the speed-up pop-up, and the next tap anywhere closes it.
    auto* popup = engine::GameObject::Create("speed_up")->AddComponent<SpeedUpUIBehaviour>();
    hud->speedUpUI = popup;
    popup->SetFishingSpotBehaviour(nullptr);
    hud->SetClickDefault(tapped);
    EXPECT_EQ(hud->lastTapAction, "Outmap: nothing");
    spot->m_ts = Now() + 50;
    Frame();
    hud->SetClickDefault(tapped);
    EXPECT_EQ(hud->lastTapAction, "Outmap: fishing spot speed-up");
    EXPECT_EQ(popup->fishingSpotBehaviour(), spot);
    Seconds(51);
    EXPECT_EQ(popup->fishingSpotBehaviour(), nullptr) << "the pop-up hides when the time runs out";

    // Below the spot's level the tap only tells the level.
    profile->SetLevel(13);
    hud->SetClickDefault(tapped);
    EXPECT_EQ(hud->lastTapAction, "Outmap: level too low");
}

TEST_F(FishingTest, TheFishingWindowOpensOnThePondEachTimeAndListsASpotsFishMostProbableFirst) {
    FishingSpotBehaviour* pond = Spot(15, "outmap_fishing_spot_beginner");
    pond->info.lure = records::Item("material_lure_beginner", 1);
    const struct {
        const char* name;
        int probability;
    } fishes[] = {{"material_fish_small", 20}, {"material_fish_big", 70}, {"material_crab", 10}};
    for (const auto& f : fishes) {
        FishingSpotBehaviour::Fish fish;
        fish.name_id = f.name;
        fish.probability = f.probability;
        spot->info.fishes.push_back(fish);
    }
    // The window as its template makes it: five tabs, the lure cell, four fish cells.
    engine::GameObject* object = engine::GameObject::Create("default_fishing");
    object->SetActive(false);
    auto* base = object->AddComponent<BaseUIBehaviour>();
    auto* window = object->AddComponent<FishingUIBehaviour>();
    window->baseUI = base;
    const auto cell = [&](const char* name) {
        return engine::GameObject::Create(name, object->transform())
            ->AddComponent<ItemCountElementUIBehaviour>();
    };
    window->lureElement = cell("lure");
    for (const char* name : {"fish0", "fish1", "fish2", "fish3"})
        window->fishElements.emplace_back(cell(name));

    for (int opening = 0; opening < 2; ++opening) {
        base->Show();
        Seconds(1);
        EXPECT_EQ(window->selectedTab(), FishingUIBehaviour::SelectedTab::Beginner) << opening;
        EXPECT_EQ(window->lureElement->item(), records::Item("material_lure_beginner", 1)) << opening;
        window->SetSelectedTab(FishingUIBehaviour::SelectedTab::Small);
        EXPECT_EQ(window->lureElement->item(), records::Item("material_lure_small", 1));
        const char* order[] = {"material_fish_big", "material_fish_small", "material_crab"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(window->fishElements[i]->item()) << i;
            EXPECT_EQ(*window->fishElements[i]->item(), records::Item(order[i], 1)) << i;
        }
        EXPECT_FALSE(window->fishElements[3]->item()) << "a spot with three fishes leaves the rest empty";
        base->Hide();
        Seconds(1);
        EXPECT_EQ(window->selectedTab(), FishingUIBehaviour::SelectedTab::None) << opening;
    }
}

}  // namespace
}  // namespace farm
