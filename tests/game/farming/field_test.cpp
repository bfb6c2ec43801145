// Fields and crops: planting, the growth stages on the server clock, harvests with their drops,
// speed-ups, fertilizing, the level-up completion and its pass over the farm, the rules of a
// visited farm, friend help, and the dispatch's carried items and swipes on fields.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/http/url.h"
#include "engine/runtime/bindings.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/main_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/field_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/net/www_manager.h"
#include "game/orders/toss_ui_behaviour.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"
#include "game/records/records.h"
#include "game/records/social_records.h"
#include "game/shop/shop_ui_behaviour.h"
#include "game/wiring/game_scene.h"
#include "tests/game/core/economy_fixture.h"

namespace farm {
namespace {

using Slice = CameraManager::Slice;
using State = PlantBehaviour::State;

// The base moment of the server clock, in seconds. Crop times are written as offsets from it: a
// crop due at T0 - 10 is already ripe when SetUp ends, one due at T0 + 50 still grows.
constexpr double T0 = 1714564800;

// Fixture for tests that drive fields directly or through the hud's tap dispatch. Its helpers
// share the clock, the player_objects root, the map-id table and the list of sent requests, so a
// test usually builds fields, runs frames, acts, ends the swipe and only then reads what was sent.
class FieldTest : public test::EconomyTest {
protected:
    // The order matters: the base SetUp comes first because the managers used below are its work,
    // the template types are registered before the two templates are loaded, and the time manager
    // must exist before SetNow calls it.
    void SetUp() override {
        EconomyTest::SetUp();
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        engine::RegisterEngineTemplateTypes();
        RegisterMapKindTemplateTypes();
        plantTemplate = engine::Resources::Load<engine::Template>("Templates/plant");
        waterTemplate = engine::Resources::Load<engine::Template>("Templates/field_water");
        ASSERT_TRUE(plantTemplate && waterTemplate);
        time = AddDormant<TimeManager>("time");
        SetNow(T0);
        // Only shop products of type "plants" become seed records. Plant and the shop tests look
        // seeds up by these names, so their growth times and prices come from shop.json.
        for (const auto& [key, element] : test::Fixture("shop.json")["ShopProducts"])
            if (element["type"].AsString() == "plants") {
                records::PlantInfo info(element);
                store->plants_info.Add(info.name_id, info);
            }
        // NewField hangs its root under this node, so it has to be set before the first field is
        // built.
        map->player_objects = engine::GameObject::Create("player_objects")->transform();
        www->Initialize();
        // Level 3 is what the tests count on: crops planted with level 0 record 3, the shop may
        // offer nothing above 3, and the level-up test moves to 4.
        profile->SetLevel(3);
        profile->AddItem("coins", 100);
    }

    // Moves both the fixture's own server time and the TimeManager. The manager takes whole
    // milliseconds, so T0 + 60 goes in as 1714564860000 and anything finer is cut off. No frame
    // runs here: crops notice the new time at the next Frame() or at a direct call such as
    // SpeedUp.
    void SetNow(double seconds) {
        serverTime = seconds;
        time->SyncTime(
            test::Json("{\"start_ms\": " + std::to_string(static_cast<long long>(seconds * 1000)) + "}"));
    }

