// Animal houses and rare animals: the house window's slot states (the nine-slot example), buying
// the next slot and its slot id, the bank when the coins are short, the open slot's way to the
// shop; the rare animal's catalogue record, its chance drop reported as is_drop, feeding without a
// room test, and the visited farm, where rare animals are never fed.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/random.h"
#include "engine/render/collider.h"
#include "engine/render/draw.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/catalogue.h"
#include "game/core/main_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/animal_behaviour.h"
#include "game/farming/animal_house_behaviour.h"
#include "game/farming/animal_house_ui_behaviour.h"
#include "game/farming/upgradable_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/net/www_manager.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/shop/bank_ui_behaviour.h"
#include "game/shop/shop_ui_behaviour.h"
#include "game/ui/base_ui_behaviour.h"
#include "tests/game/core/economy_fixture.h"
#include "tests/game/farming/animal_fixture.h"
#include "tests/game/farming/window_fixture.h"

namespace farm {
namespace {

// slot_start 2; "slot_1" needs level 5, "slot_2" 12, "slot_3" 15, "slot_4" to "slot_7" 20.
constexpr const char* HOUSE = R"({"type": "rarebuildings", "sname": "building_horse_house", "level": 15,
    "cost": {"coins1": 2000}, "slot_start": 2,
    "slot_conf": {"slot_1": {"count": 300, "level": 5}, "slot_2": {"count": 500, "level": 12},
                  "slot_3": {"count": 800, "level": 15}, "slot_4": {"count": 900, "level": 20},
                  "slot_5": {"count": 900, "level": 20}, "slot_6": {"count": 900, "level": 20},
                  "slot_7": {"count": 900, "level": 20}}})";

// The "interval" of 30 is the bound of the chance draw, so a feeding drops the horseshoe on a draw
// of 1 to 29. The 3600 is the wait in seconds that a feeding starts.
constexpr const char* HORSE = R"({"type": "rareanimals", "sname": "animal_rare_horse", "level": 15,
    "cost": {"coins1": 1000}, "normal_food": "recipe_horse_feed", "normal_food_amount": 1,
    "normal_max_feeds": 0, "normal_feed_interval": 3600,
    "drop_resource": [{"name": "material_horseshoe", "count": 1, "interval": 30}], "give_exp": 5})";

// Registered in SetUp as the horse's drop time. Tests run this long plus a few frames before they
// expect the eating to be over and the goods delivered.
constexpr float EAT_SECONDS = 1.0f;

