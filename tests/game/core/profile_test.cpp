// The wallet: item routing and its events, snapshots and their reconciliation with replies, room
// checks, taking with offers, and grants at a map point with their pickups.

#include <string>
#include <vector>

#include "economy_fixture.h"
#include "game/core/moving_object_behaviour.h"

namespace {

using farm::MainManager;
using farm::MovingObjectBehaviour;
using farm::ProfileManager;
using farm::StoragesManager;
using farm::WWWManager;
using farm::test::Json;

// Wallet tests share a log of the main manager's events and compare it whole, so a missing, extra
// or misplaced event fails them. The helpers count the settings uploads and build server replies
// with a chosen time. Tests that need a starting wallet set isLoading around SetData, because a
// level change then raises no level-up.
class ProfileTest : public farm::test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        main->OnXpChanged.Add([this] { events.push_back("xp " + std::to_string(profile->xp())); });
        main->OnLeveledUp.Add([this](int level) {
            // The coins are read at the moment of the event, which reveals whether the level-up
            // ran before or after the counters of the same reply were applied.
            events.push_back("level " + std::to_string(level) + " coins " + std::to_string(profile->coins));
        });
        main->OnInventoryAdded.Add([this](const std::string& name, int count) {
            events.push_back("added " + name + " " + std::to_string(count));
        });
        main->OnInventoryTaken.Add([this](const std::string& name, int count) {
            events.push_back("taken " + name + " " + std::to_string(count));
        });
    }

    int Uploads() const {
        // Only requests with save_settings=1 in their address count, so other traffic does not
        // disturb the number.
        int n = 0;
        for (const engine::HttpRequest& request : http.Requests())
            if (request.url.find("save_settings=1") != std::string::npos) ++n;
        return n;
    }

    // A reply with a profile snapshot at that time.
    static engine::JsonNode Reply(double ts, const std::string& profileJson, const std::string& extra = "") {
        // The extra text is pasted in right after the profile object, so it must begin with a
        // comma, as in ', "request_id": 1000.2'.
        return Json(R"({"current_ts": )" + std::to_string(ts) + R"(, "profile": )" + profileJson + extra +
                    "}");
    }

    std::vector<std::string> events;
};

TEST_F(ProfileTest, AddsAndTakesAreRoutedByName) {
    profile->AddItem("xp", 50);
    // Adding 0 experience raises no event, so the log below holds a single xp entry.
    profile->AddItem("xp", 0);
    profile->AddItem("coins", 30);
    profile->AddItem("agro_rice", 4);
    profile->TakeItem("agro_rice", 1);
    profile->TakeItem("ruby", 2);
    // Experience reports through its own event and never as an added item; coins, rubies and goods
    // share the added and taken events.
    EXPECT_EQ(events, (std::vector<std::string>{"xp 50", "added coins 30", "added agro_rice 4",
                                                "taken agro_rice 1", "taken ruby 2"}));
    EXPECT_EQ(profile->xp(), 50);
    EXPECT_EQ(profile->coins, 30);
    EXPECT_EQ(profile->rubies, -2) << "a take is never refused";
    EXPECT_EQ(profile->ItemCount("agro_rice"), 3);
    EXPECT_EQ(storages->ItemCount("agro_rice"), 3);
    EXPECT_EQ(profile->ItemCount("xp"), 0) << "queries treat xp as a storage item";
}

TEST_F(ProfileTest, AddingATokenMarksTheTokensSeenOnce) {
    // Even a count of 0 raises the event and marks the tokens as seen.
    profile->AddItem("green_token", 0);
    EXPECT_EQ(events, (std::vector<std::string>{"added green_token 0"}));
    EXPECT_TRUE(main->myUserInfo.has_tokens);
    profile->AddItem("gold_token", 3);
    Frame();
    // The upload is counted after both adds and a frame: the gold tokens found the mark already
    // set and caused neither a second save nor a second HUD call.
    EXPECT_EQ(Uploads(), 1);
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"UpdateTopPanelsVisibility"}));
}

