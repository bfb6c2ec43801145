/*
 * Counts a planted seed into the shown quests' open tasks.
 */
#include "game/progression/quests_manager.h"

namespace farm {

bool QuestsManager::BreakPlanting(const std::string& seedNameId) {
    calls.push_back("BreakPlanting " + seedNameId);
    for (Quest& quest : mainScrollRectQuests)
        for (Task& task : quest.tasks) {
            if (task.isCompleted() || task.kind != TASK_KIND_PLANT || task.target != seedNameId) continue;
            ++task.progress;
            // Returning here leaves later matching tasks uncounted: tasks at 4/5 and 1/3 end at
            // 5/5 and 1/3.
            if (task.isCompleted()) return true;
        }
    return false;
}

}  // namespace farm
