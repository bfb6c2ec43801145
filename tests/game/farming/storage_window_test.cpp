// The storage window, the capacity gauge and the HUD's capacity pop-up, and the production upgrade
// window, each from its real template: tabs and lists, the upgrade button at every level, the
// pop-up's pending arrivals, the pointer guidance, and the flag upgrades' prices and purchases.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/farming/base_production_behaviour.h"
#include "game/farming/capacity_ui_behaviour.h"
#include "game/farming/production_ui_behaviour.h"
#include "game/farming/production_upgrade_ui_behaviour.h"
#include "game/farming/storage_behaviour.h"
#include "game/farming/storage_ui_behaviour.h"
#include "game/farming/storage_upgrade_ui_behaviour.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/progression/tutorial_arrow_ui_behaviour.h"
#include "game/progression/tutorial_manager.h"
#include "game/records/farming_records.h"
#include "game/records/records.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "game/ui/target_ui_behaviour.h"
#include "game/wiring/game_scene.h"
#include "tests/game/core/economy_fixture.h"
#include "tests/game/farming/window_fixture.h"

namespace farm {
namespace {

using test::EconomyTest;
using Tab = StorageUIBehaviour::SelectedTab;
using State = TargetUIBehaviour::State;

// Three levels: 50, 75 and 100 units; the first step costs 3 wood, the second 2 nails.
constexpr const char* ROWS = R"([
    {"inc": 50},
    {"inc": 25, "material_1": "material_wood", "count_1": 3, "material_2": "-"},
    {"inc": 25, "material_1": "material_nail", "count_1": 2, "material_2": "-"}])";

// Fixture shared by the window, pop-up and upgrade tests. The inherited ui, hud, profile,
// storages, http and warnings are the state that the tests drive and read back; the three pointers
// at the end are shortcuts to components that SetUp builds or finds.
class FarmWindowsTest : public test::WindowTest {
protected:
    // The order matters: the base fixture comes first because it provides ui and hud, then the
    // template types, then the windows, and ui->Initialize() only once everything is installed. A
    // failed ASSERT here makes GoogleTest skip the test body, so tests may use window and popup
    // without a null check.
    void SetUp() override {
        WindowTest::SetUp();
        RegisterMapKindTemplateTypes();
        // Starts before the templates are installed, so that whatever the building of the windows
        // reports is in warnings for the first test to search.
        CollectWarnings();
        tutorial = engine::GameObject::Create("tutorial")->AddComponent<TutorialManager>();
        ui->hudUI = hud;
        InstallFarmingWindows(*ui, MakeCanvas());
        InstallTutorialArrow(*hud);
        ui->Initialize();
        window = ui->storageUI.Get();
        ASSERT_NE(window, nullptr);
        // Each window is initialized by hand, as some tests read its template-bound fields without
        // opening it.
        window->GetComponent<BaseUIBehaviour>()->CheckIsInitialized();
        ui->storageUpgradeUIBehaviour->GetComponent<BaseUIBehaviour>()->CheckIsInitialized();
        popup = hud->capacityUI.Get();
        ASSERT_NE(popup, nullptr);
        popup->GetComponent<BaseUIBehaviour>()->CheckIsInitialized();
    }

