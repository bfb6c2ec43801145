// The radial item menu: its content by the tapped object's tag and state, the ring built from its
// template with the owned counts, the resource panel's layouts, the drop of an item onto the map
// and the rules that close it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/core/localization_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/animal_behaviour.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/tree_behaviour.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/radial_ui_behaviour.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/ui/input_range_ui_behaviour.h"
#include "game/ui/item_elements.h"
#include "tests/game/map/hud_fixture.h"

namespace farm {
namespace {

using Subject = RadialUIBehaviour::Subject;
using Slice = CameraManager::Slice;

// Joins the items in their list order as name, "x" and count, so a comparison checks the order and
// the counts as well as the names. A speed-up of 1 followed by 3 wheat gives "material_speedfeedx1
// agro_wheatx3". An empty list gives "-", the text the rows use for a subject without items.
std::string Names(const std::vector<records::Item>& items) {
    std::string out;
    for (const records::Item& item : items)
        out += (out.empty() ? "" : " ") + item.name_id + "x" + std::to_string(item.count);
    return out.empty() ? "-" : out;
}

// Choose works on a plain Subject and gives back a Content, so these rules are checked without a
// scene, a hud or map objects. The tests built on RadialMenuTest cover how real components lead to
// the same choices.
TEST(RadialContentTest, TheContentFollowsTheTagAndTheObjectsState) {
    // The row's setter runs after the tag and the owner are filled in, and it touches just the
    // flags that matter to that row. The other fields keep the defaults of Subject, so changing a
    // default there can change what these rows mean.
    const auto make = [](const char* tag, bool own, auto set) {
        Subject s;
        s.tag = tag;
        s.ownFarm = own;
        set(s);
        return s;
    };
    const auto none = [](Subject&) {};
    struct Row {
        const char* what;
        Subject subject;
        bool open;
        const char* items;
        bool title;
        bool help;
    };
    // Many rows differ from a neighbour by a single flag, which shows what that flag decides. A
    // ripe field opens with the harvest item on another farm too, while a growing one there stays
    // closed. The producing auto-building shows that a menu may open without items, with its title
    // alone.
    const std::vector<Row> rows = {
        {"empty field", make("Field", true, none), false, "-", false, false},
        {"growing field", make("Field", true, [](Subject& s) { s.hasPlant = true; }), true,
         "material_speedgrowx1 material_fertilizerx1", true, false},
        {"growing fertilized field",
         make("Field", true, [](Subject& s) { s.hasPlant = s.fertilized = true; }), true,
         "material_speedgrowx1", true, false},
        {"ripe field", make("Field", true, [](Subject& s) { s.hasPlant = s.ripe = true; }), true, "harvestx1",
         false, false},
        {"ripe field, another farm", make("Field", false, [](Subject& s) { s.hasPlant = s.ripe = true; }),
         true, "harvestx1", false, false},
        {"growing field, another farm", make("Field", false, [](Subject& s) { s.hasPlant = true; }), false,
         "-", false, false},
        {"withered tree", make("Tree", true, [](Subject& s) { s.withered = true; }), true, "recipe_axex1",
         false, true},
        {"withered tree, help asked", make("Tree", true, [](Subject& s) { s.withered = s.helpAsked = true; }),
         true, "recipe_axex1", false, false},
        {"withered tree, another farm, asked",
         make("Tree", false, [](Subject& s) { s.withered = s.helpAsked = true; }), true, "recipe_axex1",
         false, false},
        {"withered tree, another farm, not asked", make("Tree", false, [](Subject& s) { s.withered = true; }),
         false, "-", false, false},
        {"ripe tree that can be fertilized",
         make("Tree", true, [](Subject& s) { s.ripe = s.canFertilize = true; }), true,
         "harvestx1 material_fertilizerx1", true, false},
        {"growing tree, another farm", make("Tree", false, none), true, "material_speedgrowx1", false, false},
        {"hungry animal that can be sped up",
         make("Animal", true,
              [](Subject& s) {
                  // The speed-up is listed before the feed. The feed keeps the count of its own
                  // record, here 3, while the speed-up is offered with a count of 1.
                  s.canSpeedUp = s.canFeed = true;
                  s.food = records::Item("agro_wheat", 3);
              }),
         true, "material_speedfeedx1 agro_wheatx3", true, false},
        {"animal, another farm, only speed-up",
         make("Animal", false, [](Subject& s) { s.canSpeedUp = true; }), false, "-", false, false},
        {"rare animal, another farm", make("RareAnimal", false, [](Subject& s) { s.canSpeedUp = true; }),
         false, "-", false, false},
        {"hurdle",
         make("Hurdle", true,
              [](Subject& s) {
                  // The tools of a hurdle pass through with their order and counts unchanged, so 2
                  // saws and 1 dynamite become "recipe_sawx2 recipe_dynamitex1".
                  s.removeItems = {records::Item("recipe_saw", 2), records::Item("recipe_dynamite", 1)};
              }),
         true, "recipe_sawx2 recipe_dynamitex1", false, false},
        {"hurdle, another farm", make("Hurdle", false, none), false, "-", false, false},
        {"producing auto-building", make("AutoBuilding", true, none), true, "-", true, false},
        {"auto-building ready to collect",
         make("AutoBuilding", true, [](Subject& s) { s.canCollect = true; }), false, "-", false, false},
        {"mine above the tools' levels",
         make("Outmap", true,
              [](Subject& s) {
                  s.isMine = s.unlocked = true;
                  // The level limit is inclusive: at level 10 the pick of level 10 is offered, the
                  // drill of level 11 is left out and the shovel of level 2 stays. The tools that
                  // remain keep their order and get a count of 1.
                  s.playerLevel = 10;
                  s.mineTools = {{"recipe_pick", 10}, {"recipe_drill", 11}, {"recipe_shovel", 2}};
              }),
         true, "recipe_pickx1 recipe_shovelx1", false, false},
        {"locked mine", make("Outmap", true, [](Subject& s) { s.isMine = true; }), false, "-", false, false},
        {"fishing spot",
         make("Outmap", true,
              [](Subject& s) {
                  // A fishing spot shares the "Outmap" tag with the mine, so the flags and not the
                  // tag tell the two apart. The item offered is whatever name stands in lure.
                  s.isFishingSpot = s.unlocked = s.canFish = true;
                  s.lure = "recipe_lure";
              }),
         true, "recipe_lurex1", true, false},
        {"decoration", make("Decoration", true, none), false, "-", false, false},
    };
    // EXPECT is used here and not ASSERT, so one wrong row does not hide the rows after it. The
    // row's label is printed with each failure because the line number is the same for them all.
    for (const Row& row : rows) {
        const RadialUIBehaviour::Content c = RadialUIBehaviour::Choose(row.subject);
        EXPECT_EQ(c.open, row.open) << row.what;
        EXPECT_EQ(Names(c.items), row.items) << row.what;
        EXPECT_EQ(c.title, row.title) << row.what;
        EXPECT_EQ(c.helpButton, row.help) << row.what;
    }

    // A friend who took the chopping of a withered tree: its avatar answers the tap.
    Subject helped = make("Tree", true, [](Subject& s) { s.withered = s.helperRecorded = true; });
    EXPECT_TRUE(RadialUIBehaviour::Choose(helped).helpAvatar);
    // A tree describes its harvests, an animal its feeds left unless it is of the fair age.
    Subject tree = make("Tree", true, [](Subject& s) {
        s.harvests = 2;
        s.totalHarvests = 5;
    });
    // The order of the numbers matters: harvests done come first and the total second, as they
    // fill {0} and {1} of a text such as "Harvests {0} of {1}".
    EXPECT_EQ(RadialUIBehaviour::Choose(tree).descriptionArgs, (std::vector<int>{2, 5}));
    Subject fair = make("Animal", true, [](Subject& s) {
        s.canFeed = s.fair = true;
        s.food = records::Item("agro_corn", 1);
    });
    // An empty key means no description, although the animal can be fed and its food is set.
    EXPECT_EQ(RadialUIBehaviour::Choose(fair).descriptionKey, "");
    // The two values stand on either side of the step from two digits to three: at 99 the icon is
    // at 70, at 100 it moves to 55.
    EXPECT_EQ(RadialUIBehaviour::ProductIconX(99), 70);
    EXPECT_EQ(RadialUIBehaviour::ProductIconX(100), 55);
}

class RadialMenuTest : public test::HudTest {
protected:
    // managers and hud come from the base fixture, so its SetUp has to run before the components
    // are added and the menu is fetched. The closing ASSERT stops a test before its body would use
    // a null menu.
    void SetUp() override {
        HudTest::SetUp();
        cameraManager = managers->AddComponent<CameraManager>();
        time = managers->AddComponent<TimeManager>();
        texts = managers->AddComponent<LocalizationManager>();
        // These two names are enough for the field and the auto-building tests. A test that needs
        // other texts calls Initialize again with its own table.
        texts->Initialize(
            engine::JsonNode::Parse(R"({"agro_wheat": "Wheat", "autobuilding_hive": "Beehive"})"));
        radial = hud->radialUIBehaviour.Get();
        ASSERT_NE(radial, nullptr);
    }

