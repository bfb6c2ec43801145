/*
 * Checks the MD5 hex digest against published values and on input with a zero byte inside.
 */
#include "engine/crypto/md5.h"

#include <gtest/gtest.h>

namespace {

// The test suite of RFC 1321, appendix A.5.
TEST(Md5, RfcTestSuite) {
    // The last two inputs have 62 and 80 bytes; with padding and length both need a second 64-byte
    // block.
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(engine::Md5Hex(input), expected) << input;
}

TEST(Md5, BinaryBytesAreHashedWhole) {
    // The explicit length keeps the bytes after the zero, which a plain literal would lose.
    const std::string withNul("a\0b", 3);
    EXPECT_NE(engine::Md5Hex(withNul), engine::Md5Hex("a"));
    EXPECT_EQ(engine::Md5Hex(withNul).size(), 32u);
}

}  // namespace