// Gives each test a clock, the two catalogue records, an installed house window and a dormant
// shop. A test places its house and horses and sets the level first, then calls window->Set, which
// counts the horses and fills the slot elements that Slots() reads back.
class AnimalHouseTest : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        time = AddDormant<TimeManager>("time");
        // The reply carries milliseconds while the feeding timers count in seconds, so
        // currentTime() starts near 1714564800.
        time->SyncTime(test::Json(R"({"start_ms": 1714564800000})"));
        // Both hooks read main when they are called, not now, so a test can switch main->visiting
        // after SetUp and the server client sees the change.
        WWWManager::core.visiting = [this] { return main->visitingSomebody(); };
        WWWManager::core.visitingUid = [this] { return main->visiting_uid; };
        // The key is the horse's name id, the same one that Horse() gives its node and tile.
        main->tables().animals_drop_time.Add("rareanimal_horse", EAT_SECONDS);
        texts = AddDormant<LocalizationManager>("texts");
        // The window puts the level in place of {0}, so a slot that needs level 12 reads "Needs
        // level 12".
        texts->Initialize(
            test::Json(R"({"RARE_ANIMAL_BUILDING_WINDOW_NODE_BLOCK_BY_LEVEL_TEXT": "Needs level {0}"})"));
        houseInfo = AnimalHouseBehaviour::Info(test::Json(HOUSE));
        horseInfo = RareAnimalBehaviour::Info(test::Json(HORSE));

        InstallAnimalHouseWindow(*ui, MakeCanvas());
        window = ui->animalHouseUI.Get();
        // A fatal failure here leaves SetUp, and GoogleTest then skips the test body, so the tests
        // may use window without a null test.
        ASSERT_NE(window, nullptr);
        window->GetComponent<BaseUIBehaviour>()->CheckIsInitialized();
        shop = AddDormant<ShopUIBehaviour>("default_shop");
        // An open slot writes its search into the shop found here, which is how a test sees where
        // the tap led.
        ui->shopUI = shop;
    }

    // A house on the map with that many extra slots bought.
    AnimalHouseBehaviour* House(int extraSlots, std::uint64_t mapId = 12001) {
        auto* root = engine::GameObject::Create("animalhouse_horse");
        auto* object = engine::GameObject::Create("Object", root->transform());
        object->tag = "AnimalHouse";
        auto* placement = object->AddComponent<MapObjectBehaviour>();
        placement->baseMapObjectBehaviour = object->AddComponent<BaseMapObjectBehaviour>();
        auto* house = object->AddComponent<AnimalHouseBehaviour>();
        // The catalogue record goes in before the saved one. It is taken from houseInfo at this
        // moment, so a test that wants another house must replace houseInfo before it calls
        // House().
        house->SetInfo(houseInfo);
        records::Upgradable record;
        record.tile.map_id = mapId;
        record.tile.name_id = "animalhouse_horse";
        // Counts the bought slots only, not the total: with "slot_start" 2 and one extra slot the
        // house has 2 + 1 = 3.
        record.lvl = extraSlots;
        // Ties the map id to the server key that the unlock command later sends as building_id.
        www->map_id_server_id[mapId] = "building_horse_house_1";
        house->SetData(record);
        return house;
    }

    // A rare horse on the map as the farm loader makes it.
    RareAnimalBehaviour* Horse(std::uint64_t mapId, double ts = 0) {
        // The node already carries the feeding component that horse->baseAnimalBehaviour()
        // returns, and transform() of the new component is that of the "Object" node, not of the
        // root.
        auto* horse = test::AnimalNode("rareanimal_horse", "RareAnimal")->AddComponent<RareAnimalBehaviour>();
        horse->SetInfo(horseInfo);
        records::MapObjectData tile;
        tile.map_id = mapId;
        tile.name_id = "rareanimal_horse";
        // The map id makes the key differ for each horse; it ends the path of the feeding command,
        // as in "Animals/work/animal_rare_horse_13001".
        www->map_id_server_id[mapId] = "animal_rare_horse_" + std::to_string(mapId);
        // No feedings yet and a waiting begun at player level 1. With ts 0 the wait is long over,
        // so on the player's own farm the horse can be fed at once.
        horse->SetData(records::AnimalData(tile, 0, ts, 1));
        return horse;
    }

    // Plays a drop of the item on the horse and returns the action the HUD recorded. The item must
    // be selected before the tap, and the old action is cleared so that an earlier result can't
    // pass for this one. The selection is dropped at the end, so nothing stays in hand for the
    // next call.
    std::string Carry(const std::string& item, RareAnimalBehaviour* horse) {
        hud->SetSelectedNameId(item);
        hud->lastTapAction.clear();
        // Child 0 is the "Sprite" node, which AnimalNode creates before the food bubble; it has
        // the tag and the collider a tap meets.
        hud->SetClickSelected(horse->transform()->GetChild(0)->gameObject());
        hud->SetSelectedNameId(std::nullopt);
        return hud->lastTapAction;
    }

    // The slot states the window shows, one letter per slot: F filled, O open, N next, L locked.
    struct Slot {
        char state;
        bool icon;
        bool interactable;
        // Empty when the text node is hidden, whatever words it still holds.
        std::optional<std::string> require;
        bool unlock;
        // Whether the lock picture is drawn with the grayscale shader; expected on locked slots
        // but not on the next one.
        bool greyed;
    };
    std::vector<Slot> Slots() const {
        std::vector<Slot> out;
        for (const auto& ref : window->m_Elements) {
            const AnimalHouseElementUIBehaviour* e = ref.Get();
            const bool icon = e->itemImage->gameObject()->activeSelf();
            // The order matters: locked is asked first, then next, and the icon only tells filled
            // from open among the slots the house already has.
            const char state = e->isLocked() ? 'L' : e->isNext() ? 'N' : icon ? 'F' : 'O';
            std::optional<std::string> require;
            if (e->requireText->gameObject()->activeSelf()) require = e->requireText->text();
            out.push_back({state, icon, e->button->interactable(), require,
                           e->unlockButton->gameObject()->activeSelf(),
                           e->lockObject->GetComponent<engine::Image>()->material()->shader ==
                               engine::DrawMaterial::Grayscale});
        }
        return out;
    }

    TimeManager* time = nullptr;
    LocalizationManager* texts = nullptr;
    AnimalHouseUIBehaviour* window = nullptr;
    ShopUIBehaviour* shop = nullptr;
    // Read by House() at the time of the call; a test may overwrite it beforehand.
    AnimalHouseBehaviour::Info houseInfo;
    RareAnimalBehaviour::Info horseInfo;
};