TEST_F(ProfileTest, InitializeRefreshesTheHudAndMarksHeldTokens) {
    profile->Initialize();
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"UpdateValues"}));
    EXPECT_FALSE(main->myUserInfo.has_tokens);
    // Writing the field directly raises no event, so only the following Initialize can notice the
    // held token.
    profile->tokensBlue = 1;
    profile->Initialize();
    EXPECT_TRUE(main->myUserInfo.has_tokens);
    Frame();
    EXPECT_EQ(Uploads(), 1);
}

TEST_F(ProfileTest, QueriesCompareWithCountersAndStorages) {
    profile->coins = 100;
    profile->AddItem("agro_wheat", 3);
    profile->AddItem("agro_wheat_gold", 2);
    // Holding exactly the asked amount is enough: 100 of 100 passes, 101 does not.
    EXPECT_TRUE(profile->HasItem("coins", 100));
    EXPECT_FALSE(profile->HasItem("coins", 101));
    // An empty list is satisfied by any wallet, while one short entry fails the whole list: here 4
    // wheat against 3 held.
    EXPECT_TRUE(profile->HasItems({}));
    EXPECT_FALSE(profile->HasItems({{"coins", 1}, {"agro_wheat", 4}}));
    // The prefix matches both kinds of wheat, and their counts add up: 3 + 2 = 5.
    EXPECT_TRUE(profile->HasStartWith("agro_wheat", 5));
    EXPECT_FALSE(profile->HasStartWith("coin", 1)) << "counters go by exact name";
    // The result lists only the shortfall: 150 - 100 = 50 coins and 1 - 0 = 1 ruby. The 2 wheat
    // are covered by the 3 held, so they are left out.
    EXPECT_EQ(profile->NeedItems({{"coins", 150}, {"agro_wheat", 2}, {"ruby", 1}}),
              (Items{{"coins", 50}, {"ruby", 1}}));
}

TEST_F(ProfileTest, ASnapshotIsReadFromItsKeys) {
    // Coins come as a string and have to be read as a number all the same. flag_blue is absent on
    // purpose, and the bonus list has an entry named "-" that must not become a reward.
    const engine::JsonNode profileNode = Json(R"({
        "exp": 12, "level": 3, "exp_max": 40, "coins": "500", "ruby": 25, "rank_points": 7,
        "tokens": {"white_token": 1, "green_token": 2, "yellow_token": 3, "blue_token": 4, "gold_token": 5},
        "parcel_points": 6, "balloon_gem": 8,
        "toss_event": {"stones": {"small": 9, "big": 10}}, "cv_event": {"points": 11},
        "flags": {"flag_yellow": 12, "flag_violet": 13},
        "level_bonus": {"3": {"4": [{"name": "coins", "count": 100}, {"name": "-", "count": 1}]}}})");
    // Going to level 3 would otherwise log a level-up event.
    main->isLoading = true;
    profile->SetData(ProfileManager::Data(profileNode, {}));
    EXPECT_EQ(profile->xp(), 12);
    EXPECT_EQ(profile->level(), 3);
    // The experience still needed is exp_max minus exp: 40 - 12 = 28.
    EXPECT_EQ(profile->xpLeft(), 28);
    // All the expected values differ, so two counters read from each other's keys would show up.
    // The last one is 0 because the snapshot has no blue flag.
    EXPECT_EQ(
        (std::vector<int>{profile->coins, profile->rubies, profile->trophies, profile->tokensWhite,
                          profile->tokensGreen, profile->tokensYellow, profile->tokensBlue,
                          profile->tokensGold, profile->envelopes, profile->ballonGem, profile->stonesSmall,
                          profile->stonesBig, profile->salesmanCurrency, profile->helicopterYellowFlag,
                          profile->helicopterPinkFlag, profile->helicopterBlueFlag}),
        (std::vector<int>{500, 25, 7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 0}));
    // The rewards are stored under the outer key, the level 3; the inner key "4" is not needed to
    // look them up.
    EXPECT_EQ(profile->rewards.at(3), (Items{{"coins", 100}}));
    EXPECT_EQ(events, (std::vector<std::string>{"xp 12"}))
        << "no level-up while loading, no inventory events";
}

