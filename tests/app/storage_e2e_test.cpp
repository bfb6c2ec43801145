// The storage window and the production upgrade window end to end: the real game scene against
// the local server, driven by injected taps. A tap on the silo opens the storage window on the
// silo's goods and its tab button switches to the barn's; a flag upgrade bought in the feed mill's
// upgrade window takes its flags, and the next run of the client finds it owned; a barn part
// bought with its cell's ruby button lets the barn's upgrade through.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include <boost/json.hpp>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/capacity_ui_behaviour.h"
#include "game/farming/production_ui_behaviour.h"
#include "game/farming/production_upgrade_ui_behaviour.h"
#include "game/farming/storage_ui_behaviour.h"
#include "game/farming/storage_upgrade_ui_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/records/farming_records.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/hint_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/ruby_approve_behaviour.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_texts.h"
#include "tests/common/farm_session.h"

namespace {

using farm::ProfileManager;
using farm::UIManager;
using farm_test::FarmSession;

// A missing window does not count as closed, so a lookup that fails cannot pass for a window that
// has gone. A window that is active but does not yet take input is neither Closed nor
// FarmSession::Shown, which is why the tests wait for one state or the other with RunUntil.
bool Closed(const farm::BaseUIBehaviour* window) {
    return window != nullptr && !window->isActive();
}

// Taps the map object: its first point that is on top.
::testing::AssertionResult TapObject(FarmSession& session, const farm::BaseMapObjectBehaviour* object) {
    // Callers pass the result of a map lookup straight in, so an unknown id ends here with a
    // message and is not dereferenced.
    if (object == nullptr) return ::testing::AssertionFailure() << "no such object";
    // TapPointOf also moves the camera onto the object and runs a frame, so the point holds for
    // the camera as it stands now. The tap has to follow before anything moves the camera again.
    const std::optional<engine::Vector2> at = session.TapPointOf(object->gameObject());
    if (!at) return ::testing::AssertionFailure() << object->name_id << " has no point to tap";
    // Success means only that the tap was delivered. Whether a window opens is for the caller to
    // wait for.
    session.Tap(*at);
    return ::testing::AssertionSuccess();
}

TEST(StorageEndToEnd, TheSiloOpensTheStorageWindowOnItsGoodsAndTheTabShowsTheBarns) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    UIManager* ui = UIManager::Singleton();
    auto* map = farm::MapObjectsManager::Singleton();
    auto* storages = farm::StoragesManager::Singleton();
    ASSERT_TRUE(ui && map && storages && ui->storageUI);
    farm::StorageUIBehaviour* window = ui->storageUI.Get();

    // The object with map id 201 is the silo, as the selected tab confirms below; the barn test
    // uses 202.
    ASSERT_TRUE(TapObject(session, map->GetBaseMapObject(201)));
    ASSERT_TRUE(session.RunUntil([&] { return FarmSession::Shown(window->baseUI.Get()); }, 10));
    using Tab = farm::StorageUIBehaviour::SelectedTab;
    EXPECT_EQ(window->selectedTab(), Tab::Silo);
    // Comparing the two vectors checks the order of the goods as well as their set.
    EXPECT_EQ(window->mainScrollRectNameIds, storages->storages[farm::StoragesManager::SILO].sortedNameIds());
    EXPECT_EQ(window->mainScrollRectNameIds.front(), "agro_wheat") << "the largest count first";
    // The expected text is built from the live entity, so the test does not depend on the
    // fixture's numbers: a count of 30 with a capacity of 50 would have to read "30/50".
    const farm::StorageEntity& silo = storages->storages[farm::StoragesManager::SILO];
    EXPECT_EQ(window->capacityIndicator->valueText->text(),
              std::to_string(silo.count()) + "/" + std::to_string(silo.capacity));
    EXPECT_EQ(window->capacityIndicator->nameText->text(), "Silo");

