// A swipe over 500 fields, from the first field the finger reaches to the batched request built:
// the harvest swipe (the dispatch's room test, the harvest with its pickups, the queued key) and
// the planting swipe (the crop made from its template, the seed paid and queued). The goal is
// 10 us per field. The request goes to a scripted transport that answers nothing, so no reply
// work is counted.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/http/scripted_http_client.h"
#include "engine/json/json.h"
#include "engine/runtime/bindings.h"
#include "game/core/audio_manager.h"
#include "game/core/limits_manager.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/moving_object_behaviour.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_object_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/net/www_manager.h"
#include "game/progression/achievements_manager.h"
#include "game/progression/quests_manager.h"
#include "game/progression/tutorial_manager.h"
#include "game/records/farming_records.h"
#include "game/records/map_records.h"
#include "game/ui/ui_manager.h"
#include "game/wiring/game_scene.h"

namespace {

using namespace farm;

constexpr int FIELDS = 500;

// Builds a small farm for the two swipes. The library calls SetUp and TearDown around each run of
// a benchmark, and may run one several times to settle its iteration count, so SetUp starts from a
// cleared scene and TearDown empties what the fixture gathered.
class SwipeBench : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        engine::Log::SetLevel(engine::LogLevel::Error);
        engine::Scene::Current().Clear();
        engine::Time::UseManualClock(true);
        engine::HttpClient::SetCurrent(&http);
        WWWManager::Configure("https://farm.example/", "abcdefghij0123456789");
        // The clock stands still at the same instant that TimeManager is given below in
        // milliseconds, so the request side and the game side agree on the time and runs do not
        // differ by the hour they are made.
        WWWManager::core.currentTime = [] { return 1714564800.0; };
        engine::Resources::SetRoot(FARM_RESOURCE_DIR);
        engine::RegisterEngineTemplateTypes();
        RegisterMapKindTemplateTypes();

        engine::GameObject* dormant = engine::GameObject::Create("main");
        // Switched off before its components are added: these managers are there to be found,
        // while those the swipe is driven through sit on the active object below.
        dormant->SetActive(false);
        dormant->AddComponent<MainManager>();
        // The managers every lookup of the game finds (a missing one is searched for each time).
        dormant->AddComponent<UIManager>();
        dormant->AddComponent<AudioManager>();
        dormant->AddComponent<LocalizationManager>();
        dormant->AddComponent<LimitsManager>();
        dormant->AddComponent<TerrainManager>();
        dormant->AddComponent<AchievementsManager>();
        dormant->AddComponent<TutorialManager>();
        dormant->AddComponent<TimeManager>()->SyncTime(
            engine::JsonNode::Parse(R"({"start_ms": 1714564800000})"));
        engine::GameObject* managers = engine::GameObject::Create("managers");
        profile = managers->AddComponent<ProfileManager>();
        storages = managers->AddComponent<StoragesManager>();
        map = managers->AddComponent<MapObjectsManager>();
        hud = managers->AddComponent<HudUIBehaviour>();
        camera = managers->AddComponent<CameraManager>();
        managers->AddComponent<QuestsManager>();
        store = managers->AddComponent<StoreManager>();
        www = managers->AddComponent<WWWManager>();
        www->myUID = "1234567890";
        www->Initialize();
        // Room for about a billion (1,073,741,824) in each storage, so that the harvest's room
        // test is still carried out but does not start to refuse as the crops of many iterations
        // pile up.
        for (StorageEntity& storage : storages->storages) storage.capacity = 1 << 30;
        profile->SetLevel(10);

        std::ifstream in(std::string(FARM_SANDBOX_DIR) + "/fixtures/starter/shop.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const engine::JsonNode shop = engine::JsonNode::Parse(text.str());
        // Only the shop's plants are taken over, filed under their name id, which is also what the
        // planting swipe carries.
        for (const auto& [key, element] : shop["ShopProducts"])
            if (element["type"].AsString() == "plants") {
                records::PlantInfo info(element);
                store->plants_info.Add(info.name_id, info);
            }

        // Loaded once and shared by all the fields, so no field loads it for itself.
        const auto plant = engine::Resources::Load<engine::Template>("Templates/plant");
        map->player_objects = engine::GameObject::Create("player_objects")->transform();
        for (int i = 0; i < FIELDS; ++i) {
            // Map ids and server ids run in step: the first field is 2001 with "i_plot_1", the
            // last 2500 with "i_plot_500".
            const std::uint64_t id = 2001 + static_cast<std::uint64_t>(i);
            engine::GameObject* root = engine::GameObject::Create("field", map->player_objects.Get());
            engine::GameObject* node = engine::GameObject::Create("Object", root->transform());
            node->tag = "Field";
            auto* base = node->AddComponent<BaseMapObjectBehaviour>();
            base->name_id = "field";
            base->map_id = id;
            // The behaviours sit on the node, but the swipe is handed this child, so the way from
            // the touched object up to its field is part of what is timed.
            engine::GameObject* sprite = engine::GameObject::Create("Sprite", node->transform());
            sprite->tag = "Field";
            base->spriteRenderer = sprite->AddComponent<engine::SpriteRenderer>();
            node->AddComponent<MapObjectBehaviour>()->baseMapObjectBehaviour = base;
            auto* field = node->AddComponent<FieldBehaviour>();
            field->plantTemplate = plant;
            www->map_id_server_id[id] = "i_plot_" + std::to_string(i + 1);
            fields.push_back(field);
            colliders.push_back(sprite);
        }
        // One frame runs here so that the new objects' first-frame work, such as Start, stays out
        // of the measured swipes.
        engine::FrameLoop::RunFrame(1.0f / 60);
    }