TEST_F(ProfileTest, RepliesApplyOnlyWhenNewer) {
    // Only this first reply counts. The next ones are older, equally old, without a time, not an
    // object, and empty; an equal time is refused too, so 30 coins never arrive.
    profile->UpdateData(Reply(500, R"({"coins": 10})"));
    profile->UpdateData(Reply(499, R"({"coins": 20})"));
    profile->UpdateData(Reply(500, R"({"coins": 30})"));
    profile->UpdateData(Json(R"({"profile": {"coins": 40}})"));
    profile->UpdateData(Json("5"));
    profile->UpdateData(engine::JsonNode());
    EXPECT_EQ(profile->coins, 10);
    EXPECT_EQ(profile->ts(), 500);
}

TEST_F(ProfileTest, AReplyWithoutWalletKeysLeavesTheWallet) {
    main->isLoading = true;
    profile->SetData(
        ProfileManager::Data(Json(R"({"exp": 5, "level": 4, "exp_max": 30, "coins": 70, "ruby": 9,
                                                   "tokens": {"green_token": 2}, "flags": {"flag_blue": 1}})"),
                             {}));
    main->isLoading = false;
    // Loading the starting wallet logged its experience; clearing the log leaves only what the
    // replies cause.
    events.clear();
    // Newer, but without a profile; then a profile that carries only other owners' keys; then one
    // with a single counter.
    profile->UpdateData(Json(R"({"current_ts": 600, "status": true})"));
    profile->UpdateData(Reply(601, R"({"neighbors": [], "coop": {}})"));
    // An empty tokens object is no order to clear them: the 2 green tokens stay while the coins go
    // from 70 to 75. Only keys that are present change a counter.
    profile->UpdateData(Reply(602, R"({"coins": 75, "tokens": {}})"));
    EXPECT_EQ(profile->xp(), 5);
    EXPECT_EQ(profile->level(), 4);
    EXPECT_EQ(profile->cap, 30);
    EXPECT_EQ(profile->coins, 75);
    EXPECT_EQ(profile->rubies, 9);
    EXPECT_EQ(profile->tokensGreen, 2);
    EXPECT_EQ(profile->helicopterBlueFlag, 1);
    // The coins changed without an inventory event, because replies correct the wallet and are not
    // grants.
    EXPECT_TRUE(events.empty()) << "no level-up to 0";
}

TEST_F(ProfileTest, TheRubyCountStaysForRepliesToRequestsBeforeTheLastSpend) {
    profile->rubies = 3;
    // The three replies carry rising times 10, 11 and 12, so they all pass the time check, and the
    // request id alone decides about the rubies.
    profile->lastRubyRequestId = 1000.5;
    profile->UpdateData(Reply(10, R"({"ruby": 40})", R"(, "request_id": 1000.2)"));
    EXPECT_EQ(profile->rubies, 3);
    // The id equals the one of the last spend and comes as a string here; both number and text
    // forms have to compare alike.
    profile->UpdateData(Reply(11, R"({"ruby": 40})", R"(, "request_id": "1000.5")"));
    EXPECT_EQ(profile->rubies, 40) << "the spend's own reply takes the server's count";
    profile->UpdateData(Reply(12, R"({"ruby": 41})"));
    EXPECT_EQ(profile->rubies, 41) << "a reply without a request id takes it too";
}

TEST_F(ProfileTest, TheLastSpendIsTheIdAsTheRequestCarriedIt) {
    // More digits than the 15 that a request carries; the text rounds down, so a kept full value
    // would make the spend's own reply look older than the spend.
    www->lastRequestId = 1714564800.1234521;
    profile->RecordRubySpend();
    // The request text ends in .12345, about 0.000002 below the full id. A double of this size
    // still tells the two apart, so the comparison would really fail if the full value were kept.
    const std::string sent = WWWManager::RequestIdText(1714564800.1234521);
    EXPECT_EQ(sent, "1714564800.12345");
    profile->rubies = 3;
    profile->UpdateData(Reply(10, R"({"ruby": 40})", ", \"request_id\": " + sent));
    EXPECT_EQ(profile->rubies, 40);
}

