#pragma once
// Query strings and form bodies as the game client writes them, and the check of its signature.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sandbox {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Undoes %XX escapes; with `plusIsSpace` a '+' becomes a space (form bodies). A malformed escape
// is kept as it stands.
std::string PercentDecode(std::string_view text, bool plusIsSpace);

// Splits "a=1&b=2" into name and value pairs in order, both percent-decoded. A field without '='
// has an empty value; empty fields are skipped.
Fields ParseFields(std::string_view text, bool plusIsSpace);

// The value of the first field with that name, or nullptr.
const std::string* FindField(const Fields& fields, std::string_view name);

// The bytes the client digests for a text: every character outside 7-bit ASCII (one UTF-8
// sequence) counts as a single '?'.
std::string FoldToAscii(std::string_view text);

enum class SignatureCheck { Ok, Missing, Bad };

// Checks the signature of a raw query (the text after '?', undecoded): its last field must be
// "hash", holding the lower-case hexadecimal MD5 of the salt followed by the query up to the '&'
// before that field, over the query exactly as received (no decoding).
SignatureCheck CheckSignature(std::string_view rawQuery, const std::string& salt);

}  // namespace sandbox
