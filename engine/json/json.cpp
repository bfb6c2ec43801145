#include "engine/json/json.h"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parser.hpp>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/core/log.h"
#include "engine/json/writer.h"
#include "engine/text/format.h"

namespace engine {

// One parsed text. Every node of it shares ownership; the arena goes when the last node does.
struct JsonDocument {
    boost::json::monotonic_resource resource;
    boost::json::value root;

    JsonDocument() : root(&resource) {}
    explicit JsonDocument(boost::json::value v) : root(std::move(v)) {}
};

namespace {

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// The blanks a number text may carry around it.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view s, bool (*blank)(char)) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A text without any character of the JSON structure is a bare word, read as a plain text value.
bool IsBareWord(std::string_view s) {
    return s.find_first_of("{}[],:\"") == std::string_view::npos;
}

std::string_view View(const boost::json::string& s) {
    return {s.data(), s.size()};
}

template <class I>
I ClampDouble(double d) {
    // Compare in double: the limits of I convert exactly (they are -2^k and 2^k - 1 rounded to 2^k).
    constexpr double LOW = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double HIGH = static_cast<double>(std::numeric_limits<I>::max());
    if (d >= HIGH) return std::numeric_limits<I>::max();
    if (d <= LOW) return std::numeric_limits<I>::min();
    return static_cast<I>(d);  // truncates toward zero; in range here
}

template <class I>
I ClampSigned(std::int64_t v) {
    if (v > std::numeric_limits<I>::max()) return std::numeric_limits<I>::max();
    if (v < std::numeric_limits<I>::min()) return std::numeric_limits<I>::min();
    return static_cast<I>(v);
}

template <class I>
I ClampUnsigned(std::uint64_t v) {
    if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}

// The number a text holds in the invariant form, or nothing.
std::optional<double> ParseNumberText(std::string_view text) {
    std::string_view s = Trim(text, IsBlank);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan"; a number starts with a digit or a point.
    if (s.empty()) return std::nullopt;
    const bool digitFirst = s.front() >= '0' && s.front() <= '9';
    const bool pointFirst = s.front() == '.' && s.size() > 1 && s[1] >= '0' && s[1] <= '9';
    if (!digitFirst && !pointFirst) return std::nullopt;
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return negative ? -v : v;
}

// An integer text read exactly (so that ids above 2^53 keep every digit), clamped to I.
template <class I>
std::optional<I> ParseIntegerText(std::string_view text) {
    std::string_view s = Trim(text, IsBlank);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    for (const char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    if (res.ec == std::errc::result_out_of_range)
        return negative ? std::numeric_limits<I>::min() : std::numeric_limits<I>::max();
    if (res.ec != std::errc()) return std::nullopt;
    if (!negative) return ClampUnsigned<I>(magnitude);
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<I>::max()) + 1)
        return std::numeric_limits<I>::min();
    return static_cast<I>(-static_cast<std::int64_t>(magnitude - 1) - 1);
}

template <class I>
I ReadInteger(const boost::json::value* v, I def) {
    if (v == nullptr) return def;
    switch (v->kind()) {
        case boost::json::kind::int64:
            return ClampSigned<I>(v->get_int64());
        case boost::json::kind::uint64:
            return ClampUnsigned<I>(v->get_uint64());
        case boost::json::kind::double_:
            return std::isnan(v->get_double()) ? def : ClampDouble<I>(v->get_double());
        case boost::json::kind::string: {
            const std::string_view text = View(v->get_string());
            if (auto exact = ParseIntegerText<I>(text)) return *exact;
            if (auto d = ParseNumberText(text)) return ClampDouble<I>(*d);
            return def;
        }
        default:
            return def;
    }
}

bool EqualsFalseIgnoringCase(std::string_view s) {
    static constexpr std::string_view FALSE_TEXT = "false";
    if (s.size() != FALSE_TEXT.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
        if (c != FALSE_TEXT[i]) return false;
    }
    return true;
}

}  // namespace

JsonNode JsonNode::Parse(std::string_view text) {
    auto doc = std::make_shared<JsonDocument>();
    const std::string_view trimmed = Trim(text, IsJsonSpace);
    if (trimmed.empty()) {
        doc->root = boost::json::string_view();  // the empty text
        const boost::json::value* root = &doc->root;
        return JsonNode(std::move(doc), root);
    }

    boost::json::parse_options options;
    // A stray byte inside one text must not cost the whole reply.
    options.allow_invalid_utf8 = true;
    // The parser's working stack starts in this buffer; the tree itself goes to the document's arena.
    unsigned char stack[4096];
    boost::json::parser parser(boost::json::storage_ptr(), options, stack);
    parser.reset(boost::json::storage_ptr(&doc->resource));
    boost::system::error_code ec;
    const std::size_t consumed = parser.write(trimmed.data(), trimmed.size(), ec);
    if (!ec) {
        doc->root = parser.release();
        if (doc->root.is_null()) {
            Log::Warning("JSON text is null; read as no tree");
            return {};
        }
        const boost::json::value* root = &doc->root;
        return JsonNode(std::move(doc), root);
    }
    if (IsBareWord(trimmed)) {
        doc->root = boost::json::string_view(trimmed.data(), trimmed.size());
        const boost::json::value* root = &doc->root;
        return JsonNode(std::move(doc), root);
    }
    Log::Warning("JSON text of ", text.size(), " bytes could not be read: ", ec.message(), " at byte ",
                 consumed + static_cast<std::size_t>(trimmed.data() - text.data()));
    return {};
}