    // A field as its template lays it out: a root, the component node with the tag, the visual
    // component and the field, and its tap collider on a child. Registered under a server key.
    FieldBehaviour* NewField(std::uint64_t mapId) {
        // The root is the parent of the node that carries the components, so removing a whole
        // field means destroying field->transform()->parent(), not the field's own object.
        engine::GameObject* root = engine::GameObject::Create("field", map->player_objects.Get());
        engine::GameObject* node = engine::GameObject::Create("Object", root->transform());
        node->tag = "Field";
        auto* base = node->AddComponent<BaseMapObjectBehaviour>();
        base->name_id = "field";
        base->map_id = mapId;
        engine::GameObject* sprite = engine::GameObject::Create("Sprite", node->transform());
        // The tag is on the collider's object as well as on the node. A swipe binds to a tag
        // (camera->sliceTag), and the taps in these tests land on this child.
        sprite->tag = "Field";
        base->spriteRenderer = sprite->AddComponent<engine::SpriteRenderer>();
        node->AddComponent<MapObjectBehaviour>()->baseMapObjectBehaviour = base;
        auto* field = node->AddComponent<FieldBehaviour>();
        field->plantTemplate = plantTemplate;
        field->waterTemplate = waterTemplate;
        // Requests name a field by its server key, not its map id: field 2001 appears in them as
        // "i_plot_2001". The assertions on ids depend on this entry.
        www->map_id_server_id[mapId] = "i_plot_" + std::to_string(mapId);
        return field;
    }
    static engine::GameObject* Collider(FieldBehaviour* field) {
        return field->transform()->Find("Sprite")->gameObject();
    }

    // Ends the swipe and lets the requests go out.
    void EndSwipe() {
        // Leaving the slice mode is what releases the batched actions; the two frames give them
        // time to be sent. Reading http.Requests() before this would miss the batch.
        camera->SetSlice(Slice::None);
        Frame(2);
    }
    // The value of one query field of the n-th request sent ("<absent>" when it has none).
    std::string Sent(std::size_t n, const std::string& name) const {
        // The at() throws when fewer than n + 1 requests were sent, so tests assert the request
        // count first.
        const std::string& url = http.Requests().at(n).url;
        // The leading "&" keeps a name from matching the tail of a longer one: asking for "ids"
        // does not find "object_ids=" or "plot_ids=". It also means that a field standing first,
        // right after the "?", reads as absent.
        const std::string key = "&" + name + "=";
        std::size_t at = url.find(key);
        if (at == std::string::npos) return "<absent>";
        at += key.size();
        const std::size_t end = url.find('&', at);
        // With no further "&" the value runs to the end of the url. It is decoded so that lists
        // compare with plain commas.
        return engine::UrlDecode(url.substr(at, end == std::string::npos ? std::string::npos : end - at));
    }

    // One tap of a swipe that carries an item, returning the action the dispatch reported. The
    // slice is written straight to m_Slice, without the SetSlice call that EndSwipe uses to finish
    // a swipe, and sliceTag is left as it was, so a tag bound by an earlier tap still applies. The
    // report is cleared first, so an old text can't pass for the new one.
    std::string Carry(const std::string& item, engine::GameObject* under, Slice slice = Slice::None) {
        if (hud->selectedNameId() != item) hud->SetSelectedNameId(item);
        camera->m_Slice = slice;
        hud->lastTapAction.clear();
        hud->SetClickSelected(under);
        return hud->lastTapAction;
    }

    std::shared_ptr<const engine::Template> plantTemplate;
    std::shared_ptr<const engine::Template> waterTemplate;
    TimeManager* time = nullptr;
};

TEST_F(FieldTest, ACropGrowsThroughItsStagesOnTheServerClockOneStagePerFrame) {
    FieldBehaviour* field = NewField(2001);
    // Plant takes the seed, its due time, the extra drop, the toss drop and the planting level. A
    // due time of 0 means now plus the growth time, here T0 + 120, and a level of 0 means the
    // player's current level.
    PlantBehaviour* crop = field->Plant("agro_wheat", 0, "", "", 0);  // 120 s to grow
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->ts, T0 + 120);
    EXPECT_EQ(crop->plvl, 3) << "planted at the current level";
    EXPECT_EQ(crop->gameObject()->transform()->parent(), field->transform());
    EXPECT_EQ(crop->gameObject()->name, "agro_wheat");
    EXPECT_TRUE(field->canSpeedUp() && field->canFertilize() && !field->canHarvest() && !field->canPlant());
    Frame();
    EXPECT_EQ(crop->state(), State::Planted);
    EXPECT_NEAR(crop->leftTime, 120, 0.1);
    SetNow(T0 + 60);  // half the time left
    Frame();
    EXPECT_EQ(crop->state(), State::HalfGrown);
    // The crop is already half grown, so one frame is enough to ripen it. Had the clock jumped
    // here straight from planting, the half-grown stage would have taken a frame of its own.
    SetNow(T0 + 125);
    Frame();
    EXPECT_EQ(crop->state(), State::FullyGrown);
    EXPECT_TRUE(field->canHarvest());
    EXPECT_NEAR(crop->ts, T0 + 125, 0.1) << "ripened within the last minute: ts becomes now";

