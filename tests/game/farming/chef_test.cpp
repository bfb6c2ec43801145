// The chef: its record read from the server's reply, the window built from its template serving
// orders with own or bought goods, the final reward of the leaving sequence (and the reply that
// may already count it), and the caps that stand for completed orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/chef_behaviour.h"
#include "game/farming/chef_ui_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/net/www_manager.h"
#include "game/progression/tutorial_manager.h"
#include "game/records/records.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "tests/game/core/economy_fixture.h"
#include "tests/game/farming/window_fixture.h"

namespace farm {
namespace {

using test::EconomyTest;
using test::Json;

// A "Chef/get" reply at server time 1000: the chef came at 900 and leaves at 5000.
std::string Reply(const std::string& orders, const std::string& bonus, int day = 1, double now = 1000,
                  int unlock = 1) {
    return R"({"current_ts": )" + std::to_string(now) + R"(, "chef": {"unlock": {"level": )" +
           std::to_string(unlock) + R"(}, "chef_timer": 900, "chef_order_timer": 5000, "chef_order": {)" +
           orders + R"(, "bonus": )" + bonus + R"(}}, "profile": {"chef_order_bonus_day": )" +
           std::to_string(day) + "}}";
}

constexpr const char* THREE_ORDERS =
    R"("slot_1": {"sname": "agro_wheat", "amount": 3, "sub_cost": {"coins": 20, "exp": 3}, "complete": 0},
       "slot_2": {"sname": "material_egg", "amount": 2, "sub_cost": {"coins": 30}, "complete": 0},
       "slot_3": {"sname": "material_milk", "amount": 1, "sub_cost": {"coins": 40, "ruby": 0}, "complete": 0})";
constexpr const char* EXAMPLE_BONUS = R"({"coins": 500, "extra": 100, "ruby": 2, "material_nail": 1})";

TEST(ChefDataTest, TheRecordFollowsTheReply) {
    using Item = records::Item;
    using Items = std::vector<Item>;
    struct Case {
        const char* name;
        std::string reply;
        int level;
        bool active;
        Items rewards;
        Items bonuses;
        int day;
    };
    const Case cases[] = {
        {"the bonus example: 400 coins and a bonus of 100 coins",
         Reply(THREE_ORDERS, R"({"coins": 500, "extra": 100, "ruby": 2})"),
         5,
         true,
         {{"coins", 400}},
         {{"coins", 100}, {"ruby", 2}},
         0},
        {"no coins entry: the reward is minus the extra, nothing dropped",
         Reply(THREE_ORDERS, R"({"extra": 50, "ruby": 1})", 0),
         5,
         true,
         {{"coins", -50}},
         {{"coins", 50}, {"ruby", 1}},
         0},
        {"zero counts are dropped; day 3 is index 2",
         Reply(THREE_ORDERS, R"({"coins": 80, "ruby": 0})", 3),
         5,
         true,
         {{"coins", 80}},
         {},
         2},
        {"leaving exactly now", Reply(THREE_ORDERS, "{}", 1, 5000), 5, false, {}, {}, 0},
        {"not arrived yet", Reply(THREE_ORDERS, "{}", 1, 899), 5, false, {}, {}, 0},
        {"below the unlock level", Reply(THREE_ORDERS, "{}", 1, 1000, 6), 5, false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChefBehaviour::Data data(Json(c.reply), c.level);
        EXPECT_EQ(data.active, c.active);
        if (!c.active) continue;
        EXPECT_EQ(data.rewards, c.rewards);
        EXPECT_EQ(data.bonuses, c.bonuses);
        EXPECT_EQ(data.day, c.day);
    }

    const ChefBehaviour::Data none(Json(R"({"current_ts": 1000, "chef": null})"), 5);
    EXPECT_FALSE(none.active);

    // Orders in the reply's key order; "slot_" without a number and "bonus" are no orders; the
    // item's server name is mapped, and the experience reward is the client's "xp".
    const ChefBehaviour::Data data(
        Json(Reply(R"("slot_7": {"sname": "animal_white_chicken", "amount": 1, "sub_cost": {"exp": 2}},
                      "slot_": {"sname": "agro_wheat", "amount": 1},
                      "slot_2": {"sname": "agro_corn", "amount": 4, "complete": 1})",
                   "{}")),
        1);
    ASSERT_EQ(data.orders.size(), 2u);
    EXPECT_EQ(data.orders[0].order_id, 7);
    EXPECT_EQ(data.orders[0].items, (Items{{"animal_chicken_white", 1}}));
    EXPECT_EQ(data.orders[0].rewards, (Items{{"xp", 2}}));
    EXPECT_FALSE(data.orders[0].isCompleted);
    EXPECT_EQ(data.orders[1].order_id, 2);
    EXPECT_TRUE(data.orders[1].isCompleted);
}

class ChefTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        CollectWarnings();
        engine::GameObject::Create("tutorial")->AddComponent<TutorialManager>();
        main->myUserInfo.chef_greet = true;
        // The dispatcher hands every reply's profile snapshot to the wallet, as the start-up wires it.
        WWWManager::core.updateProfile = [this](const engine::JsonNode& reply) {
            profile->UpdateData(reply);
        };
        MainManager::MaterialInfo egg;
        egg.name_id = "material_egg";
        egg.instant = {Item("ruby", 3)};
        main->tables().materials_info.Add(egg.name_id, egg);

