/*
 * Checks how text becomes a JsonNode tree and how that tree reads back through typed reads, key
 * lookup, iteration and writing. Most tests parse a literal, pick members with operator[] and
 * compare the results of the As... calls with fixed values. The fixture counts warnings, and the
 * outcome test resets the count before each parse so that a broken text must give exactly one
 * line. One test parses the same texts with Boost.JSON and demands equal values and equal written
 * text. The writer's output is parsed again as well, so writer and parser are held to agree.
 */
#include "engine/json/json.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/json/writer.h"
#include "tests/common/warning_count.h"

namespace {

using engine::JsonKind;
using engine::JsonNode;

// Bad texts are expected to log; the tests count the lines.
using QuietLog = farm_test::WarningCountTest;

using JsonReadTest = QuietLog;

// One row of the outcome table. A failed parse shows as kind None, so logged is true in exactly
// the rows whose kind is None.
struct OutcomeCase {
    const char* name;
    std::string text;
    JsonKind kind;
    bool logged;  // a failure is reported once
};

// Plain replies and broken ones part ways here: a bare word or a blank text is taken as a String,
// while a structure that stays open, closes twice or has text after it gives None and a warning.
// Bad Gateway is a text, yet a,b is refused because its comma stands outside quotes.
TEST_F(JsonReadTest, ReplyOutcomes) {
    const OutcomeCase cases[] = {
        {"object", R"({"status":true,"n":1})", JsonKind::Object, false},
        {"array", "[1,2]", JsonKind::Array, false},
        {"object after blanks", "  \r\n{}\n", JsonKind::Object, false},
        {"empty text", "", JsonKind::String, false},
        {"blank text", " \n\t", JsonKind::String, false},
        {"bare word", "Forbidden", JsonKind::String, false},
        {"bare words with a space", "Bad Gateway", JsonKind::String, false},
        {"line feed and 1", "\n1", JsonKind::Number, false},
        {"line feed and 2", "\n2\n", JsonKind::Number, false},
        {"quoted text", R"("ok")", JsonKind::String, false},
        {"bare true", " true ", JsonKind::Bool, false},
        {"invalid UTF-8 inside a text", "{\"name\":\"\xff\xfe\"}", JsonKind::Object, false},
        {"null", "null", JsonKind::None, true},
        {"null with blanks", "\nnull ", JsonKind::None, true},
        {"unbalanced quotes", R"({"a":"b})", JsonKind::None, true},
        {"unbalanced quote in a bare text", R"("abc)", JsonKind::None, true},
        {"surplus closing brace", R"({"a":1}})", JsonKind::None, true},
        {"surplus closing bracket", "[1]]", JsonKind::None, true},
        {"closing bracket alone", "]", JsonKind::None, true},
        {"malformed escape", R"({"a":"\q"})", JsonKind::None, true},
        {"separator outside", "a,b", JsonKind::None, true},
        {"colon outside", R"("a":1)", JsonKind::None, true},
        {"text after the tree", R"({"a":1} {"b":2})", JsonKind::None, true},
        // A reply cut short must not read as its completed part.
        {"cut inside a nested object", R"({"status":true,"profile":{"coins":10,"ruby":)", JsonKind::None,
         true},
        {"cut after a member", R"({"a":1,)", JsonKind::None, true},
        {"cut inside an array", R"([{"a":1},{"b")", JsonKind::None, true},
        {"cut inside a text", R"({"a":"abc)", JsonKind::None, true},
    };
    for (const auto& c : cases) {
        // The fixture's counter runs on from case to case; without this reset the first broken
        // text would spoil the count of the rows after it.
        m_Warnings = 0;
        const JsonNode node = JsonNode::Parse(c.text);
        EXPECT_EQ(node.Kind(), c.kind) << c.name;
        EXPECT_EQ(node.IsNone(), c.kind == JsonKind::None) << c.name;
        EXPECT_EQ(m_Warnings, c.logged ? 1 : 0) << c.name;
        // Objects are left out because the first row really holds a status member.
        if (c.kind != JsonKind::Object) {
            // Every key of a plain value (or of no tree) reads as absent.
            EXPECT_FALSE(node.Has("status")) << c.name;
            EXPECT_TRUE(node["status"].IsNone()) << c.name;
            // The default passed is true, so a true result shows that the default came through and
            // that nothing was converted.
            EXPECT_TRUE(node["status"].AsBool(true)) << c.name;
        }
    }
}

