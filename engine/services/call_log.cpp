/*
 * Logs and stores service calls, and joins text lists for their entries.
 */
#include "engine/services/call_log.h"

#include "engine/core/log.h"

namespace engine {

void CallLog::Record(std::string entry) {
    // Logging comes first because the next line moves the entry's text away.
    Log::Info(m_Service, ": ", entry);
    m_Entries.push_back(std::move(entry));
}

namespace detail {
std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Separators go only between parts: a and b give "a,b", and an empty list gives an empty
        // string.
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}
}  // namespace detail

}  // namespace engine
