/*
 * Takes request URLs apart and builds a fresh scene for each test. Requests made through www land
 * in the scripted client, which records them. Each frame the Pump hook polls that client, and the
 * replies then reach the callbacks and the error window, whose reports Errors() reads back. Tests
 * must therefore run frames before they look for a reply.
 */
#include "net_fixture.h"

#include "engine/core/statics.h"
#include "game/records/statics.h"
#include "game/wiring/game_scene.h"

std::vector<std::pair<std::string, std::string>> QueryFields(const std::string& url) {
    std::vector<std::pair<std::string, std::string>> out;
    const auto q = url.find('?');
    if (q == std::string::npos) return out;
    std::string_view query(url);
    query.remove_prefix(q + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        // The split comes before decoding, so an encoded & or = inside a value does no harm.
        // "a=1&b" gives a with "1" and b with an empty value.
        const auto eq = field.find('=');
        out.emplace_back(
            engine::UrlDecode(field.substr(0, eq)),
            eq == std::string_view::npos ? std::string() : engine::UrlDecode(field.substr(eq + 1)));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return out;
}

std::string Field(const std::string& url, const std::string& name) {
    for (const auto& [n, v] : QueryFields(url))
        if (n == name) return v;
    return "<absent>";
}

std::string Command(const std::string& url) {
    const auto fields = QueryFields(url);
    // The second field is looked at because the first one is the uid in these requests.
    if (fields.size() > 1 && fields[1].first == "url_path") return fields[1].second;
    if (fields.size() > 1) return fields[1].first;
    return "";
}

void NetTest::SetUp() {
    engine::ResetStatics();
    farm::ResetGameStatics();
    engine::Time::UseManualClock(true);
    engine::HttpClient::SetCurrent(&http);
    engine::DeviceStore::SetCurrent(engine::DeviceStore::OpenInMemory());
    m_Pump = engine::FrameLoop::AddHook(engine::FramePhase::Pump, [] {
        engine::HttpClient::Current().Poll();
        engine::NetIo::Poll();
    });
    farm::WWWManager::Configure(BASE, SALT);
    farm::InstallSubsystemLinks();
    // The function reads the member at each call, so a test can change serverTime after SetUp.
    farm::WWWManager::core.currentTime = [this] { return serverTime; };
    farm::WWWManager::core.syncTime = [this](const engine::JsonNode&) { ++syncCount; };
    auto* root = engine::GameObject::Create("managers");
    www = root->AddComponent<farm::WWWManager>();
    ui = root->AddComponent<farm::UIManager>();
    www->myUID = "1234567890";
    farm::WWWManagerTestAccess::UHash(*www) = "feedfacefeedfacefeedfacefeedface";
}

void NetTest::TearDown() {
    // The hook goes first, so no frame polls the network while the statics are being reset.
    engine::FrameLoop::RemoveHook(engine::FramePhase::Pump, m_Pump);
    engine::ResetStatics();
    farm::ResetGameStatics();
}

std::vector<std::string> NetTest::SentUrls() const {
    std::vector<std::string> out;
    for (const auto& r : http.Requests()) out.push_back(r.url);
    return out;
}

std::vector<farm::UIManager::ErrorCode> NetTest::Errors() const {
    std::vector<farm::UIManager::ErrorCode> out;
    for (const auto& r : ui->errorReports) out.push_back(r.code);
    return out;
}