        InstallChefWindows(*ui, MakeCanvas());
        window = ui->chefUI.Get();
        ASSERT_NE(window, nullptr);
        window->GetComponent<BaseUIBehaviour>()->CheckIsInitialized();

        // The chef's map object as the scene makes it, and the component on the managers' object.
        engine::GameObject* root = engine::GameObject::Create("outmap_chef");
        engine::GameObject* node = engine::GameObject::Create("Object", root->transform());
        node->AddComponent<engine::SpriteRenderer>();
        base = node->AddComponent<BaseMapObjectBehaviour>();
        base->name_id = "outmap_chef";
        base->map_id = 20;
        chef = engine::GameObject::Create("chef")->AddComponent<ChefBehaviour>();
        chef->baseMapObjectBehaviour = base;
        chef->BuildParts();
        profile->SetLevel(5);
    }

    void Load(const std::string& reply) { chef->Initialize(Json(reply)); }
    void Open() { window->baseUI->Show(); }
    static void Frames(int n) { engine::FrameLoop::RunFrames(n, 0.05f); }
    static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : "(none)"; }

    ChefUIBehaviour* window = nullptr;
    ChefBehaviour* chef = nullptr;
    BaseMapObjectBehaviour* base = nullptr;
};

TEST_F(ChefTest, TheWindowShowsTheOrdersTheFinalRewardAndTheDays) {
    for (const std::string& line : warnings) EXPECT_EQ(line.find("Template"), std::string::npos) << line;
    ASSERT_EQ(window->elements().size(), 3u);
    EXPECT_EQ(window->dayTexts().size(), 5u);
    ASSERT_TRUE(ui->chefHintUI);
    EXPECT_EQ(ui->chefHintUI->gameObject()->name.rfind("default_", 0), 0u);
    EXPECT_EQ(window->gameObject()->name.rfind("default_", 0), 0u);

    profile->AddItem("material_egg", 2);
    Load(Reply(THREE_ORDERS, EXAMPLE_BONUS, 3));
    EXPECT_TRUE(chef->isIdle());
    EXPECT_TRUE(chef->chefObject()->activeSelf());
    EXPECT_TRUE(chef->readyMark->activeSelf()) << "the eggs can be served from the barn";
    Open();

    // The second order is the first that can be served, so it is selected and costs nothing.
    EXPECT_EQ(window->selectedElement(), window->elements()[1].Get());
    EXPECT_EQ(window->rubies(), 0);
    EXPECT_FALSE(window->priceText->gameObject()->activeSelf());
    EXPECT_TRUE(window->completeButton()->gameObject()->activeSelf());
    EXPECT_EQ(window->selectedCountUIs[0]->item(), Item("coins", 30));
    EXPECT_FALSE(window->selectedCountUIs[1]->gameObject()->activeSelf());
    EXPECT_EQ(window->rewardCountUI->item(), Item("coins", 400));
    EXPECT_EQ(window->bonusCountUIs[0]->item(), Item("coins", 100));
    EXPECT_EQ(window->bonusCountUIs[1]->item(), Item("ruby", 2));
    EXPECT_EQ(window->bonusCountUIs[2]->item(), Item("material_nail", 1));

    // Day 3 of the streak: two days ticked, days past the third grey.
    for (std::size_t i = 0; i < window->dayMarks().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(window->dayMarks()[i]->gameObject()->activeSelf(), i < 2);
        EXPECT_EQ(window->dayTexts()[i]->material() == engine::Material::Grayscale(), i > 2);
    }
    EXPECT_EQ(Text(window->bonusText), "CHEF WINDOW BONUS TEXT");
    EXPECT_EQ(Text(window->titleText), "CHEF WINDOW TITLE");
}

