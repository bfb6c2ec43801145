#pragma once
// The server settings and client-state records (MainManager::Settings, MainManager::Config,
// MainManager::UserInfo, ...), at namespace level; MainManager re-exports them by alias.
//
// All three are mapped whole between JSON text and their fields by the record mapper
// (engine/json/record.h): the keys are the field names, nested records are nested objects, an
// absent key leaves its field at the default and keys that are no field are ignored.

#include <boost/describe/class.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/records/map_records.h"
#include "game/records/orders_records.h"
#include "game/records/records.h"
#include "game/records/ui_records.h"

namespace farm::records {

// Visit tuning.
struct NeighbourSettings {
    int drop_item_count = 0;
    int drop_xp = 0;     // experience for each help on another farm
    int energy_max = 0;  // help energy of one visit
    int sam_lvl = 0;     // level shown for the built-in neighbour
    int delay = 0;       // seconds after the last help at which used-up energy is full again

    BOOST_DESCRIBE_CLASS(NeighbourSettings, (), (drop_item_count, drop_xp, energy_max, sam_lvl, delay), (),
                         ())
};

// The plain values of the server's settings. Settings derives from it only because one record
// description holds at most 52 fields; the two read and write as one object.
struct SettingsValues {
    int pause_limit = 0;
    bool release_update_reward = false;
    int release_update_reward_amount = 0;
    int release_version = 0;
    bool show_facebook_connect = false;
    std::string privacy_policy_link;
    std::string terms_link;
    std::string facebook_link;
    std::string faq_link;
    std::string google_play_url;
    std::string app_store_url;
    std::string microsoft_store_url;
    int google_play_version_code = 0;
    int app_store_version_code = 0;
    int microsoft_store_version_code = 0;
    int bank_popular_number = 0;
    int bank_best_number = 0;
    std::string materials_show_name_id;
    int john_quest_id = 0;
    int sam_quest_id = 0;
    int plant_fertilize_quest_id = 0;
    int plant_speedup_quest_id = 0;
    int fb_link_reward = 0;
    int daily_bonus_delay = 0;
    int daily_bonus_delay_global = 0;
    int capacity_indicator_show_limit = 0;
    std::string market_stand_tutorial_task_id;
    std::vector<std::uint64_t> friend_help_show_default_map_ids;
    int connection_retry_times = 0;
    float connection_retry_interval = 0;
    int communityReloadInterval = 0;
    int communityFriendCountMax = 0;
    int offerShowAtStartupInterval = 0;
    int connect_to_fb_show_window_interval = 0;
    bool show_connect_to_fb_window = false;
    float product_jump_animation_interval = 0;
    bool show_rate_after_first_chest = false;
    bool show_rate_after_chest = false;
    bool show_rate_after_update = false;
    int quest_button_sleep_user_animation_interval = 0;
    int show_bank_offer_icon_level = 0;
    std::vector<std::string> skip_button_task_list;
    bool show_ad_consent = true;

    BOOST_DESCRIBE_CLASS(SettingsValues, (),
                         (pause_limit, release_update_reward, release_update_reward_amount, release_version,
                          show_facebook_connect, privacy_policy_link, terms_link, facebook_link, faq_link,
                          google_play_url, app_store_url, microsoft_store_url, google_play_version_code,
                          app_store_version_code, microsoft_store_version_code, bank_popular_number,
                          bank_best_number, materials_show_name_id, john_quest_id, sam_quest_id,
                          plant_fertilize_quest_id, plant_speedup_quest_id, fb_link_reward, daily_bonus_delay,
                          daily_bonus_delay_global, capacity_indicator_show_limit,
                          market_stand_tutorial_task_id, friend_help_show_default_map_ids,
                          connection_retry_times, connection_retry_interval, communityReloadInterval,
                          communityFriendCountMax, offerShowAtStartupInterval,
                          connect_to_fb_show_window_interval, show_connect_to_fb_window,
                          product_jump_animation_interval, show_rate_after_first_chest, show_rate_after_chest,
                          show_rate_after_update, quest_button_sleep_user_animation_interval,
                          show_bank_offer_icon_level, skip_button_task_list, show_ad_consent),
                         (), ())
};

// The server's tuning values: the configuration's own "settings" object.
struct Settings : SettingsValues {
    std::string invite_friends_deep_link;
    std::vector<std::string> languages;  // empty: "ENGLISH" only
    int production_build_hour_cost = 0;
    int connection_request_reload_times = 0;
    int connection_request_reload_wait_interval = 0;
    bool is_clear_window_queue_after_level_up = false;
    HintSettings hint;
    CameraSettings camera;
    VisitorSettings visitors;
    NeighbourSettings neighbour;
    SalesmanSettings salesman;

