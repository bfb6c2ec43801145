// The production window and the silo's upgrade in the real game scene against the local server,
// driven by injected pointer input: a recipe queued in the feed mill by dragging its ingredients
// finishes and is collected into the barn, and the silo is upgraded from the storage-full dialog;
// both are still there when the client starts again.
#include <gtest/gtest.h>

#include <string>

#include <boost/json.hpp>

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/profile_manager.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/production_ui_behaviour.h"
#include "game/farming/storage_upgrade_ui_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/map_objects_manager.h"
#include "game/records/records.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/input_range_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"
#include "tests/common/farm_session.h"

namespace {

using farm::ProfileManager;
using farm::UIManager;
using farm_test::FarmSession;

std::string TextOf(const engine::Ref<engine::Text>& text) {
    return text ? text->text() : std::string("(none)");
}

TEST(FarmingEndToEndTest, ARecipeQueuedInTheFeedMillFinishesAndIsCollectedIntoTheBarnForGood) {
    FarmSession session;
    // Chicken feed opens at level 2 and takes 4 s here; the starter inventory holds its wheat and corn.
    session.EditFixture("data.json", [](boost::json::value& d) { d.at("profile").as_object()["level"] = 2; });
    session.EditFixture("shop.json", [](boost::json::value& d) {
        for (boost::json::value& recipe : d.at("recipes").as_array())
            if (recipe.at("sname") == "recipe_chicken_feed") recipe.as_object()["time"] = 4;
    });
    ASSERT_TRUE(session.Start());
    ProfileManager* profile = ProfileManager::Singleton();
    UIManager* ui = UIManager::Singleton();
    auto* map = farm::MapObjectsManager::Singleton();
    ASSERT_TRUE(profile && ui && map && ui->productionUI);
    farm::ProductionUIBehaviour* window = ui->productionUI.Get();
    auto* mill = map->GetMapObject<farm::BaseProductionBehaviour>("production_feed_mill");
    ASSERT_NE(mill, nullptr);
    const int feed = profile->ItemCount("recipe_chicken_feed");
    const int wheat = profile->ItemCount("agro_wheat");
    const int corn = profile->ItemCount("agro_corn");

    // The building's slots as its catalogue record gives them (2 to start), then the window's
    // opening road: the inventory reloads and the window opens on the mill's queue.
    mill->SetInfo(farm::records::Slots(2, {{{"ruby", 5}}, {{"ruby", 10}}, {{"ruby", 20}}}));
    session.ClearRequests();
    farm::StoragesManager::Singleton()->UpdateData(
        [window, mill] { window->SetBaseProductionBehaviour(mill); });
    ASSERT_TRUE(session.RunUntil([&] { return FarmSession::Shown(window->baseUI.Get()); }, 20));
    EXPECT_FALSE(session.Sent("Sklad/get_sklad").empty());
    EXPECT_EQ(window->baseProductionBehaviour(), mill);
    session.Wait(1);  // the carousel settles on the remembered recipe
    ASSERT_TRUE(window->product());
    ASSERT_EQ(window->product()->name_id, "recipe_chicken_feed");
    ASSERT_EQ(window->rubies(), 0);

    // The ingredients dragged onto the queue start the recipe.
    farm::DragDropElementUIBehaviour* cell = window->GetDragByNumber(0);
    session.Down(FarmSession::ScreenOf(cell));
    session.DragTo(FarmSession::ScreenOf(cell->dropArea.Get()), 10);
    session.Up(FarmSession::ScreenOf(cell->dropArea.Get()));
    ASSERT_TRUE(session.RunUntil([&] { return !session.Sent("Crafting/add_to_queue").empty(); }, 10));
    ASSERT_TRUE(session.RunUntil([&] { return !window->isPlacing(); }, 5));
    EXPECT_EQ(profile->ItemCount("agro_wheat"), wheat - 2);
    EXPECT_EQ(profile->ItemCount("agro_corn"), corn - 1);
    ASSERT_EQ(mill->productBehaviours.size(), 1u);
    EXPECT_TRUE(window->firstSlot()->hasTimer());
    session.Wait(0.5f);
    session.Shot("production_window.png");

    // It finishes while the window is open and goes to the barn.
    ASSERT_TRUE(session.RunUntil([&] { return !session.Sent("Crafting/collect").empty(); }, 10));
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(profile->ItemCount("recipe_chicken_feed"), feed + 3);
    EXPECT_TRUE(mill->productBehaviours.empty());
    EXPECT_FALSE(window->firstSlot()->product());
    session.BackKey();
    ASSERT_TRUE(session.RunUntil([&] { return !window->baseUI->isActive(); }, 5));
    EXPECT_EQ(window->baseProductionBehaviour(), nullptr);

    ASSERT_TRUE(session.Restart());
    profile = ProfileManager::Singleton();
    EXPECT_EQ(profile->ItemCount("recipe_chicken_feed"), feed + 3);
    EXPECT_EQ(profile->ItemCount("agro_wheat"), wheat - 2);
    mill = farm::MapObjectsManager::Singleton()->GetMapObject<farm::BaseProductionBehaviour>(
        "production_feed_mill");
    ASSERT_NE(mill, nullptr);
    EXPECT_TRUE(mill->productBehaviours.empty()) << "the server keeps no product of the mill";
}

TEST(FarmingEndToEndTest, TheSiloIsUpgradedFromTheStorageFullDialogForGood) {
    FarmSession session;
    // The materials of the silo's next level: one bolt (in the starter inventory), plank and tape.
    session.EditFixture("sklad.json", [](boost::json::value& d) {
        boost::json::object& items = d.at("items").as_object();
        items["material_plank"] = 1;
        items["material_tape"] = 1;
    });
    ASSERT_TRUE(session.Start());
    ProfileManager* profile = ProfileManager::Singleton();
    UIManager* ui = UIManager::Singleton();
    auto* storages = farm::StoragesManager::Singleton();
    ASSERT_TRUE(profile && ui && storages && ui->messageDialogUI && ui->storageUpgradeUIBehaviour &&
                ui->storageUpgradeCompleteUIBehaviour);
    const int capacity = storages->storages[farm::StoragesManager::SILO].capacity;

    // A harvest bigger than the silo's room: the storage-full dialog offers the upgrade.
    EXPECT_FALSE(profile->HasPlaces(std::vector<farm::records::Item>{{"agro_wheat", capacity}}, true));
    farm::MessageDialogUIBehaviour* full = ui->messageDialogUI.Get();
    ASSERT_TRUE(session.RunUntil([&] { return FarmSession::Shown(full->baseUI.Get()); }, 10));
    session.Tap(FarmSession::ScreenOf(full->okButton.Get()));

    farm::StorageUpgradeUIBehaviour* upgrade = ui->storageUpgradeUIBehaviour.Get();
    ASSERT_TRUE(session.RunUntil([&] { return FarmSession::Shown(upgrade->baseUI.Get()); }, 10));
    EXPECT_EQ(TextOf(upgrade->headerText), "Silo");
    EXPECT_EQ(upgrade->nextCapacity, capacity + 25);
    EXPECT_EQ(TextOf(upgrade->increaseCapacityButtonText),
              "Holds " + std::to_string(capacity + 25) + " after the upgrade");
    ASSERT_EQ(upgrade->m_Elements.size(), 3u);
    EXPECT_EQ(TextOf(upgrade->m_Elements[0]->countText), "1/1");
    EXPECT_EQ(upgrade->RubyCount(), 0);
    session.Wait(0.5f);
    session.Shot("silo_upgrade_dialog.png");

    session.ClearRequests();
    session.Tap(FarmSession::ScreenOf(upgrade->button.Get()));
    farm::StorageUpgradeCompleteUIBehaviour* complete = ui->storageUpgradeCompleteUIBehaviour.Get();
    ASSERT_TRUE(session.RunUntil([&] { return FarmSession::Shown(complete->baseUI.Get()); }, 10));
    EXPECT_EQ(session.Sent("Sklad/upgrade").size(), 1u);
    EXPECT_EQ(TextOf(complete->oldCapacityText), std::to_string(capacity));
    EXPECT_EQ(TextOf(complete->newCapacityText), std::to_string(capacity + 25));
    EXPECT_EQ(TextOf(complete->m_OkButtonText), "Great!");
    session.Tap(FarmSession::ScreenOf(complete->okButton.Get()));
    ASSERT_TRUE(session.RunUntil([&] { return !complete->baseUI->isActive(); }, 10));
    ASSERT_TRUE(session.RunUntilIdle());
    EXPECT_EQ(storages->storages[farm::StoragesManager::SILO].capacity, capacity + 25);
    EXPECT_EQ(profile->ItemCount("material_plank"), 0);

    ASSERT_TRUE(session.Restart());
    storages = farm::StoragesManager::Singleton();
    EXPECT_EQ(storages->storages[farm::StoragesManager::SILO].capacity, capacity + 25);
    EXPECT_EQ(ProfileManager::Singleton()->ItemCount("material_tape"), 0);
}

}  // namespace