TEST_F(AnimalHouseTest, TheCatalogueRecordsHaveSevenExtraSlotsAndAChanceDrop) {
    // The local name id is built from the "sname" "building_horse_house", while server keys keep
    // the "sname" form with a number after it.
    EXPECT_EQ(houseInfo.name_id, "animalhouse_horse");
    EXPECT_EQ(houseInfo.slots.slots_start, 2);
    ASSERT_EQ(houseInfo.slots.upgrades.size(), 7u);
    // The list counts from 0 and the record from 1, so upgrades[1] holds "slot_2" with its count
    // of 500.
    EXPECT_EQ(houseInfo.slots.upgrades[1].items, (std::vector<Item>{{"coins", 500}}));
    EXPECT_EQ(houseInfo.lvl_upgrades, (std::vector<int>{5, 12, 15, 20, 20, 20, 20}));
    // A house whose "slot_conf" lacks entries still has seven, free and open to every level.
    const AnimalHouseBehaviour::Info bare(test::Json(R"({"sname": "building_lama_house", "slot_start": 1})"));
    ASSERT_EQ(bare.slots.upgrades.size(), 7u);
    EXPECT_EQ(bare.slots.upgrades[6].items, (std::vector<Item>{{"coins", 0}}));
    EXPECT_EQ(bare.lvl_upgrades[6], 0);

    EXPECT_EQ(horseInfo.name_id, "rareanimal_horse");
    // The record's "coins1" is read as the item "coins".
    EXPECT_EQ(horseInfo.cost, (std::vector<Item>{{"coins", 1000}}));
    EXPECT_EQ(horseInfo.food.item(), (Item{"recipe_horse_feed", 1}));
    EXPECT_EQ(horseInfo.food.time, 3600);
    EXPECT_EQ(horseInfo.food.xp, 5);
    ASSERT_EQ(horseInfo.food.drop_resources.size(), 1u);
    EXPECT_TRUE(horseInfo.food.drop_resources[0].isChance);
    EXPECT_EQ(horseInfo.food.drop_resources[0].interval, 30);
    // The dictionary is static and SetUp reads the horse's record again for each test, so a single
    // entry also shows that repeated reading adds no duplicates.
    EXPECT_EQ(RareAnimalBehaviour::Info::animalProductsDictionary["material_horseshoe"],
              (std::vector<std::string>{"rareanimal_horse"}));

    // The bought slots come back with the farm: listed under the house's server key.
    const engine::JsonNode unlockSlot =
        test::Json(R"({"building_horse_house_1": {"slot_3": 1, "slot_4": 1}})");
    const records::Upgradable saved(test::Json(R"({"sname": "building_horse_house", "x": 18, "y": 1})"),
                                    unlockSlot, 12001, "building_horse_house_1");
    // Two listed slots make two bought ones. Their ids start at "slot_3" because the house begins
    // with two slots of its own.
    EXPECT_EQ(saved.lvl, 2);
}

