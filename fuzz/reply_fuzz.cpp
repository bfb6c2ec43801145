// Feeds arbitrary reply texts through the server client: the executors' reading and checks, the
// shared reply dispatcher with every owner, the purchase, planting, identity and co-op handlers,
// and the name conversions. The first byte is the mode: its two low bits pick the executor
// (0 a command with the dispatcher, 1 a reloadable command, 2 the identity load, 3 a command
// without a callback), 0x04 and 0x08 the command's flags, 0x40 an HTTP 500 reply. The seeds
// use printable mode bytes ('0' = 0x30, '1', '2', '4', '8', 'p' = 0x70) followed by a reply.
// The rest is the reply's body only: the request itself is always the same, so the time goes
// into reading replies, not into signing requests.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/http/scripted_http_client.h"
#include "engine/store/device_store.h"
#include "game/coopevents/coop_event_behaviour.h"
#include "game/core/moving_object_behaviour.h"
#include "game/farming/field_behaviour.h"
#include "game/farming/production_behaviour.h"
#include "game/map/auto_building_behaviour.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/progression/achievements_manager.h"
#include "game/progression/quests_manager.h"
#include "game/social/coop_house_behaviour.h"
#include "game/ui/ui_manager.h"

namespace {

// Longer inputs are ignored: the largest reply of the local server's worlds is about 40 KB.
constexpr std::size_t INPUT_LIMIT = 64 * 1024;

struct World {
    engine::ScriptedHttpClient http;
    farm::WWWManager* www = nullptr;
    farm::UIManager* ui = nullptr;
    farm::QuestsManager* quests = nullptr;
    farm::AchievementsManager* achievements = nullptr;
    farm::MapObjectsManager* map = nullptr;
    farm::HudUIBehaviour* hud = nullptr;
    farm::CoopHouseBehaviour* house = nullptr;
    farm::CoopEventBehaviour* board = nullptr;
    farm::BaseMapObjectBehaviour* objects[3] = {};
    farm::MovingObjectBehaviour* icon = nullptr;

    World() {
        engine::Log::SetLevel(engine::LogLevel::Off);
        engine::Time::UseManualClock(true);
        engine::HttpClient::SetCurrent(&http);
        engine::DeviceStore::SetCurrent(engine::DeviceStore::OpenInMemory());
        engine::FrameLoop::AddHook(engine::FramePhase::Pump, [] { engine::HttpClient::Current().Poll(); });
        farm::WWWManager::Configure("https://fuzz.example/", "abcdefghij0123456789");
        farm::WWWManager::core.currentTime = [] { return 1714564800.0 + engine::Time::timeAsDouble(); };
        farm::WWWManager::core.updateProfile = [](const engine::JsonNode& r) {
            (void)r["profile"]["coins"].AsLong();
        };
        auto* root = engine::GameObject::Create("managers");
        www = root->AddComponent<farm::WWWManager>();
        ui = root->AddComponent<farm::UIManager>();
        quests = root->AddComponent<farm::QuestsManager>();
        achievements = root->AddComponent<farm::AchievementsManager>();
        map = root->AddComponent<farm::MapObjectsManager>();
        hud = root->AddComponent<farm::HudUIBehaviour>();
        house = engine::GameObject::Create("house")->AddComponent<farm::CoopHouseBehaviour>();
        board = engine::GameObject::Create("board")->AddComponent<farm::CoopEventBehaviour>();
        map->coopHouseBehaviour = house;
        map->coopEventBehaviour = board;
        const char* tags[3] = {"Production", "AutoBuilding", "Field"};
        for (int i = 0; i < 3; ++i) {
            auto* go = engine::GameObject::Create("object");
            go->tag = tags[i];
            objects[i] = go->AddComponent<farm::BaseMapObjectBehaviour>();
            objects[i]->map_id = 10001 + static_cast<std::uint64_t>(i);
            if (i == 0) go->AddComponent<farm::ProductionBehaviour>();
            if (i == 1) go->AddComponent<farm::AutoBuildingBehaviour>()->info.lifeTime = 60;
            if (i == 2)
                go->AddComponent<farm::FieldBehaviour>()->plant = go->AddComponent<farm::PlantBehaviour>();
            map->Register(objects[i]);
        }
        icon = engine::GameObject::Create("icon")->AddComponent<farm::MovingObjectBehaviour>();
        www->myUID = "1234567890";
    }

    void Reset() {
        http.ClearRules();
        http.ClearRequests();
        ui->errorReports.clear();
        quests->taskUpdates.clear();
        achievements->completed.clear();
        map->visitorUpdates.clear();
        board->profileUpdates.clear();
        house->data.emplace();
        house->data->currentCoop.emplace();
        board->data.emplace();
        www->map_id_server_id = {{10003, std::string("p1")}, {10004, std::string("p2")}};
        engine::DeviceStore::Current().DeleteAll();
    }
};

World& TheWorld() {
    static World* world = new World();  // lives for the whole run
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > INPUT_LIMIT) return 0;
    World& w = TheWorld();
    w.Reset();
    const std::uint8_t mode = size > 0 ? data[0] : 0;
    const std::string text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    w.http.AddRule(engine::ScriptedHttpRule::Reply("*", text, (mode & 0x40) ? 500 : 200));

    farm::WWWManager* www = w.www;
    const farm::WWWManager::Movings icons{w.icon};
    auto dispatch = [&w, www, icons](const engine::JsonNode& reply) {
        farm::WWWManager::CallbackBase(reply);
        farm::WWWManager::CallbackMoving(icons);
        www->CallbackBuy(reply, w.objects[0]);
        www->map_id_server_id.erase(10002);
        www->CallbackBuy(reply, w.objects[1]);
        www->CallbackBuy_Plants(reply);
        www->UpdateDataHandler(reply);
        www->UpdateCoopEventDataHandler(reply);
    };
    const farm::WWWManager::Values values{"uid", www->myUID, "url_path", "Fuzz/run"};
    switch (mode & 0x3) {
        case 0:
            www->Request(dispatch, (mode & 0x4) != 0, (mode & 0x8) != 0, values);
            break;
        case 1:
            www->RequestReloadable(dispatch, values);
            break;
        case 2:
            www->LoadUID([] {});
            break;
        default:
            www->Request(nullptr, (mode & 0x4) != 0, (mode & 0x8) != 0, values);
            break;
    }
    engine::FrameLoop::RunFrames(3, 0.1f);
    static const bool cleanupRegistered = [] {
        // Registered once every static of the engine exists, so it runs before any of them goes:
        // the scene's objects and tasks end while the scene, the scheduler and the object table
        // still stand.
        std::atexit([] {
            engine::TaskScheduler::StopAll();
            engine::Scene::Current().Clear();
        });
        return true;
    }();
    (void)cleanupRegistered;
    (void)farm::WWWManager::GetNameId_Client(text);
    (void)farm::WWWManager::GetNameId_Server(text);
    return 0;
}