    // A crop loaded with a ts long past shows the half-grown stage for one frame, then is ripe and
    // keeps its ts; one ripe only moments ago takes the current time.
    struct Row {
        double ago;
        double ts;
    };
    // The clock stands at T0 + 125. The crop due 300 s ago keeps T0 - 175; the one due 30 s ago,
    // at T0 + 95, is moved to T0 + 125. The offsets also give the two fields separate ids, 2302
    // and 2032.
    for (const Row& row : {Row{300, T0 + 125 - 300}, Row{30, T0 + 125}}) {
        SCOPED_TRACE(row.ago);
        FieldBehaviour* loaded = NewField(2002 + static_cast<std::uint64_t>(row.ago));
        PlantBehaviour* p = loaded->Plant("agro_wheat", T0 + 125 - row.ago, "", "", 2);
        Frame();
        EXPECT_EQ(p->state(), State::HalfGrown);
        Frame();
        EXPECT_EQ(p->state(), State::FullyGrown);
        EXPECT_NEAR(p->ts, row.ts, 0.1);
    }

    // A crop sped up 5 s before it was due is ripe at once with ts = now.
    FieldBehaviour* sped = NewField(2010);
    PlantBehaviour* s = sped->Plant("agro_wheat", 0, "", "", 0);
    // The crop was planted at T0 + 125 and is due at T0 + 245, so T0 + 240 leaves 5 s. No frame
    // runs before the check: SpeedUp itself must take the crop to the last stage.
    SetNow(T0 + 125 + 115);
    sped->SpeedUp(nullptr);
    EXPECT_EQ(s->state(), State::FullyGrown);
    EXPECT_NEAR(s->ts, T0 + 240, 0.1);
}

TEST_F(FieldTest, AHarvestAddsTheCropDoubledWhenFertilizedAndTheExtraAndTossDrops) {
    auto* toss = AddDormant<TossUIBehaviour>("toss");
    toss->m_Data = TossUIBehaviour::Data{true, "e1"};
    ui->tossUI = toss;
    engine::GameObject* tossButton = engine::GameObject::Create("toss_button");
    // The toss drop depends on this button being active, so each row switches it on or off before
    // harvesting.
    hud->tossButton = tossButton->AddComponent<engine::Button>();
    struct Row {
        bool fertilized;
        bool tossShown;
        int crop;
        int extra;
        int tossDrop;
    };
    // Fertilizing doubles the crop alone: the extra drop stays at 1 in every row, and the toss
    // drop is 1 or 0 by the button, whatever the fertilization.
    const Row rows[] = {{true, true, 2, 1, 1}, {false, true, 1, 1, 1}, {true, false, 2, 1, 0}};
    std::uint64_t id = 2001;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.fertilized) + std::to_string(row.tossShown));
        tossButton->SetActive(row.tossShown);
        FieldBehaviour* field = NewField(++id);
        field->Plant("agro_wheat", T0 - 10, "agro_corn", "material_bolt", 0);
        // Fertilized before any frame runs, while the overdue crop still counts as growing; the
        // two frames below then ripen it.
        if (row.fertilized) field->Fertilize(nullptr);
        Frame(2);
        ASSERT_TRUE(field->canHarvest());
        EXPECT_EQ(field->drops(), (std::vector<records::Item>{{"agro_wheat", row.crop}}))
            << "the room test counts the crop only";
        // The inventory carries over from row to row, so each row compares differences, not
        // totals.
        const int wheat = profile->ItemCount("agro_wheat");
        const int corn = profile->ItemCount("agro_corn");
        const int bolts = profile->ItemCount("material_bolt");
        const int xp = profile->xp();
        field->Collect(nullptr);
        EXPECT_EQ(profile->ItemCount("agro_wheat") - wheat, row.crop);
        EXPECT_EQ(profile->ItemCount("agro_corn") - corn, row.extra);
        EXPECT_EQ(profile->ItemCount("material_bolt") - bolts, row.tossDrop);
        EXPECT_EQ(profile->xp() - xp, 1) << "the seed's experience";
        EXPECT_TRUE(field->canPlant());
        EXPECT_FALSE(field->fertilized()) << "a harvest ends the fertilization";
    }
    http.ClearRequests();
    EndSwipe();
    // Two fertilizings and three harvests collapse into one request per kind. The harvest batch
    // comes out first although the first fertilizing happened earlier. The ids start at 2002
    // because the loop increments before building a field.
    ASSERT_EQ(http.Requests().size(), 1u + 1u) << "the fertilizing and the harvests, one request each";
    EXPECT_EQ(Sent(0, "url_path"), "Agrobatch/work");
    EXPECT_EQ(Sent(0, "ids"), "i_plot_2002,i_plot_2003,i_plot_2004");
    EXPECT_EQ(Sent(0, "unwithered_by_lvl"), "<absent>");
    EXPECT_EQ(Sent(1, "url_path"), "Agrobatch/fertilize");
}