// A parsed empty text is a value and not an absence, so AsString gives the empty text and ignores
// the default x. Outer blanks are dropped before the text is kept.
TEST_F(JsonReadTest, PlainValuesKeepTheirText) {
    EXPECT_EQ(JsonNode::Parse("").AsString("x"), "");
    EXPECT_FALSE(JsonNode::Parse("").AsBool(true));  // the empty text reads false
    EXPECT_EQ(JsonNode::Parse("  Forbidden\n").AsString(), "Forbidden");
    EXPECT_EQ(JsonNode::Parse("\n1").AsInt(), 1);
    EXPECT_EQ(JsonNode::Parse("\n1").Count(), 0u);
}

// Typed reads of one member each; -1 (or "def") is the default passed.
struct ReadCase {
    const char* key;
    // A number beyond a type's range is expected at the end of that range: 1e20 gives INT_MAX here
    // and INT64_MAX as a long, but stays 1e20 as a double.
    int asInt;
    std::int64_t asLong;
    double asDouble;
    std::string asString;
};

TEST_F(JsonReadTest, TypedReadsConvertOrFallBack) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: AsDouble gives ...992, but AsLong
    // must give ...993, so a long read that went through double would fail on id and sid.
    const JsonNode n = JsonNode::Parse(R"({
        "int": 7, "zero": 0, "frac": 2.7, "negfrac": -2.7, "s7": "7", "s00": "00", "sfrac": "2.7",
        "sexp": " -1e3 ", "splus": "+5", "spoint": ".5", "sx": "x", "scomma": "1,5", "sinf": "inf",
        "big": 1e20, "nbig": -1e20, "e300": -1e300, "huge": 1e400, "id": 9007199254740993, "sid": "9007199254740993",
        "u64": 18446744073709551615, "su64": "99999999999999999999", "t": true, "null": null,
        "obj": {"a": 1}, "arr": [1]})");
    // Asserted, since after a failed parse the rows below would be reading absent members and fail
    // for the wrong reason.
    ASSERT_TRUE(n.IsObject());
    // A boolean converts to text but not to a number, so t gives "true" and -1. Null, objects,
    // arrays and missing members give the default in all four reads.
    const ReadCase cases[] = {
        {"int", 7, 7, 7.0, "7"},
        {"zero", 0, 0, 0.0, "0"},
        {"frac", 2, 2, 2.7, "2.7"},
        {"negfrac", -2, -2, -2.7, "-2.7"},
        {"s7", 7, 7, 7.0, "7"},
        {"s00", 0, 0, 0.0, "00"},
        {"sfrac", 2, 2, 2.7, "2.7"},
        {"sexp", -1000, -1000, -1000.0, " -1e3 "},
        {"splus", 5, 5, 5.0, "+5"},
        {"spoint", 0, 0, 0.5, ".5"},
        {"sx", -1, -1, -1.0, "x"},
        {"scomma", -1, -1, -1.0, "1,5"},
        {"sinf", -1, -1, -1.0, "inf"},
        {"big", INT_MAX, INT64_MAX, 1e20, "1E+20"},
        {"nbig", INT_MIN, INT64_MIN, -1e20, "-1E+20"},
        {"huge", INT_MAX, INT64_MAX, std::numeric_limits<double>::infinity(), "Infinity"},
        {"id", INT_MAX, 9007199254740993LL, 9007199254740992.0, "9007199254740993"},
        {"sid", INT_MAX, 9007199254740993LL, 9007199254740992.0, "9007199254740993"},
        {"u64", INT_MAX, INT64_MAX, 18446744073709551615.0, "18446744073709551615"},
        {"su64", INT_MAX, INT64_MAX, 1e20, "99999999999999999999"},
        {"t", -1, -1, -1.0, "true"},
        {"null", -1, -1, -1.0, "def"},
        {"obj", -1, -1, -1.0, "def"},
        {"arr", -1, -1, -1.0, "def"},
        {"missing", -1, -1, -1.0, "def"},
    };
    for (const auto& c : cases) {
        const JsonNode v = n[c.key];
        EXPECT_EQ(v.AsInt(-1), c.asInt) << c.key;
        EXPECT_EQ(v.AsLong(-1), c.asLong) << c.key;
        EXPECT_DOUBLE_EQ(v.AsDouble(-1), c.asDouble) << c.key;
        EXPECT_EQ(v.AsString("def"), c.asString) << c.key;
    }
    EXPECT_FLOAT_EQ(n["frac"].AsFloat(), 2.7f);
    EXPECT_FLOAT_EQ(n["sx"].AsFloat(-1), -1.0f);
    EXPECT_EQ(n["e300"].AsFloat(), -std::numeric_limits<float>::max());  // clamped, not undefined
    // 1e400 is already infinite as a double, so the float read stays infinite, while the finite
    // -1e300 above stops at the lowest float.
    EXPECT_EQ(n["huge"].AsFloat(), std::numeric_limits<float>::infinity());
}

