/*
 * Fixes how JSONUtilities turns loosely typed JSON into numbers, flags, vectors, rectangles, lists
 * and colours. The readers share one contract: a value that is missing or has the wrong shape
 * gives the caller's default instead of an error. The tests therefore use defaults that differ
 * from the data, so a fallback can be told from a value that was read. Much of the detail lies in
 * where text and real JSON numbers are treated differently.
 */
#include "game/core/json_utilities.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/core/core_test_util.h"

namespace farm {
namespace {

using J = JSONUtilities;
using farm::test::Json;

TEST(JsonUtilitiesTest, ScalarReaders) {
    struct Case {
        const char* json;
        int i;     // GetIntFromJson, default -1
        double d;  // GetDoubleFromJson, default -1
        bool b;    // GetBoolFromJson, default true
    };
    // A text that comes out as 0 counts as unreadable unless it is exactly "0", so "00" and "0.0"
    // give the default. "0.5" does so for the int reader, which truncates it to 0, but not for the
    // double reader. The bool reader takes JSON booleans and numbers, and it truncates numbers
    // first: 0.5 is false and 2 is true.
    for (const Case& c : {
             Case{R"({"a": "7"})", 7, 7, true},
             Case{R"({"a": "0"})", 0, 0, true},
             Case{R"({"a": "00"})", -1, -1, true},
             Case{R"({"a": "0.5"})", -1, 0.5, true},
             Case{R"({"a": "x"})", -1, -1, true},
             Case{R"({"a": ""})", -1, -1, true},
             Case{R"({"a": " -2.7 "})", -2, -2.7, true},
             Case{R"({"a": "1e3"})", 1000, 1000, true},
             Case{R"({"a": "0.0"})", -1, -1, true},
             Case{R"({"a": 0.5})", 0, 0.5, false},  // a JSON number is always accepted
             Case{R"({"a": 2})", 2, 2, true},
             Case{R"({"a": 0})", 0, 0, false},
             Case{R"({"a": true})", -1, -1, true},
             Case{R"({"a": false})", -1, -1, false},
             Case{R"({"a": "true"})", -1, -1, true},
             Case{R"({"a": null})", -1, -1, true},
             Case{R"({"a": [1]})", -1, -1, true},
             Case{R"({"b": 1})", -1, -1, true},
             Case{"[1, 2]", -1, -1, true},
         }) {
        const engine::JsonNode node = Json(c.json);
        EXPECT_EQ(J::GetIntFromJson(node, "a", -1), c.i) << c.json;
        EXPECT_DOUBLE_EQ(J::GetDoubleFromJson(node, "a", -1), c.d) << c.json;
        EXPECT_FLOAT_EQ(J::GetFloatFromJson(node, "a", -1), static_cast<float>(c.d)) << c.json;
        EXPECT_EQ(J::GetBoolFromJson(node, "a", true), c.b) << c.json;
    }
    // The table's default of true cannot show whether the text "true" was read or ignored, so the
    // check is repeated with false.
    EXPECT_FALSE(J::GetBoolFromJson(Json(R"({"a": "true"})"), "a", false));  // texts give the default
    EXPECT_EQ(J::GetIntFromJson(engine::JsonNode(), "a", 4), 4);
    // A text whose float rounds to 0 is not "0": the default.
    EXPECT_FLOAT_EQ(J::GetFloatFromJson(Json(R"({"a": "1e-50"})"), "a", 3), 3.0f);
}

TEST(JsonUtilitiesTest, VectorReaders) {
    const engine::JsonNode n =
        Json(R"({"p3": [1, 2, 3], "p2": [1.5, "2"], "p1": [4], "o": {"x": 1}, "bad": [true, {}, 7]})");
    const engine::Vector3 d3(9, 9, 9);
    // This variant takes two components and leaves z at 0 even when the array has a third.
    EXPECT_EQ(J::GetVector3FromJson2(n, "p3", d3), engine::Vector3(1, 2, 0));
    EXPECT_EQ(J::GetVector3FromJson(n, "p3", d3), engine::Vector3(1, 2, 3));
    // A short array gives the whole default; the components that are present are not mixed into
    // it.
    EXPECT_EQ(J::GetVector3FromJson(n, "p2", d3), d3);
    EXPECT_EQ(J::GetVector3FromJson(n, "bad", d3), engine::Vector3(0, 0, 7));  // non-numbers read as 0
    EXPECT_EQ(J::GetVector2FromJson(n, "p2", {}), engine::Vector2(1.5f, 2));
    EXPECT_EQ(J::GetVector2FromJson(n, "p1", {8, 8}), engine::Vector2(8, 8));
    EXPECT_EQ(J::GetVector2FromJson(n, "o", {8, 8}), engine::Vector2(8, 8));
    // Integer vectors truncate, so 1.5 becomes 1, and the numeric text "2" is accepted as an
    // element.
    EXPECT_EQ(J::GetVector2IntFromJson(n, "p2", {}), engine::Vector2Int(1, 2));
    EXPECT_EQ(J::GetVector2IntFromJson(n, "missing", {5, 6}), engine::Vector2Int(5, 6));
    // The overloads without a key read the node itself as the array. Extra elements are ignored,
    // here the 3.
    EXPECT_EQ(J::GetVector2FromJson(n["p3"], engine::Vector2{}), engine::Vector2(1, 2));
    EXPECT_EQ(J::GetVector3FromJson(n["p3"], engine::Vector3{}), engine::Vector3(1, 2, 3));

    const engine::RectInt dr{-1, -1, -1, -1};
    EXPECT_EQ(J::GetRectIntFromJson(Json(R"({"r": [1, 2, 3]})"), "r", dr), dr);
    // With nullopt as the key the node itself is the rectangle. Four numbers are required and a
    // fifth is ignored.
    EXPECT_EQ(J::GetRectIntFromJson(Json("[1, 2, 3, 4, 5]"), std::nullopt, dr),
              (engine::RectInt{1, 2, 3, 4}));
    EXPECT_EQ(J::GetRectIntFromJson(Json(R"({"r": [1.9, 2, 3, 4]})"), "r", dr),
              (engine::RectInt{1, 2, 3, 4}));
    EXPECT_EQ(J::GetRectIntFromJson(Json("[1, 2, 3]"), std::nullopt, dr), dr);
}

TEST(JsonUtilitiesTest, ListReadersAppendPerElement) {
    const engine::Vector2 def(-1, -1);
    // The list starts with one entry, which shows that the reader appends and does not clear.
    std::vector<engine::Vector2> list{{0, 0}};
    J::GetListVector2FromJson(Json(R"({"l": [[1, 2], [3], 5]})"), "l", list, def);
    // [3] is too short and 5 is no array, yet both add the default, so entries stay in step with
    // the JSON elements: 1 + 3 = 4.
    EXPECT_EQ(list, (std::vector<engine::Vector2>{{0, 0}, {1, 2}, def, def}));
    // Not an array: the list is returned unchanged.
    EXPECT_EQ(&J::GetListVector2FromJson(Json(R"({"l": 5})"), "l", list, def), &list);
    EXPECT_EQ(list.size(), 4u);

    std::vector<engine::Vector3> list3;
    J::GetListVector3FromJson(Json(R"({"l": [[1, 2, 3], [1, 2]]})"), "l", list3, {});
    EXPECT_EQ(list3, (std::vector<engine::Vector3>{{1, 2, 3}, {}}));
}

TEST(JsonUtilitiesTest, HtmlColours) {
    const engine::Color def(0.25f, 0.25f, 0.25f, 0.25f);
    struct Case {
        const char* text;
        engine::Color color;
    };
    // In the short forms each digit is doubled, so the 8 in "#0f08" is 0x88, or 136. Alpha is 1
    // when it is left out, and names match regardless of case. A wrong length, a bad digit or an
    // unknown name gives the default.
    for (const Case& c : {
             Case{"#f00", {1, 0, 0, 1}},
             Case{"#0f08", {0, 1, 0, 136 / 255.0f}},
             Case{"#FF8000", {1, 128 / 255.0f, 0, 1}},
             Case{"#00000080", {0, 0, 0, 128 / 255.0f}},
             Case{"Red", {1, 0, 0, 1}},
             Case{"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
             Case{"#12345", def},
             Case{"#ggg", def},
             Case{"#", def},
             Case{"", def},
             Case{"rose", def},
         }) {
        // The node is built from a value, so the text needs no JSON quoting.
        const engine::JsonNode node = engine::JsonNode::FromValue(boost::json::object{{"c", c.text}});
        const engine::Color got = J::GetColorFromJson(node, "c", def);
        EXPECT_FLOAT_EQ(got.r, c.color.r) << c.text;
        EXPECT_FLOAT_EQ(got.g, c.color.g) << c.text;
        EXPECT_FLOAT_EQ(got.b, c.color.b) << c.text;
        EXPECT_FLOAT_EQ(got.a, c.color.a) << c.text;
    }
    EXPECT_EQ(J::GetColorFromJson(Json(R"({"c": 5})"), "c", def), def);
}

}  // namespace
}  // namespace farm
