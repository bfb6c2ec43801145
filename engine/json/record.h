#pragma once
// The record mapper: flat records to and from JSON text by field name.
//
// A record is a struct annotated with BOOST_DESCRIBE_STRUCT (or BOOST_DESCRIBE_CLASS, which also
// serves nested structs); its public described fields, those of described bases included, are
// mapped under their own names. Field types: bool, int, std::int64_t, std::uint64_t, float,
// double, std::string, std::vector of int, std::int64_t, std::uint64_t or std::string, another
// record (a nested object) and std::vector of records (an array of objects). engine::Vector2Int
// is a record with the keys "x" and "y".
//
// FromJson reads an object text into a record:
//   - a key that is absent, or holds the JSON null, leaves its field at its current value (the default);
//   - keys that are no field are ignored;
//   - a value of the wrong kind leaves its field unchanged, with a log line. Numbers fill numeric
//     fields (an integer field truncates a fraction toward zero and clamps to its range); a bool
//     field takes only true or false, a text field only a text, a list field only an array whose
//     every element fits (one that does not leaves the whole list unchanged);
//   - a nested record takes only an object, read by these same rules into the record the field
//     already holds, so its absent keys keep their defaults and it is never left absent itself;
//   - a list of records takes only an array of objects; each element starts from a record of
//     defaults. An element that is no object leaves the whole list unchanged.
// It returns false, leaving the record untouched, when the text is not an object (see JsonNode::Parse).
//
// ToJson writes every field, in declaration order, as one compact JSON object.

#include <boost/describe/class.hpp>
#include <boost/describe/members.hpp>
#include <boost/describe/modifiers.hpp>
#include <boost/mp11/algorithm.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/json/json.h"
#include "engine/json/writer.h"

namespace engine {

BOOST_DESCRIBE_STRUCT(Vector2Int, (), (x, y))

template <class T>
concept DescribedRecord = boost::describe::has_describe_members<T>::value;

namespace record_detail {

// Public fields, those of public bases included.
template <class T>
using RecordMembers =
    boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;

// Each sets `out` from `node` and returns true, or returns false and leaves `out` unchanged.
bool ReadField(const JsonNode& node, bool& out);
bool ReadField(const JsonNode& node, int& out);
bool ReadField(const JsonNode& node, std::int64_t& out);
bool ReadField(const JsonNode& node, std::uint64_t& out);
bool ReadField(const JsonNode& node, float& out);
bool ReadField(const JsonNode& node, double& out);
bool ReadField(const JsonNode& node, std::string& out);
bool ReadField(const JsonNode& node, std::vector<int>& out);
bool ReadField(const JsonNode& node, std::vector<std::int64_t>& out);
bool ReadField(const JsonNode& node, std::vector<std::uint64_t>& out);
bool ReadField(const JsonNode& node, std::vector<std::string>& out);
template <DescribedRecord T>
bool ReadField(const JsonNode& node, T& out);
template <DescribedRecord T>
bool ReadField(const JsonNode& node, std::vector<T>& out);

void WriteField(std::string& out, bool v);
void WriteField(std::string& out, int v);
void WriteField(std::string& out, std::int64_t v);
void WriteField(std::string& out, std::uint64_t v);
void WriteField(std::string& out, float v);
void WriteField(std::string& out, double v);
void WriteField(std::string& out, const std::string& v);
void WriteField(std::string& out, const std::vector<int>& v);
void WriteField(std::string& out, const std::vector<std::int64_t>& v);
void WriteField(std::string& out, const std::vector<std::uint64_t>& v);
void WriteField(std::string& out, const std::vector<std::string>& v);
template <DescribedRecord T>
void WriteField(std::string& out, const T& v);
template <DescribedRecord T>
void WriteField(std::string& out, const std::vector<T>& v);

// Reads the members of an object node into `out` by the rules above.
template <DescribedRecord T>
void ReadRecord(const JsonNode& object, T& out) {
    boost::mp11::mp_for_each<RecordMembers<T>>([&](auto member) {
        const JsonNode value = object[member.name];
        if (value.IsNone() || value.IsNull()) return;
        if (!ReadField(value, out.*member.pointer))
            Log::Warning("record field \"", member.name,
                         "\" has a value of the wrong kind; field left unchanged");
    });
}

template <DescribedRecord T>
void WriteRecord(std::string& out, const T& record) {
    out.push_back('{');
    bool first = true;
    boost::mp11::mp_for_each<RecordMembers<T>>([&](auto member) {
        if (!first) out.push_back(',');
        first = false;
        json_detail::AppendString(out, member.name);
        out.push_back(':');
        WriteField(out, record.*member.pointer);
    });
    out.push_back('}');
}

template <DescribedRecord T>
bool ReadField(const JsonNode& node, T& out) {
    if (!node.IsObject()) return false;
    ReadRecord(node, out);
    return true;
}

template <DescribedRecord T>
bool ReadField(const JsonNode& node, std::vector<T>& out) {
    if (!node.IsArray()) return false;
    const std::size_t count = node.Count();
    for (std::size_t i = 0; i < count; ++i)
        if (!node[i].IsObject()) return false;
    std::vector<T> list(count);
    for (std::size_t i = 0; i < count; ++i) ReadRecord(node[i], list[i]);
    out = std::move(list);
    return true;
}

template <DescribedRecord T>
void WriteField(std::string& out, const T& v) {
    WriteRecord(out, v);
}

template <DescribedRecord T>
void WriteField(std::string& out, const std::vector<T>& v) {
    out.push_back('[');
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0) out.push_back(',');
        WriteRecord(out, v[i]);
    }
    out.push_back(']');
}

}  // namespace record_detail

// Reads an object node (a part of a reply already parsed) into a record; false, leaving the
// record untouched, when the node is no object.
template <DescribedRecord T>
bool FromJson(const JsonNode& node, T& out) {
    if (!node.IsObject()) {
        Log::Warning("record value is not a JSON object; record left unchanged");
        return false;
    }
    record_detail::ReadRecord(node, out);
    return true;
}

template <DescribedRecord T>
bool FromJson(std::string_view text, T& out) {
    const JsonNode root = JsonNode::Parse(text);
    if (!root.IsObject()) {
        Log::Warning("record text is not a JSON object; record left unchanged");
        return false;
    }
    record_detail::ReadRecord(root, out);
    return true;
}

template <DescribedRecord T>
std::string ToJson(const T& record) {
    std::string out;
    record_detail::WriteRecord(out, record);
    return out;
}

}  // namespace engine
