/*
 * Builds a whole start-up scene in memory and lets a test drive the request chain up to the end of
 * initialisation. SetUp fills `replies` with defaults, the test edits them or adds to `overrides`,
 * ScriptChain turns both into transport rules, and Start creates the managers. Replies arrive only
 * while frames run, because the pump hook polls the transport. ScriptChain serialises the replies
 * when it is called, so a later edit has no effect until the chain is scripted again. Results are
 * read back from the recorded requests, the captured log and the manager pointers.
 */
#pragma once
// A scene with the game core's managers, the server client and the stand-ins of the neighbouring
// subsystems; a scripted transport that answers the start-up chain with the sandbox's fixture
// replies; a stored identity; a manual clock; the network polled once per frame.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/json.hpp>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_writer.h"
#include "engine/http/scripted_http_client.h"
#include "engine/http/url.h"
#include "engine/store/device_store.h"
#include "game/core/audio_manager.h"
#include "game/core/catalogue.h"
#include "game/core/limits_manager.h"
#include "game/core/localization_manager.h"
#include "game/core/main_manager.h"
#include "game/core/profile_manager.h"
#include "game/core/store_manager.h"
#include "game/core/time_manager.h"
#include "game/farming/chef_behaviour.h"
#include "game/farming/storages_manager.h"
#include "game/map/camera_manager.h"
#include "game/map/hud_ui_behaviour.h"
#include "game/map/map_objects_manager.h"
#include "game/map/terrain_manager.h"
#include "game/net/www_manager.h"
#include "game/orders/order_board_behaviour.h"
#include "game/progression/achievements_manager.h"
#include "game/progression/quests_manager.h"
#include "game/progression/tutorial_manager.h"
#include "game/records/settings.h"
#include "game/shop/ad_manager.h"
#include "game/shop/bank_manager.h"
#include "game/shop/daily_bonus_5day_ui_behaviour.h"
#include "game/shop/offer_manager.h"
#include "game/social/social_ui_behaviour.h"
#include "game/ui/ui_manager.h"
#include "tests/game/core/core_test_util.h"

namespace farm {

// Hands out references, not copies, so a write through them changes the manager's own JSON nodes.
struct MainManagerTestAccess {
    static engine::JsonNode& Data(MainManager& m) { return m.m_JSONNodeData; }
    static engine::JsonNode& Info(MainManager& m) { return m.m_JSONNodeInfo; }
    static engine::JsonNode& Inventory(MainManager& m) { return m.m_JSONNodeInventory; }
};

namespace test {

// A small valid bundle.
inline std::shared_ptr<engine::AssetBundle> TinyBundle(const std::string& name) {
    // The asset path contains the bundle name, so the two start-up bundles don't share a path:
    // "assetsbundle" holds assets/assetsbundle/texts/hello.txt.
    engine::BundleWriter writer(name);
    writer.Add("assets/" + name + "/texts/hello.txt", engine::AssetType::Text, "hello");
    return engine::AssetBundle::LoadFromMemory(*writer.ToBytes(), name);
}

class StartupTest : public SceneTest {
protected:
    static constexpr const char* BASE = "https://farm.example/";
    static constexpr const char* SALT = "abcdefghij0123456789";
    // Ten digits long, which makes the readable form 12345-67890. The data rule in ScriptChain
    // spells the same digits out, so the two have to change together.
    static constexpr const char* UID = "1234567890";

    void SetUp() override {
        SceneTest::SetUp();
        engine::HttpClient::SetCurrent(&http);
        engine::DeviceStore::SetCurrent(engine::DeviceStore::OpenInMemory());
        // The identity has to be stored before Start, since the start-up takes the uid for its
        // requests and its on-screen text from here.
        engine::DeviceStore::Current().SetString(WWWManager::KEY_UID, UID);
        engine::DeviceStore::Current().SetString(WWWManager::KEY_UHASH, "feedfacefeedfacefeedfacefeedface");
        WWWManager::Configure(BASE, SALT);
        // Looks up the current client on each call instead of capturing `http`. The token is kept
        // because TearDown needs it to remove the hook.
        m_Pump = engine::FrameLoop::AddHook(engine::FramePhase::Pump,
                                            [] { engine::HttpClient::Current().Poll(); });
        // ScriptChain has no rule for a bundle download, so both bundles must already be held
        // before Start runs.
        MainManager::m_StaticAssetBundleStart = TinyBundle("assetsbundlestart");
        MainManager::m_StaticAssetBundle = TinyBundle("assetsbundle");
        engine::Log::SetLevel(engine::LogLevel::Debug);
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
        // The replies are kept as parsed values under their file names, so a test can change one
        // field and leave the rest of the fixture as it is.
        for (const char* file : {"settings.json", "data.json", "shop.json", "sklad.json", "tasks.json",
                                 "achievements.json", "chef.json", "salesman.json", "locale_ENGLISH.json"})
            replies[file] = boost::json::parse(FixtureText(file));
        // A fixed server time makes the start time predictable: it is read back as 2026, 5, 1, 12,
        // 30, 0.
        replies["settings.json"].as_object()["date_format"] = "2026-05-01 12:30:00";
        // The default is a returning player, for whom the chain skips "register". A test for a new
        // player sets this to 0.
        replies["start"] = boost::json::object{{"registered", 1}};
        replies["register"] = boost::json::object{{"status", true}};
    }

