#include "game/ui/item_elements.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/progression/tutorial_manager.h"
#include "tests/game/ui/widget_fixture.h"

namespace {

using farm::ItemCountElementUIBehaviour;
using farm::ItemProgressElementUIBehaviour;
using farm::records::Item;

class ItemElementsTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        profile = engine::GameObject::Create("Profile")->AddComponent<farm::ProfileManager>();
        tutorial = engine::GameObject::Create("Tutorial")->AddComponent<farm::TutorialManager>();
        canvas = MakeCanvas();
    }
    // A requirement cell built inactive, so that its wiring runs when it is first shown.
    ItemProgressElementUIBehaviour* MakeProgress() {
        engine::RectTransform* root = MakeRect(canvas, "cell", {120, 160});
        root->gameObject()->SetActive(false);
        auto* c = root->gameObject()->AddComponent<ItemProgressElementUIBehaviour>();
        c->itemImage = MakeRect(root, "icon")->gameObject()->AddComponent<engine::Image>();
        c->countText = MakeRect(root, "count")->gameObject()->AddComponent<engine::Text>();
        c->mark = MakeRect(root, "mark")->gameObject();
        c->buyButton = MakeRect(root, "buy")->gameObject()->AddComponent<engine::Button>();
        c->useButton = MakeRect(root, "use")->gameObject()->AddComponent<engine::Button>();
        c->itemButton = MakeRect(root, "item")->gameObject()->AddComponent<engine::Button>();
        return c;
    }
    farm::ProfileManager* profile = nullptr;
    farm::TutorialManager* tutorial = nullptr;
    engine::RectTransform* canvas = nullptr;
};

TEST_F(ItemElementsTest, MissingRequirementShowsHaveOverNeedAndTheBuyButton) {
    profile->AddItem("green_token", 3);
    ItemProgressElementUIBehaviour* c = MakeProgress();
    c->colorFill = ItemProgressElementUIBehaviour::ColorFill::Missing;
    c->SetItem(Item("green_token", 5));
    EXPECT_EQ(c->countText->text(), "<color=red>3</color>/5");
    ASSERT_TRUE(c->needItem.has_value());
    EXPECT_EQ(c->needItem->name_id, "green_token");
    EXPECT_EQ(c->needItem->count, 2);
    EXPECT_TRUE(c->buyButton->gameObject()->activeSelf());
    EXPECT_FALSE(c->useButton->gameObject()->activeSelf());
    EXPECT_FALSE(c->mark->activeSelf());
    EXPECT_TRUE(c->gameObject()->activeSelf());
}

TEST_F(ItemElementsTest, MetRequirementShowsTheMarkAndTheUseButton) {
    profile->AddItem("green_token", 7);
    ItemProgressElementUIBehaviour* c = MakeProgress();
    c->colorFill = ItemProgressElementUIBehaviour::ColorFill::Full;
    c->SetItem(Item("green_token", 5));
    EXPECT_EQ(c->countText->text(), "<color=lime>7/5</color>");
    EXPECT_FALSE(c->needItem.has_value());
    EXPECT_TRUE(c->mark->activeSelf());
    EXPECT_TRUE(c->useButton->gameObject()->activeSelf());
    EXPECT_FALSE(c->buyButton->gameObject()->activeSelf());
    c->SetItem(std::nullopt);
    EXPECT_FALSE(c->gameObject()->activeSelf());
}

TEST_F(ItemElementsTest, LevelRequirementAndLongTextsBreakAfterTheSlash) {
    profile->SetLevel(10);
    ItemProgressElementUIBehaviour* c = MakeProgress();
    c->show = true;
    c->SetItem(Item("lvl", 12));
    EXPECT_EQ(c->countText->text(), "10/12");
    EXPECT_FALSE(c->canShow());  // a level is never guided to
    profile->AddItem("green_token", 12000);
    c->split = true;
    c->SetItem(Item("green_token", 15000));
    const std::string have = farm::MainManager::SplitBy3(12000), need = farm::MainManager::SplitBy3(15000);
    EXPECT_EQ(c->countText->text(), have + "/\n" + need);
}

TEST_F(ItemElementsTest, CurrenciesNeverGuideAndAHintPressIsNoTap) {
    for (const char* name : {"coins", "ruby", "envelop"}) EXPECT_FALSE(farm::CanGuideTo(name)) << name;
    EXPECT_TRUE(farm::CanGuideTo("decoration_bench"));
    engine::RectTransform* root = MakeRect(canvas, "cell");
    root->gameObject()->SetActive(false);
    auto* cell = root->gameObject()->AddComponent<ItemCountElementUIBehaviour>();
    cell->itemImage = MakeRect(root, "icon")->gameObject()->AddComponent<engine::Image>();
    cell->countText = MakeRect(root, "count")->gameObject()->AddComponent<engine::Text>();
    cell->itemButton = MakeRect(root, "item")->gameObject()->AddComponent<engine::Button>();
    cell->show = true;
    cell->SetItem(Item("ruby", 30));
    EXPECT_FALSE(cell->canShow());
    EXPECT_EQ(cell->countText->text(), farm::MainManager::AddX(30));
    cell->plusses = true;
    cell->SetItem(Item("decoration_bench", 2));
    EXPECT_EQ(cell->countText->text(), farm::MainManager::AddPlus(2));
    EXPECT_TRUE(cell->canShow());
    int clicks = 0;
    cell->OnClick = [&] { ++clicks; };
    cell->OnHintShowHandler();
    cell->itemButton->onClick.Invoke();  // the release of the press that showed the tooltip
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(tutorial->helpShownFor.empty());
    cell->itemButton->onClick.Invoke();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tutorial->helpShownFor, (std::vector<std::string>{"decoration_bench"}));
}

}  // namespace