    // A map object as its template builds it: a root, and a node with the tag and the visual
    // component, for the kind's component.
    engine::GameObject* Object(const std::string& tag, const std::string& nameId, std::uint64_t mapId) {
        // The inner node is returned, not the root, because it carries the tag and the components
        // and stands for what was tapped. A caller that wants to move or destroy the whole object
        // has to go up to the parent first.
        engine::GameObject* root = engine::GameObject::Create(nameId);
        engine::GameObject* node = engine::GameObject::Create("object", root->transform());
        node->tag = tag;
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        base->name_id = nameId;
        base->map_id = mapId;
        return node;
    }
    engine::GameObject* PlantedField(std::uint64_t mapId) {
        engine::GameObject* node = Object("Field", "field", mapId);
        auto* field = node->AddComponent<FieldBehaviour>();
        // The crop sits on a child object of its own named "plant". A test relies on that name to
        // see that a tap on the field selects the plant, and on agro_wheat for the title "Wheat".
        auto* plant = engine::GameObject::Create("plant", node->transform())->AddComponent<PlantBehaviour>();
        plant->info.name_id = "agro_wheat";
        field->plant = plant;
        return node;
    }
    bool Open() const { return radial->gameObject()->activeSelf(); }
    // Gives "-" for a missing element, a hidden one and one without an item, so a test can compare
    // an empty slot like a filled one. The checks run from the outside in, and the item is read
    // last, when both levels of the pointer are known to be set.
    static std::string Shown(const DragDropElementUIBehaviour* element) {
        if (element == nullptr || !element->gameObject()->activeSelf()) return "-";
        const auto* item = RadialUIBehaviour::ItemOf(element);
        return item && *item ? (*item)->name_id : "-";
    }
    // Drags the element by `delta` pixels, as the event system does.
    static void Drag(DragDropElementUIBehaviour* element, engine::Vector2 delta) {
        engine::PointerEventData e;
        element->OnBeginDrag(e);
        e.delta = delta;
        element->OnDrag(e);
    }

