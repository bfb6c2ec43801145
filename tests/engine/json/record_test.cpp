/*
 * Checks the mapping between described structs and JSON text in both directions. ToJson writes the
 * described members, and FromJson reads an object into a record that already holds values,
 * replacing a field when the text has a usable value for it. Input that is not an object makes
 * FromJson return false, while a wrong kind inside an object still returns true and shows up as a
 * warning. The fixture gathers these warnings through the log sink, so a test can tell a silently
 * kept default from a reported one.
 */
#include "engine/json/record.h"

#include <gtest/gtest.h>

#include <boost/describe.hpp>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace {

// Several defaults differ from the zero value of their type (My farm, true, 0.5, ENGLISH), so a
// field that was cleared and not kept shows up in a comparison.
struct ClientState {
    std::string farm_name = "My farm";
    int ava_default_index = 0;
    bool accept_terms = false;
    bool show_ad_consent = true;
    std::int64_t last_spend = 0;
    float zoom = 0.5f;
    double toss_end_ts = 0;
    std::vector<int> slots;
    std::vector<std::int64_t> map_ids;
    std::vector<std::string> languages{"ENGLISH"};
};
// The names listed here are the JSON keys, and their order is the order of the output. A member
// missing from the list would be neither written nor read.
BOOST_DESCRIBE_STRUCT(ClientState, (),
                      (farm_name, ava_default_index, accept_terms, show_ad_consent, last_spend, zoom,
                       toss_end_ts, slots, map_ids, languages))

bool operator==(const ClientState& a, const ClientState& b) {
    // A new field must be added here too, or the round trip would not notice its loss. Floats are
    // compared exactly, so the written text has to carry enough digits to restore them.
    return a.farm_name == b.farm_name && a.ava_default_index == b.ava_default_index &&
           a.accept_terms == b.accept_terms && a.show_ad_consent == b.show_ad_consent &&
           a.last_spend == b.last_spend && a.zoom == b.zoom && a.toss_end_ts == b.toss_end_ts &&
           a.slots == b.slots && a.map_ids == b.map_ids && a.languages == b.languages;
}

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Warning) m_Warnings.emplace_back(line);
        });
    }
    // The sink holds this, so it is taken out before the fixture goes; a later log line would
    // otherwise write into a destroyed vector.
    void TearDown() override { engine::Log::SetSink({}); }
    std::vector<std::string> m_Warnings;
};

TEST_F(RecordTest, WritesEveryFieldInDeclarationOrder) {
    ClientState s;
    s.farm_name = "Sunny \"Acres\"\n";
    s.ava_default_index = -3;
    s.accept_terms = true;
    // This is 2^53 + 1, so a trip through double would change the last digit.
    s.last_spend = 9007199254740993LL;
    // Widened to double, 0.1f is about 0.10000000149; the expected 0.1 shows that it is written
    // with a float's digits.
    s.zoom = 0.1f;
    s.toss_end_ts = 1700000000.25;
    s.slots = {1, 2};
    s.map_ids = {10001, 4294967296LL};
    // An empty list must be written as []. If it were skipped, reading into a new record would
    // bring ENGLISH back.
    s.languages = {};
    EXPECT_EQ(
        engine::ToJson(s),
        R"({"farm_name":"Sunny \"Acres\"\n","ava_default_index":-3,"accept_terms":true,)"
        R"("show_ad_consent":true,"last_spend":9007199254740993,"zoom":0.1,"toss_end_ts":1700000000.25,)"
        R"("slots":[1,2],"map_ids":[10001,4294967296],"languages":[]})");

    ClientState back;
    ASSERT_TRUE(engine::FromJson(engine::ToJson(s), back));
    EXPECT_TRUE(back == s);
    EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(RecordTest, AbsentNullAndUnknownKeysKeepDefaults) {
    ClientState s;
    // An older stored text: newer fields are missing, one is null, and one key is no longer a field.
    ASSERT_TRUE(engine::FromJson(R"({"farm_name":"Old","removed_flag":true,"languages":null,"zoom":2})", s));
    EXPECT_EQ(s.farm_name, "Old");
    EXPECT_FLOAT_EQ(s.zoom, 2.0f);
    EXPECT_TRUE(s.show_ad_consent);
    // A null leaves the field alone without a warning, unlike a value of the wrong kind.
    EXPECT_EQ(s.languages, std::vector<std::string>{"ENGLISH"});
    EXPECT_TRUE(m_Warnings.empty());
    // Written back whole, the defaults of the missing fields included.
    EXPECT_NE(engine::ToJson(s).find(R"("show_ad_consent":true)"), std::string::npos);
    // An unknown key is not carried along, so it is gone once the record is written again.
    EXPECT_EQ(engine::ToJson(s).find("removed_flag"), std::string::npos);
}

