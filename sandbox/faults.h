#pragma once
// Scripted failures of the local game server. A test (or the control endpoint) scripts a fault
// for a target: a command path ("Shop/get"), a flag command ("start", "register"), "data" for
// the player-data load, an endpoint ("over_http.php", "uid.php", "save_log.php",
// "get_user.php") or a static path ("assets/coins.png", "file_assets/"). The next matching
// requests are answered with the fault instead of the plain reply. Thread-safe.

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/value.hpp>

namespace sandbox {

struct Fault {
    // Wait this long before answering (the server keeps serving other connections meanwhile).
    int delayMs = 0;
    // Close the connection without any answer.
    bool drop = false;
    // Answer with this HTTP status instead of 200 (0 keeps the reply's own status).
    unsigned httpStatus = 0;
    // Send the full headers but only this many bytes of the body, then close (negative: off).
    long cutAfter = -1;
    // Text put in front of the body, such as "\n1" or "\n2".
    std::string prefix{};
    // Set "status": false in a JSON object reply.
    bool statusFalse = false;
    // Set "error" to this text in a JSON object reply (empty: off).
    std::string error{};
    // Replace the body by this text (a reply that is no JSON); empty: off.
    std::string body{};
    // How many requests the fault applies to; 0 or less means every request until cleared.
    int times = 1;
};

// Reads a fault from the JSON form used by the control endpoint: {"target": ..., "delay_ms",
// "drop", "http_status", "cut_after", "prefix", "status_false", "error", "body", "times"}.
// Unknown keys and values of the wrong type are refused with a message in `error`.
std::optional<Fault> FaultFromJson(const boost::json::object& json, std::string* error);

class FaultControl {
public:
    // Replaces any fault scripted for the target.
    void Script(const std::string& target, Fault fault);
    void Clear(const std::string& target);
    void ClearAll();
    // The fault for the first of `targets` (most specific first) that has one, counting one use.
    std::optional<Fault> Take(const std::vector<std::string>& targets);

private:
    mutable std::mutex m_Mutex;
    std::map<std::string, Fault> m_Faults;
};

}  // namespace sandbox