    // SetUp fills these anew for each test, since gtest builds a fresh fixture object every time.
    // The components belong to the scene, and the fixture does not delete them.
    CameraManager* cameraManager = nullptr;
    TimeManager* time = nullptr;
    LocalizationManager* texts = nullptr;
    RadialUIBehaviour* radial = nullptr;
};

TEST_F(RadialMenuTest, AGrowingFieldOffersItsItemsWithTheCountsOwnedAndTheCropsName) {
    // Just the speed-up is put into the profile. The fertilizer is still offered and shows 0, so
    // owning none of an item does not take it out of the ring.
    profile->AddItem("material_speedgrow", 3);
    engine::GameObject* field = PlantedField(20001);
    radial->SetClick(field);
    ASSERT_TRUE(Open());
    // The field node was tapped, yet the menu holds the plant under it, and pressNameId is the
    // crop's name and not "field".
    EXPECT_EQ(radial->click()->name, "plant");
    EXPECT_EQ(radial->pressNameId, "agro_wheat");
    EXPECT_EQ(Shown(radial->GetElementByNumber(0)), "material_speedgrow");
    EXPECT_EQ(Shown(radial->GetElementByNumber(1)), "material_fertilizer");
    EXPECT_EQ(Shown(radial->GetElementByNumber(2)), "-");
    EXPECT_EQ(radial->GetElementByNameId("material_fertilizer"), radial->GetElementByNumber(1));
    EXPECT_EQ(radial->GetElementByNameId("harvest"), nullptr);
    // Callers look for the digit inside the text and do not compare the whole text, because it
    // also holds the count needed and may hold colour markup, as in "<color=red>0</color>/1".
    const auto count = [&](int i) {
        return radial->GetElementByNumber(i)->itemProgressElementUIBehaviour->countText->text();
    };
    EXPECT_NE(count(0).find("3"), std::string::npos) << count(0);
    EXPECT_NE(count(1).find("0"), std::string::npos) << count(1);
    EXPECT_TRUE(radial->topBackground->gameObject()->activeSelf());
    EXPECT_EQ(radial->titleText->text(), "Wheat");
    EXPECT_TRUE(radial->resourcePanel()->activeSelf());

    // The same field again changes nothing; an element dragged meanwhile stays where it is.
    DragDropElementUIBehaviour* first = radial->GetElementByNumber(0);
    // The drag is begun before the repeated tap on purpose. If SetClick built the ring again for
    // the same field, the element under the finger would lose its drag state and both checks below
    // would fail.
    engine::PointerEventData e;
    first->OnBeginDrag(e);
    radial->SetClick(field);
    EXPECT_TRUE(first->isDraging());
    EXPECT_TRUE(radial->isDraging());
    first->TryReset();

    // A tap on an object without content, and on nothing, closes the menu.
    radial->SetClick(Object("Decoration", "decoration_bench", 20002));
    EXPECT_FALSE(Open());
    EXPECT_EQ(radial->click(), nullptr);
    // The menu is opened again first, so that the tap on nothing has something to close.
    radial->SetClick(field);
    radial->SetClick(nullptr);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(radial->resourcePanel()->activeSelf());
}

// The menu stands by the object, and by an object near the screen's edge it is moved in as far as
// it takes to show its ring and its panel whole.
TEST_F(RadialMenuTest, TheMenuStaysWholeOnTheScreenBesideAnObjectAtItsEdge) {
    // Corners 0 and 2 lie opposite each other, bottom left and top right, so the pair is the
    // lowest and the highest point of the image. The results are compared with screen pixels
    // directly.
    const auto box = [](const engine::Image* image) {
        engine::Vector3 c[4];
        image->rectTransform()->GetWorldCorners(c);
        return std::pair<engine::Vector2, engine::Vector2>({c[0].x, c[0].y}, {c[2].x, c[2].y});
    };
    struct Case {
        const char* where;
        engine::Vector2 screen;
        bool moved;  // the ring (the panel below the object moves on its own)
    };
    // The screen is 1280 by 720 with y growing upwards, so the top left case lies 4 pixels from
    // both edges. At the bottom the ring stays in place, as it stands above the object, and just
    // the panel has to move.
    for (const Case& c : {Case{"centre", {640, 360}, false}, Case{"top left", {4, 716}, true},
                          Case{"right", {1278, 300}, true}, Case{"bottom", {700, 2}, false}}) {
        engine::GameObject* field = PlantedField(20001);
        // The root is moved and not the tagged node, so the node and its plant go along and keep
        // their places under it.
        field->transform()->parent()->SetPosition(camera->ScreenToWorldPoint({c.screen.x, c.screen.y, 0}));
        radial->SetClick(field);
        ASSERT_TRUE(Open()) << c.where;
        const engine::Vector3 at = radial->transform()->position();
        // The sum of both offsets is compared with half a pixel, which leaves room for rounding on
        // the way from screen to world and back. A shift above that counts as moved.
        EXPECT_EQ(std::abs(at.x - c.screen.x) + std::abs(at.y - c.screen.y) > 0.5f, c.moved) << c.where;
        for (const engine::Image* part : {radial->topBackground.Get(), radial->resourceBackground.Get()}) {
            ASSERT_TRUE(part->gameObject()->activeInHierarchy()) << c.where;
            const auto [low, high] = box(part);
            EXPECT_GE(low.x, -0.5f) << c.where << " " << part->gameObject()->name;
            EXPECT_GE(low.y, -0.5f) << c.where << " " << part->gameObject()->name;
            EXPECT_LE(high.x, 1280.5f) << c.where << " " << part->gameObject()->name;
            EXPECT_LE(high.y, 720.5f) << c.where << " " << part->gameObject()->name;
        }
        // The menu is closed before its object is destroyed, and a frame runs before the next
        // case. That case builds a new field with the same map id 20001, so nothing of this one
        // should be left.
        radial->SetClick(nullptr);
        engine::Destroy(field->transform()->parent()->gameObject());
        Frame();
    }
}

// A tree and an animal as the menu reads them from their own components: the items by state
// with the counts the player owns of the counts needed, the name and the description with its
// numbers.
TEST_F(RadialMenuTest, ATreeAndAnAnimalOfferTheirItemsWithTheCountsOwnedAndDescribeThemselves) {
    texts->Initialize(engine::JsonNode::Parse(R"({"tree_apple": "Apple tree", "animal_cow_white": "Cow",
        "animal_cow_white_fair": "Fair cow", "MAP_OBJECT_HINT_TREE_HARVEST_EST": "Harvests {0} of {1}",
        "MAP_OBJECT_HINT_ANIMAL_ADULT_FEED_EST": "{0} feeds to the fair"})"));
    // The four amounts differ, so a count read from the wrong item shows up in the result. The
    // fair feed is left out on purpose to get the red 0 in the last row.
    profile->AddItem("material_speedgrow", 3);
    profile->AddItem("material_fertilizer", 5);
    profile->AddItem("material_speedfeed", 4);
    profile->AddItem("recipe_cow_feed", 2);
    // Reads the slots from 0 and stops at the first empty one, giving text such as
    // "material_speedgrow (3/1)": 3 owned of 1 needed. An item placed after a gap would therefore
    // be missing from the result.
    const auto items = [&] {
        std::string out;
        for (int i = 0; i < 3; ++i) {
            const std::string name = Shown(radial->GetElementByNumber(i));
            if (name == "-") break;
            const std::string count =
                radial->GetElementByNumber(i)->itemProgressElementUIBehaviour->countText->text();
            out += (out.empty() ? "" : " ") + name + " (" + count + ")";
        }
        return out;
    };

    // A growing apple tree with one of its three harvests done.
    engine::GameObject* treeNode = Object("Tree", "tree_apple", 20005);
    auto* tree = treeNode->AddComponent<TreeBehaviour>();
    TreeBehaviour::Info apple;
    apple.name_id = "tree_apple";
    // Two numbers share a name: harvests in the info is the total, and harvests on the tree is how
    // many are done. With 3 and 1 the description reads "Harvests 1 of 3".
    apple.harvests = 3;
    apple.time = 3600;
    tree->SetInfo(apple);
    tree->harvests = 1;
    tree->Plant(0, 1);
    radial->SetClick(treeNode);
    ASSERT_TRUE(Open());
    EXPECT_EQ(radial->pressNameId, "tree_apple");
    EXPECT_EQ(items(), "material_speedgrow (3/1) material_fertilizer (5/1)");
    EXPECT_EQ(radial->titleText->text(), "Apple tree");
    EXPECT_EQ(radial->descText->text(), "Harvests 1 of 3");
    EXPECT_TRUE(radial->descText->gameObject()->activeSelf());

    // A cow of ten adult feeds, fed seven times, as its template lays it out (the collider on a
    // child of its node).
    AnimalBehaviour::Info info(engine::JsonNode::Parse(R"({"type": "animals", "sname": "animal_white_cow",
        "normal_food": "recipe_cow_feed", "normal_food_amount": 1, "normal_max_feeds": 10,
        "normal_feed_interval": 3600, "fair_food": "recipe_fair_feed", "fair_food_amount": 1,
        "fair_feed_interval": 7200})"));
    const auto cow = [&](std::uint64_t mapId, int feedings, double ts) {
        engine::GameObject* node = Object("Animal", "animal_cow_white", mapId);
        engine::GameObject* collider = engine::GameObject::Create("Sprite", node->transform());
        // The child wears the same tag as its node because it is what the tap hits. The lambda
        // returns this child, and the menu has to climb from it to the node that holds the
        // animal's components.
        collider->tag = "Animal";
        node->AddComponent<MapObjectBehaviour>()->baseMapObjectBehaviour =
            node->GetComponent<BaseMapObjectBehaviour>();
        node->AddComponent<BaseAnimalBehaviour>();
        auto* animal = node->AddComponent<AnimalBehaviour>();
        animal->SetInfo(info);
        records::MapObjectData tile;
        tile.map_id = mapId;
        tile.name_id = "animal_cow_white";
        // The feedings and the time come in through the record, after SetInfo has given the limits
        // they are measured against. With 7 feedings of 10 the description says 3 feeds are left.
        animal->SetData(records::AnimalData(tile, feedings, ts, 1));
        return collider;
    };
    struct Row {
        const char* what;
        int feedings;
        double wait;  // seconds until it can be fed
        const char* pressNameId;
        const char* items;
        const char* description;
    };
    // The state follows from two numbers. A wait of 0 offers the feed and a wait of 600 seconds
    // offers the speed-up instead, while 12 feedings are past the 10 of a normal cow and lead to
    // the fair name and the fair feed.
    const std::vector<Row> rows = {
        {"hungry", 7, 0, "animal_cow_white", "recipe_cow_feed (2/1)", "3 feeds to the fair"},
        {"waiting", 7, 600, "animal_cow_white", "material_speedfeed (4/1)", "3 feeds to the fair"},
        // A fair cow is named by its age and tells no feeds left.
        {"fair and hungry", 12, 0, "animal_cow_white_fair", "recipe_fair_feed (<color=red>0</color>/1)", ""},
    };
    std::uint64_t mapId = 20010;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        engine::GameObject* tapped =
            cow(++mapId, row.feedings, row.wait > 0 ? time->currentTime() + row.wait : 0);
        radial->SetClick(tapped);
        ASSERT_TRUE(Open());
        EXPECT_EQ(radial->click(), tapped->transform()->parent()->gameObject()) << "the animal is shown";
        EXPECT_EQ(radial->pressNameId, row.pressNameId);
        EXPECT_EQ(items(), row.items);
        // The limit of 10 repeats normal_max_feeds from the info above, so the two have to be
        // changed together.
        EXPECT_EQ(radial->titleText->text(), row.feedings >= 10 ? "Fair cow" : "Cow");
        EXPECT_EQ(radial->descText->text(), row.description);
        // Without a description the text object is hidden too, not just left blank.
        EXPECT_EQ(radial->descText->gameObject()->activeSelf(), *row.description != 0);
    }
}

TEST_F(RadialMenuTest, ADropCarriesTheItemOntoTheTappedObjectAndStartsTheSwipeUntilTheFingerLifts) {
    int swipesEnded = 0;
    // The handler counts its calls, so the check at the end catches a swipe that ends twice as
    // well as one that does not end.
    cameraManager->OnSliceEnded.Add([&] { ++swipesEnded; });
    profile->AddItem("material_speedgrow", 2);
    engine::GameObject* field = PlantedField(20001);
    radial->SetClick(field);
    DragDropElementUIBehaviour* speedGrow = radial->GetElementByNumber(0);
    // Moving the element 40 pixels down is enough for a drop in this layout. The map then takes
    // over the touch: the slice becomes SpeedUp and the item is selected, although the finger has
    // not been lifted.
    Drag(speedGrow, {0, -40});

    EXPECT_EQ(cameraManager->slice(), Slice::SpeedUp);
    EXPECT_EQ(hud->selectedNameId().value_or("-"), "material_speedgrow");
    EXPECT_EQ(hud->lastTapAction, "Field: speed up");
    EXPECT_FALSE(Open()) << "a drop closes the menu";
    EXPECT_FALSE(radial->isDraging()) << "the touch is no longer on the interface";

    // Lifting the finger goes to the camera manager and not to the element, since the menu is
    // closed by now. It ends the slice and also clears the selected item, so a later tap does not
    // use it.
    cameraManager->PointerUpHandler();
    EXPECT_EQ(cameraManager->slice(), Slice::None);
    EXPECT_EQ(swipesEnded, 1);
    EXPECT_FALSE(hud->selectedNameId());
}

TEST_F(RadialMenuTest, TheCamerasMovesAndShownWindowsCloseTheMenu) {
    engine::GameObject* field = PlantedField(20001);
    radial->SetClick(field);
    ASSERT_TRUE(Open());
    // The event is raised directly, which tests the menu's subscription without moving a camera.
    // The menu is opened again before each following trigger, as a closed menu would pass the
    // check without proving anything.
    cameraManager->OnCameraChanged.Invoke();
    EXPECT_FALSE(Open());
    radial->SetClick(field);
    ASSERT_TRUE(Open());
    ui->OnShow.Invoke();
    EXPECT_FALSE(Open());
    // Taking up an item closes it too.
    radial->SetClick(field);
    hud->SetSelectedNameId(std::string("agro_wheat"));
    EXPECT_FALSE(Open());
}

TEST_F(RadialMenuTest, AnAutoBuildingsPanelTurnsTitleOnlyWhenItsCountdownEnds) {
    engine::GameObject* node = Object("AutoBuilding", "autobuilding_hive", 20003);
    auto* building = node->AddComponent<AutoBuildingBehaviour>();
    // Production ends half a second ahead, so the menu opens with its countdown running and the 15
    // frames below carry it past the end. The panel has to change by itself then, as no second tap
    // is made.
    building->produceTs = time->currentTime() + 0.5;
    radial->SetClick(node);
    ASSERT_TRUE(Open());
    EXPECT_EQ(radial->titleText->text(), "Beehive");
    EXPECT_FALSE(radial->isShowOnlyTitle);
    EXPECT_TRUE(radial->timerText->gameObject()->activeSelf());
    EXPECT_FALSE(radial->topBackground->gameObject()->activeSelf()) << "no items";
    Frame(15);
    EXPECT_TRUE(radial->isShowOnlyTitle);
    EXPECT_FALSE(radial->timerText->gameObject()->activeSelf());
    // The width is checked besides the flag, because the flag alone would not show that the panel
    // was laid out again for the title.
    EXPECT_EQ(radial->resourceBackground->GetComponent<engine::RectTransform>()->sizeDelta().x,
              RadialUIBehaviour::PANEL_TITLE_ONLY_WIDTH);
}

}  // namespace
}  // namespace farm