    // The silo (201) or the barn (202) on the map at a level.
    StorageBehaviour* Building(const std::string& nameId, std::uint64_t mapId, int level) {
        // The base object is placed first because the storage component sits on the same game
        // object and points back to it.
        BaseMapObjectBehaviour* base = Place(nameId, mapId);
        base->gameObject()->tag = "Storage";
        auto* building = base->gameObject()->AddComponent<StorageBehaviour>();
        building->mapObjectBehaviour = base;
        building->SetInfo(StorageBehaviour::Info(nameId, engine::JsonNode::Parse(ROWS)));
        // The level is set before the capacity is recomputed, because the capacity is the sum of
        // the "inc" values up to that level: level 0 gives 50, level 1 gives 50 + 25 = 75.
        building->upgradableBehaviour->SetLvl(level);
        building->UpdateCapacity();
        return building;
    }
    // Each frame lasts 0.05 s, so 10 frames are half a second and 20 are one second. The timings
    // in the tests below are counted this way.
    static void Frames(int n) { engine::FrameLoop::RunFrames(n, 0.05f); }
    // Opens the window on the building as a tap does.
    void Open(StorageBehaviour* building) {
        // Half a second of frames follows, so that the checks see an opened window and not one
        // still on its way in.
        window->Show(building);
        Frames(10);
    }
    void Close() {
        window->Back();
        Frames(10);
    }
    // A reference left unset by the template reads as "(none)", so the test fails on a comparison
    // instead of crashing on a null.
    std::string Text(const engine::Ref<engine::Text>& text) const { return text ? text->text() : "(none)"; }
    std::string ShownRow(int n) const {
        // The cast gives null both for a row that does not exist and for an element of another
        // type; the next test turns either into "-".
        const auto* row =
            dynamic_cast<StorageElementUIBehaviour*>(window->mainScrollRect->GetElementByRealNumber(n));
        if (row == nullptr || !row->gameObject()->activeSelf() || !row->itemCountUI->item()) return "-";
        const records::Item& item = *row->itemCountUI->item();
        // The record's count and the drawn text are both kept, so "recipe_axe 7 7" also proves
        // that the label agrees with the item behind it.
        return item.name_id + " " + std::to_string(item.count) + " " + Text(row->itemCountUI->countText);
    }
    // State of the upgrade button's target: Selected when the next step can be paid for, Normal
    // when it can't or when there is no next step.
    State UpgradeLook() const { return StorageUIBehaviour::TargetOf(window->upgradeButton)->state(); }

    TutorialManager* tutorial = nullptr;
    StorageUIBehaviour* window = nullptr;
    CapacityUIBehaviour* popup = nullptr;
};

TEST_F(FarmWindowsTest, TheWindowsBuildFromTheirTemplatesAndReachTheirOwners) {
    // The missing first letter lets one search match both "Template" and "template".
    for (const std::string& line : warnings) EXPECT_EQ(line.find("emplate"), std::string::npos) << line;
    EXPECT_TRUE(window->capacityIndicator && window->mainScrollRect && window->buttonText);
    EXPECT_TRUE(StorageUIBehaviour::TargetOf(window->siloButton) &&
                StorageUIBehaviour::TargetOf(window->barnButton));
    ASSERT_TRUE(ui->productionUpgradeUI);
    // One element for each upgrade type: Experience, Coins and Time.
    EXPECT_EQ(ui->productionUpgradeUI->elements().size(), 3u);
    EXPECT_TRUE(popup->capacityIndicatorUIBehaviour && popup->capacityIndicatorUIBehaviour->needle);
    EXPECT_TRUE(hud->tutorialArrowUI);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the name begins with "default_".
    for (engine::GameObject* w : {window->gameObject(), ui->productionUpgradeUI->gameObject()})
        EXPECT_EQ(w->name.rfind("default_", 0), 0u) << w->name << " must name the default queue";
}