TEST_F(ChefTest, TheBonusExamplePaysFiveHundredCoinsAndTwoRubiesAndTheChefLeaves) {
    Load(Reply(R"("slot_1": {"sname": "material_egg", "amount": 2, "sub_cost": {"coins": 30}})",
               R"({"coins": 500, "extra": 100, "ruby": 2})"));
    profile->AddItem("material_egg", 2);
    profile->coins = 1000;
    profile->rubies = 10;
    Open();
    window->CompleteHandler();
    EXPECT_EQ(Commands(), (std::vector<std::string>{"Chef/completesub"}));
    EXPECT_EQ(profile->ItemCount("material_egg"), 0);
    EXPECT_EQ(profile->coins, 1030);
    EXPECT_EQ(chef->state(), ChefBehaviour::State::Dissapper);
    EXPECT_FALSE(window->backButton()->interactable()) << "the window stays while the reward is paid";

    Frames(30);
    EXPECT_TRUE(chef->data()->isGotBonus);
    EXPECT_EQ(profile->coins, 1530);
    EXPECT_EQ(profile->rubies, 12);
    EXPECT_TRUE(window->backButton()->interactable());
    EXPECT_TRUE(window->baseUI->isHiding() || !window->baseUI->isActive());

    // Closing the finishing text sends the chef away.
    ASSERT_TRUE(message->HideCallback);
    message->HideCallback();
    Frames(30);
    EXPECT_EQ(chef->state(), ChefBehaviour::State::None);
    EXPECT_FALSE(chef->chefObject()->activeSelf());
    EXPECT_EQ(profile->coins, 1530);
}

// The last completion's reply may arrive before the final reward is granted. Its snapshot, when
// applied, already counts the reward's wallet counters; those alone are taken back, once. The
// replies of earlier completions, and a snapshot older than the wallet, count nothing of it.
TEST_F(ChefTest, OnlyTheLastCompletionsAppliedSnapshotOffsetsTheFinalWalletCounters) {
    struct Case {
        const char* name;
        bool lastIsStale;
        int coins;
        int rubies;
    };
    // Start 1000 coins and 10 rubies; the orders pay 90 coins, the end 500 coins and 2 rubies.
    const Case cases[] = {
        {"the snapshot of the last completion is applied", false, 1590, 12},
        // The wallet holds the second reply's 1050 coins; the final 500 are added once.
        {"the last reply is older than the wallet", true, 1550, 12},
    };
    double epoch = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        epoch += 10000;  // each case's replies are newer than the wallet the case before left
        http.ClearRules();
        http.ClearRequests();
        const auto snapshot = [](double ts, int coins, int rubies) {
            return R"({"status": true, "current_ts": )" + std::to_string(ts) + R"(, "profile": {"coins": )" +
                   std::to_string(coins) + R"(, "ruby": )" + std::to_string(rubies) + "}}";
        };
        // The server's wallet after each completion: the first two without the final reward.
        http.AddRule(
            engine::ScriptedHttpRule::Reply("Chef%2Fcompletesub", snapshot(epoch + 1, 1020, 10)).Times(1));
        http.AddRule(
            engine::ScriptedHttpRule::Reply("Chef%2Fcompletesub", snapshot(epoch + 2, 1050, 10)).Times(1));
        http.AddRule(engine::ScriptedHttpRule::Reply(
                         "Chef%2Fcompletesub", snapshot(c.lastIsStale ? epoch - 500 : epoch + 3, 1590, 12))
                         .Times(1));
        profile->AdvanceTs(epoch);
        profile->coins = 1000;
        profile->rubies = 10;
        profile->AddItem("agro_wheat", 3);
        profile->AddItem("material_egg", 2);
        profile->AddItem("material_milk", 1);
        const int nails = profile->ItemCount("material_nail");
        Load(Reply(THREE_ORDERS, EXAMPLE_BONUS));
        Open();
        for (int i = 0; i < 3; ++i) window->CompleteHandler();
        ASSERT_EQ(Commands().size(), 3u);
        EXPECT_EQ(chef->state(), ChefBehaviour::State::Dissapper);

        Frames(30);  // the replies arrive at once, the grant half a second later
        EXPECT_EQ(chef->orderCompletedResponseWaitingCount, 0);
        EXPECT_TRUE(chef->data()->isGotBonus);
        EXPECT_EQ(profile->coins, c.coins);
        EXPECT_EQ(profile->rubies, c.rubies);
        EXPECT_EQ(profile->ItemCount("material_nail"), nails + 1) << "goods are in no snapshot";
        if (message->HideCallback) message->HideCallback();
        Frames(30);
    }
}

