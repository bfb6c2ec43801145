#pragma once
// QuestsManager: the player's quests. Stand-in until the quests subsystem lands: it records each
// task update a reply carries, in order, and logs it.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"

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
};

}  // namespace farm
