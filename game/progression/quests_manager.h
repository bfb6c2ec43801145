#pragma once
// QuestsManager: the player's quests. Stand-in until the quests subsystem lands: it records each
// task update a reply carries, in order, and logs it.

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/progression/progression_records.h"

namespace farm {

class QuestsManager : public engine::Behaviour, public engine::SingletonAccess<QuestsManager> {
public:
    // One element of a reply's "Events": "quest_id", "task_id", "current_progress".
    void UpdateTask(const engine::JsonNode& task) {
        engine::Log::Debug("QuestsManager.UpdateTask quest ", task["quest_id"].AsInt(), " task ",
                           task["task_id"].AsString(), " progress ", task["current_progress"].AsInt());
        taskUpdates.push_back(task);
    }

    std::vector<engine::JsonNode> taskUpdates;

    // A quest task of fertilising crops, or of speeding crops up, is in progress.
    bool isTaskAgroFertilizeActive = false;
    bool isTaskAgroSpeedUpActive = false;

    using Info = records::QuestsInfo;
    // Replaces the quest state.
    void SetInfo(const Info& value) {
        info = value;
        ++infoLoads;
        engine::Log::Debug("QuestsManager.info ", value.quests.size(), " quests");
    }
    // Subscribes the quest reload to the level-up event.
    void Initialize() { Record("Initialize"); }
    // Starts the greeting of "john" once when its quest is present.
    void TryShowJohnGreeting() { Record("TryShowJohnGreeting"); }
    // Refreshes the quest list shown.
    void UpdateScrollRect() { Record("UpdateScrollRect"); }
    // A seed was planted: counts it towards the first open planting task of that seed; true when
    // that completed the task. The stand-in keeps no task progress: it records the call and
    // completes nothing.
    bool BreakPlanting(const std::string& seedNameId) {
        calls.push_back("BreakPlanting " + seedNameId);
        return false;
    }

    Info info;
    int infoLoads = 0;
    std::vector<std::string> calls;

private:
    void Record(const char* call) {
        engine::Log::Debug("QuestsManager.", call);
        calls.emplace_back(call);
    }
};

}  // namespace farm