TEST_F(ProfileTest, ARecoveryMovesTheSnapshotTimeForward) {
    profile->UpdateData(Reply(100, R"({"coins": 10})"));
    // The recovery rebuilds the wallet from a fresh data reply taken at 200.
    main->isLoading = true;
    profile->SetData(ProfileManager::Data(Json(R"({"coins": 55})"), {}));
    // SetData gets no reply time here, so the time has to be moved separately. Left at 100, it
    // would let the reply of 150 through and put the coins back to 20.
    profile->AdvanceTs(200);
    main->isLoading = false;
    profile->UpdateData(Reply(150, R"({"coins": 20})"));
    EXPECT_EQ(profile->coins, 55) << "a late reply to a request sent before the recovery";
    // 120 lies behind 200 and changes nothing.
    profile->AdvanceTs(120);
    EXPECT_EQ(profile->ts(), 200) << "the time never goes back";
    profile->UpdateData(Reply(201, R"({"coins": 21})"));
    EXPECT_EQ(profile->coins, 21);
}

TEST_F(ProfileTest, LevelRewardsAreAddedOnceAndTheLevelUpRunsBeforeTheCounters) {
    main->isLoading = true;
    profile->SetData(ProfileManager::Data(Json(R"({"level": 4, "coins": 1})"), {}));
    main->isLoading = false;
    profile->UpdateData(
        Reply(1, R"({"level": 5, "coins": 2, "level_bonus": {"5": {"6": [{"name": "ruby", "count": 3}]}}})"));
    // The level is already 5 and has its rewards, so this reply neither repeats the level-up nor
    // replaces the 3 rubies with coins.
    profile->UpdateData(
        Reply(2, R"({"level": 5, "level_bonus": {"5": {"6": [{"name": "coins", "count": 9}]}}})"));
    EXPECT_EQ(profile->rewards.at(5), (Items{{"ruby", 3}}));
    // The event saw 1 coin although its reply carries 2: listeners of a level-up still find the
    // old counters.
    EXPECT_EQ(events, (std::vector<std::string>{"level 5 coins 1"}));
}

TEST_F(ProfileTest, ALevelUpWindowKeepsItsRewardsOutOfTheWallet) {
    levelUp->isNeedToBlock = true;
    // While the window holds rewards back, every applied reply has them subtracted, since the
    // server's counts already include them.
    levelUp->rewards = Items{{"ruby", 5}, {"agro_rice", 2}};
    profile->UpdateData(Reply(1, R"({"ruby": 20})"));
    // 20 rubies from the server less the 5 held back.
    EXPECT_EQ(profile->rubies, 15);
    // The goods are subtracted from the storages too. Nothing was held, so the count drops to -2
    // instead of stopping at 0.
    EXPECT_EQ(storages->ItemCount("agro_rice"), -2);
    levelUp->isNeedToBlock = false;
    // With the window no longer blocking, a newer reply brings the full count.
    profile->UpdateData(Reply(2, R"({"ruby": 20})"));
    EXPECT_EQ(profile->rubies, 20);
}

TEST_F(ProfileTest, FullStorageSumsPerStorageAndSkipsCurrencies) {
    storages->storages[StoragesManager::SILO].capacity = 8;
    // Entries with the same name add up before the comparison: 5 + 5 = 10 exceeds 8, though each
    // alone would fit.
    EXPECT_EQ(profile->FullStorage(Items{{"agro_rice", 5}, {"agro_rice", 5}}),
              &storages->storages[StoragesManager::SILO]);
    // The same total split over two storages fits, because each one is checked against its own
    // capacity.
    EXPECT_EQ(profile->FullStorage(Items{{"agro_rice", 5}, {"material_bolt", 5}}), nullptr);
    EXPECT_EQ(profile->FullStorage(Items{{"coins", 1000000}}), nullptr);
    // The last argument decides whether the player is told: with false the message stays
    // untouched, with true it names the full storage.
    EXPECT_FALSE(profile->HasPlaces(Items{{"agro_rice", 9}}, false));
    EXPECT_EQ(message->storageEntity(), nullptr);
    EXPECT_FALSE(profile->HasPlaces(Item{"agro_rice", 9}, true));
    EXPECT_EQ(message->storageEntity(), &storages->storages[StoragesManager::SILO]);
    // Filling the silo exactly to its capacity of 8 is allowed.
    EXPECT_TRUE(profile->HasPlaces(Item{"agro_rice", 8}, true));
}

