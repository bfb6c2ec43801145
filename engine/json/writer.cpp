/*
 * Produces compact JSON text by appending to a string the caller owns, without clearing it, so
 * that pieces can be joined into a larger document. Scalars are written directly, while a
 * Boost.JSON tree is walked recursively, passing its numbers and texts to the same scalar writers.
 * Separators between elements and members are placed by the code that writes the container, not by
 * the scalar writers.
 */
#include "engine/json/writer.h"

#include <charconv>
#include <cmath>

namespace engine::json_detail {
namespace {

template <class T>
void AppendChars(std::string& out, T v) {
    // 64 characters are ample: a 64-bit integer needs at most 20 and the shortest form of a double
    // at most 24, as in -2.2250738585072014e-308. to_chars adds no terminating zero, so the end
    // comes from res.ptr.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

}  // namespace

void AppendString(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    out.push_back('"');
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20. Unsigned, the UTF-8 byte 0xC3 is 195 and is copied as it is.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out.push_back(HEX[u >> 4]);
                    out.push_back(HEX[u & 0xF]);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

void AppendNumber(std::string& out, std::int64_t v) {
    AppendChars(out, v);
}
void AppendNumber(std::string& out, std::uint64_t v) {
    AppendChars(out, v);
}

void AppendNumber(std::string& out, double v) {
    // to_chars would write inf or nan, which is not JSON. When a record is read back, the null
    // leaves that field at its current value.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    AppendChars(out, v);
}

// Needs its own overload because the shortest form depends on the type: 0.1f gives 0.1 here, but
// 0.10000000149011612 if widened to double.
void AppendNumber(std::string& out, float v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    AppendChars(out, v);
}

// Each nesting level is one more call, so stack use grows with the depth of the tree.
void AppendValue(std::string& out, const boost::json::value& v) {
    switch (v.kind()) {
        case boost::json::kind::null:
            out += "null";
            break;
        case boost::json::kind::bool_:
            out += v.get_bool() ? "true" : "false";
            break;
        case boost::json::kind::int64:
            AppendNumber(out, static_cast<std::int64_t>(v.get_int64()));
            break;
        case boost::json::kind::uint64:
            AppendNumber(out, static_cast<std::uint64_t>(v.get_uint64()));
            break;
        case boost::json::kind::double_:
            // A whole double is written without a decimal point: 1.0 becomes 1.
            AppendNumber(out, v.get_double());
            break;
        case boost::json::kind::string: {
            const auto& s = v.get_string();
            AppendString(out, std::string_view(s.data(), s.size()));
            break;
        }
        case boost::json::kind::array: {
            out.push_back('[');
            // Local to this call, so nested containers place their commas independently; an empty
            // array gives [].
            bool first = true;
            for (const auto& e : v.get_array()) {
                if (!first) out.push_back(',');
                first = false;
                AppendValue(out, e);
            }
            out.push_back(']');
            break;
        }
        case boost::json::kind::object: {
            out.push_back('{');
            bool first = true;
            for (const auto& m : v.get_object()) {
                if (!first) out.push_back(',');
                first = false;
                // Keys are escaped like any other text, since they may hold quotes or control
                // characters.
                AppendString(out, std::string_view(m.key().data(), m.key().size()));
                out.push_back(':');
                AppendValue(out, m.value());
            }
            out.push_back('}');
            break;
        }
    }
}

}  // namespace engine::json_detail