// Truth here does not follow the usual number rule: 0 and the word no read true, as do an empty
// object and an empty array. False comes from the JSON false, the empty text and the text FaLsE.
TEST_F(JsonReadTest, BooleanRuleAndPresence) {
    const JsonNode n = JsonNode::Parse(R"({"t": true, "f": false, "sf": "FaLsE", "st": "true", "empty": "",
        "zero": 0, "half": 0.5, "word": "no", "null": null, "obj": {}, "arr": []})");
    struct BoolCase {
        const char* key;
        bool expected;  // the same with either default
        bool present;
    };
    const BoolCase cases[] = {
        {"t", true, true},      {"f", false, true},   {"sf", false, true},  {"st", true, true},
        {"empty", false, true}, {"zero", true, true}, {"half", true, true}, {"word", true, true},
        {"obj", true, true},    {"arr", true, true},
    };
    for (const auto& c : cases) {
        // Both defaults are tried because a read that merely fell back would return two different
        // results, and one of them would miss the expected value.
        EXPECT_EQ(n[c.key].AsBool(false), c.expected) << c.key;
        EXPECT_EQ(n[c.key].AsBool(true), c.expected) << c.key;
        EXPECT_EQ(n.Has(c.key), c.present) << c.key;
    }
    for (const char* absent : {"null", "missing"}) {
        EXPECT_FALSE(n.Has(absent)) << absent;
        EXPECT_FALSE(n[absent].AsBool(false)) << absent;
        EXPECT_TRUE(n[absent].AsBool(true)) << absent;
    }
    // The JSON null is a member that exists, but it is not present.
    EXPECT_TRUE(n["null"].IsNull());
    // IsNull and IsNone tell apart two cases that Has and AsBool treat alike.
    EXPECT_FALSE(n["null"].IsNone());
    EXPECT_TRUE(n["missing"].IsNone());
}

TEST_F(JsonReadTest, MembersKeepTextOrderAndOutliveTheirDocument) {
    // Declared outside the block so that it can take a child of root and be read after root is
    // destroyed. A child that merely pointed into its parent would dangle by then.
    JsonNode list;
    std::vector<std::string> keys;
    {
        const JsonNode root = JsonNode::Parse(R"({"zeta":1,"alpha":{"x":true},"mid":[10,20,30]})");
        keys = root.Keys();
        std::vector<std::string> iterated;
        for (const auto& member : root) iterated.emplace_back(member.key);
        EXPECT_EQ(iterated, keys);
        EXPECT_EQ(root.Count(), 3u);
        list = root["mid"];
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    // The root is gone; the child still holds the document.
    ASSERT_EQ(list.Count(), 3u);
    int sum = 0;
    for (const auto& element : list) {
        // Arrays are walked with the same iterator as objects; their elements carry an empty key.
        EXPECT_TRUE(element.key.empty());
        sum += element.value.AsInt();
    }
    EXPECT_EQ(sum, 60);
    EXPECT_EQ(list[2].AsInt(), 30);
    // Index 3 is one past the last element, and a text key means nothing to an array; both give
    // None.
    EXPECT_TRUE(list[3].IsNone());
    EXPECT_TRUE(list["x"].IsNone());
    EXPECT_EQ(JsonNode::Parse("5").Count(), 0u);
    EXPECT_TRUE(JsonNode::Parse("5").Keys().empty());
    // The two sides come from separately parsed nodes, so with nothing to walk, begin and end must
    // compare equal even without a shared document.
    EXPECT_TRUE(JsonNode::Parse("5").begin() == JsonNode::Parse("5").end());
    EXPECT_TRUE(JsonNode().begin() == JsonNode().end());
}

TEST_F(JsonReadTest, ToStringWritesCompactValidJson) {
    const std::string text =
        "{ \"b\" : 1.5, \"a\": [true, null, \"q\\\"\\\\\\n\\u0001\"], \"i\": -3, \"one\": 1.0, \"big\": "
        "1e400 }";
    const JsonNode n = JsonNode::Parse(text);
    const std::string written = n.ToString();
    EXPECT_EQ(written, R"({"b":1.5,"a":[true,null,"q\"\\\n\u0001"],"i":-3,"one":1,"big":null})");
    EXPECT_TRUE(JsonNode::Parse(written).IsObject());
    EXPECT_EQ(n["a"].ToString(), R"([true,null,"q\"\\\n\u0001"])");
    // A node without a tree writes nothing at all, not the word null.
    EXPECT_EQ(JsonNode().ToString(), "");
}

