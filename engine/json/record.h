#pragma once
// The record mapper: flat records to and from JSON text by field name.
//
// A record is a struct annotated with BOOST_DESCRIBE_STRUCT; its public described fields are mapped
// under their own names. Field types: bool, int, std::int64_t, float, double, std::string and
// std::vector of int, std::int64_t or std::string.
//
// FromJson reads an object text into a record:
//   - a key that is absent, or holds the JSON null, leaves its field at its current value (the default);
//   - keys that are no field are ignored;
//   - a value of the wrong kind leaves its field unchanged, with a log line. Numbers fill numeric
//     fields (an integer field truncates a fraction toward zero and clamps to its range); a bool
//     field takes only true or false, a text field only a text, a list field only an array whose
//     every element fits (one that does not leaves the whole list unchanged).
// It returns false, leaving the record untouched, when the text is not an object (see JsonNode::Parse).
//
// ToJson writes every field, in declaration order, as one compact JSON object.

#include <boost/describe/members.hpp>
#include <boost/describe/modifiers.hpp>
#include <boost/mp11/algorithm.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/json/json.h"
#include "engine/json/writer.h"

namespace engine {

namespace record_detail {

// Each sets `out` from `node` and returns true, or returns false and leaves `out` unchanged.
bool ReadField(const JsonNode& node, bool& out);
bool ReadField(const JsonNode& node, int& out);
bool ReadField(const JsonNode& node, std::int64_t& out);
bool ReadField(const JsonNode& node, float& out);
bool ReadField(const JsonNode& node, double& out);
bool ReadField(const JsonNode& node, std::string& out);
bool ReadField(const JsonNode& node, std::vector<int>& out);
bool ReadField(const JsonNode& node, std::vector<std::int64_t>& out);
bool ReadField(const JsonNode& node, std::vector<std::string>& out);

void WriteField(std::string& out, bool v);
void WriteField(std::string& out, int v);
void WriteField(std::string& out, std::int64_t v);
void WriteField(std::string& out, float v);
void WriteField(std::string& out, double v);
void WriteField(std::string& out, const std::string& v);
void WriteField(std::string& out, const std::vector<int>& v);
void WriteField(std::string& out, const std::vector<std::int64_t>& v);
void WriteField(std::string& out, const std::vector<std::string>& v);

}  // namespace record_detail

template <class T>
concept DescribedRecord = boost::describe::has_describe_members<T>::value;

template <DescribedRecord T>
bool FromJson(std::string_view text, T& out) {
    const JsonNode root = JsonNode::Parse(text);
    if (!root.IsObject()) {
        Log::Warning("record text is not a JSON object; record left unchanged");
        return false;
    }
    using Members = boost::describe::describe_members<T, boost::describe::mod_public>;
    boost::mp11::mp_for_each<Members>([&](auto member) {
        const JsonNode value = root[member.name];
        if (value.IsNone() || value.IsNull()) return;
        if (!record_detail::ReadField(value, out.*member.pointer))
            Log::Warning("record field \"", member.name,
                         "\" has a value of the wrong kind; field left unchanged");
    });
    return true;
}

template <DescribedRecord T>
std::string ToJson(const T& record) {
    std::string out = "{";
    bool first = true;
    using Members = boost::describe::describe_members<T, boost::describe::mod_public>;
    boost::mp11::mp_for_each<Members>([&](auto member) {
        if (!first) out.push_back(',');
        first = false;
        json_detail::AppendString(out, member.name);
        out.push_back(':');
        record_detail::WriteField(out, record.*member.pointer);
    });
    out.push_back('}');
    return out;
}

}  // namespace engine
