// The inventory window over the real HUD: the badge of received auto-buildings and where it is
// kept, the HUD's inventory button, the list of stored objects and taking one out by dragging its
// row onto the map.

#include "game/map/inventory_ui_behaviour.h"

#include <algorithm>

#include "engine/store/device_store.h"
#include "game/core/main_manager.h"
#include "game/core/store_manager.h"
#include "game/ui/base_ui_behaviour.h"
#include "tests/game/map/hud_fixture.h"

namespace farm {
namespace {

class InventoryWindowTest : public test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        managers->AddComponent<StoreManager>();
        inventory = InstallInventoryWindow(*ui, ui->canvas->transform());
        ASSERT_NE(inventory, nullptr);
        window = inventory->GetComponent<BaseUIBehaviour>();
        window->CheckIsInitialized();
        hud->SetButtonsActive(true);
    }

    bool BadgeShown() const {
        return hud->inventoryIndicatorText->transform()->parent()->gameObject()->activeSelf();
    }
    static int Stored() { return engine::DeviceStore::Current().GetInt(InventoryUIBehaviour::KEY, -100); }
    void ShowWindow() {
        window->Show();
        Frame(10);
        ASSERT_TRUE(window->isActive());
        ASSERT_FALSE(window->isInTransition());
    }
    InventoryElelmentUIBehaviour* Row(const std::string& nameId) const {
        for (InventoryElelmentUIBehaviour* row :
             inventory->GetComponentsInChildren<InventoryElelmentUIBehaviour>())
            if (row->m_NameId == nameId) return row;
        return nullptr;
    }
    long Takes(const std::string& nameId) const {
        return std::count(hud->calls.begin(), hud->calls.end(), "selectedNameId " + nameId);
    }

    InventoryUIBehaviour* inventory = nullptr;
    BaseUIBehaviour* window = nullptr;
};

TEST_F(InventoryWindowTest, TheBadgeCountsReceivedAutoBuildingsUntilTheWindowClosesAndTheDeviceKeepsIt) {
    // Nothing stored: no button, whatever the badge says.
    inventory->IndicatorSetValue(3);
    inventory->UpdateInventoryButton();
    EXPECT_FALSE(Shown(hud->inventoryButton));
    inventory->IndicatorSetValue(0);
    EXPECT_FALSE(BadgeShown());

    // A decoration shows the button and leaves the badge; two auto-buildings at once raise it by 2.
    profile->AddItem("decoration_bench", 1);
    EXPECT_TRUE(Shown(hud->inventoryButton));
    EXPECT_EQ(inventory->m_IndicatorValue(), 0);
    EXPECT_FALSE(BadgeShown());
    profile->AddItem("autobuilding_speed_grow_lab", 2);
    EXPECT_EQ(inventory->m_IndicatorValue(), 2);
    EXPECT_TRUE(BadgeShown());
    EXPECT_EQ(Stored(), 2);

    // On another farm the button is hidden.
    main->visiting = MainManager::Visiting::Friend;
    inventory->UpdateInventoryButton();
    EXPECT_FALSE(Shown(hud->inventoryButton));
    main->visiting = MainManager::Visiting::None;
    inventory->UpdateInventoryButton();
    EXPECT_TRUE(Shown(hud->inventoryButton));

    // Closing the window by its back button clears the badge, on the device too.
    ShowWindow();
    window->backButton->onClick.Invoke();
    Frame(10);
    EXPECT_FALSE(window->isActive());
    EXPECT_EQ(inventory->m_IndicatorValue(), 0);
    EXPECT_FALSE(BadgeShown());
    EXPECT_EQ(Stored(), 0);

    // The next run takes the kept number back; one of 0 or less keeps the badge hidden.
    engine::DeviceStore::Current().SetInt(InventoryUIBehaviour::KEY, 5);
    inventory->LoadData();
    EXPECT_EQ(inventory->m_IndicatorValue(), 5);
    EXPECT_TRUE(BadgeShown());
    engine::DeviceStore::Current().SetInt(InventoryUIBehaviour::KEY, -2);
    inventory->LoadData();
    EXPECT_FALSE(BadgeShown());
    hud->inventoryIndicatorText->SetText("many");
    EXPECT_EQ(inventory->m_IndicatorValue(), 0) << "a text that is no number counts as 0";
}

TEST_F(InventoryWindowTest, ARowDraggedIntoTheDropAreaTakesItsObjectOutOnceWhileDraggingAlongTheListScrolls) {
    for (int i = 0; i < 8; ++i) profile->AddItem("decoration_item_" + std::to_string(i), i + 1);
    profile->AddItem("fence_white", 4);
    ShowWindow();
    ASSERT_EQ(inventory->mainScrollRectNameIds.size(), 9u);
    EXPECT_EQ(inventory->mainScrollRectNameIds.front(), "decoration_item_0") << "the storage's own order";
    InventoryElelmentUIBehaviour* row = Row("decoration_item_1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->countText->text(), "x2");

    // Along the list (inside the window) the drag scrolls it and takes nothing.
    const engine::Vector3 pivot = row->rectTransform()->position();
    const engine::Vector2 start{pivot.x, pivot.y};
    engine::PointerEventData e;
    e.position = e.pressPosition = start;
    row->OnInitializePotentialDrag(e);
    row->OnBeginDrag(e);
    const float before = inventory->mainScrollRect->contentOffsetX();
    for (int step = 1; step <= 4; ++step) {
        e.delta = {-40, 0};
        e.position = {start.x - 40.0f * static_cast<float>(step), start.y};
        row->OnDrag(e);
    }
    EXPECT_LT(inventory->mainScrollRect->contentOffsetX(), before);
    EXPECT_FALSE(window->isHiding());
    EXPECT_EQ(Takes("decoration_item_1"), 0);

    // Up onto the map: the window hides and the placement of the object the row shows (a pooled
    // row shows another item once the list has scrolled) starts from the inventory, once however
    // far the finger goes on.
    e.delta = {0, 400};
    e.position = {e.position.x, start.y + 400};
    row->OnDrag(e);
    const std::string shown = row->m_NameId;
    ASSERT_FALSE(shown.empty());
    e.delta = {0, 100};
    e.position = {e.position.x, start.y + 500};
    row->OnDrag(e);
    row->OnEndDrag(e);
    EXPECT_TRUE(window->isHiding());
    EXPECT_TRUE(map->isInventory);
    EXPECT_EQ(Takes(shown), 1);
    EXPECT_EQ(hud->selectedNameId(), std::optional<std::string>(shown));
    Frame(10);
    EXPECT_FALSE(window->isActive());
    EXPECT_EQ(Stored(), 0);
}

}  // namespace
}  // namespace farm