TEST_F(FarmWindowsTest, ATappedBuildingOpensItsOwnTabWithTheLargestCountsFirst) {
    // Both buildings stand on the map, so the tab must come from the tapped one. The goods are
    // split too: the wheat belongs to the silo, the axe recipe and the wood to the barn.
    StorageBehaviour* silo = Building("storage_silo", 201, 0);
    StorageBehaviour* barn = Building("storage_barn", 202, 0);
    profile->AddItem("material_wood", 3);
    profile->AddItem("recipe_axe", 7);
    profile->AddItem("agro_wheat", 4);

    Open(barn);
    EXPECT_EQ(window->selectedTab(), Tab::Barn);
    // Ordered by count and not by when the items were added: the wood came first, but 7 axes go
    // before 3 wood.
    EXPECT_EQ(window->mainScrollRectNameIds, (std::vector<std::string>{"recipe_axe", "material_wood"}));
    EXPECT_EQ(ShownRow(0), "recipe_axe 7 7");
    EXPECT_EQ(ShownRow(1), "material_wood 3 3");
    // The 4 wheat are held as well, but they are the silo's, so the barn's list ends after two
    // rows.
    EXPECT_EQ(ShownRow(2), "-");
    EXPECT_EQ(window->capacityIndicator->storageNumber(), CapacityIndicatorUIBehaviour::BARN);
    // 7 axes + 3 wood = 10 of the 50 units at level 0; the wheat is not counted.
    EXPECT_EQ(Text(window->capacityIndicator->valueText), "10/50");
    EXPECT_EQ(StorageUIBehaviour::TargetOf(window->barnButton)->state(), State::Selected);

    // The silo tab's button switches; the barn's look goes back.
    window->siloButton->onClick.Invoke();
    EXPECT_EQ(window->selectedTab(), Tab::Silo);
    EXPECT_EQ(window->mainScrollRectNameIds, std::vector<std::string>{"agro_wheat"});
    EXPECT_EQ(StorageUIBehaviour::TargetOf(window->barnButton)->state(), State::Normal);
    window->barnButton->onClick.Invoke();
    Close();
    EXPECT_EQ(window->selectedTab(), Tab::None) << "no tab survives the closing";
    EXPECT_TRUE(window->mainScrollRectNameIds.empty());

    // The silo later opens on the silo's tab, though the barn's was shown last.
    profile->AddItem("agro_corn", 9);
    Open(silo);
    EXPECT_EQ(window->selectedTab(), Tab::Silo);
    // The list is rebuilt at the opening, so the corn added while the window was closed is in it,
    // and its 9 go before the 4 wheat.
    EXPECT_EQ(window->mainScrollRectNameIds, (std::vector<std::string>{"agro_corn", "agro_wheat"}));
    EXPECT_EQ(Text(window->capacityIndicator->nameText), "storage silo")
        << "the key, as the scene has no texts";
}