TEST_F(ProfileTest, TryTakeTakesOrOffersTheMissingItems) {
    profile->rubies = 3;
    // A failed take changes nothing in the wallet. What it offers depends on the item: the bank
    // for rubies, the resource dialog for bolts and the consumables dialog for the speed-up.
    EXPECT_FALSE(profile->TryTakeItem("ruby", 10, true));
    EXPECT_EQ(profile->rubies, 3);
    EXPECT_EQ(bank->shownFor, (std::vector<std::string>{"ruby"}));

    EXPECT_FALSE(profile->TryTakeItem("material_bolt", 2, true));
    EXPECT_EQ(buyResources->filled.items, (Items{{"material_bolt", 2}}));
    EXPECT_TRUE(buyResources->filled.useMovings);

    EXPECT_FALSE(profile->TryTakeItem("material_speedgrow", 1, true));
    EXPECT_EQ(buyConsumables->name_id, "material_speedgrow");
    // The name is cleared so that the check below can tell whether the dialog was filled again.
    buyConsumables->name_id.clear();
    quests->isTaskAgroSpeedUpActive = true;
    hud->SetSelectedNameId("material_speedgrow");
    EXPECT_FALSE(profile->TryTakeItem("material_speedgrow", 1, true));
    EXPECT_EQ(buyConsumables->name_id, "") << "the running quest task opens nothing";
    EXPECT_FALSE(hud->selectedNameId().has_value());
    EXPECT_TRUE(camera->isPointerUpFrame) << "the swipe ends";

    // Without the offer flag the refusal is silent: the bank's list still has only the ruby entry.
    EXPECT_FALSE(profile->TryTakeItem("coins", 1, false));
    EXPECT_EQ(bank->shownFor.size(), 1u);
    profile->AddItem("material_bolt", 2);
    EXPECT_TRUE(profile->TryTakeItem(Item{"material_bolt", 2}, true));
    EXPECT_EQ(profile->ItemCount("material_bolt"), 0);
}

// --- grants at a map point ---------------------------------------------------------------------

struct Pickup {
    // A plain copy of what a pickup shows, with a defaulted comparison, so that whole lists can be
    // compared in one expectation.
    std::string name;
    int count;
    int order;
    bool operator==(const Pickup&) const = default;
};

std::vector<Pickup> Describe(const ProfileManager::Movings& pickups) {
    std::vector<Pickup> out;
    // The references are followed without a check, so the pickups must still exist: call this
    // straight after the grant, before any frames run.
    for (const auto& ref : pickups) {
        const MovingObjectBehaviour* m = ref.Get();
        out.push_back({m->nameId(), m->count(), m->order()});
    }
    return out;
}

TEST_F(ProfileTest, CoinsBurstAsSevenIconsAfterTheExperience) {
    const ProfileManager::Movings pickups =
        profile->AddMap({2, 3, 0}, 10, Items{{"coins", 250}}, false, false, false, false);
    // Experience takes order 0. Six empty coin icons follow with orders 1 to 6, and a seventh
    // carries the full 250; it is last in the list but shares order 1 with the first coin icon.
    EXPECT_EQ(Describe(pickups), (std::vector<Pickup>{{"xp", 10, 0},
                                                      {"coins", 0, 1},
                                                      {"coins", 0, 2},
                                                      {"coins", 0, 3},
                                                      {"coins", 0, 4},
                                                      {"coins", 0, 5},
                                                      {"coins", 0, 6},
                                                      {"coins", 250, 1}}));
    EXPECT_EQ(profile->xp(), 10);
    // No frame has run yet: the wallet is credited by the call itself, not by the arrival of the
    // icons.
    EXPECT_EQ(profile->coins, 250);
    EXPECT_FALSE(capacity->isShowing()) << "currencies show no storage gauge";
}