TEST_F(FieldTest, FertilizingAnEmptyFieldDoublesTheNextCropAndRiceBringsItsWater) {
    FieldBehaviour* field = NewField(2001);
    field->Fertilize(nullptr);
    EXPECT_TRUE(field->fertilized());
    PlantBehaviour* rice = field->Plant("agro_rice", 0, "", "", 0);
    ASSERT_TRUE(field->m_Water);
    EXPECT_EQ(field->m_Water->transform()->parent(), field->transform());
    EXPECT_LT(field->m_Water->transform()->GetSiblingIndex(), rice->transform()->GetSiblingIndex())
        << "the water lies under the crop";
    rice->MakeFullyGrown();
    EXPECT_TRUE(field->fertilized()) << "ripening leaves the fertilization on";
    EXPECT_EQ(field->drops(), (std::vector<records::Item>{{"agro_rice", 2}}));
    // A separate reference is kept because Collect clears field->m_Water. It turns false only once
    // the object itself is destroyed, which the frame after the harvest completes.
    const engine::Ref<engine::GameObject> water = field->m_Water;
    field->Collect(nullptr);
    Frame();
    EXPECT_FALSE(water) << "the water goes with the crop";
    EXPECT_FALSE(field->m_Water);

    // Any other seed brings no water; a removal takes the crop and the fertilization.
    field->Plant("agro_corn", 0, "", "", 0);
    EXPECT_FALSE(field->m_Water);
    field->Fertilize(nullptr);
    field->RemovePlant();
    EXPECT_TRUE(field->canPlant());
    EXPECT_FALSE(field->fertilized());

    // The record reads back what stands.
    field->Fertilize(nullptr);
    // An explicit due time and level are kept as given, unlike the zeros used above, so the record
    // must return T0 + 50 and 2 even though the player is at level 3.
    field->Plant("agro_carrot", T0 + 50, "agro_corn", "", 2);
    const FieldBehaviour::Data data = field->data();
    EXPECT_TRUE(data.fertilized);
    EXPECT_EQ(data.plant_name_id, "agro_carrot");
    EXPECT_EQ(data.ts, T0 + 50);
    EXPECT_EQ(data.rm, "agro_corn");
    EXPECT_EQ(data.plvl, 2);
}

