#pragma once
// Percent-encoding of URL components and of application/x-www-form-urlencoded forms.

#include "engine/http/http.h"

#include <string>
#include <string_view>

namespace engine {

// Every byte except the RFC 3986 unreserved characters (A-Z a-z 0-9 - . _ ~) becomes "%XX" with
// upper-case hexadecimal digits; a space becomes "%20".
std::string UrlEncode(std::string_view text);
// Reverses UrlEncode: "%XX" becomes its byte and "+" a space (form convention). A "%" not followed
// by two hexadecimal digits is kept as it stands.
std::string UrlDecode(std::string_view text);
// "name=value" pairs, each side UrlEncoded, joined by "&" in the given order.
std::string EncodeForm(const HttpFields& fields);

}  // namespace engine