    // A tap on a good names it and the name stays; a press names the good it holds while held.
    const auto cellOf = [&](const std::string& name_id) -> farm::ItemCountElementUIBehaviour* {
        // The cells are searched anew at each call and matched by the good they hold, not by
        // position; cells without an item are passed over. A good that no cell shows gives null.
        for (farm::ItemCountElementUIBehaviour* cell :
             window->gameObject()->GetComponentsInChildren<farm::ItemCountElementUIBehaviour>())
            if (cell->item() && cell->item()->name_id == name_id) return cell;
        return nullptr;
    };
    farm::HintUIBehaviour* hint = farm::HintUIBehaviour::Singleton();
    ASSERT_NE(hint, nullptr);
    // Gives the title the hint shows now, or "-" when the hint is hidden or has no title, so a
    // hidden hint that still holds its last text is not taken for a shown one.
    const auto named = [&] {
        const engine::Text* title = hint->textUIs.empty() ? nullptr : hint->textUIs[0].Get();
        return hint->gameObject()->activeInHierarchy() && title != nullptr ? title->text() : std::string("-");
    };
    // Two different goods are needed: the second name can only come from the press, since the
    // first is already showing from the tap.
    ASSERT_GE(window->mainScrollRectNameIds.size(), 2u);
    farm::ItemCountElementUIBehaviour* first = cellOf(window->mainScrollRectNameIds[0]);
    farm::ItemCountElementUIBehaviour* second = cellOf(window->mainScrollRectNameIds[1]);
    ASSERT_TRUE(first && second);
    session.Tap(FarmSession::ScreenOf(first));
    session.Wait(0.3f);
    EXPECT_EQ(named(), "WHEAT");
    std::string secondName = farm::UIText(window->mainScrollRectNameIds[1]);
    // The hint shows its title in capitals, so the expected name is raised too. The cast to
    // unsigned char is needed because toupper is undefined for negative values, which a plain char
    // can hold.
    for (char& c : secondName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    session.Down(FarmSession::ScreenOf(second));
    // The wait is taken from the game's own hint delay plus a margin, so a changed setting does
    // not break the test. The finger stays down throughout.
    session.Wait(farm::MainManager::Singleton()->settings.hint.delay + 0.3f);
    EXPECT_EQ(named(), secondName) << "held";
    session.Up(FarmSession::ScreenOf(second));
    session.Wait(0.3f);
    EXPECT_EQ(named(), secondName)
        << "the release is no tap; the name stays while the pointer is on the good";

    // The window stays open and only its content changes, so the same window pointer serves for
    // the barn's checks.
    session.Tap(FarmSession::ScreenOf(window->barnButton.Get()));
    session.Wait(0.5f);
    EXPECT_EQ(window->selectedTab(), Tab::Barn);
    EXPECT_EQ(window->mainScrollRectNameIds, storages->storages[farm::StoragesManager::BARN].sortedNameIds());
    EXPECT_EQ(window->capacityIndicator->nameText->text(), "Barn");
    session.Shot("storage_window.png");

    session.BackKey();
    // Closing takes some frames, and the selected tab and the hint are read only once the window
    // is no longer active.
    ASSERT_TRUE(session.RunUntil([&] { return Closed(window->baseUI.Get()); }, 5));
    EXPECT_EQ(window->selectedTab(), Tab::None);
    EXPECT_EQ(named(), "-") << "the name goes with the window";
}

TEST(StorageEndToEnd, AFlagUpgradeBoughtInTheFeedMillsUpgradeWindowIsKeptAfterARestart) {
    FarmSession session;
    // Flags to pay with (the starter world's helicopter, unlocked, shows the upgrade button).
    session.EditFixture("data.json", [](boost::json::value& d) {
        // The edit has to come before Start, because the server is started there on this session's
        // copy of the fixtures. Five flags are more than the price, so what is left shows how many
        // were taken.
        d.at("profile").as_object()["flags"].as_object()["flag_yellow"] = 5;
    });
    ASSERT_TRUE(session.Start());
    ProfileManager* profile = ProfileManager::Singleton();
    UIManager* ui = UIManager::Singleton();
    auto* map = farm::MapObjectsManager::Singleton();
    ASSERT_TRUE(profile && ui && map && ui->productionUI && ui->productionUpgradeUI);
    ASSERT_EQ(profile->ItemCount("flag_yellow"), 5);
    farm::ProductionUIBehaviour* production = ui->productionUI.Get();
    farm::ProductionUpgradeUIBehaviour* upgrades = ui->productionUpgradeUI.Get();
    auto* mill = map->GetMapObject<farm::BaseProductionBehaviour>("production_feed_mill");
    ASSERT_NE(mill, nullptr);

    ASSERT_TRUE(TapObject(session, mill->baseMapObjectBehaviour.Get()));
    ASSERT_TRUE(session.RunUntil([&] { return FarmSession::Shown(production->baseUI.Get()); }, 20));
    // The window is reached through the UI manager and not through the mill, so this makes sure it
    // shows the mill that was tapped.
    ASSERT_EQ(production->baseProductionBehaviour(), mill);
    session.Wait(1);
    // The button must be visible before its position is tapped; ScreenOf only reads a position and
    // would give one for a hidden button as well.
    ASSERT_TRUE(production->upgradeButton->gameObject()->activeInHierarchy());
    session.Tap(FarmSession::ScreenOf(production->upgradeButton.Get()));
    ASSERT_TRUE(session.RunUntil([&] { return FarmSession::Shown(upgrades->baseUI.Get()); }, 10));
    // Opening the upgrade window takes the production window away; the two are not stacked.
    EXPECT_TRUE(Closed(production->baseUI.Get()));
    EXPECT_EQ(upgrades->headerText->text(), "Feed mill");
    farm::ProductionUpgradeElementUIBehaviour* coins = upgrades->GetElement(farm::UpgradeInfoType::Coins);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->effectText->text(), "+10%");
    EXPECT_EQ(upgrades->GetElement(farm::UpgradeInfoType::Time)->effectText->text(), "-20%");
    session.Shot("production_upgrade_window.png");