TEST_F(AnimalHouseTest, TheNineSlotWindowShowsFilledOpenNextAndLockedSlotsAndTheFirstUnmetLevelOnly) {
    AnimalHouseBehaviour* house = House(1);
    Horse(13001);
    Horse(13002);
    ASSERT_EQ(window->m_Elements.size(), 9u);
    EXPECT_EQ(house->slots(), 3);
    // One slot is bought, so the next upgrade is lvl_upgrades[1], the level of "slot_2".
    EXPECT_EQ(house->upgradeLvl(), 12);

    struct Case {
        int level;
        std::string states;
        // Index of the one slot that shows a requirement; the others must show none.
        int requireAt;
        std::string require;
        // Index of the slot with the unlock button, or -1 when no slot may be bought at this
        // level.
        int unlockAt;
        // One digit per slot, 1 where the lock picture is grey.
        std::string greyed;
    };
    const std::vector<Case> cases = {
        // Slot 3, the next one, needs level 12: the requirement shows there, not the 15 of slot 4.
        {10, "FFONLLLLL", 3, "Needs level 12", -1, "000011111"},
        // At level 12 slot 3 offers "slot_2"'s price; the requirement moves to slot 4 (level 15).
        {12, "FFONLLLLL", 4, "Needs level 15", 3, "000011111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        profile->SetLevel(c.level);
        // Set comes after SetLevel because the slot states are worked out from the player's level
        // when the window is filled.
        window->Set(house);
        EXPECT_EQ(window->animalsNameId, "rareanimal_horse");
        EXPECT_EQ(window->animalsCount, 2);
        const std::vector<Slot> slots = Slots();
        for (int n = 0; n < 9; ++n) {
            SCOPED_TRACE("slot " + std::to_string(n));
            const Slot& s = slots[static_cast<std::size_t>(n)];
            EXPECT_EQ(s.state, c.states[static_cast<std::size_t>(n)]);
            EXPECT_EQ(s.icon, n < 2) << "the two horses fill slots 0 and 1";
            EXPECT_EQ(s.interactable, n == 2) << "only the empty open slot opens the shop";
            EXPECT_EQ(s.require, n == c.requireAt ? std::optional<std::string>(c.require) : std::nullopt);
            EXPECT_EQ(s.unlock, n == c.unlockAt);
            EXPECT_EQ(s.greyed, c.greyed[static_cast<std::size_t>(n)] == '1');
        }
        // The price is that of "slot_2", the second upgrade, although the element's index is 3:
        // two starting slots and one bought slot stand before it.
        if (c.unlockAt >= 0) {
            EXPECT_EQ(window->m_Elements[static_cast<std::size_t>(c.unlockAt)]->priceText->text(), "500");
        }
    }

    // Every horse placed and no slot bought beyond them: nothing opens the shop.
    Horse(13003);
    // The window is filled again to take in the third horse, which now occupies slot 2, the last
    // of the three slots.
    window->Set(house);
    for (const Slot& s : Slots()) EXPECT_FALSE(s.interactable);
}

TEST_F(AnimalHouseTest, TheNextSlotIsBoughtWithItsAbsoluteSlotIdOrTheBankOpensWhenCoinsAreShort) {
    // slot_start 1, nothing bought: the first extra slot is "slot_2", priced and gated by "slot_1".
    houseInfo = AnimalHouseBehaviour::Info(test::Json(
        R"({"sname": "building_horse_house", "slot_start": 1,
            "slot_conf": {"slot_1": {"count": 500, "level": 1}, "slot_2": {"count": 700, "level": 1}}})"));
    AnimalHouseBehaviour* house = House(0);
    profile->SetLevel(3);
    // Adding the difference brings the purse to exactly 400 whatever the profile started with; the
    // amount is negative when it held more.
    profile->AddItem("coins", 400 - profile->coins);
    window->Set(house);
    // The elements are reused when the window refreshes, so this pointer still stands for slot 1
    // after the purchase.
    AnimalHouseElementUIBehaviour* next = window->m_Elements[1].Get();
    ASSERT_TRUE(next->isNext());
    // One starting slot and seven extra ones make eight, while the window keeps nine elements.
    EXPECT_FALSE(window->m_Elements[8]->gameObject()->activeSelf())
        << "eight slots at most: the ninth is hidden";
    ASSERT_EQ(next->m_Price, (Item{"coins", 500}));

    // 400 coins for a 500-coin slot: nothing taken or sent, the bank at its coins tab.
    http.ClearRequests();
    window->GetComponent<BaseUIBehaviour>()->ShowWithoutAnimation();
    next->OnUnlock();
    // The coins are tested before anything changes, so the purse and the slot count must stay as
    // they were too.
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(profile->coins, 400);
    EXPECT_EQ(house->slots(), 1);
    EXPECT_EQ(bank->shownFor, (std::vector<std::string>{"coins"}));
    EXPECT_TRUE(MainManager::block_curtain_hide);
    // The flag is static and would stay set; clearing it lets the check after OnOpenSlot prove
    // that the open slot sets it as well.
    MainManager::block_curtain_hide = false;

    // 400 + 600 gives 1000, so the 500-coin slot leaves 500.
    profile->AddItem("coins", 600);
    window->Set(house);
    next->OnUnlock();
    ASSERT_EQ(Commands(), (std::vector<std::string>{"Rarebuildings/unlock_slot"}));
    const std::string& url = http.Requests().back().url;
    EXPECT_NE(url.find("building_id=building_horse_house_1"), std::string::npos) << url;
    // The id sent counts from the house's first slot: 1 starting slot + 0 bought + 1 = "slot_2".
    // The price came from the first upgrade, "slot_1", so the two numbers differ by "slot_start".
    EXPECT_NE(url.find("slot_id=slot_2"), std::string::npos) << url;
    EXPECT_EQ(profile->coins, 500);
    EXPECT_EQ(house->slots(), 2);
    EXPECT_EQ(house->upgradableBehaviour()->lvl(), 1);
    // The window refreshed at once: slot 1 is open, slot 2 the next at "slot_2"'s price.
    EXPECT_FALSE(next->isNext());
    // No horse has been placed, so the slot just bought is empty and can be tapped.
    EXPECT_TRUE(next->button->interactable());
    EXPECT_TRUE(window->m_Elements[2]->isNext());
    EXPECT_EQ(window->m_Elements[2]->m_Price, (Item{"coins", 700}));

    // The open slot points the shop at the house's rare animal.
    next->OnOpenSlot();
    EXPECT_EQ(shop->search_name_id, std::optional<std::string>("rareanimal_horse"));
    EXPECT_TRUE(shop->search_arrow);
    EXPECT_TRUE(MainManager::block_curtain_hide);
    MainManager::block_curtain_hide = false;
}

TEST_F(AnimalHouseTest, ARareAnimalDropsByTheChanceRuleAndIsFedWithoutARoomTest) {
    RareAnimalBehaviour* horse = Horse(13001);
    BaseAnimalBehaviour* feeding = horse->baseAnimalBehaviour();
    EXPECT_EQ(feeding->food().name_id, "recipe_horse_feed");
    // The item menu over it offers its food, under its title.
    const RadialUIBehaviour::Content offer =
        RadialUIBehaviour::Choose(RadialUIBehaviour::Describe(horse->transform()->GetChild(0)->gameObject()));
    EXPECT_TRUE(offer.open);
    EXPECT_TRUE(offer.title);
    EXPECT_EQ(offer.items, (std::vector<Item>{{"recipe_horse_feed", 1}}));
    // The barn is full: a rare animal is fed all the same.
    for (StorageEntity& storage : storages->storages) storage.capacity = 0;

    // The draw from 1 to 100 must be below the interval: 29 drops, 30 does not.
    const auto seedFor = [](int percent) {
        // Tries seeds from 1 upwards until the first draw equals the wanted number. There is no
        // upper limit, so the number must lie within 1 to 100, or the loop would not end.
        for (std::uint32_t seed = 1;; ++seed) {
            engine::Random::InitState(seed);
            if (engine::Random::Range(1, 101) == percent) return seed;
        }
    };
    struct Case {
        int percent;
        bool drops;
    };
    for (const Case c : {Case{29, true}, Case{30, false}}) {
        SCOPED_TRACE("draw " + std::to_string(c.percent));
        // The feeding of the previous case left the timer an hour ahead; this makes the horse
        // hungry again.
        feeding->ts = 0;
        profile->AddItem("recipe_horse_feed", 1);
        // Counted anew for each case, since the first one adds a horseshoe that the second must
        // not take for its own.
        const int shoes = storages->ItemCount("material_horseshoe");
        http.ClearRequests();
        // The search has already used up a draw of the seed it found. Seeding again rewinds the
        // generator, so the feeding's own draw is the wanted number.
        engine::Random::InitState(seedFor(c.percent));
        EXPECT_EQ(Carry("recipe_horse_feed", horse), "RareAnimal: feed with recipe_horse_feed");
        EXPECT_TRUE(feeding->isEating());
        ASSERT_EQ(Commands(), (std::vector<std::string>{"Animals/work/animal_rare_horse_13001"}));
        const std::string& url = http.Requests().back().url;
        // The command is the same in both cases; a feeding without a drop leaves the field out.
        EXPECT_EQ(url.find("is_drop=1") != std::string::npos, c.drops) << url;
        EXPECT_EQ(storages->ItemCount("recipe_horse_feed"), 0);
        Frame(static_cast<int>(EAT_SECONDS / DT) + 10);
        EXPECT_FALSE(feeding->isEating());
        // The horseshoe arrives although every storage has capacity 0, and only once the eating
        // has ended.
        EXPECT_EQ(storages->ItemCount("material_horseshoe"), shoes + (c.drops ? 1 : 0));
        // The timer was set when the feeding began and the clock has run on for about a second
        // since, hence the tolerance of 2.
        EXPECT_NEAR(feeding->ts, time->currentTime() + 3600, 2);
    }
    // Before its time only "material_speedfeed" acts; it takes one and sends a speed-feeding.
    profile->AddItem("material_speedfeed", 1);
    // With feed in stock, the refusal below can come only from the running timer.
    profile->AddItem("recipe_horse_feed", 1);
    EXPECT_EQ(Carry("recipe_horse_feed", horse), "RareAnimal: nothing");
    http.ClearRequests();
    EXPECT_EQ(Carry("material_speedfeed", horse), "RareAnimal: speed up");
    EXPECT_EQ(storages->ItemCount("material_speedfeed"), 0);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_NE(http.Requests().back().url.find("speedfeed=1"), std::string::npos);
}

TEST_F(AnimalHouseTest, OnAVisitedFarmARareAnimalIsNeverFedAndEveryGuestTimerIsTheLargestDouble) {
    main->visiting = MainManager::Visiting::Friend;
    main->visiting_uid = "Sam";
    // The farm is marked as visited before the horse is made, because loading the record is what
    // replaces its ts. The 1 passed here is long past and would make the horse hungry on the
    // player's own farm.
    RareAnimalBehaviour* horse = Horse(13001, 1);
    BaseAnimalBehaviour* feeding = horse->baseAnimalBehaviour();
    EXPECT_EQ(feeding->ts, std::numeric_limits<double>::max()) << "loaded never ready";
    EXPECT_FALSE(feeding->canFeed());
    EXPECT_FALSE(
        RadialUIBehaviour::Choose(RadialUIBehaviour::Describe(horse->transform()->GetChild(0)->gameObject()))
            .open)
        << "the item menu offers nothing on a visited farm";
    // The bubble follows the feeding state from frame to frame, so one frame must pass before it
    // is looked at.
    Frame();
    EXPECT_FALSE(feeding->foodSpriteRenderer->transform()->parent()->gameObject()->activeSelf())
        << "no food bubble";
    // Both items are in stock, so the refusals below can't be put down to a missing item.
    profile->AddItem("recipe_horse_feed", 1);
    profile->AddItem("material_speedfeed", 1);
    http.ClearRequests();
    EXPECT_EQ(Carry("material_speedfeed", horse), "RareAnimal: nothing");
    EXPECT_EQ(Carry("recipe_horse_feed", horse), "RareAnimal: nothing");
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(storages->ItemCount("material_speedfeed"), 1);

    // Any timer a feeding starts while visiting is the largest double: once per visit.
    feeding->ts = 0;
    // Called directly, past the HUD's checks that refused the drop above, to reach the timer that
    // a feeding sets.
    feeding->Feed();
    EXPECT_EQ(feeding->ts, std::numeric_limits<double>::max());
    main->visiting = MainManager::Visiting::None;
}

}  // namespace
}  // namespace farm