TEST_F(ProfileTest, GoodsBurstOneIconEachAndShowTheGaugeOnce) {
    const ProfileManager::Movings pickups =
        profile->AddMap({0, 0, 0}, 0, Items{{"agro_rice", 3}}, false, false, false, false);
    // Without experience the goods begin at order 0. Each icon stands for one piece, so 3 rice
    // make three pickups.
    EXPECT_EQ(Describe(pickups),
              (std::vector<Pickup>{{"agro_rice", 1, 0}, {"agro_rice", 1, 1}, {"agro_rice", 1, 2}}));
    EXPECT_TRUE(capacity->isShowing());
    EXPECT_FLOAT_EQ(capacity->times(), 1) << "announced once for its three icons";
    EXPECT_EQ(capacity->storageNumber(), StoragesManager::SILO);
    EXPECT_EQ(profile->ItemCount("agro_rice"), 3);
    // The wallet gets the 3 rice in one add, however many icons show them.
    EXPECT_EQ(events, (std::vector<std::string>{"added agro_rice 3"}));
}

TEST_F(ProfileTest, AFriendsFarmGrantsOnlyTheNeighbourExperience) {
    main->visiting = MainManager::Visiting::Friend;
    main->settings.neighbour.drop_xp = 2;
    const ProfileManager::Movings pickups =
        profile->AddMap({0, 0, 0}, 10, Items{{"agro_rice", 3}}, false, false, false, true);
    // The rice is dropped altogether, and so are the 10 experience points of the call: the wallet
    // gains the 2 from the neighbour settings.
    EXPECT_EQ(Describe(pickups), (std::vector<Pickup>{{"xp", 1, 0}}));
    EXPECT_EQ(pickups[0]->burstStartDelay(), 0.0f) << "no experience delay on a friend's farm";
    EXPECT_EQ(profile->xp(), 2);
    EXPECT_EQ(profile->ItemCount("agro_rice"), 0);
}

TEST_F(ProfileTest, GrantFlagsAndTheDropTableForms) {
    profile->xpDropStartDelay = 0.4f;
    ProfileManager::Movings pickups =
        profile->AddMap({0, 0, 0}, 5, Items{{"agro_rice", 1}}, false, true, true, true);
    // The flags hold back the credit and not the show: both pickups still fly, but experience and
    // rice stay at 0. The experience starts after the configured 0.4 s.
    EXPECT_EQ(pickups.size(), 2u);
    EXPECT_EQ(pickups[0]->burstStartDelay(), 0.4f);
    EXPECT_EQ(profile->xp(), 0) << "noAddXp";
    EXPECT_EQ(profile->ItemCount("agro_rice"), 0) << "noAddItems";

    // The third value ties an entry to the number passed after the table: corn with 2 is left out
    // for 3 and given for 2, while rice with -1 comes both times.
    const std::vector<MainManager::Resource> table{{"agro_rice", 1, -1, false}, {"agro_corn", 1, 2, false}};
    // The closing 1 turns the single rice into two; with 0 in the AddItems call below it stays
    // one.
    pickups = profile->AddMap({0, 0, 0}, 0, table, 3, 1);
    EXPECT_EQ(Describe(pickups), (std::vector<Pickup>{{"agro_rice", 1, 0}, {"agro_rice", 1, 1}}));
    EXPECT_EQ(profile->AddItems(table, 2, 0), (Items{{"agro_rice", 1}, {"agro_corn", 1}}));
    // The two calls add up: 2 rice from the map grant and 1 from AddItems.
    EXPECT_EQ(profile->ItemCount("agro_rice"), 3);
}

}  // namespace