TEST_F(FieldTest, ALevelUpFinishesLowerLevelCropsFourAtATimeAndTheirHarvestCarriesTheFlag) {
    std::vector<FieldBehaviour*> fields;
    for (std::uint64_t id = 2001; id <= 2007; ++id) {
        fields.push_back(NewField(id));
        // Six corn crops are planted at level 3 and the last at 4, so after the move to level 4
        // only the last is not below the player's level.
        fields.back()->Plant("agro_corn", 0, "", "", id == 2007 ? 4 : 3);
    }
    FieldBehaviour* ripe = NewField(2008);
    ripe->Plant("agro_wheat", T0 - 100, "", "", 4);  // ripe by itself, planted at the new level
    Frame(2);
    ASSERT_TRUE(ripe->canHarvest());

    profile->SetLevel(4);
    map->StartSpeedByLvlUp();
    int done = 0;
    // No frame has run since StartSpeedByLvlUp, so the first group of four ripens within the call
    // itself.
    for (FieldBehaviour* f : fields) done += f->canHarvest();
    EXPECT_EQ(done, 4) << "four crops, then a pause";
    // Six frames of 1/60 s, 0.1 s in all, cover the pause and the remaining two crops. That is far
    // too short for corn to ripen by its own clock.
    engine::FrameLoop::RunFrames(6, 1.0f / 60.0f);
    done = 0;
    for (FieldBehaviour* f : fields) done += f->canHarvest();
    EXPECT_EQ(done, 6) << "every crop planted below level 4; the one planted at 4 still grows";
    EXPECT_TRUE(fields.back()->canSpeedUp());
    EXPECT_TRUE(http.Requests().empty()) << "the completion sends nothing";

    // One swipe: the ordinary harvest and the level-ripened ones go as two batches, the second
    // with the level flag.
    ripe->Collect(nullptr);
    // The swipe mixes both kinds of ripe crop. A batch has one flag for all its ids, so crops
    // ripened by the level-up can't share a request with field 2008.
    for (std::size_t i = 0; i < 6; ++i) fields[i]->Collect(nullptr);
    EndSwipe();
    ASSERT_EQ(http.Requests().size(), 2u);
    EXPECT_EQ(Sent(0, "ids"), "i_plot_2008");
    EXPECT_EQ(Sent(0, "unwithered_by_lvl"), "<absent>");
    EXPECT_EQ(Sent(1, "ids"), "i_plot_2001,i_plot_2002,i_plot_2003,i_plot_2004,i_plot_2005,i_plot_2006");
    EXPECT_EQ(Sent(1, "unwithered_by_lvl"), "1");

    // Never while another farm is shown.
    FieldBehaviour* later = NewField(2009);
    // Planted at level 1 with the player at 4, this crop would qualify for the pass; the visit is
    // the only thing that holds it back.
    later->Plant("agro_corn", 0, "", "", 1);
    main->visiting = MainManager::Visiting::Friend;
    map->StartSpeedByLvlUp();
    Frame(4);
    EXPECT_TRUE(later->canSpeedUp());
}

