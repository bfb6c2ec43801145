// Command builders of progression and the bonus features: quest tasks bought with rubies, quest
// and achievement rewards, the update reward, the global donation event, the daily bonuses, the
// fortune wheel and goods granted for a watched ad. A reward is granted on the client first; the
// command reports it and the reply goes through CallbackBase.

#include <string>
#include <utility>

#include "engine/core/log.h"
#include "game/core/main_manager.h"
#include "game/net/www_manager.h"

namespace farm {

// --- quests, achievements and the update reward --------------------------------------------------

void WWWManager::SpeedUp_Task(std::function<void()> action, int quest_id, const std::string& task_id) {
    Values values = CommandFields("Tasks/buy_task");
    values.insert(values.end(), {FIELD_QUEST_ID, std::to_string(quest_id), "task_id", task_id});
    Request(BaseThenAction(std::move(action)), false, true, std::move(values));
}

void WWWManager::Complete_Quest(int id) {
    Values values = CommandFields("Tasks/get_bonus");
    values.insert(values.end(), {FIELD_QUEST_ID, std::to_string(id)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Collect_QuestVideoReward(int id) {
    Values values = CommandFields("Tasks/get_bonus_by_video");
    values.insert(values.end(), {FIELD_QUEST_ID, std::to_string(id)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Complete_Achievement(const std::string& name_id) {
    Values values = CommandFields("Achievement/get_bonus");
    values.insert(values.end(), {"mastery_id", name_id});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Collect_UpdateReward() {
    Request(&WWWManager::CallbackBase, CommandFields("Updatereward/collect"));
}

// --- global donation event -----------------------------------------------------------------------

void WWWManager::LoadGlobalEvent(ReplyCallback callback) {
    RequestReloadable(std::move(callback), CommandFields("Event/get/"));
}

void WWWManager::Place_GlobalEvent(const std::string& eid, int count) {
    Values values = CommandFields("Event/donate/");
    values.insert(values.end(), {FIELD_EID, eid, "amount", std::to_string(count)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Collect_GlobalEvent(const std::string& eid, int number) {
    Values values = CommandFields("Event/get_personal_bonus/");
    values.insert(values.end(), {FIELD_EID, eid, "bonus_level", std::to_string(number + 1)});
    Request(&WWWManager::CallbackBase, std::move(values));
}

void WWWManager::Complete_GlobalEvent(const std::string& eid) {
    Values values = CommandFields("Event/get_global_bonus/");
    values.insert(values.end(), {FIELD_EID, eid});
    Request(&WWWManager::CallbackBase, std::move(values));
}

// --- daily bonuses -------------------------------------------------------------------------------

void WWWManager::LoadDailyBonus(ReplyCallback callback) {
    RequestReloadable(std::move(callback), CommandFields("Calendarbonus/get_config"));
}

void WWWManager::Collect_DailyBonus() {
    Request(&WWWManager::CallbackBase, CommandFields("Calendarbonus/get_bonus"));
}

void WWWManager::Collect_DailyBonus5Day() {
    // The server's date of this run (the device's when the configuration had none).
    MainManager::DateTime date;
    if (MainManager* main = MainManager::Singleton()) {
        date = main->startTime;
    } else {
        engine::Log::Warning("WWWManager.Collect_DailyBonus5Day: no game core; the device's date is sent");
        date = MainManager::DateTime::LocalNow();
    }
    Request(&WWWManager::CallbackBase, {FIELD_UID, myUID, "getDailyBonus", "1", "current_day",
                                        std::to_string(date.day), "current_time_test", date.DateText()});
}

// --- fortune wheel -------------------------------------------------------------------------------

void WWWManager::FortuneWheel_Reward(ReplyCallback callback, bool ignoreTs) {
    Values values = CommandFields("Fortune/spin");
    values.insert(values.end(), {FIELD_CHECK_REPEAT, "1"});
    if (ignoreTs) values.insert(values.end(), {"ignore_time", "1"});
    RequestReloadable(BaseThenAction(std::move(callback)), std::move(values));
}

void WWWManager::FortuneWheel_Bonus(ReplyCallback callback) {
    RequestReloadable(BaseThenAction(std::move(callback)),
                      {FIELD_UID, myUID, FIELD_CHECK_REPEAT, "1", FIELD_URL_PATH, "Fortune/bonus"});
}

void WWWManager::FortuneWheel_Get(ReplyCallback callback) {
    Request(BaseThenAction(std::move(callback)),
            {FIELD_UID, myUID, FIELD_CHECK_REPEAT, "0", FIELD_URL_PATH, "Fortune/get"});
}

// --- goods for a watched ad ----------------------------------------------------------------------

void WWWManager::BuyByVideo(const records::Item& item) {
    Request(&WWWManager::CallbackBase, CommandFields("Material/buy_by_video/" + item.name_id));
}

}  // namespace farm
