/*
 * Gives economy tests a wired set of managers and windows plus helpers for reading back what was
 * sent. EconomyTest::SetUp first installs the scripted HTTP client, an in-memory device store and
 * a frame hook that polls the client, then builds the components and links the windows to the
 * managers that use them. A test acts on the managers, and requests that reach the scripted client
 * stay in its list, from which Commands extracts the paths and QueryField a single parameter. A
 * derived fixture has to run EconomyTest::SetUp before touching the pointers, because they are
 * null until then.
 */
#pragma once
// A scene with the wallet and everything it routes to: the main manager (dormant, so that the
// start-up does not run), the storages, the map, the HUD, the camera, the quests, the shop, the
// limits, the windows the wallet opens and the server client on a scripted transport that
// acknowledges every command.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core_test_util.h"
#include "engine/http/scripted_http_client.h"
#include "engine/http/url.h"
#include "engine/store/device_store.h"
#include "game/core/limits_manager.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/farming/capacity_ui_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/base_map_object_behaviour.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/net/www_manager.h"
#include "game/progression/level_up_ui_behaviour.h"
#include "game/progression/quests_manager.h"
#include "game/records/records.h"
#include "game/shop/bank_ui_behaviour.h"
#include "game/shop/buy_consumables_ui_behaviour.h"
#include "game/shop/buy_resources_ui_behaviour.h"
#include "game/ui/base_ui_behaviour.h"
#include "game/ui/message_ui.h"
#include "game/ui/ui_manager.h"

namespace farm::test {

// The value of one query field of the request's address; nothing when it has none.
inline std::optional<std::string> QueryField(const std::string& url, const std::string& name) {
    // Without a '?' the scan starts at 0, so a bare "a=1&b=2" is read as a query too.
    const std::size_t query = url.find('?');
    std::size_t at = query == std::string::npos ? 0 : query + 1;
    while (at < url.size()) {
        // For the last pair find returns npos and min turns it into the end of the text. In
        // "x?a=1&b=2" the pairs are [2,5) and [6,9); then at becomes 10, past the size of 9, and
        // the loop ends.
        const std::size_t end = std::min(url.find('&', at), url.size());
        const std::string pair = url.substr(at, end - at);
        const std::size_t eq = pair.find('=');
        // A pair without '=' is wholly a name, since substr(0, npos) takes it all, and it yields
        // an empty string rather than nothing. Names are compared after decoding and the first
        // match wins.
        if (engine::UrlDecode(pair.substr(0, eq)) == name)
            return eq == std::string::npos ? std::string() : engine::UrlDecode(pair.substr(eq + 1));
        at = end + 1;
    }
    return std::nullopt;
}

class EconomyTest : public SceneTest {
protected:
    using Item = MainManager::Item;
    using Items = std::vector<MainManager::Item>;

