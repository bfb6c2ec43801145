// Command builders of the timed co-op events: the event state, joining, the event tasks, an extra
// task, and the milestone and ranking rewards. Each command puts its own fields between "uid" and
// "url_path".

#include <string>
#include <utility>
#include <vector>

#include "game/net/command_fields.h"
#include "game/net/www_manager.h"

namespace farm {

// The callback is passed on as it is: CallbackBase is not added around it here, so a caller that
// wants the common reply handling has to bring it along.
void WWWManager::CoopEvent_Get(ReplyCallback callback) {
    RequestReloadable(std::move(callback), CommandFields("CoopEvents/get"));
}

void WWWManager::CoopEvent_StartParticipate(const std::string& eid, bool bought, ReplyCallback action) {
    // The event id is placed between "uid" and "url_path" by CommandFieldsWith, while the optional
    // payment below is appended behind both.
    Values values = CommandFieldsWith(myUID, {FIELD_EID, eid}, "CoopEvents/participate");
    // "pay" is present only for a bought entry; a free one leaves the field out instead of sending
    // "0".
    if (bought) values.insert(values.end(), {"pay", "1"});
    Request(ActionThenBase(std::move(action)), std::move(values));
}

// Taking, cancelling, removing and speeding up a task send the same two fields and differ in the
// path alone. All four hand the callback over without adding CallbackBase.
void WWWManager::CoopEvent_TakeTask(const std::string& eid, const std::string& taskId,
                                    ReplyCallback callback) {
    Request(std::move(callback),
            CommandFieldsWith(myUID, {FIELD_EID, eid, "task_id", taskId}, "CoopEvents/task_take"));
}

void WWWManager::CoopEvent_CancelTask(const std::string& eid, const std::string& taskId,
                                      ReplyCallback callback) {
    Request(std::move(callback),
            CommandFieldsWith(myUID, {FIELD_EID, eid, "task_id", taskId}, "CoopEvents/task_cancel"));
}

void WWWManager::CoopEvent_SpeedupCancelTime(ReplyCallback callback) {
    // Ends the wait after a cancelled task: it names no event or task.
    Request(std::move(callback), CommandFields("CoopEvents/task_cancel_speedup"));
}

void WWWManager::CoopEvent_RemoveTask(const std::string& eid, const std::string& taskId,
                                      ReplyCallback callback) {
    Request(std::move(callback),
            CommandFieldsWith(myUID, {FIELD_EID, eid, "task_id", taskId}, "CoopEvents/task_remove"));
}

void WWWManager::CoopEvent_SpeedupTask(const std::string& eid, const std::string& taskId,
                                       ReplyCallback callback) {
    Request(std::move(callback),
            CommandFieldsWith(myUID, {FIELD_EID, eid, "task_id", taskId}, "CoopEvents/task_speedup"));
}

// No task id is sent, since the command is about the event as a whole; the caller's callback
// receives the reply directly.
void WWWManager::CoopEvent_BuyNewTask(const std::string& eid, ReplyCallback callback) {
    Request(std::move(callback), CommandFieldsWith(myUID, {FIELD_EID, eid}, "CoopEvents/buy_extra_task"));
}

// The slots travel as one value: index 2 with {"a", "b"} sends "milestone_index" 2 and
// "milestone_slots" "a,b". An empty list still sends the field, with an empty value.
void WWWManager::CoopEvent_MilestoneGet(const std::string& eid, int index,
                                        const std::vector<std::string>& itemList, ReplyCallback action) {
    Request(ActionThenBase(std::move(action)),
            CommandFieldsWith(myUID,
                              {FIELD_EID, eid, "milestone_index", std::to_string(index), "milestone_slots",
                               JoinList(itemList)},
                              "CoopEvents/milestone_get"));
}

// The action runs first and CallbackBase follows, as for the milestone reward. The world ranking's
// command below differs: it passes its callback on bare, so the two are not interchangeable for a
// caller.
void WWWManager::CoopEvent_EventRankingRewardGet(const std::string& eid, ReplyCallback action) {
    Request(ActionThenBase(std::move(action)),
            CommandFieldsWith(myUID, {FIELD_EID, eid}, "CoopEvents/rank_get"));
}

void WWWManager::CoopEvent_WorldRankingRewardGet(const std::string& eid, ReplyCallback callback) {
    Request(std::move(callback), CommandFieldsWith(myUID, {FIELD_EID, eid}, "CoopEvents/worldrank_get"));
}

}  // namespace farm
