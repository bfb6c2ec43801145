#include "sandbox/query.h"

#include "engine/crypto/md5.h"

namespace sandbox {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsLowerHexDigest(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

Fields ParseFields(std::string_view text, bool plusIsSpace) {
    Fields fields;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view field = text.substr(start, end - start);
        if (!field.empty()) {
            const size_t eq = field.find('=');
            if (eq == std::string_view::npos) {
                fields.emplace_back(PercentDecode(field, plusIsSpace), std::string());
            } else {
                fields.emplace_back(PercentDecode(field.substr(0, eq), plusIsSpace),
                                    PercentDecode(field.substr(eq + 1), plusIsSpace));
            }
        }
        start = end + 1;
    }
    return fields;
}

const std::string* FindField(const Fields& fields, std::string_view name) {
    for (const auto& [key, value] : fields) {
        if (key == name) return &value;
    }
    return nullptr;
}

std::string FoldToAscii(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else if ((byte & 0xC0) != 0x80) {
            // A lead byte (or a stray byte) starts one character; continuation bytes add nothing.
            out.push_back('?');
        }
    }
    return out;
}

SignatureCheck CheckSignature(std::string_view rawQuery, const std::string& salt) {
    static constexpr std::string_view HASH_FIELD = "hash=";
    // The signature is the last field: the last "&hash=" wins, and a leading "hash=" counts only
    // when the query has no other one (an empty signed part).
    size_t hashAt;
    if (const size_t amp = rawQuery.rfind("&hash="); amp != std::string_view::npos) {
        hashAt = amp + 1;
    } else if (rawQuery.substr(0, HASH_FIELD.size()) == HASH_FIELD) {
        hashAt = 0;
    } else {
        return SignatureCheck::Missing;
    }
    const std::string_view digest = rawQuery.substr(hashAt + HASH_FIELD.size());
    if (digest.empty()) return SignatureCheck::Missing;
    if (!IsLowerHexDigest(digest)) return SignatureCheck::Bad;
    const std::string_view signedPart = rawQuery.substr(0, hashAt == 0 ? 0 : hashAt - 1);
    // Only the text exactly as received counts: a client that signs another form of its query
    // (decoded, or escaped after signing) is refused.
    if (engine::Md5Hex(salt + FoldToAscii(signedPart)) == digest) return SignatureCheck::Ok;
    return SignatureCheck::Bad;
}

}  // namespace sandbox
