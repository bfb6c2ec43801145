#pragma once
// MD5 digest (RFC 1321) through OpenSSL's EVP interface.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using Md5Digest = std::array<std::uint8_t, 16>;

// The digest of the bytes of `data`.
Md5Digest Md5(std::string_view data);
// The lower-case hexadecimal text of the digest (32 characters).
std::string Md5Hex(std::string_view data);

}  // namespace engine