// Records are stricter than JsonNode's own reads: the text "7" is refused for an int field and the
// number 5 for a string field, though AsInt and AsString would convert them.
TEST_F(RecordTest, WrongKindsKeepTheFieldAndAreLogged) {
    ClientState s;
    ASSERT_TRUE(engine::FromJson(R"({
        "farm_name": 5, "ava_default_index": "7", "accept_terms": 1, "show_ad_consent": "false",
        "last_spend": [1], "zoom": {}, "slots": [1, "2"], "map_ids": 3, "languages": ["A", 1],
        "toss_end_ts": 12.5})",
                                 s));
    ClientState defaults;
    defaults.toss_end_ts = 12.5;  // the one well-formed value
    EXPECT_TRUE(s == defaults);
    // Nine of the ten members are wrong. A list with one bad element, such as [1, "2"], keeps its
    // whole former content.
    EXPECT_EQ(m_Warnings.size(), 9u);
    EXPECT_NE(m_Warnings.front().find("farm_name"), std::string::npos);
}

// The fraction is dropped toward zero, -2.7 to -2, and a number out of range stops at the end of
// it, 1e30 at INT64_MAX. Elements of a list follow the same rule.
TEST_F(RecordTest, IntegerFieldsTruncateAndClamp) {
    ClientState s;
    ASSERT_TRUE(
        engine::FromJson(R"({"ava_default_index": -2.7, "last_spend": 1e30, "slots": [2.9, 1e20]})", s));
    EXPECT_EQ(s.ava_default_index, -2);
    EXPECT_EQ(s.last_spend, INT64_MAX);
    EXPECT_EQ(s.slots, (std::vector<int>{2, INT_MAX}));
}

// The last two texts hold a good farm_name before they break, so no field may be assigned until
// the whole text has been accepted.
TEST_F(RecordTest, TextThatIsNoObjectLeavesTheRecordUntouched) {
    for (const char* text :
         {"", "null", "[1,2]", "5", "Forbidden", R"({"farm_name":"Cut")", R"({"farm_name":"X"}})"}) {
        ClientState s;
        s.farm_name = "Kept";
        EXPECT_FALSE(engine::FromJson(text, s)) << text;
        EXPECT_EQ(s.farm_name, "Kept") << text;
    }
}

// Nested records, lists of records, unsigned ids and a described base.
struct Tuning {
    float delay = 0;
    int offset = 0;
    BOOST_DESCRIBE_CLASS(Tuning, (), (delay, offset), (), ())
};

struct Entry {
    std::string name_id;
    int count = 0;
    BOOST_DESCRIBE_CLASS(Entry, (), (name_id, count), (), ())
};

struct BaseValues {
    int pause_limit = 0;
};
// Config names this struct in its list of bases, which is how pause_limit takes part in reading
// and writing.
BOOST_DESCRIBE_STRUCT(BaseValues, (), (pause_limit))

struct Config : BaseValues {
    Tuning hint;
    std::vector<Entry> items;
    std::vector<std::uint64_t> map_ids;
    engine::Vector2Int size;
    BOOST_DESCRIBE_CLASS(Config, (BaseValues), (hint, items, map_ids, size), (), ())
};

