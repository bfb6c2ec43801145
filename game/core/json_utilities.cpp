/*
 * Reads typed values from JSON by key and gives the caller's default when a member is missing or
 * has the wrong form. Present fetches the member, ArrayOf checks the shape of vectors and
 * rectangles, and Accepted decides whether a scalar that was read may stand. A default replaces a
 * vector or rectangle as a whole: once the array is long enough, an element that is no number
 * becomes 0 rather than the matching part of the default.
 */
#include "game/core/json_utilities.h"

#include <array>
#include <cctype>
#include <string>

namespace farm {
namespace {

using engine::JsonNode;

// An absent member gives an empty node, which fails the type tests of the readers, so they need no
// separate check for a missing key.
JsonNode Present(const JsonNode& node, std::string_view key) {
    if (!node.Has(key)) return {};
    return node[key];
}

// The number of a node; 0 for anything that is no number and no numeric text.
double NumberOf(const JsonNode& node) {
    return node.AsDouble(0);
}

int IntegerOf(const JsonNode& node) {
    return node.AsInt(0);
}

// The scalar readers' test: a JSON number, or a text whose `value` is not 0 or that is "0".
template <class T>
bool Accepted(const JsonNode& value, T number) {
    // A real JSON number counts even when it is 0, so a stored 0 is not replaced by the default.
    if (value.IsNumber()) return true;
    if (!value.IsString()) return false;
    // An unreadable text also reads as 0, so 0 alone proves nothing: "12" is accepted as 12, "abc"
    // reads as 0 and is refused, and "0" is recognised by its spelling.
    return number != 0 || value.AsString() == "0";
}

// Gives an empty node, which callers test with IsNone, unless the node is an array of at least
// minCount elements. Longer arrays pass, and their extra elements are ignored.
JsonNode ArrayOf(const JsonNode& node, std::size_t minCount) {
    if (!node.IsArray() || node.Count() < minCount) return {};
    return node;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads either "#" with 3, 4, 6 or 8 hex digits or one of the listed names in any letter case. A
// lone "#" takes the name branch and matches nothing.
std::optional<engine::Color> ParseHtmlColor(std::string_view text) {
    if (text.size() < 2 || text[0] != '#') {
        struct Named {
            std::string_view name;
            engine::Color color;
        };
        // The names must be lower case, because the text is lowered before the comparison. The
        // array size must equal the number of entries: a larger one would add an empty name that
        // matches an empty text.
        static constexpr std::array<Named, 23> NAMES = {{
            {"red", {1, 0, 0, 1}},
            {"cyan", {0, 1, 1, 1}},
            {"blue", {0, 0, 1, 1}},
            {"darkblue", {0, 0, 160 / 255.0f, 1}},
            {"lightblue", {173 / 255.0f, 216 / 255.0f, 230 / 255.0f, 1}},
            {"purple", {128 / 255.0f, 0, 128 / 255.0f, 1}},
            {"yellow", {1, 1, 0, 1}},
            {"lime", {0, 1, 0, 1}},
            {"fuchsia", {1, 0, 1, 1}},
            {"white", {1, 1, 1, 1}},
            {"silver", {192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 1}},
            {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
            {"gray", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
            {"black", {0, 0, 0, 1}},
            {"orange", {1, 165 / 255.0f, 0, 1}},
            {"brown", {165 / 255.0f, 42 / 255.0f, 42 / 255.0f, 1}},
            {"maroon", {128 / 255.0f, 0, 0, 1}},
            {"green", {0, 128 / 255.0f, 0, 1}},
            {"olive", {128 / 255.0f, 128 / 255.0f, 0, 1}},
            {"navy", {0, 0, 128 / 255.0f, 1}},
            {"teal", {0, 128 / 255.0f, 128 / 255.0f, 1}},
            {"aqua", {0, 1, 1, 1}},
            {"magenta", {1, 0, 1, 1}},
        }};
        std::string lower(text);
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const Named& named : NAMES)
            if (named.name == lower) return named.color;
        return std::nullopt;
    }
    const std::string_view digits = text.substr(1);
    // All digits are checked before decoding, so the -1 of HexDigit never enters the arithmetic
    // below.
    for (char c : digits)
        if (HexDigit(c) < 0) return std::nullopt;
    // Starting at 255 leaves the fourth channel, alpha, opaque when the text has only 3 or 6
    // digits.
    std::array<int, 4> channels = {255, 255, 255, 255};
    if (digits.size() == 3 || digits.size() == 4) {
        // Multiplying by 17 doubles the digit, as the short form means: "8" stands for "88", and 8
        // * 17 = 136 = 0x88.
        for (std::size_t i = 0; i < digits.size(); ++i) channels[i] = HexDigit(digits[i]) * 17;
    } else if (digits.size() == 6 || digits.size() == 8) {
        // Two digits make one channel: "80" gives 8 * 16 + 0 = 128.
        for (std::size_t i = 0; i < digits.size() / 2; ++i)
            channels[i] = HexDigit(digits[2 * i]) * 16 + HexDigit(digits[2 * i + 1]);
    } else {
        return std::nullopt;
    }
    const auto channel = [&](std::size_t i) { return static_cast<float>(channels[i]) / 255.0f; };
    return engine::Color(channel(0), channel(1), channel(2), channel(3));
}

}  // namespace

int JSONUtilities::GetIntFromJson(const JsonNode& node, std::string_view key, int def) {
    const JsonNode value = Present(node, key);
    const int integer = IntegerOf(value);
    return Accepted(value, integer) ? integer : def;
}

float JSONUtilities::GetFloatFromJson(const JsonNode& node, std::string_view key, float def) {
    const JsonNode value = Present(node, key);
    const float number = static_cast<float>(NumberOf(value));
    // The test sees the value already narrowed to float, so a numeric text too small for a float
    // counts as 0 and gives the default.
    return Accepted(value, number) ? number : def;
}

double JSONUtilities::GetDoubleFromJson(const JsonNode& node, std::string_view key, double def) {
    const JsonNode value = Present(node, key);
    const double number = NumberOf(value);
    return Accepted(value, number) ? number : def;
}

bool JSONUtilities::GetBoolFromJson(const JsonNode& node, std::string_view key, bool def) {
    const JsonNode value = Present(node, key);
    // Only a JSON boolean or number is accepted; a text such as "true" gives the default.
    if (value.IsBool()) return value.AsBool();
    if (value.IsNumber()) return IntegerOf(value) != 0;
    return def;
}

engine::Vector2Int JSONUtilities::GetVector2IntFromJson(const JsonNode& node, std::string_view key,
                                                        engine::Vector2Int def) {
    const JsonNode a = ArrayOf(Present(node, key), 2);
    if (a.IsNone()) return def;
    // The typed zero selects access by index, since a bare 0 could also be taken as a null
    // pointer.
    return {IntegerOf(a[std::size_t{0}]), IntegerOf(a[1])};
}

engine::Vector2 JSONUtilities::GetVector2FromJson(const JsonNode& node, std::string_view key,
                                                  engine::Vector2 def) {
    return GetVector2FromJson(Present(node, key), def);
}

engine::Vector3 JSONUtilities::GetVector3FromJson2(const JsonNode& node, std::string_view key,
                                                   engine::Vector3 def) {
    const JsonNode a = ArrayOf(Present(node, key), 2);
    if (a.IsNone()) return def;
    // Takes two elements and sets z to 0, even if the array has a third. The default, when used,
    // keeps its own z.
    return {static_cast<float>(NumberOf(a[std::size_t{0}])), static_cast<float>(NumberOf(a[1])), 0};
}

engine::Vector3 JSONUtilities::GetVector3FromJson(const JsonNode& node, std::string_view key,
                                                  engine::Vector3 def) {
    return GetVector3FromJson(Present(node, key), def);
}

engine::RectInt JSONUtilities::GetRectIntFromJson(const JsonNode& node, std::optional<std::string_view> key,
                                                  engine::RectInt def) {
    // Without a key the node itself must be the array.
    const JsonNode a = ArrayOf(key ? Present(node, *key) : node, 4);
    if (a.IsNone()) return def;
    return {IntegerOf(a[std::size_t{0}]), IntegerOf(a[1]), IntegerOf(a[2]), IntegerOf(a[3])};
}

engine::Vector2 JSONUtilities::GetVector2FromJson(const JsonNode& node, engine::Vector2 def) {
    const JsonNode a = ArrayOf(node, 2);
    if (a.IsNone()) return def;
    return {static_cast<float>(NumberOf(a[std::size_t{0}])), static_cast<float>(NumberOf(a[1]))};
}

engine::Vector3 JSONUtilities::GetVector3FromJson(const JsonNode& node, engine::Vector3 def) {
    // The keyed reader and the list reader both end here, so a rule changed here holds for both.
    const JsonNode a = ArrayOf(node, 3);
    if (a.IsNone()) return def;
    return {static_cast<float>(NumberOf(a[std::size_t{0}])), static_cast<float>(NumberOf(a[1])),
            static_cast<float>(NumberOf(a[2]))};
}

std::vector<engine::Vector2>& JSONUtilities::GetListVector2FromJson(const JsonNode& node,
                                                                    std::string_view key,
                                                                    std::vector<engine::Vector2>& list,
                                                                    engine::Vector2 def) {
    const JsonNode a = Present(node, key);
    if (!a.IsArray()) return list;
    // Elements are appended, so what the list already held stays. A malformed element adds the
    // default instead of being skipped, which keeps positions in step with the JSON: [[1, 2], 5]
    // adds (1, 2) and then the default.
    for (const engine::JsonMember& element : a) list.push_back(GetVector2FromJson(element.value, def));
    return list;
}

std::vector<engine::Vector3>& JSONUtilities::GetListVector3FromJson(const JsonNode& node,
                                                                    std::string_view key,
                                                                    std::vector<engine::Vector3>& list,
                                                                    engine::Vector3 def) {
    const JsonNode a = Present(node, key);
    if (!a.IsArray()) return list;
    // Each element needs three numbers here, so a pair such as [1, 2] adds the default.
    for (const engine::JsonMember& element : a) list.push_back(GetVector3FromJson(element.value, def));
    return list;
}

engine::Color JSONUtilities::GetColorFromJson(const JsonNode& node, std::string_view key, engine::Color def) {
    const JsonNode value = Present(node, key);
    if (!value.IsString()) return def;
    // A text that is no colour, such as "#12345" with its five digits, gives the default too.
    return ParseHtmlColor(value.AsString()).value_or(def);
}

}  // namespace farm