    void TearDown() override {
        // Removed first, so that the hook no longer polls while the base class takes the scene
        // down.
        engine::FrameLoop::RemoveHook(engine::FramePhase::Pump, m_Pump);
        SceneTest::TearDown();
    }

    static std::string FixtureText(const std::string& file) {
        // Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an
        // empty string, which the JSON parser in SetUp rejects with an exception.
        std::ifstream in(std::string(FARM_SANDBOX_DIR) + "/fixtures/starter/" + file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The player's stored client state in the data reply.
    void SetStoredUserInfo(const std::string& json) {
        // The client state goes in as a JSON string inside the reply, not as a nested object, so
        // its quotes are escaped when the reply is serialised. Call this before ScriptChain.
        replies["data.json"].as_object()["profile"].as_object()["settings"] = json;
    }
    boost::json::object& ConfigSettings() {
        // The configuration sits two "settings" levels deep in the reply. The reference points
        // into `replies`, so edits through it count from the next ScriptChain on.
        return replies["settings.json"].as_object()["settings"].as_object()["settings"].as_object();
    }

    // Answers every start-up command from `replies` (a command's reply given in `overrides` as
    // raw text wins).
    void ScriptChain() {
        // An override is returned untouched, which is the way to send text that is not valid JSON.
        // "locale" has no entry of its own in `replies`; it wraps the English locale file in an
        // object.
        auto reply = [this](const std::string& key) {
            auto it = overrides.find(key);
            if (it != overrides.end()) return it->second;
            if (key == "locale")
                return boost::json::serialize(
                    boost::json::object{{"locale", replies["locale_ENGLISH.json"]}});
            return boost::json::serialize(replies[key]);
        };
        // The patterns match the encoded URL, hence %2F for the slash. The closing & ends the
        // command name, so a longer name with the same beginning does not match. The data load has
        // no command field and is recognised by request_id following the uid directly.
        const std::vector<std::pair<std::string, std::string>> commands = {
            {"*&start=1&*", "start"},
            {"*&register=1&*", "register"},
            {"*url_path=Settings%2Fget&*", "settings.json"},
            {"*url_path=Settings%2Flocale&*", "locale"},
            {"*url_path=Shop%2Fget&*", "shop.json"},
            {"*url_path=Sklad%2Fget_sklad&*", "sklad.json"},
            {"*url_path=Tasks%2Fget_data&*", "tasks.json"},
            {"*url_path=Achievement%2Fget&*", "achievements.json"},
            {"*url_path=Chef%2Fget&*", "chef.json"},
            {"*url_path=CommisVoyageur%2Fget&*", "salesman.json"},
            {"*over_http.php?uid=1234567890&request_id=*", "data.json"},
        };
        // Rules add up over calls, so a test that scripts the chain twice clears the old ones
        // first.
        for (const auto& [pattern, key] : commands)
            http.AddRule(engine::ScriptedHttpRule::Reply(pattern, reply(key)));
    }

    // The managers' scene object; the game's start-up and then MainManager last, so that its scene
    // start runs the start-up and finds the others.
    // `without` names managers (by class name) that the scene leaves out.
    MainManager* Start(const std::set<std::string>& without = {}) {
        // Each call makes a new set of managers and overwrites the pointers. A test that starts
        // again clears the scene and stops the tasks in between.
        auto* go = engine::GameObject::Create("managers");
        www = Add<WWWManager>(go, without);
        ui = Add<UIManager>(go, without);
        time = Add<TimeManager>(go, without);
        Add<LocalizationManager>(go, without);
        Add<AudioManager>(go, without);
        profile = Add<ProfileManager>(go, without);
        Add<StoragesManager>(go, without);
        Add<StoreManager>(go, without);
        Add<LimitsManager>(go, without);
        map = Add<MapObjectsManager>(go, without);
        hud = Add<HudUIBehaviour>(go, without);
        camera = Add<CameraManager>(go, without);
        Add<TerrainManager>(go, without);
        quests = Add<QuestsManager>(go, without);
        Add<AchievementsManager>(go, without);
        tutorials = Add<TutorialManager>(go, without);
        Add<AdManager>(go, without);
        Add<BankManager>(go, without);
        Add<OfferManager>(go, without);
        Add<DailyBonus5DayUIBehaviour>(go, without);
        Add<SocialUIBehaviour>(go, without);
        board = Add<OrderBoardBehaviour>(go, without);
        Add<ChefBehaviour>(go, without);
        go->AddComponent<GameStartUp>();
        main = Add<MainManager>(go, without);
        return main;
    }
    template <class T>
    static T* Add(engine::GameObject* go, const std::set<std::string>& without) {
        // A left-out manager gives a null pointer. A name that matches no class leaves nothing out
        // and raises no error.
        return without.contains(engine::detail::ClassName(typeid(T))) ? nullptr : go->AddComponent<T>();
    }

    // The commands sent, by url_path or flag field ("data" for the player-data load).
    std::vector<std::string> Commands() const {
        std::vector<std::string> out;
        // Keeps the order of sending and any repeats, so a command sent twice is listed twice.
        for (const auto& request : http.Requests()) {
            const std::string& url = request.url;
            const auto q = url.find('?');
            if (url.find("over_http.php") == std::string::npos || q == std::string::npos) continue;
            std::vector<std::string> fields;
            std::string_view query(url);
            query.remove_prefix(q + 1);
            while (!query.empty()) {
                // Without a further & the position is npos; substr then takes the rest of the
                // query as the last field, and the loop ends.
                const auto amp = query.find('&');
                fields.push_back(std::string(query.substr(0, amp)));
                if (amp == std::string_view::npos) break;
                query.remove_prefix(amp + 1);
            }
            if (fields.size() < 2) continue;
            // The first field is the uid and the second names the command. For
            // uid=1234567890&url_path=Settings%2Fget&... the second decodes to
            // url_path=Settings/get, and dropping the nine characters of "url_path=" leaves
            // Settings/get. A flag such as start=1 is cut at the equals sign and gives start.
            const std::string second = engine::UrlDecode(fields[1]);
            if (second.starts_with("url_path="))
                out.push_back(second.substr(9));
            else if (second.starts_with("request_id="))
                out.push_back("data");
            else
                out.push_back(second.substr(0, second.find('=')));
        }
        return out;
    }
    // The log lines that begin with `prefix`, in order.
    std::vector<std::string> Logged(std::string_view prefix) const {
        // The text is searched for anywhere in the line, and whatever stands before its first
        // occurrence is cut off.
        std::vector<std::string> out;
        for (const auto& line : log)
            if (line.find(prefix) != std::string::npos) out.push_back(line.substr(line.find(prefix)));
        return out;
    }
    // Runs frames until the initialisation has finished (or a bound of frames).
    bool RunUntilInited(int maxFrames = 400) {
        // Returns false when the bound is reached first, which is also the outcome when
        // MainManager was left out of the scene.
        return engine::FrameLoop::RunUntil([this] { return main != nullptr && main->isInited; }, maxFrames,
                                           DT);
    }

    engine::ScriptedHttpClient http;
    std::map<std::string, boost::json::value> replies;
    // An entry stays in force for later ScriptChain calls until the test replaces or erases it.
    std::map<std::string, std::string> overrides;
    std::vector<std::string> log;

    // Set by Start. Clearing the scene does not reset these pointers, so read what is needed from
    // them before the clear.
    MainManager* main = nullptr;
    WWWManager* www = nullptr;
    UIManager* ui = nullptr;
    TimeManager* time = nullptr;
    ProfileManager* profile = nullptr;
    MapObjectsManager* map = nullptr;
    HudUIBehaviour* hud = nullptr;
    CameraManager* camera = nullptr;
    QuestsManager* quests = nullptr;
    TutorialManager* tutorials = nullptr;
    OrderBoardBehaviour* board = nullptr;

private:
    engine::EventToken m_Pump = 0;
};

}  // namespace test
}  // namespace farm
