// Progression, bonus and fortune-wheel commands: every builder as one row of the harness, and the
// five-day bonus's date fields.

#include "builders_harness.h"
#include "game/core/main_manager.h"

namespace {

// Needs no setup beyond the harness; the derived class gives these tests a suite name of their
// own.
class ProgressionBuildersTest : public BuilderTest {};

// Quest and event ids are sent as given, but the personal bonus level is shifted by one, so 0 is
// sent as 1. BuyByVideo puts the item's name at the end of the path and drops the amount, so the 3
// in that row must not show up anywhere in the query.
TEST_F(ProgressionBuildersTest, EveryCommand) {
    // Check compares the fields in order, which is why the wheel rows spell out where check_repeat
    // stands. The spin and the bonus send it as 1 and retry, while the state query sends 0 and
    // goes out once. Unlike the load rows, which retry and reach the caller alone, the retrying
    // wheel rows also expect CallbackBase, and expect it before the caller's action.
    CheckAll({
        {.name = "buy a quest task",
         .call = [](BuilderArgs& a) { a.www.SpeedUp_Task(a.done, 12, "t3"); },
         .query = {{"url_path", "Tasks/buy_task"}, {"quest_id", "12"}, {"task_id", "t3"}},
         .handle2 = true,
         .handling = Handling::BaseThenAction},
        {.name = "quest reward",
         .call = [](BuilderArgs& a) { a.www.Complete_Quest(12); },
         .query = {{"url_path", "Tasks/get_bonus"}, {"quest_id", "12"}}},
        {.name = "quest reward after an ad",
         .call = [](BuilderArgs& a) { a.www.Collect_QuestVideoReward(12); },
         .query = {{"url_path", "Tasks/get_bonus_by_video"}, {"quest_id", "12"}}},
        {.name = "achievement reward",
         .call = [](BuilderArgs& a) { a.www.Complete_Achievement("mastery_harvest"); },
         .query = {{"url_path", "Achievement/get_bonus"}, {"mastery_id", "mastery_harvest"}}},
        {.name = "update reward",
         .call = [](BuilderArgs& a) { a.www.Collect_UpdateReward(); },
         .query = {{"url_path", "Updatereward/collect"}}},
        {.name = "global event load",
         .call = [](BuilderArgs& a) { a.www.LoadGlobalEvent(a.action); },
         .query = {{"url_path", "Event/get/"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "global event donation",
         .call = [](BuilderArgs& a) { a.www.Place_GlobalEvent("g1", 25); },
         .query = {{"url_path", "Event/donate/"}, {"eid", "g1"}, {"amount", "25"}}},
        {.name = "first personal bonus is level 1",
         .call = [](BuilderArgs& a) { a.www.Collect_GlobalEvent("g1", 0); },
         .query = {{"url_path", "Event/get_personal_bonus/"}, {"eid", "g1"}, {"bonus_level", "1"}}},
        {.name = "global bonus",
         .call = [](BuilderArgs& a) { a.www.Complete_GlobalEvent("g1"); },
         .query = {{"url_path", "Event/get_global_bonus/"}, {"eid", "g1"}}},
        {.name = "daily bonus load",
         .call = [](BuilderArgs& a) { a.www.LoadDailyBonus(a.action); },
         .query = {{"url_path", "Calendarbonus/get_config"}},
         .exec = Exec::Retrying,
         .handling = Handling::Caller},
        {.name = "daily bonus",
         .call = [](BuilderArgs& a) { a.www.Collect_DailyBonus(); },
         .query = {{"url_path", "Calendarbonus/get_bonus"}}},
        {.name = "wheel spin: check_repeat after the path",
         .call = [](BuilderArgs& a) { a.www.FortuneWheel_Reward(a.action, false); },
         .query = {{"url_path", "Fortune/spin"}, {"check_repeat", "1"}},
         .exec = Exec::Retrying,
         .handling = Handling::BaseThenAction},
        {.name = "wheel spin ignoring the period",
         .call = [](BuilderArgs& a) { a.www.FortuneWheel_Reward(a.action, true); },
         .query = {{"url_path", "Fortune/spin"}, {"check_repeat", "1"}, {"ignore_time", "1"}},
         .exec = Exec::Retrying,
         .handling = Handling::BaseThenAction},
        {.name = "wheel bonus: check_repeat before the path",
         .call = [](BuilderArgs& a) { a.www.FortuneWheel_Bonus(a.action); },
         .query = {{"check_repeat", "1"}, {"url_path", "Fortune/bonus"}},
         .exec = Exec::Retrying,
         .handling = Handling::BaseThenAction},
        {.name = "wheel state",
         .call = [](BuilderArgs& a) { a.www.FortuneWheel_Get(a.action); },
         .query = {{"check_repeat", "0"}, {"url_path", "Fortune/get"}},
         .handling = Handling::BaseThenAction},
        {.name = "goods for an ad send the name alone",
         .call = [](BuilderArgs& a) { a.www.BuyByVideo(farm::MainManager::Item("material_nail", 3)); },
         .query = {{"url_path", "Material/buy_by_video/material_nail"}}},
    });
}

// Covers a command whose query opens with getDailyBonus where the others have a url_path. The date
// must be in place before Check, which makes the call again for each of its stages.
TEST_F(ProgressionBuildersTest, FiveDayBonusSendsTheServerDateAndNoPath) {
    // Kept inactive: only its start date is read.
    auto* holder = engine::GameObject::Create("main");
    // Done before AddComponent, so the manager is never attached to an active object.
    holder->SetActive(false);
    auto* main = holder->AddComponent<farm::MainManager>();
    // The text must parse, because the result is dereferenced without a test. The time of day is
    // there to show that it is left out of the query.
    main->startTime = *farm::MainManager::DateTime::Parse("2024-03-07 10:20:30");
    // The day of the month goes out without its leading zero, 07 as 7, while current_time_test
    // keeps the zeros. The row leaves handling at its default, so the reply must reach
    // CallbackBase.
    Check({.name = "five-day bonus",
           .call = [](BuilderArgs& a) { a.www.Collect_DailyBonus5Day(); },
           .query = {{"getDailyBonus", "1"}, {"current_day", "7"}, {"current_time_test", "2024-03-07"}}});
}

}  // namespace
