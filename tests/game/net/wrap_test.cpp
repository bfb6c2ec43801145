// Signing: the query's field order, its encoding, the request id and the digest.

#include "net_fixture.h"

namespace {

using farm::WWWManager;

class WrapTest : public NetTest {};

TEST_F(WrapTest, SignsAKnownQueryWithTheDigestOfSaltAndQuery) {
    // Names and values alternate in the list. The whole address is compared, so a change to the
    // field order, the encoding, the salt or the fixture's clock shows up here; "Shop/get" must
    // appear as "Shop%2Fget".
    const std::string url = www->Wrap({"uid", "1234567890", "url_path", "Shop/get"});
    // Digest computed outside this code base (MD5 of the salt followed by the query).
    EXPECT_EQ(url,
              "https://farm.example/over_http.php?uid=1234567890&url_path=Shop%2Fget&request_id=1714564800.25"
              "&uhash=feedfacefeedfacefeedfacefeedface&lang=ENGLISH&platform=android&version=119"
              "&hash=a227635cae482671a63eec7e484bb05d");
    EXPECT_EQ(www->lastRequestId, 1714564800.25);
}

// The command's fields keep the order given: "b" stays before "a". Sorting them would change the
// string that is hashed.
TEST_F(WrapTest, CommandFieldsComeFirstThenTheSigningFieldsThenTheHash) {
    WWWManager::core.languageSname = [] { return std::string("GERMAN"); };
    const auto fields =
        QueryFields(www->Wrap("https://other.example/x.php", {"uid", "7", "b", "2", "a", "1"}));
    std::vector<std::string> names;
    for (const auto& f : fields) names.push_back(f.first);
    EXPECT_EQ(names, (std::vector<std::string>{"uid", "b", "a", "request_id", "uhash", "lang", "platform",
                                               "version", "hash"}));
    EXPECT_EQ(fields[5].second, "GERMAN");
    EXPECT_EQ(fields[6].second, "android");
    EXPECT_EQ(fields[7].second, "119");

    // With no command fields the query starts directly with the signing fields, without an empty
    // pair in front.
    const auto empty = QueryFields(www->Wrap({}));
    ASSERT_FALSE(empty.empty());
    EXPECT_EQ(empty.front().first, "request_id");
}

TEST_F(WrapTest, RequestIdHasFifteenSignificantDigitsAndNoExponent) {
    struct Case {
        double time;
        const char* text;
    };
    // Fifteen digits are shared between both sides of the point: 1714564800 uses ten, which leaves
    // five, so .123456789 rounds to .12346. A number with fifteen whole digits loses its fraction,
    // and 123456789012345.6 rounds up to end in 346. Trailing zeros and a bare point are dropped.
    for (const Case& c : {Case{1714564800.123456789, "1714564800.12346"}, Case{1714564800.5, "1714564800.5"},
                          Case{1714564800.0, "1714564800"}, Case{0.0, "0"}, Case{12.25, "12.25"},
                          Case{123456789012345.6, "123456789012346"}}) {
        serverTime = c.time;
        const std::string url = www->Wrap({});
        EXPECT_EQ(Field(url, "request_id"), c.text) << c.time;
        EXPECT_EQ(www->lastRequestId, c.time) << "the id keeps the full value";
    }
    // The id is no unique key: two queries at one clock reading carry the same one.
    EXPECT_EQ(Field(www->Wrap({"a", "1"}), "request_id"), Field(www->Wrap({"b", "2"}), "request_id"));
}

TEST_F(WrapTest, NamesAndValuesAreEncodedSoNoValueAddsOrOverridesAField) {
    const std::string hostile = "x&uid=666&hash=0 #é";
    const std::string url = www->Wrap({"uid", "1234567890", "farm name", hostile});
    const auto fields = QueryFields(url);
    // Eight fields are the two given, five for signing and the hash. If "&" or "=" in the value
    // went out raw, the count would grow and a second "uid" would appear.
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"uid", "1234567890"}));
    EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"farm name", hostile}));
    EXPECT_EQ(url.find(' '), std::string::npos);
    EXPECT_EQ(url.find("\xC3"), std::string::npos);
    // The digest covers the encoded query, exactly as sent, between "?" and "&hash=".
    const auto q = url.find('?') + 1;
    // The search runs from the end for the hash field itself; the 6 added below is the length of
    // "&hash=".
    const auto h = url.rfind("&hash=");
    EXPECT_EQ(url.substr(h + 6), WWWManager::Digest(std::string(SALT) + url.substr(q, h - q)));
}

TEST_F(WrapTest, DigestCountsEachNonAsciiCharacterAsOneQuestionMark) {
    const std::string aQb = "0166d849f21a9d699d896ea2a79a375f";   // MD5 of "a?b"
    const std::string aQQb = "5c04abb6b0cab26b9df5baa55e1a21d7";  // MD5 of "a??b"
    EXPECT_EQ(WWWManager::Digest("a?b"), aQb);
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one.
    EXPECT_EQ(WWWManager::Digest("a\xC3\xA9"
                                 "b"),
              aQb);  // é, two bytes
    EXPECT_EQ(WWWManager::Digest("a\xE2\x82\xAC"
                                 "b"),
              aQb);  // €, three bytes
    EXPECT_EQ(WWWManager::Digest("a\xF0\x9F\x8C\xBD"
                                 "b"),
              aQb);  // a four-byte character
    EXPECT_EQ(WWWManager::Digest("a\xFF"
                                 "b"),
              aQb);  // a stray byte
    EXPECT_EQ(WWWManager::Digest("a\xC3\xA9\xC3\xA9"
                                 "b"),
              aQQb);
    // The lead byte announces a second byte, but "b" follows instead. The broken sequence becomes
    // one mark and the "b" must survive.
    EXPECT_EQ(WWWManager::Digest("a\xC3"
                                 "b"),
              aQb);  // a sequence cut short
}

// The hashes can match only because both calls read the same fixture clock; a different request id
// would change the query.
TEST_F(WrapTest, DigestIgnoresTheAddressBeforeTheQuery) {
    const std::string a = www->Wrap("https://one.example/over_http.php", {"uid", "1"});
    const std::string b = www->Wrap("http://127.0.0.1:9/other", {"uid", "1"});
    EXPECT_EQ(Field(a, "hash"), Field(b, "hash"));
}

}  // namespace