TEST_F(FarmWindowsTest, TheGaugeReadsCountOverCapacityWithTheNeedleFromEmptyToFull) {
    CapacityIndicatorUIBehaviour* gauge = window->capacityIndicator.Get();
    // With an amplitude of 80 the needle goes from 80 when empty to -80 when full, a sweep of 160
    // degrees.
    gauge->amplitude = 80;
    // The angle is 80 - 160 * count / capacity, with the fraction held at 1: 20/40 gives 80 - 80 =
    // 0, and 50/40 stays at -80. A capacity of zero must not be divided by: with 3 goods it reads
    // as full, with none as empty.
    const struct {
        long long count, capacity;
        float angle;
    } cases[] = {{0, 40, 80}, {40, 40, -80}, {20, 40, 0}, {50, 40, -80}, {3, 0, -80}, {0, 0, 80}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(gauge->NeedleAngle(c.count, c.capacity), c.angle) << c.count << "/" << c.capacity;

    Building("storage_barn", 202, 0);
    // Written after Building, which would otherwise put its own 50 back, and before
    // SetStorageNumber, which reads the capacity for the gauge.
    storages->storages[StoragesManager::BARN].capacity = 40;
    profile->AddItem("material_plank", 40);
    gauge->SetStorageNumber(CapacityIndicatorUIBehaviour::BARN);
    EXPECT_EQ(Text(gauge->valueText), "40/40");
    // The angle reads back with its sign, as -80 and not as 280.
    EXPECT_FLOAT_EQ(gauge->needle->localEulerAngles().z, -80);
    EXPECT_EQ(Text(gauge->maxText), "CAPACITY WINDOW MAX TEXT") << "the scene has no texts: the key shows";
}

// Issue fault: at the last level the button reads no missing price and opens no dialog.
TEST_F(FarmWindowsTest, TheUpgradeButtonLightsWhenEveryMaterialIsHeldAndOffersNothingAtTheTopLevel) {
    StorageBehaviour* silo = Building("storage_silo", 201, 0);
    StorageUpgradeUIBehaviour* dialog = ui->storageUpgradeUIBehaviour.Get();
    // Two of the three wood that the step from level 0 costs.
    profile->AddItem("material_wood", 2);
    Open(silo);
    EXPECT_EQ(UpgradeLook(), State::Normal) << "one wood short";
    EXPECT_EQ(Text(window->buttonText), "INVENTORY UPGRADE WINDOW UPGRADE BUTTON");
    Close();
    profile->AddItem("material_wood", 1);
    // The window is closed and opened again around the new wood, so this covers the look chosen at
    // opening, not a refresh while the window is shown.
    Open(silo);
    EXPECT_EQ(UpgradeLook(), State::Selected);

    // The button opens the dialog on the silo's next step; its back button comes back here.
    window->upgradeButton->onClick.Invoke();
    EXPECT_TRUE(dialog->isActive);
    EXPECT_EQ(dialog->storageNameId, "storage_silo");
    // Only one material: the "-" in material_2 stands for no second one and must not become an
    // item.
    EXPECT_EQ(dialog->items, (std::vector<records::Item>{{"material_wood", 3}}));
    // The capacity after the step, 50 + 25, and not the amount added.
    EXPECT_EQ(dialog->nextCapacity, 75);
    EXPECT_TRUE(window->baseUI->isHiding());
    Frames(10);
    dialog->Back();
    Frames(10);
    EXPECT_TRUE(window->baseUI->isActive()) << "the dialog's back button reopens the window";
    EXPECT_EQ(window->selectedTab(), Tab::Silo);

    // At the top level: the highest-level text, the plain look, and no dialog.
    dialog->isActive = false;
    Close();
    StorageBehaviour* top = Building("storage_barn", 202, 2);
    // Enough nails for the step that leads to level 2, so the plain look below comes from the
    // missing next step and not from a lack of material.
    profile->AddItem("material_nail", 5);
    // Earlier warnings are dropped, so that the final check covers just the opening and the tap at
    // the top level.
    warnings.clear();
    Open(top);
    EXPECT_EQ(Text(window->buttonText), "STORAGE WINDOW MAX LEVEL BUTTON");
    EXPECT_EQ(UpgradeLook(), State::Normal);
    window->upgradeButton->onClick.Invoke();
    EXPECT_FALSE(dialog->isActive) << "no upgrade dialog at the last level";
    EXPECT_TRUE(window->baseUI->isActive());
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(FarmWindowsTest, UpgradingTheBarnFromTheWindowTakesItsPriceAndShowsTheBarnsCapacities) {
    StorageBehaviour* barn = Building("storage_barn", 202, 0);
    profile->AddItem("material_wood", 4);
    Open(barn);
    window->upgradeButton->onClick.Invoke();
    // Requests made so far are forgotten, so Commands() must list the upgrade and nothing else.
    http.ClearRequests();
    ui->storageUpgradeUIBehaviour->Upgrade();
    Frames(3);
    EXPECT_EQ(Commands(), std::vector<std::string>{"Sklad/upgrade"});
    // 4 wood held less the price of 3.
    EXPECT_EQ(profile->ItemCount("material_wood"), 1);
    EXPECT_EQ(storages->storages[StoragesManager::BARN].capacity, 75);
    const StorageUpgradeCompleteUIBehaviour* complete = ui->storageUpgradeCompleteUIBehaviour.Get();
    EXPECT_EQ(complete->storageNameId, "storage_barn");
    // The completion window needs the capacity from before the upgrade, although the storage
    // itself already holds 75 by now.
    EXPECT_EQ(complete->oldCapacity, 50);
    EXPECT_EQ(complete->newCapacity, 75);
    EXPECT_EQ(Text(complete->descriptionText), "INVENTORY UPGRADE COMPLETE WINDOW DESC BARN");
}

TEST_F(FarmWindowsTest, TheGuidanceToTheSiloUpgradeEndsWhenTheTapOpensNoDialog) {
    StorageBehaviour* silo = Building("storage_silo", 201, 0);
    TutorialArrowUIBehaviour* arrow = hud->tutorialArrowUI.Get();
    ui->gameObject()->SetActive(true);  // the guidance runs on the window manager
    // Set before Show, which starts the guidance from it. The target serves once: it is empty
    // again when the arrow is up.
    window->search_name_id = StorageUIBehaviour::SILO_UPGRADE_TARGET;
    window->Show(silo);
    // 5 frames are 0.25 s, still inside the half-second delay; the 10 after them bring the total
    // to 0.75 s.
    Frames(5);
    EXPECT_FALSE(arrow->isShown()) << "half a second first";
    Frames(10);
    ASSERT_TRUE(arrow->isShown());
    EXPECT_EQ(arrow->target(), window->upgradeButton->gameObject());
    EXPECT_EQ(arrow->side(), TutorialArrowUIBehaviour::Side::Right);
    EXPECT_FALSE(window->search_name_id) << "the target is used up";

    // A tap beside the button: the pointer goes and, with no dialog opened, so does the guidance.
    engine::Input::PointerDown(0, {5, 5});
    // A frame runs between press and release, so that the input is seen as two separate steps.
    Frames(1);
    engine::Input::PointerUp(0, {5, 5});
    Frames(3);
    EXPECT_FALSE(arrow->isShown());
    EXPECT_FALSE(window->guidanceRunning());
    // One showing in total: the arrow did not come back after the tap.
    EXPECT_EQ(arrow->shows, 1);
}

// --- the HUD's capacity pop-up -------------------------------------------------------------------

class CapacityPopUpTest : public FarmWindowsTest {
protected:
    bool Up() const { return popup->isShowing(); }
    // Runs frames past the pop-up's stay.
    void PastTheStay() { Frames(static_cast<int>(popup->duration / 0.05f) + 4); }
};

TEST_F(CapacityPopUpTest, ThePopUpStaysWhileItsStoragesGoodsFlyAndHidesAfterTheLastLanding) {
    Building("storage_silo", 201, 0);
    Building("storage_barn", 202, 0);
    popup->Show("agro_wheat");
    popup->Show("agro_corn");
    popup->Show("material_egg");  // the barn's: the silo's gauge stays as it is
    Frames(5);
    EXPECT_TRUE(Up());
    // Wheat and corn make two pending arrivals. The egg is not counted, as the first good has
    // already tied the pop-up to the silo.
    EXPECT_FLOAT_EQ(popup->times(), 2);
    EXPECT_EQ(popup->storageNumber(), CapacityIndicatorUIBehaviour::SILO);
    popup->Set("agro_wheat");
    popup->Set("material_egg");
    // Only the wheat's landing counts, 2 - 1 = 1; the egg's is ignored just as its announcement
    // was.
    EXPECT_FLOAT_EQ(popup->times(), 1);
    PastTheStay();
    EXPECT_TRUE(Up()) << "the corn is still flying";
    popup->Set("agro_corn");
    // The last landing does not hide the pop-up at once: it stays for its duration first, so it is
    // still up half a second later.
    Frames(10);
    EXPECT_TRUE(Up());
    PastTheStay();
    EXPECT_FALSE(Up());

    // Currencies and a scripted tutorial show nothing.
    PastTheStay();
    popup->Show("coins");
    // Checked right after Show with no frame between, so the pop-up must refuse before it starts
    // to open.
    EXPECT_FALSE(popup->baseUI->isActive());
    tutorial->m_IsTutorial = true;
    popup->Show("agro_wheat");
    EXPECT_FALSE(popup->baseUI->isActive());
}

// Issue fault: a good of several units lands once per unit; the count must not go below none, or
// a good announced later hides while its icons still fly.
TEST_F(CapacityPopUpTest, AGoodOfSeveralUnitsNeverLeavesFewerThanNoArrivalsPending) {
    Building("storage_silo", 201, 0);
    popup->Show("agro_wheat");  // three units, announced once
    // One announcement and three landings: the count goes 1, 0, 0, 0. Without the floor it would
    // end at -2, and the corn's announcement would only raise it to -1.
    for (int unit = 0; unit < 3; ++unit) {
        popup->Set("agro_wheat");
        Frames(2);
    }
    EXPECT_FLOAT_EQ(popup->times(), 0);
    popup->Show("agro_corn");  // announced while the pop-up still shows
    EXPECT_FLOAT_EQ(popup->times(), 1);
    PastTheStay();
    EXPECT_TRUE(Up()) << "the corn's icons still fly";
    popup->Set("agro_corn");
    PastTheStay();
    EXPECT_FALSE(Up());
}

// A good announced whose pickup never lands (lost with its request) lets the pop-up go once no
// arrival came for the arrival wait; landings and announcements meanwhile keep it waiting.
TEST_F(CapacityPopUpTest, AnArrivalThatNeverComesHoldsThePopUpNoLongerThanTheArrivalWait) {
    Building("storage_silo", 201, 0);
    // The arrival wait in frames. Each stretch of wait - 10 frames stops half a second short of
    // it, so the pop-up survives only if the event before that stretch restarted the wait.
    const int wait = static_cast<int>(CapacityUIBehaviour::ARRIVAL_WAIT / 0.05f);
    popup->Show("agro_wheat");
    popup->Show("agro_corn");
    Frames(wait - 10);
    popup->Set("agro_wheat");
    Frames(wait - 10);
    EXPECT_TRUE(Up()) << "a landing came within the wait, and the corn is still announced";
    popup->Show("agro_carrot");
    Frames(wait - 10);
    EXPECT_TRUE(Up()) << "an announcement came within the wait";
    // The carrot's announcement is now wait + 10 frames old, half a second past the limit.
    Frames(20);
    // Two announced, one landed, one more announced: 2 - 1 + 1. Giving up hides the pop-up but
    // leaves the count as it is.
    EXPECT_FLOAT_EQ(popup->times(), 2);
    EXPECT_FALSE(Up()) << "nothing came for the wait: the lost pickups hold it no longer";
}

// --- the production upgrade window ---------------------------------------------------------------

class ProductionUpgradeWindowTest : public FarmWindowsTest {
protected:
    void SetUp() override {
        FarmWindowsTest::SetUp();
        ProductionUpgrades::InitStaticValues(engine::JsonNode::Parse(
            R"({"production_upgrades_improves": {"coins": "10%", "xp": "15%", "time": "20%"}})"));
        // The flag prices of one building: yellow pays for Coins, violet for Experience and blue
        // for Time.
        kind = std::make_shared<UpgradeInfo>(
            "building_feedmill",
            engine::JsonNode::Parse(R"({"flag_yellow": 3, "flag_violet": 12, "flag_blue": 1000})"));
        upgrades = ui->productionUpgradeUI.Get();
        upgrades->GetComponent<BaseUIBehaviour>()->CheckIsInitialized();
    }
    void TearDown() override {
        // The list of bought upgrades is static and outlives the test; left filled, it would mark
        // upgrades as owned in later tests.
        BaseProductionBehaviour::jsonUpgradedList = engine::JsonNode();
        FarmWindowsTest::TearDown();
    }
    ProductionUpgradeElementUIBehaviour* Element(UpgradeInfoType type) const {
        return upgrades->GetElement(type);
    }
    // Shared with the window through Set, and kept here so that the tests can see a purchase
    // marked on it.
    std::shared_ptr<UpgradeInfo> kind;
    ProductionUpgradeUIBehaviour* upgrades = nullptr;
};

TEST_F(ProductionUpgradeWindowTest, EffectsAndPricesReadAsTheTableSays) {
    profile->AddItem("flag_violet", 3);
    profile->AddItem("flag_blue", 1000);
    upgrades->Set("production_feed_mill", kind);
    // The elements in the window's order: Experience, Coins, Time.
    const auto& elements = upgrades->elements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0]->upgradeData()->type, UpgradeInfoType::Experience);
    EXPECT_EQ(elements[1]->upgradeData()->type, UpgradeInfoType::Coins);
    EXPECT_EQ(elements[2]->upgradeData()->type, UpgradeInfoType::Time);
    EXPECT_EQ(Text(Element(UpgradeInfoType::Coins)->effectText), "+10%");
    EXPECT_EQ(Text(Element(UpgradeInfoType::Experience)->effectText), "+15%");
    // Time is shortened, so its effect has a minus sign where the other two have a plus.
    EXPECT_EQ(Text(Element(UpgradeInfoType::Time)->effectText), "-20%");
    EXPECT_EQ(Text(Element(UpgradeInfoType::Experience)->buyText), "<color=red>3/12</color>");
    // The line break depends on the length of the bare "1000/1000", nine characters; the colour
    // tags do not count, or the short "3/12" would be broken too.
    EXPECT_EQ(Text(Element(UpgradeInfoType::Time)->buyText), "<color=lime>1000/\n1000</color>");
    EXPECT_EQ(Text(upgrades->headerText), "production feed mill");
    EXPECT_TRUE(upgrades->isActive);

    // The price text by fill, owned count and price.
    ProductionUpgradeElementUIBehaviour* e = Element(UpgradeInfoType::Coins);
    using Fill = ProductionUpgradeElementUIBehaviour::ColorFill;
    const struct {
        Fill fill;
        int have, need;
        const char* text;
    } cases[] = {
        {Fill::Full, 3, 12, "<color=red>3/12</color>"},
        {Fill::Full, 12, 12, "<color=lime>12/12</color>"},
        {Fill::Full, 15, 12, "<color=lime>15/12</color>"},
        {Fill::Missing, 13, 12, "<color=red>13</color>/12"},
        {Fill::None, 3, 12, "3/12"},
        {Fill::None, 1000, 1000, "1000/\n1000"},  // nine characters break after the slash
        {Fill::None, 100, 1000, "100/1000"},      // exactly eight stay on one line
    };
    for (const auto& c : cases) {
        // The fill is a field of the element and not an argument of PriceText, so it has to be set
        // before each call.
        e->colorFill = c.fill;
        EXPECT_EQ(e->PriceText(c.have, c.need), c.text) << c.have << "/" << c.need;
    }
}