    // Forgets the requests of the start-up and of opening the windows, so that the count below
    // covers the purchase alone.
    session.ClearRequests();
    session.Tap(FarmSession::ScreenOf(coins->buyButton.Get()));
    ASSERT_TRUE(session.RunUntil([&] { return Closed(upgrades->baseUI.Get()); }, 5));
    // The window closes without proof that the server has answered, so the test also waits until
    // no request is in flight before it reads the results.
    ASSERT_TRUE(session.RunUntilIdle());
    // The entries are pointers into the HTTP client's request list, so they are read here, before
    // the restart sends more.
    const auto sent = session.Sent("Crafting/upgrade");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(sent[0]->url, "sname"), "building_feedmill");
    EXPECT_EQ(FarmSession::QueryField(sent[0]->url, "type"), "coins");
    // The upgrade costs three flags: 5 - 3 = 2. The same number is expected after the restart,
    // when it comes from the server.
    EXPECT_EQ(profile->ItemCount("flag_yellow"), 2);
    EXPECT_TRUE(mill->upgradeInfo()->Find(farm::UpgradeInfoType::Coins)->isUpgraded);

    ASSERT_TRUE(session.Restart());
    // The restart rebuilds the scene, so pointers taken before it must not be used again. The
    // profile and the mill are looked up anew; the window pointers are simply left alone.
    profile = ProfileManager::Singleton();
    EXPECT_EQ(profile->ItemCount("flag_yellow"), 2) << "the server took the flags";
    mill = farm::MapObjectsManager::Singleton()->GetMapObject<farm::BaseProductionBehaviour>(
        "production_feed_mill");
    ASSERT_NE(mill, nullptr);
    ASSERT_TRUE(mill->upgradeInfo());
    EXPECT_TRUE(mill->upgradeInfo()->Find(farm::UpgradeInfoType::Coins)->isUpgraded)
        << "owned after a restart";
    // Buying the coins upgrade must not mark the time upgrade as owned, neither in the client nor
    // in the server's record.
    EXPECT_FALSE(mill->upgradeInfo()->Find(farm::UpgradeInfoType::Time)->isUpgraded);
}