TEST_F(RecordTest, NestedRecordsAndListsOfRecords) {
    Config c;
    c.hint.offset = 9;  // a default that an absent key keeps
    ASSERT_TRUE(engine::FromJson(
        R"({"pause_limit": 30, "hint": {"delay": 0.5}, "items": [{"name_id": "ruby", "count": 5}, {}],)"
        R"( "map_ids": [18446744073709551615, 2101, -1], "size": {"x": 4, "y": 3}})",
        c));
    EXPECT_EQ(c.pause_limit, 30);
    EXPECT_FLOAT_EQ(c.hint.delay, 0.5f);
    EXPECT_EQ(c.hint.offset, 9);
    ASSERT_EQ(c.items.size(), 2u);
    EXPECT_EQ(c.items[0].name_id, "ruby");
    EXPECT_EQ(c.items[0].count, 5);
    EXPECT_EQ(c.items[1].name_id, "");  // each element starts from defaults
    // -1 stops at 0 and does not wrap round to a huge id, while the largest 64-bit value is read
    // exactly.
    EXPECT_EQ(c.map_ids, (std::vector<std::uint64_t>{UINT64_MAX, 2101, 0}));
    EXPECT_EQ(c.size, engine::Vector2Int(4, 3));
    EXPECT_TRUE(m_Warnings.empty());

    // Written back with the base's fields first, nested objects and arrays of objects.
    EXPECT_EQ(engine::ToJson(c), R"({"pause_limit":30,"hint":{"delay":0.5,"offset":9},)"
                                 R"("items":[{"name_id":"ruby","count":5},{"name_id":"","count":0}],)"
                                 R"("map_ids":[18446744073709551615,2101,0],"size":{"x":4,"y":3}})");
    Config back;
    ASSERT_TRUE(engine::FromJson(engine::ToJson(c), back));
    // Config has no operator== here, so the second trip is compared as text.
    EXPECT_EQ(engine::ToJson(back), engine::ToJson(c));
}

TEST_F(RecordTest, NestedValuesOfTheWrongKindKeepTheirFields) {
    Config c;
    c.items = {{"kept", 1}};
    c.hint.delay = 2;
    ASSERT_TRUE(engine::FromJson(R"({"hint": 5, "items": [{"name_id": "a"}, 3], "size": [1, 2]})", c));
    EXPECT_FLOAT_EQ(c.hint.delay, 2.0f);  // a nested record is never replaced by a non-object
    // The element 3 is no object, so the former list stays whole and even the good first element
    // is not taken over.
    ASSERT_EQ(c.items.size(), 1u);
    EXPECT_EQ(c.items[0].name_id, "kept");
    EXPECT_EQ(c.size, engine::Vector2Int());
    // One line each for hint, items and size.
    EXPECT_EQ(m_Warnings.size(), 3u);

    // A wrong kind inside a nested record keeps that one field and reads the others.
    m_Warnings.clear();
    // c still carries the values from before, so the delay to keep is 2 and not the default 0.
    ASSERT_TRUE(engine::FromJson(R"({"hint": {"delay": "x", "offset": 4}})", c));
    EXPECT_FLOAT_EQ(c.hint.delay, 2.0f);
    EXPECT_EQ(c.hint.offset, 4);
    EXPECT_EQ(m_Warnings.size(), 1u);
}

// FromJson also takes a node, so one part of a reply can be read without writing it out first. A
// number and a missing member are both refused.
TEST_F(RecordTest, ReadsFromAParsedNode) {
    const engine::JsonNode reply =
        engine::JsonNode::Parse(R"({"settings": {"hint": {"offset": 3}}, "n": 1})");
    Config c;
    EXPECT_TRUE(engine::FromJson(reply["settings"], c));
    EXPECT_EQ(c.hint.offset, 3);
    EXPECT_FALSE(engine::FromJson(reply["n"], c));
    EXPECT_FALSE(engine::FromJson(reply["missing"], c));
}

}  // namespace