TEST_F(FieldTest, OnAVisitedFarmEveryLoadedCropIsRipeAndTheGuestGetsOnlyExperience) {
    main->visiting = MainManager::Visiting::Friend;
    main->visiting_uid = "4242";
    // The network layer learns about the visit through these callbacks, so they are tied to this
    // test's MainManager; the requests below are expected in their guest form with this uid.
    WWWManager::core.visiting = [this] { return main->visitingSomebody(); };
    WWWManager::core.visitingUid = [this] { return main->visiting_uid; };
    main->settings.neighbour.drop_xp = 7;
    FieldBehaviour::Data record;
    record.map_id = 2001;
    record.name_id = "field";
    record.plant_name_id = "agro_corn";
    // Due far in the future on the owner's clock. On a visit SetData replaces it with 1, a time
    // long past, so two frames take the crop through half grown to ripe.
    record.ts = T0 + 100000;
    record.plvl = 2;
    FieldBehaviour* field = NewField(2001);
    field->SetData(record);  // no placement component here: only logged
    ASSERT_TRUE(field->plant);
    EXPECT_EQ(field->plant->ts, 1);
    Frame(2);
    ASSERT_TRUE(field->canHarvest());
    const int corn = profile->ItemCount("agro_corn");
    const int xp = profile->xp();
    field->Collect(nullptr);
    EXPECT_EQ(profile->ItemCount("agro_corn"), corn) << "no goods for a guest";
    EXPECT_EQ(profile->xp() - xp, 7) << "the neighbour's experience instead of the crop's";
    EXPECT_TRUE(field->canPlant());

    // Fertilizing an empty field of a friend grants the same experience.
    field->Fertilize(nullptr);
    // Measured from the same starting value as the harvest: 7 for collecting plus 7 for
    // fertilizing.
    EXPECT_EQ(profile->xp() - xp, 14);
    EndSwipe();
    ASSERT_EQ(http.Requests().size(), 2u);
    for (std::size_t n = 0; n < 2; ++n) {
        EXPECT_EQ(Sent(n, "url_path"), "Guest/save_friend_help");
        EXPECT_EQ(Sent(n, "object_ids"), "i_plot_2001");
        EXPECT_EQ(Sent(n, "ids"), "<absent>");
        EXPECT_EQ(Sent(n, "friend_id"), "4242");
    }
}