    // The store values of the platform this client is built for.
    const std::string& storeURL() const { return google_play_url; }
    int storeVersionCode() const { return google_play_version_code; }

    // The fallbacks applied when the settings arrive: reload times 0 or less become 5, the reload
    // wait 0 or less becomes 10 s, a bank offer icon level of 1 or less becomes 6.
    void ApplyFallbacks();

    BOOST_DESCRIBE_CLASS(Settings, (SettingsValues),
                         (invite_friends_deep_link, languages, production_build_hour_cost,
                          connection_request_reload_times, connection_request_reload_wait_interval,
                          is_clear_window_queue_after_level_up, hint, camera, visitors, neighbour, salesman),
                         (), ())
};

// The grid sizes of map objects and their shadow placement: the configuration object itself,
// of which only these two keys are mapped.
struct Config {
    std::vector<Size> sizes;
    Shadows shadows;

    BOOST_DESCRIBE_CLASS(Config, (), (sizes, shadows), (), ())
};

// The player's own client-side state, stored on the server as one JSON text and uploaded whole
// after every change. Timestamps are server seconds, event ids texts.
struct UserInfo {
    std::string farm_name;
    int ava_default_index = 0;
    std::string ava_fb_url;
    bool john_greet = false;
    bool chef_greet = false;
    bool materials_shown = false;
    bool fair_shown = false;
    bool main_tutorial = false;
    bool visitor_tutorial = false;
    std::string toss_start_eid;
    double toss_end_ts = 0;
    std::string toss_end_eid;
    std::string salesman_start_eid;
    double salesman_end_ts = 0;
    std::string salesman_end_eid;
    bool newspaper_tutorial = false;
    bool coop_tutorial = false;
    bool ship_orders_tutorial = false;
    bool fishing_tutorial = false;
    bool air_balloon_tutorial = false;
    bool helicopter_tutorial = false;
    bool mine_tutorial = false;
    std::string global_event_start_eid;
    double global_event_end_ts = 0;
    std::string global_event_end_eid;
    std::string coop_event_start_eid;
    double coop_event_end_ts = 0;
    std::string coop_event_end_eid;
    std::string coop_league_change_last_eid;
    std::string coop_event_announce_last_eid;
    int ad_queue_count = 0;
    double ad_queue_start_time = 0;
    bool has_tokens = false;
    bool accept_terms = false;
    bool ruby_approve = false;
    int last_version_rated = 0;
    double fortune_wheel_last_video_ts = 0;
    double fortune_wheel_total_video_count = 0;
    double fortune_wheel_last_spin_ts = 0;
    double fortune_wheel_last_reward_ts = 0;
    double fortune_wheel_total_reward_count = 0;
    double fortune_wheel_last_quest_show_ts = 0;
    double fortune_wheel_last_quest_complete_ts = 0;

    // Reads a stored text over this record. An empty (or blank) text is a player who has none
    // yet and leaves the record as it is, silently; a text that is no object is logged and
    // leaves it as well. True when a stored record was read.
    bool ReadStored(std::string_view text);
    // The whole record as the JSON text that is uploaded, every field in the order above.
    std::string ToJsonText() const;

    BOOST_DESCRIBE_CLASS(UserInfo, (),
                         (farm_name, ava_default_index, ava_fb_url, john_greet, chef_greet, materials_shown,
                          fair_shown, main_tutorial, visitor_tutorial, toss_start_eid, toss_end_ts,
                          toss_end_eid, salesman_start_eid, salesman_end_ts, salesman_end_eid,
                          newspaper_tutorial, coop_tutorial, ship_orders_tutorial, fishing_tutorial,
                          air_balloon_tutorial, helicopter_tutorial, mine_tutorial, global_event_start_eid,
                          global_event_end_ts, global_event_end_eid, coop_event_start_eid, coop_event_end_ts,
                          coop_event_end_eid, coop_league_change_last_eid, coop_event_announce_last_eid,
                          ad_queue_count, ad_queue_start_time, has_tokens, accept_terms, ruby_approve,
                          last_version_rated, fortune_wheel_last_video_ts, fortune_wheel_total_video_count,
                          fortune_wheel_last_spin_ts, fortune_wheel_last_reward_ts,
                          fortune_wheel_total_reward_count, fortune_wheel_last_quest_show_ts,
                          fortune_wheel_last_quest_complete_ts),
                         (), ())
};

}  // namespace farm::records