TEST_F(JsonReadTest, FromValueWrapsBuiltValues) {
    boost::json::object request;
    request["uid"] = "42";
    request["ids"] = boost::json::array{1, 2};
    const JsonNode n = JsonNode::FromValue(std::move(request));
    // uid was built as a text, so this shows that wrapped values follow the same conversion rules
    // as parsed ones.
    EXPECT_EQ(n["uid"].AsInt(), 42);
    EXPECT_EQ(n["ids"][1].AsInt(), 2);
    EXPECT_EQ(n.ToString(), R"({"uid":"42","ids":[1,2]})");
    EXPECT_TRUE(n.ToValue().is_object());
    // A null built in code stays a null node, unlike the text null, which Parse turns into None
    // with a warning.
    EXPECT_TRUE(JsonNode::FromValue(nullptr).IsNull());
}

// The compact tree reads every text as Boost.JSON's own tree does: same members in the same order
// (a repeated key keeps its first place and its last value), same numbers, same texts, and every key
// is found, in small objects and in large (indexed) ones alike.
TEST_F(JsonReadTest, ReadsAsTheReferenceTreeDoes) {
    std::string large = "{";
    for (int i = 0; i < 300; ++i) {
        // 7919 and 257 share no factor, so the first 257 rounds produce k0 to k256 once each and
        // the other 43 repeat earlier keys. The tail below adds three new keys, which gives the
        // 260 members counted at the end.
        const int k = (i * 7919) % 257;  // scrambled, with repeats above 257
        // Every third value is a number and the others are one of the texts v0 to v4, so many
        // members hold equal texts.
        large += "\"k" + std::to_string(k) +
                 "\":" + (i % 3 == 0 ? std::to_string(i) : "\"v" + std::to_string(i % 5) + "\"") + ",";
    }
    // k1 comes again here, so its value must become "last" while its place stays where it first
    // appeared.
    large += R"("":"empty","a\"b":1,"\u00e9":2,"k1":"last"})";
    const std::string texts[] = {
        large,
        R"({"b":1,"a":2,"b":3,"c":{"b":4,"b":{"x":[1,{"y":null}]}}})",
        R"([9223372036854775807,-9223372036854775808,18446744073709551615,1e300,-0.0,2.5,"2.5",[],{}])",
        R"({"s":"ab","t":"abc","u":"ab","v":"a\u0000b","w":"\ud83d\ude00","x":"line\nfeed"})",
        // A key written with an escape is the same key as its plain spelling, in either order.
        R"({"ab":1,"a\u0062":2,"x":{"a\u0062":3,"ab":4,"\u0061b":5},"y":[{"ab":6}]})",
    };
    for (const std::string& text : texts) {
        // Cut short, because the first text runs to thousands of characters.
        SCOPED_TRACE(text.substr(0, 60));
        const boost::json::value reference = boost::json::parse(text);
        const JsonNode node = JsonNode::Parse(text);
        std::string expected;
        // The Boost tree goes through the engine's own writer, so a difference in the two texts
        // comes from the trees and not from two styles of writing.
        engine::json_detail::AppendValue(expected, reference);
        EXPECT_EQ(node.ToString(), expected);
        // Boost's object equality ignores member order; the text comparison above is what pins the
        // order.
        EXPECT_EQ(node.ToValue(), reference);
        // The text that is an array has no keys to look up.
        if (!reference.is_object()) continue;
        for (const auto& member : reference.get_object()) {
            const std::string key(member.key());
            std::string value;
            engine::json_detail::AppendValue(value, member.value());
            EXPECT_EQ(node[key].ToString(), value) << key;
            EXPECT_EQ(node.Has(key), !member.value().is_null()) << key;
        }
        // Near misses of real keys: a prefix, a longer number, a cut name. The last one does exist
        // in the large text, so the expectation is asked of the reference and not fixed to absent.
        for (const char* missing : {"k", "k2570", "a\"", "zzz", "\u00e9"})
            EXPECT_EQ(node[missing].IsNone(), !reference.get_object().contains(missing)) << missing;
    }
    EXPECT_EQ(JsonNode::Parse(large)["k1"].AsString(), "last");
    EXPECT_EQ(JsonNode::Parse(large).Count(), 260u);
    // Index 4 is the text with escaped keys; a text inserted before it in the list would shift
    // this.
    const JsonNode spelled = JsonNode::Parse(texts[4]);
    EXPECT_EQ(spelled.Count(), 3u);
    EXPECT_EQ(spelled["x"].Count(), 1u);
    // Three spellings fall together into the key ab, and the last value, 5, wins over 3 and 4.
    EXPECT_EQ(spelled["x"]["ab"].AsInt(), 5);
    EXPECT_EQ(spelled["y"][0]["ab"].AsInt(), 6);
}

}  // namespace
