/*
 * Hashes a byte string through OpenSSL and spells the digest as hex text; a failed step is logged
 * and gives sixteen zero bytes instead of a partial digest.
 */
#include "engine/crypto/md5.h"

#include <openssl/evp.h>

#include <memory>

#include "engine/core/log.h"

namespace engine {

Md5Digest Md5(std::string_view data) {
    Md5Digest digest{};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1 || length != digest.size()) {
        Log::Error("MD5: the digest could not be computed");
        return Md5Digest{};
    }
    return digest;
}

std::string Md5Hex(std::string_view data) {
    static constexpr char HEX[] = "0123456789abcdef";
    const Md5Digest digest = Md5(data);
    std::string out(32, '0');
    for (size_t i = 0; i < digest.size(); ++i) {
        // The high half comes first: byte 0x3F at index 1 puts '3' at out[2] and 'f' at out[3].
        out[2 * i] = HEX[digest[i] >> 4];
        out[2 * i + 1] = HEX[digest[i] & 0xF];
    }
    return out;
}

}  // namespace engine
