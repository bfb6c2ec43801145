#include "engine/json/json_stream.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/json/json.h"
#include "tests/common/warning_count.h"

namespace {

using engine::JsonKind;
using engine::JsonNode;
using engine::JsonStreamReader;

// Counts the warnings: the reader itself never reports anything.
using JsonStreamTest = farm_test::WarningCountTest;

std::optional<JsonNode> ReadInPieces(std::string_view text, std::size_t piece) {
    JsonStreamReader reader;
    for (std::size_t at = 0; at < text.size(); at += piece) reader.Write(text.substr(at, piece));
    return reader.Finish();
}

std::optional<JsonNode> ReadInTwo(std::string_view text, std::size_t cut) {
    JsonStreamReader reader;
    reader.Write(text.substr(0, cut));
    reader.Write(text.substr(cut));
    return reader.Finish();
}

// The same tree: kinds, counts, member order, every key found by lookup, the same values.
void ExpectSameTree(const JsonNode& got, const JsonNode& want, const std::string& where = "root") {
    ASSERT_EQ(got.Kind(), want.Kind()) << where;
    EXPECT_EQ(got.ToString(), want.ToString()) << where;
    if (want.IsObject()) {
        ASSERT_EQ(got.Keys(), want.Keys()) << where;
        for (const std::string& key : want.Keys()) ExpectSameTree(got[key], want[key], where + "." + key);
        EXPECT_TRUE(got["no such key"].IsNone()) << where;
    } else if (want.IsArray()) {
        ASSERT_EQ(got.Count(), want.Count()) << where;
        for (std::size_t i = 0; i < want.Count(); ++i)
            ExpectSameTree(got[i], want[i], where + "[" + std::to_string(i) + "]");
    }
}

std::vector<std::string> TreeTexts() {
    // An object large enough to be indexed, with repeated keys.
    std::string large = "{";
    for (int i = 0; i < 120; ++i) {
        const int k = (i * 7919) % 97;
        large +=
            "\"key" + std::to_string(k) + "\":" + (i % 2 == 0 ? std::to_string(i * 1000003) : "\"v\"") + ",";
    }
    large += R"("key1":"last"})";
    return {
        large,
        // Escapes of every kind, a surrogate pair, keys spelled with escapes, an empty key.
        R"({"a\"b":"q\\u\/\b\f\n\r\t","\u00e9":"\ud83d\ude00","ab":1,"a\u0062":2,"":"empty"})",
        // Numbers at the edges of their kinds, exponents, a negative zero.
        R"([9223372036854775807,-9223372036854775808,18446744073709551615,1e300,-0.0,2.5e-7,123456789.125,-17,0])",
        // Blanks around and inside, nesting, the null as a member, empty containers.
        " \r\n{ \"status\" : true , \"profile\" : { \"coins\" : 10 , \"list\" : [ [ ] , { } , null ] } }\n ",
        "[{\"name\":\"\xff\xfe\"},false,true]",
    };
}

TEST_F(JsonStreamTest, AnyPiecesGiveTheTreeOfTheWholeText) {
    for (const std::string& text : TreeTexts()) {
        SCOPED_TRACE(text.substr(0, 50));
        const JsonNode whole = JsonNode::Parse(text);
        ASSERT_TRUE(whole.IsObject() || whole.IsArray());
        for (std::size_t piece :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, text.size()}) {
            const auto tree = ReadInPieces(text, piece);
            ASSERT_TRUE(tree.has_value()) << "pieces of " << piece;
            ExpectSameTree(*tree, whole, "pieces of " + std::to_string(piece));
        }
        // Every cut: inside keys, texts, escapes and numbers.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            const auto tree = ReadInTwo(text, cut);
            ASSERT_TRUE(tree.has_value()) << "cut at " << cut;
            EXPECT_EQ(tree->ToString(), whole.ToString()) << "cut at " << cut;
        }
    }
    EXPECT_EQ(ReadInPieces(TreeTexts()[0], 1)->operator[]("key1").AsString(), "last");
    EXPECT_EQ(m_Warnings, 0);
}

TEST_F(JsonStreamTest, EveryOtherTextGetsNoAnswerAndNoLogLine) {
    // The caller reads these whole, as before; the reader must not answer for any of them.
    const char* const texts[] = {
        "",
        " \n\t",
        "null",
        "\nnull ",
        "\n1",
        "-2.5",
        R"("ok")",
        "Forbidden",
        "Bad Gateway",
        " true ",
        R"({"a":"b})",
        R"({"a":1}})",
        "[1]]",
        "]",
        R"({"a":"\q"})",
        "a,b",
        R"({"a":1} {"b":2})",
        R"({"a":1}x)",
        "{}{}",
        "[1,]",
        R"({"status":true,"profile":{"coins":10,"ruby":)",
        R"({"a":1,)",
        R"([{"a":1},{"b")",
        R"({"a":"abc)",
        R"({"n":12)",
    };
    for (const char* text : texts) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
            EXPECT_FALSE(ReadInPieces(text, piece).has_value()) << "'" << text << "' in pieces of " << piece;
        }
    }
    EXPECT_EQ(m_Warnings, 0);
}

TEST_F(JsonStreamTest, RestartForgetsWhatWasWritten) {
    JsonStreamReader reader;
    reader.Reserve(64);
    reader.Write(R"({"moved":tr)");
    reader.Restart();
    reader.Write(R"({"a":)");
    reader.Write("[1,2]}");
    const auto tree = reader.Finish();
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(tree->ToString(), R"({"a":[1,2]})");

    // A failed text is forgotten too: the next text reads on its own.
    reader.Write("]]]");
    reader.Restart();
    reader.Write("[3]");
    ASSERT_TRUE(reader.Finish().has_value());
    // Finish leaves the reader empty.
    EXPECT_FALSE(reader.Finish().has_value());
}

}  // namespace
