/*
 * Converts single record fields between JSON nodes and C++ values, for the scalar, text and plain
 * list types. The record templates in the header pick an overload by field type. On reading, a
 * false result makes them log and keep the field. On writing, each overload appends to the one
 * string that holds the whole object, so earlier output stays in place.
 */
#include "engine/json/record.h"

#include <cmath>
#include <limits>
#include <utility>

namespace engine::record_detail {
namespace {

// Elements go into a temporary list that replaces the old one only once all have fitted: [1,"a"]
// read as ints fails at index 1 and leaves the field alone. A null element also fails the list,
// though a null member is merely skipped. An empty array succeeds and empties the field.
template <class E>
bool ReadList(const JsonNode& node, std::vector<E>& out) {
    if (!node.IsArray()) return false;
    std::vector<E> list(node.Count());
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!ReadField(node[i], list[i])) return false;
    out = std::move(list);
    return true;
}

template <class E>
void WriteList(std::string& out, const std::vector<E>& list) {
    out.push_back('[');
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out.push_back(',');
        WriteField(out, list[i]);
    }
    out.push_back(']');
}

}  // namespace

bool ReadField(const JsonNode& node, bool& out) {
    // The kind check matters because AsBool alone would accept other kinds and read the number 0
    // as true.
    if (!node.IsBool()) return false;
    out = node.AsBool();
    return true;
}

bool ReadField(const JsonNode& node, int& out) {
    // Keeps out texts such as "12", which AsInt would convert.
    if (!node.IsNumber()) return false;
    out = node.AsInt();
    return true;
}

bool ReadField(const JsonNode& node, std::int64_t& out) {
    if (!node.IsNumber()) return false;
    out = node.AsLong();
    return true;
}

bool ReadField(const JsonNode& node, std::uint64_t& out) {
    // ReadUnsigned checks the kind itself. AsLong would not do here, as it clamps values above the
    // signed maximum.
    return json_detail::ReadUnsigned(node, out);
}

bool ReadField(const JsonNode& node, float& out) {
    if (!node.IsNumber()) return false;
    out = node.AsFloat();
    return true;
}

bool ReadField(const JsonNode& node, double& out) {
    if (!node.IsNumber()) return false;
    out = node.AsDouble();
    return true;
}

bool ReadField(const JsonNode& node, std::string& out) {
    // Without this check the number 5 would be stored as the text "5".
    if (!node.IsString()) return false;
    out = node.AsString();
    return true;
}

bool ReadField(const JsonNode& node, std::vector<int>& out) {
    return ReadList(node, out);
}
bool ReadField(const JsonNode& node, std::vector<std::int64_t>& out) {
    return ReadList(node, out);
}
bool ReadField(const JsonNode& node, std::vector<std::uint64_t>& out) {
    return ReadList(node, out);
}
bool ReadField(const JsonNode& node, std::vector<std::string>& out) {
    return ReadList(node, out);
}

void WriteField(std::string& out, bool v) {
    out += v ? "true" : "false";
}
void WriteField(std::string& out, int v) {
    // The cast picks the overload: a plain int converts equally well to each AppendNumber type, so
    // the call would be ambiguous.
    json_detail::AppendNumber(out, static_cast<std::int64_t>(v));
}
void WriteField(std::string& out, std::int64_t v) {
    json_detail::AppendNumber(out, v);
}
void WriteField(std::string& out, std::uint64_t v) {
    json_detail::AppendNumber(out, v);
}
void WriteField(std::string& out, float v) {
    json_detail::AppendNumber(out, v);
}
void WriteField(std::string& out, double v) {
    json_detail::AppendNumber(out, v);
}
void WriteField(std::string& out, const std::string& v) {
    json_detail::AppendString(out, v);
}
void WriteField(std::string& out, const std::vector<int>& v) {
    WriteList(out, v);
}
void WriteField(std::string& out, const std::vector<std::int64_t>& v) {
    WriteList(out, v);
}
void WriteField(std::string& out, const std::vector<std::uint64_t>& v) {
    WriteList(out, v);
}
void WriteField(std::string& out, const std::vector<std::string>& v) {
    WriteList(out, v);
}

}  // namespace engine::record_detail
