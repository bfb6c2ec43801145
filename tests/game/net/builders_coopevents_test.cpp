// Co-op event commands: every builder as one row of the harness.

#include "builders_harness.h"

namespace {

// Pins down the request that the co-op event builders produce and who handles the reply. The
// fixture adds nothing to BuilderTest; it only gives the suite its own name. A single test hands
// CheckAll a table whose rows pair a lambda, which calls one builder on a.www, with the query
// fields, the executor and the reply handling expected of that call. The rows keep no state
// between them, so a new command needs only a row of its own.
class CoopEventBuildersTest : public BuilderTest {};

TEST_F(CoopEventBuildersTest, EveryCommand) {
    // Designated initialisers must follow the order in which the row type declares its members, so
    // .exec stands before .handling, and a member left out takes its default. Only the load names
    // an executor. Joining shows how handling follows the arguments: with an action it is
    // ActionThenBase, with nullptr it is Base, while the query stays the same.
    CheckAll({
        {.name = "event load",
         .call = [](BuilderArgs& a) { a.www.CoopEvent_Get(a.action); },
         .query = {{"url_path", "CoopEvents/get"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "join without rubies",
         .call = [](BuilderArgs& a) { a.www.CoopEvent_StartParticipate("e9", false, a.action); },
         .query = {{"eid", "e9"}, {"url_path", "CoopEvents/participate"}},
         .handling = Handling::ActionThenBase},
        {.name = "join with rubies pays after the path",
         .call = [](BuilderArgs& a) { a.www.CoopEvent_StartParticipate("e9", true, a.action); },
         .query = {{"eid", "e9"}, {"url_path", "CoopEvents/participate"}, {"pay", "1"}},
         .handling = Handling::ActionThenBase},
        {.name = "join without an action",
         .call = [](BuilderArgs& a) { a.www.CoopEvent_StartParticipate("e9", false, nullptr); },
         .query = {{"eid", "e9"}, {"url_path", "CoopEvents/participate"}},
         .handling = Handling::Base},
        {.name = "take task",
         .call = [](BuilderArgs& a) { a.www.CoopEvent_TakeTask("e9", "t4", a.action); },
         .query = {{"eid", "e9"}, {"task_id", "t4"}, {"url_path", "CoopEvents/task_take"}},
         .handling = Handling::Caller},
        {.name = "cancel task",
         .call = [](BuilderArgs& a) { a.www.CoopEvent_CancelTask("e9", "t4", a.action); },
         .query = {{"eid", "e9"}, {"task_id", "t4"}, {"url_path", "CoopEvents/task_cancel"}},
         .handling = Handling::Caller},
        {.name = "speed up the wait after a cancel names no event",
         .call = [](BuilderArgs& a) { a.www.CoopEvent_SpeedupCancelTime(a.action); },
         .query = {{"url_path", "CoopEvents/task_cancel_speedup"}},
         .handling = Handling::Caller},
        {.name = "remove task",
         .call = [](BuilderArgs& a) { a.www.CoopEvent_RemoveTask("e9", "t4", a.action); },
         .query = {{"eid", "e9"}, {"task_id", "t4"}, {"url_path", "CoopEvents/task_remove"}},
         .handling = Handling::Caller},
        {.name = "speed up task",
         .call = [](BuilderArgs& a) { a.www.CoopEvent_SpeedupTask("e9", "t4", a.action); },
         .query = {{"eid", "e9"}, {"task_id", "t4"}, {"url_path", "CoopEvents/task_speedup"}},
         .handling = Handling::Caller},
        {.name = "buy extra task",
         .call = [](BuilderArgs& a) { a.www.CoopEvent_BuyNewTask("e9", a.action); },
         .query = {{"eid", "e9"}, {"url_path", "CoopEvents/buy_extra_task"}},
         .handling = Handling::Caller},
        {.name = "milestone with two slots",
         .call =
             [](BuilderArgs& a) {
                 // The slots are passed out of numeric order on purpose of the check: the expected
                 // milestone_slots is "slot_3,slot_1", so the builder must join them with commas
                 // in the caller's order and not sort them. The index 2 goes out as plain decimal
                 // text.
                 a.www.CoopEvent_MilestoneGet("e9", 2, {"slot_3", "slot_1"}, a.action);
             },
         .query = {{"eid", "e9"},
                   {"milestone_index", "2"},
                   {"milestone_slots", "slot_3,slot_1"},
                   {"url_path", "CoopEvents/milestone_get"}},
         .handling = Handling::ActionThenBase},
        {.name = "event ranking reward",
         .call = [](BuilderArgs& a) { a.www.CoopEvent_EventRankingRewardGet("e9", a.action); },
         .query = {{"eid", "e9"}, {"url_path", "CoopEvents/rank_get"}},
         .handling = Handling::ActionThenBase},
        {.name = "world ranking reward goes to the caller alone",
         .call = [](BuilderArgs& a) { a.www.CoopEvent_WorldRankingRewardGet("e9", a.action); },
         .query = {{"eid", "e9"}, {"url_path", "CoopEvents/worldrank_get"}},
         .handling = Handling::Caller},
    });
}

}  // namespace