    void SetUp() override {
        SceneTest::SetUp();
        engine::HttpClient::SetCurrent(&http);
        engine::DeviceStore::SetCurrent(engine::DeviceStore::OpenInMemory());
        // The hook asks for the current client at each poll instead of holding one. The token has
        // to be kept, because TearDown needs it to take the hook out of the shared frame loop.
        m_Pump = engine::FrameLoop::AddHook(engine::FramePhase::Pump,
                                            [] { engine::HttpClient::Current().Poll(); });
        http.AddRule(engine::ScriptedHttpRule::Reply("over_http.php", R"({"status": true})"));
        WWWManager::Configure("https://farm.example/", "abcdefghij0123456789");
        // The clock reads the member at each call, so a test moves the server's time just by
        // assigning serverTime.
        WWWManager::core.currentTime = [this] { return serverTime; };

        main = AddDormant<MainManager>("main");
        ui = AddDormant<UIManager>("ui");
        bank = AddDormant<BankUIBehaviour>("default_bank");
        buyResources = AddDormant<BuyResourcesUIBehaviour>("default_buy_resources");
        buyConsumables = AddDormant<BuyConsumablesUIBehaviour>("default_buy_consumables");
        message = AddDormant<MessageDialogUIBehaviour>("note_message");
        levelUp = AddDormant<LevelUpUIBehaviour>("default_level_up");
        // The windows are linked by hand, so the object a test inspects through the fixture is the
        // same one the UI manager holds.
        ui->bankUI = bank;
        ui->buyResourcesUI = buyResources;
        ui->buyConsumablesUI = buyConsumables;
        ui->messageDialogUI = message;
        ui->levelUpUI = levelUp;

        auto* root = engine::GameObject::Create("managers");
        profile = root->AddComponent<ProfileManager>();
        storages = root->AddComponent<StoragesManager>();
        map = root->AddComponent<MapObjectsManager>();
        hud = root->AddComponent<HudUIBehaviour>();
        // The HUD's capacity pop-up: its own window, hidden.
        engine::GameObject* popup = engine::GameObject::Create("hud_capacity");
        popup->SetActive(false);
        capacity = popup->AddComponent<CapacityUIBehaviour>();
        capacity->baseUI = popup->AddComponent<BaseUIBehaviour>();
        hud->capacityUI = capacity;
        camera = root->AddComponent<CameraManager>();
        quests = root->AddComponent<QuestsManager>();
        store = root->AddComponent<StoreManager>();
        limits = root->AddComponent<LimitsManager>();
        www = root->AddComponent<WWWManager>();
        www->myUID = "1234567890";
        // This has to follow the creation of StoragesManager, as it walks the storages that
        // component already holds.
        for (StorageEntity& storage : storages->storages) storage.capacity = 1000;
    }

    void TearDown() override {
        // The hook goes before the scene does, so no poll can run while the base class takes the
        // scene down.
        engine::FrameLoop::RemoveHook(engine::FramePhase::Pump, m_Pump);
        SceneTest::TearDown();
    }

    // The url_path of every command sent, in order.
    std::vector<std::string> Commands() const {
        std::vector<std::string> out;
        for (const engine::HttpRequest& request : http.Requests()) {
            const std::string& url = request.url;
            const std::size_t at = url.find("url_path=");
            if (at == std::string::npos) {
                // A request without a url_path still adds an empty entry, which keeps the indexes
                // in step with http.Requests().
                out.emplace_back();
                continue;
            }
            // The 9 is the length of "url_path=". In "?url_path=a%2Fb&x=1" at is 1 and end is 15,
            // so 5 characters are taken and decoded to "a/b". With no later '&' the count is npos,
            // which takes the rest.
            const std::size_t end = url.find('&', at);
            out.push_back(
                engine::UrlDecode(url.substr(at + 9, end == std::string::npos ? end : end - at - 9)));
        }
        return out;
    }

    // A map object with that name id and map id, registered with the map.
    BaseMapObjectBehaviour* Place(const std::string& nameId, std::uint64_t mapId) {
        auto* object = engine::GameObject::Create(nameId);
        auto* base = object->AddComponent<BaseMapObjectBehaviour>();
        // Both ids are set before Register, so the map receives an object that is already
        // identified. The returned component gives access to the game object, to which tests add a
        // house or tree behaviour afterwards.
        base->name_id = nameId;
        base->map_id = mapId;
        map->Register(base);
        return base;
    }

    engine::ScriptedHttpClient http;
    double serverTime = 1714564800.25;
    MainManager* main = nullptr;
    UIManager* ui = nullptr;
    BankUIBehaviour* bank = nullptr;
    BuyResourcesUIBehaviour* buyResources = nullptr;
    BuyConsumablesUIBehaviour* buyConsumables = nullptr;
    MessageDialogUIBehaviour* message = nullptr;
    LevelUpUIBehaviour* levelUp = nullptr;
    ProfileManager* profile = nullptr;
    StoragesManager* storages = nullptr;
    MapObjectsManager* map = nullptr;
    HudUIBehaviour* hud = nullptr;
    CapacityUIBehaviour* capacity = nullptr;
    CameraManager* camera = nullptr;
    QuestsManager* quests = nullptr;
    StoreManager* store = nullptr;
    LimitsManager* limits = nullptr;
    WWWManager* www = nullptr;

private:
    engine::EventToken m_Pump = 0;
};

}  // namespace farm::test
