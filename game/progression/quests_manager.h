#pragma once
// QuestsManager: the player's quests. The quest list shown (mainScrollRectQuests) holds each
// quest's tasks with their kind, target, progress and goal, and BreakPlanting counts planted
// seeds into it ahead of the server. Filling the list from the quests reply, and the rest, stand
// in until the quests subsystem lands: it records each call and each task update a reply carries,
// in order, and logs it.

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/core/quest_tasks_port.h"
#include "game/map/planting_tasks_port.h"
#include "game/records/progression_records.h"

namespace farm {

class QuestsManager : public engine::Behaviour,
                      public engine::SingletonAccess<QuestsManager>,
                      public QuestTasksPort,
                      public PlantingTasksPort {
public:
    // PlantingTasksPort (game/map/planting_tasks_port.h): a planting counts into the tasks.
    bool CountPlanting(const std::string& seed) override { return BreakPlanting(seed); }

    static constexpr const char* TASK_KIND_PLANT = "plant";

    // One task of a quest: its kind ("plant", ...), its target (a seed's name id for "plant"),
    // the progress counted so far and the progress that completes it.
    struct Task {
        std::string kind;
        std::string target;
        int progress = 0;
        int need = 0;
        bool isCompleted() const { return progress >= need; }
    };
    struct Quest {
        int id = 0;
        std::vector<Task> tasks;
    };

    // The quests the quest window shows, in its order.
    std::vector<Quest> mainScrollRectQuests;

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
    bool FertilizeTaskActive() const override { return isTaskAgroFertilizeActive; }
    bool SpeedGrowTaskActive() const override { return isTaskAgroSpeedUpActive; }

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
    // A seed was planted by a swipe: every open "plant" task of that seed in the shown quests
    // gains 1, in quest and task order, until one of them completes; true when one did (the
    // swipe then ends). The server's later progress event sets the real count.
    bool BreakPlanting(const std::string& seedNameId);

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