TEST_F(ChefTest, ACompletedOrdersCapIsTheOneOfItsIdAtCompletionAndAfterAReload) {
    // Keys out of id order: the first order has id 3.
    const char* orders = R"("slot_3": {"sname": "material_egg", "amount": 1, "sub_cost": {"coins": 5}},
                            "slot_1": {"sname": "material_milk", "amount": 1, "sub_cost": {"coins": 5}})";
    Load(Reply(orders, "{}"));
    ASSERT_EQ(chef->capSpriteRenders().size(), static_cast<std::size_t>(ChefBehaviour::DEFAULT_CAPS));
    profile->AddItem("material_egg", 1);
    ASSERT_TRUE(chef->CompleteOrder(0, false));
    EXPECT_TRUE(chef->IsCapShown(3));
    EXPECT_FALSE(chef->IsCapShown(0));
    EXPECT_FALSE(chef->CompleteOrder(0, false)) << "a completed order is not completed again";

    // The same chef after a restart: the server marks the order done.
    chef->SetData(
        ChefBehaviour::Data(Json(Reply(R"("slot_3": {"sname": "material_egg", "amount": 1, "complete": 1},
                      "slot_1": {"sname": "material_milk", "amount": 1})",
                                       "{}")),
                            5));
    for (int k = 0; k < ChefBehaviour::DEFAULT_CAPS; ++k) EXPECT_EQ(chef->IsCapShown(k), k == 3) << k;
}

TEST_F(ChefTest, MissingGoodsAreBoughtForRubiesAndTooFewRubiesCompleteNothing) {
    const char* orders = R"("slot_1": {"sname": "material_egg", "amount": 2, "sub_cost": {"coins": 30}},
                            "slot_2": {"sname": "material_egg", "amount": 5, "sub_cost": {"coins": 30}})";
    Load(Reply(orders, "{}"));
    profile->rubies = 8;
    Open();
    ASSERT_EQ(window->selectedElement(), window->elements()[0].Get());
    EXPECT_EQ(window->rubies(), 6);
    EXPECT_TRUE(window->priceText->gameObject()->activeSelf());
    EXPECT_EQ(Text(window->priceText), "6");

    window->CompleteHandler();
    EXPECT_EQ(Commands(), (std::vector<std::string>{"Chef/buy_and_completesub"}));
    EXPECT_EQ(profile->rubies, 2);
    EXPECT_EQ(profile->ItemCount("material_egg"), 0);
    EXPECT_EQ(profile->lastRubyRequestId, ProfileManager::SentRequestId(www->lastRequestId));
    const std::string& url = http.Requests().back().url;
    EXPECT_NE(url.find("slot_id=slot_1"), std::string::npos) << url;

    // The second order needs 15 rubies; the bank opens, the window makes way, nothing is sent.
    EXPECT_EQ(window->selectedElement(), window->elements()[1].Get());
    EXPECT_EQ(window->rubies(), 15);
    MainManager::block_curtain_hide = false;
    window->CompleteHandler();
    EXPECT_EQ(Commands().size(), 1u);
    EXPECT_EQ(profile->rubies, 2);
    EXPECT_TRUE(MainManager::block_curtain_hide);
    EXPECT_FALSE(chef->data()->orders[1].isCompleted);
    EXPECT_TRUE(chef->isIdle());
}

