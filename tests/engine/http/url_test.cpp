/*
 * Checks URL encoding, decoding and form building against fixed pairs, including malformed escapes
 * and raw bytes.
 */
#include "engine/http/url.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlEncode, KeepsOnlyUnreservedCharacters) {
    // Each pair is checked in both directions. Encoding works byte by byte, and the string with a
    // NUL is given its length because the literal would otherwise end there.
    const std::pair<std::string, std::string> cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b+c&d=e/f?g#h%", "a%20b%2Bc%26d%3De%2Ff%3Fg%23h%25"},
        {"J\xC3\xBCrgen", "J%C3%BCrgen"},
        {std::string("\0\n\xFF", 3), "%00%0A%FF"},
        {"", ""},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(engine::UrlEncode(plain), encoded) << plain;
        EXPECT_EQ(engine::UrlDecode(encoded), plain) << encoded;
    }
}

TEST(UrlDecode, ReadsPlusAsSpaceAndKeepsMalformedEscapes) {
    // A bad escape stays as text and decoding goes on: %G1%41 gives %G1A.
    const std::pair<const char*, const char*> cases[] = {
        {"a+b", "a b"}, {"%e2%82%ac", "\xE2\x82\xAC"}, {"100%", "100%"}, {"%4", "%4"}, {"%G1%41", "%G1A"},
    };
    for (const auto& [encoded, plain] : cases) EXPECT_EQ(engine::UrlDecode(encoded), plain) << encoded;
}

TEST(EncodeForm, JoinsEncodedPairsInOrder) {
    EXPECT_EQ(engine::EncodeForm({{"uid", "7"}, {"text", "a&b"}, {"", ""}}), "uid=7&text=a%26b&=");
    EXPECT_EQ(engine::EncodeForm({}), "");
}

}  // namespace