    // The scene owns the objects behind the raw pointers in both lists. Without clearing them, the
    // next SetUp would append 500 new fields after 500 dangling ones. The network core is static
    // and outlives the fixture, so it is reset by hand.
    void TearDown(const benchmark::State&) override {
        engine::Scene::Current().Clear();
        WWWManager::core = {};
        fields.clear();
        colliders.clear();
    }

    // One swipe carrying `nameId` in `slice` over every field, timed; then, untimed, the check
    // that it made one request and the clean-up. Nothing polls the transport, so the requests stay
    // unanswered and the pickups of the swipe wait on; they go between runs.
    void Swipe(benchmark::State& state, const std::string& nameId, HudUIBehaviour::Slice slice) {
        // The name and the slice must be set before the first field is touched, as they decide
        // what the touch does. Going back to None ends the swipe.
        hud->SetSelectedNameId(nameId);
        camera->SetSlice(slice);
        for (engine::GameObject* collider : colliders) hud->SetClickSelected(collider);
        camera->SetSlice(HudUIBehaviour::Slice::None);

        state.PauseTiming();
        // No frame has run since the swipe ended, so the request must have been made inside the
        // timed part. None would mean that the swipe had no effect or was still queued, several
        // that it was not batched; either way the timing would not measure what it claims.
        if (http.Requests().size() != 1) state.SkipWithError("not one request");
        hud->SetSelectedNameId(std::nullopt);
        for (MovingObjectBehaviour* icon : engine::FindObjectsOfType<MovingObjectBehaviour>(true))
            engine::Destroy(icon->gameObject());
        // Emptied so that the next iteration's check counts from zero.
        http.ClearRequests();
        // Destroyed objects go at the frame's end, so this frame is what removes the pickups
        // before the next swipe.
        engine::FrameLoop::RunFrame(1.0f / 60);
        state.ResumeTiming();
    }

    // The rate flag divides the fields handled by the elapsed time, and the invert flag turns that
    // into seconds per field: 100 iterations in 0.4 s are 50,000 fields, so 8 us each.
    static void CountPerField(benchmark::State& state) {
        state.counters["fields"] = FIELDS;
        state.counters["per_field"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * FIELDS,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    engine::ScriptedHttpClient http;
    // Set by SetUp and owned by the scene; they must not be used after TearDown has cleared it.
    ProfileManager* profile = nullptr;
    StoragesManager* storages = nullptr;
    MapObjectsManager* map = nullptr;
    HudUIBehaviour* hud = nullptr;
    CameraManager* camera = nullptr;
    StoreManager* store = nullptr;
    WWWManager* www = nullptr;
    std::vector<FieldBehaviour*> fields;
    std::vector<engine::GameObject*> colliders;
};

BENCHMARK_F(SwipeBench, HarvestOver500Fields)(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A field that cannot be planted is passed over. All planting is done before the next
        // loop, which goes through each field's plant pointer and so relies on every field holding
        // a crop.
        for (FieldBehaviour* field : fields)
            if (field->canPlant()) field->Plant("agro_wheat", 1714564700, "", "", 10);
        for (FieldBehaviour* field : fields) field->plant->MakeFullyGrown();
        state.ResumeTiming();
        Swipe(state, "harvest", HudUIBehaviour::Slice::Collect);
    }
    CountPerField(state);
}

BENCHMARK_F(SwipeBench, PlantingOver500Fields)(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Removing the crops leaves every field ready for planting, and the frame after it lets
        // the removal finish before timing starts again.
        for (FieldBehaviour* field : fields) field->RemovePlant();
        engine::FrameLoop::RunFrame(1.0f / 60);
        // The swipe pays for its seed, so each iteration first brings in 500 coins, one per field;
        // otherwise the balance would only shrink from one iteration to the next.
        profile->AddItem("coins", FIELDS);
        state.ResumeTiming();
        Swipe(state, "agro_wheat", HudUIBehaviour::Slice::Plant);
    }
    CountPerField(state);
}

}  // namespace

BENCHMARK_MAIN();
