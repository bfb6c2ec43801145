// The farm's windows in the real game scene against the local server, driven by injected pointer
// input: the silo is upgraded from the storage-full dialog, and the upgrade is still there when
// the client starts again.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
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

// Changes a fixture file of the session's world.
void EditJson(const FarmSession& session, const char* file,
              const std::function<void(boost::json::value&)>& edit) {
    const auto path = session.fixtures() / file;
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    boost::json::value doc = boost::json::parse(text);
    edit(doc);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << boost::json::serialize(doc);
}

// The screen point of an element of the interface (the canvas is laid out in screen pixels).
engine::Vector2 ScreenOf(const engine::Component* c) {
    const engine::Vector3 p = c->transform()->position();
    return {p.x, p.y};
}

bool Shown(const farm::BaseUIBehaviour* window) {
    return window != nullptr && window->isActive() && window->isInteractable();
}

std::string TextOf(const engine::Ref<engine::Text>& text) {
    return text ? text->text() : std::string("(none)");
}

TEST(FarmingEndToEndTest, TheSiloIsUpgradedFromTheStorageFullDialogForGood) {
    FarmSession session;
    // The materials of the silo's next level: one bolt (in the starter inventory), plank and tape.
    EditJson(session, "sklad.json", [](boost::json::value& d) {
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
    ASSERT_TRUE(session.RunUntil([&] { return Shown(full->baseUI.Get()); }, 10));
    session.Tap(ScreenOf(full->okButton.Get()));

    farm::StorageUpgradeUIBehaviour* upgrade = ui->storageUpgradeUIBehaviour.Get();
    ASSERT_TRUE(session.RunUntil([&] { return Shown(upgrade->baseUI.Get()); }, 10));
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
    session.Tap(ScreenOf(upgrade->button.Get()));
    farm::StorageUpgradeCompleteUIBehaviour* complete = ui->storageUpgradeCompleteUIBehaviour.Get();
    ASSERT_TRUE(session.RunUntil([&] { return Shown(complete->baseUI.Get()); }, 10));
    EXPECT_EQ(session.Sent("Sklad/upgrade").size(), 1u);
    EXPECT_EQ(TextOf(complete->oldCapacityText), std::to_string(capacity));
    EXPECT_EQ(TextOf(complete->newCapacityText), std::to_string(capacity + 25));
    EXPECT_EQ(TextOf(complete->m_OkButtonText), "Great!");
    session.Tap(ScreenOf(complete->okButton.Get()));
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