TEST_F(FieldTest, AFriendsHelpPicksTheActionByTheFieldsStateAndGoesOutAtOnce) {
    // The second value goes out as object_id and the last one as friend_id. The map id 2001 must
    // match the field built in each row.
    const FieldBehaviour::HelpData help{"i_plot_2001", "help_7", 2001, {"555"}};
    struct Row {
        const char* what;
        const char* command;
        bool fertilizedAfter;
    };
    // Empty, growing unfertilized, growing fertilized, ripe.
    const Row rows[] = {{"empty", "Agrobatch/fertilize", true},
                        {"growing", "Agrobatch/fertilize", true},
                        {"growing fertilized", "Agrobatch/speed_up", true},
                        {"ripe", "Agrobatch/work", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        http.ClearRequests();
        FieldBehaviour* field = NewField(2001);
        const std::string what = row.what;
        if (what != "empty") field->Plant("agro_corn", what == "ripe" ? T0 - 1 : 0, "", "", 0);
        if (what == "growing fertilized") field->Fertilize(nullptr);
        Frame(2);
        // Sends whatever the row's preparation queued, such as its own fertilizing, so that the
        // clear below leaves only the request made by Help.
        EndSwipe();
        http.ClearRequests();
        field->Help(help);
        Frame(2);
        ASSERT_EQ(http.Requests().size(), 1u) << "sent at once, before any swipe ends";
        EXPECT_EQ(Sent(0, "url_path"), row.command);
        EXPECT_EQ(Sent(0, "use_friend_help"), "1");
        EXPECT_EQ(Sent(0, "friend_id"), "555");
        EXPECT_EQ(Sent(0, "object_id"), "help_7");
        EXPECT_EQ(field->fertilized(), row.fertilizedAfter);
        // Each row reuses map id 2001, so the old field goes, root and all, and a frame completes
        // the destruction before the next one is built.
        engine::Destroy(field->transform()->parent()->gameObject());
        Frame();
    }
}

TEST_F(FieldTest, ACarriedSeedPlantsEveryEmptyFieldItCrossesUntilTheNextCannotBePaid) {
    // Wheat costs 1 coin: three coins plant three fields; the third drops the seed.
    profile->TakeItem("coins", profile->ItemCount("coins") - 3);
    std::vector<FieldBehaviour*> fields;
    for (std::uint64_t id = 2001; id <= 2004; ++id) fields.push_back(NewField(id));
    fields[1]->Plant("agro_corn", 0, "", "", 0);
    hud->SetSelectedNameId(std::string("agro_wheat"));
    camera->SetSlice(Slice::Plant);
    // The swipe stays on the first field for two frames: a planted field is not bought again.
    std::vector<std::string> reached;
    // The coins go 3, 2, 2, 2, 1, 0: the repeated first field and the one with corn cost nothing,
    // and the last field takes the final coin.
    for (FieldBehaviour* f : {fields[0], fields[0], fields[1], fields[2], fields[3]}) {
        hud->lastTapAction.clear();
        hud->SetClickSelected(Collider(f));
        reached.push_back(hud->lastTapAction);
    }
    EXPECT_EQ(reached,
              (std::vector<std::string>{"Field: plant agro_wheat", "Field: nothing", "Field: nothing",
                                        "Field: plant agro_wheat", "Field: plant agro_wheat"}));
    EXPECT_EQ(profile->ItemCount("coins"), 0);
    EXPECT_FALSE(hud->selectedNameId()) << "the last affordable seed drops the carried seed";
    EXPECT_EQ(quests->calls.back(), "BreakPlanting agro_wheat");
    EndSwipe();
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_EQ(Sent(0, "url_path"), "Shop/buy_seeds");
    EXPECT_EQ(Sent(0, "sname"), "agro_wheat");
    EXPECT_EQ(Sent(0, "plot_ids"), "i_plot_2001,i_plot_2003,i_plot_2004");
    EXPECT_EQ(Sent(0, "time_shift"), "0,0,0");

    // A seed carried while it cannot be paid plants nothing and is dropped.
    FieldBehaviour* empty = NewField(2005);
    EXPECT_EQ(Carry("agro_wheat", Collider(empty), Slice::Plant),
              "Field: nothing: agro_wheat cannot be paid");
    EXPECT_TRUE(empty->canPlant());
    EXPECT_FALSE(hud->selectedNameId());
}

TEST_F(FieldTest, HarvestFertilizerAndSpeedUpSwipesBindToFieldsAndCheckRoomAndItems) {
    FieldBehaviour* ripe = NewField(2001);
    ripe->Plant("agro_wheat", T0 - 10, "agro_corn", "", 0);
    FieldBehaviour* growing = NewField(2002);
    growing->Plant("agro_corn", 0, "", "", 0);
    Frame(2);

    // The silo has room for the crop only; the extra drop is not counted.
    for (StorageEntity& s : storages->storages) s.capacity = 1;
    EXPECT_EQ(Carry("harvest", Collider(ripe), Slice::Collect), "Field: harvest");
    EXPECT_EQ(camera->sliceTag, "Field");
    EXPECT_TRUE(ripe->canPlant());
    ripe->Plant("agro_wheat", T0 - 10, "", "", 0);
    Frame(2);
    const std::string full = Carry("harvest", Collider(ripe), Slice::Collect);
    EXPECT_EQ(full, "Field: nothing: the storage is full");
    EXPECT_TRUE(ripe->canHarvest()) << "nothing changes when the crop does not fit";
    // Room is restored so that later refusals can come only from the crop's state or a missing
    // item.
    for (StorageEntity& s : storages->storages) s.capacity = 1000;

    // A swipe bound to trees skips fields.
    camera->sliceTag = "Tree";
    hud->SetSelectedNameId(std::string("harvest"));
    camera->m_Slice = Slice::Collect;
    hud->lastTapAction.clear();
    hud->SetClickSelected(Collider(ripe));
    EXPECT_EQ(hud->lastTapAction, "Field: nothing");
    // Left in place, the tree tag would make the fertilizer and speed-grow taps below skip the
    // fields too.
    camera->sliceTag.clear();

    // Fertilizer and speed-grow take one item each and act only on growing crops.
    EXPECT_EQ(Carry("material_fertilizer", Collider(growing), Slice::Fertilize),
              "Field: nothing: no material_fertilizer");
    profile->AddItem("material_fertilizer", 1);
    profile->AddItem("material_speedgrow", 1);
    EXPECT_EQ(Carry("material_fertilizer", Collider(growing), Slice::Fertilize), "Field: fertilize");
    EXPECT_EQ(profile->ItemCount("material_fertilizer"), 0);
    // The item is used up by now, yet the refusal names the crop: the field's state is tested
    // before the item count. The next tap, on the ripe field, is refused the same way and leaves
    // the one speed-grow for the growing field.
    EXPECT_EQ(Carry("material_fertilizer", Collider(growing), Slice::Fertilize),
              "Field: nothing: no growing crop");
    EXPECT_EQ(Carry("material_speedgrow", Collider(ripe), Slice::SpeedUp), "Field: nothing: no growing crop");
    EXPECT_EQ(Carry("material_speedgrow", Collider(growing), Slice::SpeedUp), "Field: speed up");
    EXPECT_TRUE(growing->canHarvest());
    EXPECT_EQ(profile->ItemCount("material_speedgrow"), 0);
}

TEST_F(FieldTest, APlainTapOnAnEmptyFieldOpensTheShopOrLetsAGuestFertilizeItOnce) {
    FieldBehaviour* field = NewField(2001);
    hud->lastTapAction.clear();
    hud->SetClickDefault(Collider(field));
    EXPECT_EQ(hud->lastTapAction, "Field: shop");
    field->Plant("agro_corn", 0, "", "", 0);
    hud->SetClickDefault(Collider(field));
    EXPECT_EQ(hud->lastTapAction, "Field: nothing");
    field->RemovePlant();

    main->visiting = MainManager::Visiting::Friend;
    engine::GameObject* energyText = engine::GameObject::Create("energy");
    hud->energyTextTMPro = energyText->AddComponent<engine::Text>();
    // One point of energy pays for one help. The second tap comes with energy at 0 and still
    // reports the fertilized field, so that test comes before the energy one.
    hud->SetEnergy(1);
    hud->SetClickDefault(Collider(field));
    EXPECT_EQ(hud->lastTapAction, "Field: fertilize with a friend's help");
    EXPECT_TRUE(field->fertilized());
    EXPECT_EQ(hud->energy(), 0);
    hud->SetClickDefault(Collider(field));
    EXPECT_EQ(hud->lastTapAction, "Field: nothing: already fertilized");
}

TEST_F(FieldTest, TheShopOffersWhatTheLevelUnlockedAndAPickedSeedIsCarriedForPlanting) {
    ShopUIBehaviour* shop = ShopUIBehaviour::Install(*ui, engine::GameObject::Create("canvas")->transform());
    ASSERT_EQ(ui->shopUI.Get(), shop);
    EXPECT_EQ(shop->gameObject()->name, "default_shop");
    const std::vector<std::string> offers = shop->Offers();
    ASSERT_FALSE(offers.empty());
    EXPECT_EQ(offers.front(), "agro_wheat") << "seeds first";
    for (const std::string& name : offers) EXPECT_LE(store->GetLevel(name), 3) << name;
    shop->Refill();
    EXPECT_EQ(shop->cells.size(), offers.size());

    // A stale inventory flag is cleared by the next purchase from the shop.
    map->isInventory = true;
    // Picking only selects the seed and enters the planting mode; wheat's price of 1 coin is not
    // taken, so the 100 coins from SetUp remain.
    shop->Pick("agro_wheat");
    Frame();
    EXPECT_FALSE(map->isInventory);
    EXPECT_EQ(hud->selectedNameId(), std::optional<std::string>("agro_wheat"));
    EXPECT_EQ(camera->slice(), Slice::Plant);
    EXPECT_EQ(profile->ItemCount("coins"), 100) << "a seed is paid when it is planted";
}

}  // namespace
}  // namespace farm
