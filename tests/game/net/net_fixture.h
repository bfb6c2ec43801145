#pragma once
// A scene with the server client, the error window's entry point and the stand-ins the replies
// reach; a scripted transport; a manual clock; the network polled once per frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/main_thread.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/http/scripted_http_client.h"
#include "engine/http/url.h"
#include "engine/store/device_store.h"
#include "engine/ws/websocket.h"
#include "game/net/www_manager.h"
#include "game/ui/ui_manager.h"

namespace farm {

// Reaches the server client's private identity for tests.
struct WWWManagerTestAccess {
    static std::string& UHash(WWWManager& www) { return www.m_MyUHash; }
};

}  // namespace farm

// The fields of a query in order, decoded.
std::vector<std::pair<std::string, std::string>> QueryFields(const std::string& url);
// The decoded value of the first field of that name; "<absent>" when there is none.
std::string Field(const std::string& url, const std::string& name);
// The url_path of a request, or the flag field that stands in for it ("start", "register", ...).
std::string Command(const std::string& url);

class NetTest : public ::testing::Test {
protected:
    static constexpr float DT = 0.1f;
    static constexpr const char* BASE = "https://farm.example/";
    static constexpr const char* SALT = "abcdefghij0123456789";

    void SetUp() override;
    void TearDown() override;

    static void Frame(int n = 1) { engine::FrameLoop::RunFrames(n, DT); }
    std::vector<engine::HttpRequest> Sent() const { return http.Requests(); }
    std::vector<std::string> SentUrls() const;
    std::vector<farm::UIManager::ErrorCode> Errors() const;

    engine::ScriptedHttpClient http;
    farm::WWWManager* www = nullptr;
    farm::UIManager* ui = nullptr;
    double serverTime = 1714564800.25;
    int syncCount = 0;

private:
    engine::EventToken m_Pump = 0;
};
