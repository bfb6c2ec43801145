#pragma once
// Compact JSON text writing shared by JsonNode::ToString and the record mapper.
// Numbers use std::to_chars: invariant, shortest round-trip form.

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::json_detail {

// A JSON string literal: quotes, backslashes and control characters escaped; other bytes as they are.
void AppendString(std::string& out, std::string_view text);
void AppendNumber(std::string& out, std::int64_t v);
void AppendNumber(std::string& out, std::uint64_t v);
// A value that JSON cannot hold (NaN, an infinity) is written as null.
void AppendNumber(std::string& out, double v);
void AppendNumber(std::string& out, float v);
void AppendValue(std::string& out, const boost::json::value& v);

}  // namespace engine::json_detail