JsonNode JsonNode::FromValue(boost::json::value value) {
    auto doc = std::make_shared<JsonDocument>(std::move(value));
    const boost::json::value* root = &doc->root;
    return JsonNode(std::move(doc), root);
}

JsonKind JsonNode::Kind() const {
    if (m_Value == nullptr) return JsonKind::None;
    switch (m_Value->kind()) {
        case boost::json::kind::null:
            return JsonKind::Null;
        case boost::json::kind::bool_:
            return JsonKind::Bool;
        case boost::json::kind::int64:
        case boost::json::kind::uint64:
        case boost::json::kind::double_:
            return JsonKind::Number;
        case boost::json::kind::string:
            return JsonKind::String;
        case boost::json::kind::array:
            return JsonKind::Array;
        case boost::json::kind::object:
            return JsonKind::Object;
    }
    return JsonKind::None;
}

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!IsObject()) return {};
    const auto& object = m_Value->get_object();
    const auto it = object.find(boost::json::string_view(key.data(), key.size()));
    if (it == object.end()) return {};
    return JsonNode(m_Doc, &it->value());
}

JsonNode JsonNode::operator[](std::size_t index) const {
    if (!IsArray()) return {};
    const auto& array = m_Value->get_array();
    if (index >= array.size()) return {};
    return JsonNode(m_Doc, &array[index]);
}

bool JsonNode::Has(std::string_view key) const {
    if (!IsObject()) return false;
    const auto* v = m_Value->get_object().if_contains(boost::json::string_view(key.data(), key.size()));
    return v != nullptr && !v->is_null();
}

std::size_t JsonNode::Count() const {
    if (IsObject()) return m_Value->get_object().size();
    if (IsArray()) return m_Value->get_array().size();
    return 0;
}

std::vector<std::string> JsonNode::Keys() const {
    std::vector<std::string> keys;
    if (!IsObject()) return keys;
    keys.reserve(m_Value->get_object().size());
    for (const auto& member : m_Value->get_object())
        keys.emplace_back(member.key().data(), member.key().size());
    return keys;
}

std::string JsonNode::AsString(std::string_view def) const {
    if (m_Value == nullptr) return std::string(def);
    switch (m_Value->kind()) {
        case boost::json::kind::string:
            return std::string(View(m_Value->get_string()));
        case boost::json::kind::int64:
            return std::to_string(m_Value->get_int64());
        case boost::json::kind::uint64:
            return std::to_string(m_Value->get_uint64());
        case boost::json::kind::double_:
            return FormatGeneral(m_Value->get_double(), 0);
        case boost::json::kind::bool_:
            return m_Value->get_bool() ? "true" : "false";
        default:
            return std::string(def);
    }
}

int JsonNode::AsInt(int def) const {
    return ReadInteger<int>(m_Value, def);
}

std::int64_t JsonNode::AsLong(std::int64_t def) const {
    return ReadInteger<std::int64_t>(m_Value, def);
}

double JsonNode::AsDouble(double def) const {
    if (m_Value == nullptr) return def;
    switch (m_Value->kind()) {
        case boost::json::kind::int64:
            return static_cast<double>(m_Value->get_int64());
        case boost::json::kind::uint64:
            return static_cast<double>(m_Value->get_uint64());
        case boost::json::kind::double_:
            return m_Value->get_double();
        case boost::json::kind::string:
            return ParseNumberText(View(m_Value->get_string())).value_or(def);
        default:
            return def;
    }
}

float JsonNode::AsFloat(float def) const {
    if (m_Value == nullptr) return def;
    if (!m_Value->is_number() && !m_Value->is_string()) return def;
    const double d = AsDouble(std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(d)) return def;
    if (std::isinf(d)) return static_cast<float>(d);
    // A finite value beyond the float range has no defined conversion; clamp like the integer reads.
    constexpr double FLOAT_MAX = std::numeric_limits<float>::max();
    if (d > FLOAT_MAX) return std::numeric_limits<float>::max();
    if (d < -FLOAT_MAX) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

bool JsonNode::AsBool(bool def) const {
    if (m_Value == nullptr || m_Value->is_null()) return def;
    if (m_Value->is_bool()) return m_Value->get_bool();
    if (m_Value->is_string()) {
        const std::string_view s = View(m_Value->get_string());
        return !(s.empty() || EqualsFalseIgnoringCase(s));
    }
    return true;
}

std::string JsonNode::ToString() const {
    std::string out;
    if (m_Value != nullptr) json_detail::AppendValue(out, *m_Value);
    return out;
}

JsonNode::Iterator JsonNode::begin() const {
    return Iterator(m_Doc, IsObject() || IsArray() ? m_Value : nullptr, 0);
}

JsonNode::Iterator JsonNode::end() const {
    return Iterator(m_Doc, IsObject() || IsArray() ? m_Value : nullptr, Count());
}

JsonMember JsonNode::Iterator::operator*() const {
    if (m_Container->is_object()) {
        const auto& member = m_Container->get_object().begin()[m_Index];
        return {std::string_view(member.key().data(), member.key().size()), JsonNode(m_Doc, &member.value())};
    }
    return {std::string_view(), JsonNode(m_Doc, &m_Container->get_array()[m_Index])};
}

}  // namespace engine
