/*
 * Checks how Settings, Config and UserInfo are filled from JSON and what happens to fields the
 * text does not mention. Reading goes into an existing object, so absent keys leave what was
 * there, whether a default or a preset. Fallbacks for Settings are a separate step, run by
 * ApplyFallbacks after the values are set. UserInfo also goes the other way, from record to text
 * and back, and several tests capture the log to tell silent outcomes from reported ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/json/record.h"
#include "game/records/settings.h"
#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using Settings = records::Settings;

TEST(SettingsTest, ReadsTheServerSettingsWithNestedTuning) {
    test::LogCapture log;
    // The fixture nests one settings object in another: the outer one is read as Config further
    // down, the inner one as Settings.
    const engine::JsonNode config = test::Fixture("settings.json")["settings"];
    Settings s;
    ASSERT_TRUE(engine::FromJson(config["settings"], s));
    EXPECT_EQ(s.pause_limit, 300);
    EXPECT_EQ(s.release_version, 119);
    EXPECT_EQ(s.storeURL(), s.google_play_url);
    EXPECT_EQ(s.storeVersionCode(), 119);
    EXPECT_EQ(s.friend_help_show_default_map_ids, (std::vector<std::uint64_t>{2101, 2102}));
    EXPECT_FLOAT_EQ(s.connection_retry_interval, 2.0f);
    EXPECT_EQ(s.skip_button_task_list, std::vector<std::string>{"level_up"});
    EXPECT_FALSE(s.show_ad_consent);
    EXPECT_EQ(s.languages, std::vector<std::string>{"ENGLISH"});
    EXPECT_FLOAT_EQ(s.hint.delay, 0.5f);
    EXPECT_FLOAT_EQ(s.camera.zoom_max, 9.0f);
    EXPECT_EQ(s.visitors.walk_distance_max, 6);
    EXPECT_FLOAT_EQ(s.visitors.world_position_y, -8.0f);
    EXPECT_EQ(s.neighbour.energy_max, 10);
    EXPECT_FLOAT_EQ(s.salesman.idle_time_max, 20.0f);
    // The capture was opened before the read, so an empty log means the fixture was read without
    // any report.
    EXPECT_TRUE(log.lines.empty());

    records::Config c;
    ASSERT_TRUE(engine::FromJson(config, c));
    ASSERT_FALSE(c.sizes.empty());
    EXPECT_EQ(c.sizes[0].name_id, "field");
    EXPECT_EQ(c.sizes[0].value, engine::Vector2Int(2, 2));
}

TEST(SettingsTest, AbsentKeysKeepDefaults) {
    Settings fresh;
    EXPECT_TRUE(fresh.show_ad_consent);  // the one default that is not 0, false or empty
    EXPECT_EQ(fresh.pause_limit, 0);

    Settings s;
    s.hint.delay = 7;  // left from a preset
    // The unknown key is ignored and does not make the read fail.
    ASSERT_TRUE(engine::FromJson(R"({"pause_limit": 5, "unknown_key": [1]})", s));
    EXPECT_TRUE(s.show_ad_consent);
    EXPECT_FLOAT_EQ(s.hint.delay, 7.0f);  // a nested record is never absent
    EXPECT_FLOAT_EQ(Settings().hint.delay, 0.0f);

    ASSERT_TRUE(engine::FromJson(R"({"show_ad_consent": false})", s));
    EXPECT_FALSE(s.show_ad_consent);
}

TEST(SettingsTest, FallbacksOnArrival) {
    struct Case {
        int times, wait, bankLevel;
        int times_, wait_, bankLevel_;
    };
    // Times and wait fall back to 5 and 10 at zero or below, while 2 and 1 are kept. The bank
    // level is stricter: 1 already becomes 6, and 2 is the lowest value seen to stay.
    for (const Case& c : {Case{0, -3, 1, 5, 10, 6}, Case{2, 1, 2, 2, 1, 2}, Case{-1, 0, -5, 5, 10, 6}}) {
        Settings s;
        s.connection_request_reload_times = c.times;
        s.connection_request_reload_wait_interval = c.wait;
        s.show_bank_offer_icon_level = c.bankLevel;
        s.ApplyFallbacks();
        EXPECT_EQ(s.connection_request_reload_times, c.times_);
        EXPECT_EQ(s.connection_request_reload_wait_interval, c.wait_);
        EXPECT_EQ(s.show_bank_offer_icon_level, c.bankLevel_);
    }
}

TEST(UserInfoTest, OlderStoredTextKeepsNewerDefaultsAndUploadsThemAll) {
    test::LogCapture log;
    records::UserInfo info;
    info.ruby_approve = true;  // preset
    ASSERT_TRUE(info.ReadStored(R"({"farm_name": "Sunny", "main_tutorial": true, "toss_end_ts": 1700000000.5,
                                   "ad_queue_count": 2, "dropped_field": 1})"));
    EXPECT_EQ(info.farm_name, "Sunny");
    EXPECT_TRUE(info.main_tutorial);
    // The half second needs a double: near 1.7 billion, neighbouring floats lie 128 apart.
    EXPECT_DOUBLE_EQ(info.toss_end_ts, 1700000000.5);
    EXPECT_TRUE(info.ruby_approve);
    EXPECT_TRUE(log.lines.empty());

    const std::string text = info.ToJsonText();
    // Calling rfind with position 0 tests for a prefix. Together with the closing brace matched
    // below, it fixes the first and last fields of the text, and fields still at their defaults
    // are written too.
    EXPECT_EQ(text.rfind(R"({"farm_name":"Sunny","ava_default_index":0,"ava_fb_url":"",)", 0), 0u) << text;
    EXPECT_NE(text.find(R"("ruby_approve":true)"), std::string::npos);
    EXPECT_NE(text.find(R"("fortune_wheel_last_quest_complete_ts":0})"), std::string::npos);
    EXPECT_EQ(text.find("dropped_field"), std::string::npos);

    records::UserInfo back;
    ASSERT_TRUE(back.ReadStored(text));
    EXPECT_EQ(back.ToJsonText(), text);
}

TEST(UserInfoTest, EmptyOrBrokenStoredTextLeavesTheRecord) {
    records::UserInfo info;
    info.farm_name = "Preset";
    {
        // This capture ends with its block, before the next one opens, so the two never overlap.
        test::LogCapture log;
        EXPECT_FALSE(info.ReadStored(""));
        EXPECT_FALSE(info.ReadStored("  \n"));
        EXPECT_TRUE(log.lines.empty());  // a new player has no stored text: nothing to report
    }
    test::LogCapture log;
    // The text breaks off inside the farm_name value, so a partial read would show up as a changed
    // name.
    EXPECT_FALSE(info.ReadStored(R"({"farm_name": "Cut)"));
    EXPECT_EQ(info.farm_name, "Preset");
    EXPECT_FALSE(log.lines.empty());
}

}  // namespace
}  // namespace farm