// The barn's next level needs a bolt, a plank and a tape, and the starter world holds the bolt
// and the plank. The tape is bought with its cell's ruby button in the upgrade dialog (which sends
// the purchase on its own); the dialog's upgrade button then sends the plain upgrade, which the
// server lets through because it applied the purchase, and the next run finds the barn upgraded.
TEST(StorageEndToEnd, ABarnPartBoughtWithItsCellsRubyButtonLetsTheUpgradeThrough) {
    FarmSession session;
    ASSERT_TRUE(session.Start());
    ProfileManager* profile = ProfileManager::Singleton();
    UIManager* ui = UIManager::Singleton();
    auto* map = farm::MapObjectsManager::Singleton();
    auto* storages = farm::StoragesManager::Singleton();
    ASSERT_TRUE(profile && ui && map && storages && ui->storageUI && ui->storageUpgradeUIBehaviour);
    farm::StorageUIBehaviour* window = ui->storageUI.Get();
    farm::StorageUpgradeUIBehaviour* dialog = ui->storageUpgradeUIBehaviour.Get();
    // Rubies and capacity are remembered before anything is bought, so the later checks are about
    // differences and not about the fixture's values.
    const int rubies = profile->rubies;
    const int capacity = storages->storages[farm::StoragesManager::BARN].capacity;
    ASSERT_EQ(profile->ItemCount("material_tape"), 0);

    ASSERT_TRUE(TapObject(session, map->GetBaseMapObject(202)));
    ASSERT_TRUE(session.RunUntil([&] { return FarmSession::Shown(window->baseUI.Get()); }, 10));
    // The tap on the barn opens the window on the barn's tab, so the upgrade button tapped next
    // belongs to the barn and not to the silo.
    ASSERT_EQ(window->selectedTab(), farm::StorageUIBehaviour::SelectedTab::Barn);
    session.Tap(FarmSession::ScreenOf(window->upgradeButton.Get()));
    ASSERT_TRUE(session.RunUntil([&] { return FarmSession::Shown(dialog->baseUI.Get()); }, 10));
    farm::ItemProgressElementUIBehaviour* tape = nullptr;
    // Looks for the cell by the item it still needs. Empty references and cells without a needed
    // item are skipped, and no match leaves the pointer null for the check below.
    for (const auto& ref : dialog->m_Elements)
        if (farm::ItemProgressElementUIBehaviour* cell = ref.Get();
            cell && cell->needItem && cell->needItem->name_id == "material_tape")
            tape = cell;
    ASSERT_NE(tape, nullptr) << "the tape's cell offers it for rubies";
    // The cell's ruby button, behind the two-tap confirmation where the cell has one.
    const farm::RubyApproveBehaviour* approve = tape->rubyApproveBehaviour.Get();
    engine::Button* buy = approve && approve->button ? approve->button.Get() : tape->buyButton.Get();
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(buy->gameObject()->activeInHierarchy());

    session.ClearRequests();
    // Taps at most twice and stops as soon as the tape is there. With a confirmation the first tap
    // leaves the count at 0 and the second makes it 1; with a plain button the first tap already
    // makes it 1, and the loop ends before a second tape is bought.
    for (int tap = 0; tap < 2 && profile->ItemCount("material_tape") == 0; ++tap)
        session.Tap(FarmSession::ScreenOf(buy));
    ASSERT_EQ(profile->ItemCount("material_tape"), 1);
    const auto bought = session.Sent("Material/buyforyourself/material_tape");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(FarmSession::QueryField(bought[0]->url, "count"), "1");
    ASSERT_TRUE(session.RunUntilIdle());
    // Checked after the reply: from 100 rubies, say, 97 must be left. The restart below has to
    // give the same balance.
    EXPECT_EQ(profile->rubies, rubies - 3) << "the server took the same rubies";
    EXPECT_EQ(profile->ItemCount("material_tape"), 1) << "and kept the tape";

    ASSERT_TRUE(FarmSession::Shown(dialog->baseUI.Get()));
    session.Tap(FarmSession::ScreenOf(dialog->button.Get()));
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(session.Sent("Sklad/upgrade").size(), 1u);
    // The streamed message is evaluated only when the expectation fails, that is when there is a
    // report, so front() is not reached on an empty list.
    EXPECT_TRUE(ui->errorReports.empty()) << "the server refused: " << ui->errorReports.front().text;
    EXPECT_GT(storages->storages[farm::StoragesManager::BARN].capacity, capacity);

    ASSERT_TRUE(session.Restart());
    profile = ProfileManager::Singleton();
    storages = farm::StoragesManager::Singleton();
    ASSERT_TRUE(profile && storages);
    EXPECT_GT(storages->storages[farm::StoragesManager::BARN].capacity, capacity)
        << "the server's barn level";
    // One tape was bought and one used, so the count is back at 0, while the rubies are still only
    // 3 lower: the upgrade itself cost none.
    EXPECT_EQ(profile->ItemCount("material_tape"), 0) << "spent on the upgrade";
    EXPECT_EQ(profile->rubies, rubies - 3);
}

}  // namespace