TEST_F(ProductionUpgradeWindowTest, ABuyTakesTheFlagsThenTheUpgradeTooFewFlagsPointAtTheHelicopter) {
    profile->AddItem("flag_yellow", 5);
    profile->AddItem("flag_violet", 2);
    BaseProductionBehaviour::jsonUpgradedList =
        engine::JsonNode::Parse(R"({"building_feedmill": {"time": 1}})");
    // kind was built in SetUp, before the list named an owned upgrade, so it has to read the list
    // again before the window is filled from it.
    kind->ResetData();
    upgrades->Set("production_feed_mill", kind);
    upgrades->baseUI->Show();
    Frames(10);
    // An owned upgrade shows its done mark and sells nothing.
    ProductionUpgradeElementUIBehaviour* time = Element(UpgradeInfoType::Time);
    EXPECT_FALSE(time->buyButton->gameObject()->activeSelf());
    EXPECT_TRUE(time->doneMark->activeSelf());
    http.ClearRequests();
    // Called directly, as the hidden button can't be tapped. It must do nothing: the checks below
    // find only the coins request, and the helicopter pointed at once, by the Experience attempt.
    time->Upgrade();

    // Coins: 3 of the 5 flags, then the purchase, and the window closes.
    bool backRan = false;
    upgrades->OnBack = [&] { backRan = true; };
    Element(UpgradeInfoType::Coins)->buyButton->onClick.Invoke();
    Frames(3);
    EXPECT_EQ(profile->ItemCount("flag_yellow"), 2);
    EXPECT_EQ(Commands(), std::vector<std::string>{"Crafting/upgrade"});
    // Fatal on failure, because the next lines index the first request.
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_NE(http.Requests()[0].url.find("type=coins"), std::string::npos);
    EXPECT_NE(http.Requests()[0].url.find("sname=building_feedmill"), std::string::npos);
    EXPECT_TRUE(kind->Find(UpgradeInfoType::Coins)->isUpgraded);
    EXPECT_FALSE(upgrades->isActive);
    // Set again before the next opening if it is needed; this one was dropped without being run,
    // as a purchase is not a step back.
    EXPECT_FALSE(upgrades->OnBack) << "the callbacks are dropped at the closing";
    EXPECT_FALSE(backRan);
    EXPECT_TRUE(Element(UpgradeInfoType::Coins)->doneMark->activeSelf());

    // Experience: 2 of 12 flags; nothing is taken or sent and the helicopter is pointed at.
    Frames(10);
    // The closed window is filled again from the same kind, which now has both Time and Coins as
    // owned.
    upgrades->Set("production_feed_mill", kind);
    upgrades->baseUI->Show();
    Frames(10);
    http.ClearRequests();
    ASSERT_TRUE(upgrades->baseUI->isActive());
    Element(UpgradeInfoType::Experience)->Upgrade();
    // The window starts to hide at once, so that it does not cover the map object being pointed
    // at.
    EXPECT_TRUE(upgrades->baseUI->isHiding());
    Frames(3);
    // The price is checked before anything is taken: with 2 of 12 flags, both stay.
    EXPECT_EQ(profile->ItemCount("flag_violet"), 2);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(tutorial->helpShownFor, std::vector<std::string>{"outmap_helicopter"});
    EXPECT_FALSE(upgrades->isActive);
}

}  // namespace
}  // namespace farm
