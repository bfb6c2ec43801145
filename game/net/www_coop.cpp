// Co-op data polling of WWWManager: the co-op and co-op event data are refreshed before their
// windows open; the window opens after a short wait whether or not the reply has come.

#include "engine/core/time.h"
#include "game/net/www_manager.h"

namespace farm {

namespace {
constexpr double COOP_WAIT = 0.5;
constexpr double COOP_EVENT_WAIT = 2.0;

bool LevelUpShown() {
    return WWWManager::subsystems.levelUpShown && WWWManager::subsystems.levelUpShown();
}
}  // namespace

void WWWManager::preloadCoopData(const std::string& coopId, std::function<void()> callback) {
    if (m_IsCoopDataUpdating) return;
    m_IsCoopDataUpdating = true;
    // The co-op's data load ("Coop/get_info"), retrying.
    RequestReloadable([this](const engine::JsonNode& reply) { UpdateDataHandler(reply); },
                      {FIELD_UID, myUID, "coop_id", coopId, FIELD_URL_PATH, "Coop/get_info"});
    StartCoroutine(PreloadTask(false, std::move(callback)), "WWWManager.preloadCoopData");
}

void WWWManager::PreloadCoopEventData(std::function<void()> callback) {
    if (m_IsCoopEventDataUpdating) return;
    m_IsCoopEventDataUpdating = true;
    // The co-op event's rankings load ("CoopEvents/get"), retrying.
    RequestReloadable([this](const engine::JsonNode& reply) { UpdateCoopEventDataHandler(reply); },
                      {FIELD_UID, myUID, FIELD_URL_PATH, "CoopEvents/get"});
    StartCoroutine(PreloadTask(true, std::move(callback)), "WWWManager.PreloadCoopEventData");
}

engine::Task WWWManager::PreloadTask(bool coopEvent, std::function<void()> callback) {
    const double wait = coopEvent ? COOP_EVENT_WAIT : COOP_WAIT;
    double timer = 0;
    while ((coopEvent ? m_IsCoopEventDataUpdating : m_IsCoopDataUpdating) && timer < wait) {
        timer += engine::Time::deltaTime();
        if (LevelUpShown()) co_return;
        co_await engine::EndOfFrame();
    }
    if (LevelUpShown()) co_return;
    if (callback) callback();
}

void WWWManager::UpdateDataHandler(const engine::JsonNode& reply) {
    if (reply.IsObject() && subsystems.coopData) subsystems.coopData(reply["coop"]);
    m_IsCoopDataUpdating = false;
}

void WWWManager::UpdateCoopEventDataHandler(const engine::JsonNode& reply) {
    if (reply.IsObject() && subsystems.coopEventRankings) subsystems.coopEventRankings(reply);
    m_IsCoopEventDataUpdating = false;
}

}  // namespace farm