TEST_F(ChefTest, WhenItsTimeRunsOutTheChefLeavesWithoutTheFinalRewardAndTheWindowCloses) {
    // The clock starts at 0 and the chef leaves at 1 s.
    auto* time = AddDormant<TimeManager>("time");
    ASSERT_NE(time, nullptr);
    Load(R"({"current_ts": 0, "chef": {"unlock": {"level": 1}, "chef_timer": -10, "chef_order_timer": 1,
             "chef_order": {"slot_1": {"sname": "material_egg", "amount": 1, "sub_cost": {"coins": 5}},
                            "bonus": {"coins": 500}}}})");
    ASSERT_TRUE(chef->isIdle());
    profile->coins = 100;
    Open();
    Frames(60);
    EXPECT_EQ(chef->state(), ChefBehaviour::State::None);
    EXPECT_FALSE(chef->chefObject()->activeSelf());
    EXPECT_EQ(profile->coins, 100);
    EXPECT_FALSE(chef->data()->isGotBonus);
    EXPECT_FALSE(window->baseUI->isActive()) << "the window's timer pressed its back button";
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ChefTest, AVisitedFarmHidesTheChefAndTheReturnShowsItOnlyWhileItWaits) {
    Load(Reply(THREE_ORDERS, "{}"));
    main->visiting = MainManager::Visiting::Friend;
    chef->InitializeContent();
    EXPECT_FALSE(chef->chefObject()->activeSelf());
    main->visiting = MainManager::Visiting::None;
    chef->InitializeContent();
    EXPECT_TRUE(chef->chefObject()->activeSelf());

    // A chef that is not on the farm stays hidden at home.
    Load(Reply(THREE_ORDERS, "{}", 1, 6000));
    EXPECT_EQ(chef->state(), ChefBehaviour::State::None);
    chef->InitializeContent();
    EXPECT_FALSE(chef->chefObject()->activeSelf());
}

TEST_F(ChefTest, TheMarksStandAtTheTopOfThePicturesDrawnPixels) {
    // A 6 x 8 picture: rows 0 and 1 transparent, row 2 drawn only in column 5, rows 3 to 7 drawn.
    std::vector<std::uint8_t> rgba(6 * 8 * 4, 0);
    const auto draw = [&](int x, int y) { rgba[(static_cast<std::size_t>(y) * 6 + x) * 4 + 3] = 255; };
    draw(5, 2);
    for (int y = 3; y < 8; ++y)
        for (int x = 1; x < 4; ++x) draw(x, y);
    const auto texture = engine::Texture::Create(6, 8, rgba, "chef_picture");
    const auto blank = engine::Texture::Create(6, 8, std::vector<std::uint8_t>(6 * 8 * 4, 0), "blank");
    struct Case {
        const char* name;
        std::shared_ptr<const engine::Texture> texture;
        engine::Rect rect;
        engine::Vector2 pivot;
        float pixelsPerUnit;
    };
    const Case cases[] = {
        {"whole picture, transparent top rows", texture, {0, 0, 6, 8}, {0.5f, 0.5f}, 4},
        {"columns that leave out the single drawn pixel above", texture, {0, 0, 4, 8}, {0.5f, 0}, 10},
        {"a rectangle starting inside a drawn row", texture, {0, 3.5f, 6, 4.5f}, {0.2f, 0.7f}, 3},
        {"nothing drawn: the rectangle's top", blank, {0, 0, 6, 8}, {0.5f, 0.5f}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = engine::Sprite::Create(c.texture, c.rect, c.pivot, c.pixelsPerUnit);
        ASSERT_TRUE(picture);
        // Where the marks stood when they were placed by the outline's highest point.
        const std::vector<engine::Vector2>& outline = picture->Outline();
        float top = picture->localRect().yMax();
        if (!outline.empty()) {
            top = outline.front().y;
            for (const engine::Vector2& p : outline) top = std::max(top, p.y);
        }
        engine::GameObject* node = engine::GameObject::Create("Object");
        node->AddComponent<engine::SpriteRenderer>()->SetSprite(picture);
        auto* other = node->AddComponent<BaseMapObjectBehaviour>();
        other->spriteRenderer = node->GetComponent<engine::SpriteRenderer>();
        auto* built = engine::GameObject::Create("chef")->AddComponent<ChefBehaviour>();
        built->baseMapObjectBehaviour = other;
        built->BuildParts(2);
        ASSERT_TRUE(built->readyMark);
        EXPECT_EQ(built->readyMark->transform()->localPosition().y, top - 0.4f);
        ASSERT_EQ(built->capSpriteRenders().size(), 2u);
        for (const auto& cap : built->capSpriteRenders())
            EXPECT_EQ(cap->transform()->localPosition().y, top + 0.25f);
    }
}

}  // namespace
}  // namespace farm
