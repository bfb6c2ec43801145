// The core's ports in a scene without their implementations: every question answers as a scene
// without the higher component did (the default value, nothing done), and a main manager wakes
// the game's start-up only where the scene carries it.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core_test_util.h"
#include "game/core/camera_port.h"
#include "game/core/farm_map_port.h"
#include "game/core/hud_port.h"
#include "game/core/interface_port.h"
#include "game/core/main_manager.h"
#include "game/core/quest_tasks_port.h"
#include "game/core/salesman_currency_port.h"
#include "game/core/server_port.h"
#include "game/core/start_up_port.h"
#include "game/core/storage_port.h"
#include "game/core/wallet_windows_port.h"
#include "game/wiring/game_scene.h"

namespace farm::test {
namespace {

using engine::Port;

class PortsTest : public SceneTest {};

TEST_F(PortsTest, AnEmptySceneAnswersEveryQuestionWithTheDefault) {
    bool iconAsked = false;
    struct Case {
        const char* question;
        std::function<bool()> answersTheDefault;
    };
    const std::vector<Case> cases = {
        // A good in no storage: none held, no room problem, a pickup to the HUD with its count.
        {"storage count", [] { return Port<StoragePort>::Get().ItemCount("agro_rice") == 0; }},
        {"storage has", [] { return !Port<StoragePort>::Get().HasItem("agro_rice", 1); }},
        {"storage has prefix", [] { return !Port<StoragePort>::Get().HasStartWith("agro", 1); }},
        {"full storage",
         [] {
             return Port<StoragePort>::Get().FullStorage({{"agro_rice", 5}}) == nullptr;
         }},
        {"silo or barn", [] { return !Port<StoragePort>::Get().InSiloOrBarn("agro_rice"); }},
        {"pickup target", [] { return Port<StoragePort>::Get().TryGetTarget("agro_rice") == nullptr; }},
        // No server client: nothing signed, and an icon is not asked for (its callback never runs).
        {"last request", [] { return Port<ServerPort>::Get().LastRequestId() == 0; }},
        {"icon",
         [&] {
             return !Port<ServerPort>::Get().RequestIcon("x.png", [&](auto) { iconAsked = true; }) &&
                    !iconAsked;
         }},
        // No HUD takes a pickup over.
        {"hand over",
         [] {
             return !Port<HudPort>::Get().HandOverPickup({}, {0, 0});
         }},
        // No map: no pickup, nothing placed, no land, no placement to sell.
        {"spawn",
         [] {
             return Port<FarmMapPort>::Get().InstateMoving("coins", 5, {0, 0}, 0, false, 0) == nullptr;
         }},
        {"owned", [] { return Port<FarmMapPort>::Get().OwnedCount("production_bakery") == 0; }},
        {"placed", [] { return Port<FarmMapPort>::Get().PlacedCount("tree_apple") == 0; }},
        {"house slots", [] { return Port<FarmMapPort>::Get().AnimalHouseSlots("animalhouse_horse") == 0; }},
        {"lands", [] { return Port<FarmMapPort>::Get().UnlockedLands() == 0; }},
        {"placement", [] { return !Port<FarmMapPort>::Get().Placement(nullptr); }},
        // No quests: no task uses a consumable.
        {"fertilize task", [] { return !Port<QuestTasksPort>::Get().FertilizeTaskActive(); }},
        {"speed-up task", [] { return !Port<QuestTasksPort>::Get().SpeedGrowTaskActive(); }},
        // No salesman: no currency icon, the name left to the texts.
        {"currency icon", [] { return Port<SalesmanCurrencyPort>::Get().CurrencyIcon() == nullptr; }},
        {"currency text", [] { return !Port<SalesmanCurrencyPort>::Get().CurrencyText(); }},
        // No interface: no dialog to offer, no rewards held back, no stone price, no canvas, the
        // pause cover never shown.
        {"buy dialog", [] { return !Port<WalletWindowsPort>::Get().HasBuyResources(); }},
        {"held rewards", [] { return !Port<WalletWindowsPort>::Get().HeldLevelUpRewards(); }},
        {"stone price", [] { return !Port<WalletWindowsPort>::Get().StoneInstant("stone_small"); }},
        {"canvas", [] { return Port<InterfacePort>::Get().UICanvas() == nullptr; }},
        {"interface ready", [] { return !Port<InterfacePort>::Get().InterfaceReady(); }},
        {"terms", [] { return !Port<InterfacePort>::Get().TermsShown(); }},
        {"reward update", [] { return !Port<InterfacePort>::Get().RewardUpdateShown(); }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.answersTheDefault()) << c.question;
    // The calls that only do something do nothing.
    Port<StoragePort>::Get().AddItem("agro_rice", 3);
    Port<HudPort>::Get().SetSelectedNameId("field");
    Port<CameraPort>::Get().SetPlantSlice();
    Port<WalletWindowsPort>::Get().ShowBank("coins");
    Port<InterfacePort>::Get().ShowStartScreen(true);
    EXPECT_EQ(Port<StoragePort>::Get().ItemCount("agro_rice"), 0);
    EXPECT_FALSE(Port<StoragePort>::Provided());
}

TEST_F(PortsTest, AMainManagerWakesTheStartUpOnlyWhereTheSceneCarriesIt) {
    LogCapture log;
    MainManager* alone = engine::GameObject::Create("alone")->AddComponent<MainManager>();
    EXPECT_FALSE(alone->isLoading) << "no start-up ran";
    EXPECT_TRUE(log.lines.empty());
    engine::Scene::Current().Clear();

    engine::GameObject* managers = engine::GameObject::Create("Managers");
    managers->AddComponent<GameStartUp>();
    MainManager* main = managers->AddComponent<MainManager>();
    EXPECT_TRUE(main->isLoading) << "the start-up began";
    // It goes on as far as a scene without a server client lets it.
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("no server client") != std::string::npos;
    }));
}

}  // namespace
}  // namespace farm::test
