#pragma once
// What a desktop service stand-in was asked, in order. Every entry is also logged, so a player on
// the desktop sees what the game asked of a phone service; tests read the entries.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CallLog {
public:
    explicit CallLog(std::string_view service) : m_Service(service) {}
    void Record(std::string entry);
    const std::vector<std::string>& Entries() const { return m_Entries; }
    void Clear() { m_Entries.clear(); }

private:
    std::string m_Service;
    std::vector<std::string> m_Entries;
};

namespace detail {
std::string Join(const std::vector<std::string>& parts, std::string_view separator);
}  // namespace detail

}  // namespace engine
