#include "sandbox/faults.h"

#include <boost/json.hpp>

namespace sandbox {

namespace json = boost::json;

std::optional<Fault> FaultFromJson(const json::object& in, std::string* error) {
    Fault fault;
    const auto fail = [error](const std::string& what) -> std::optional<Fault> {
        if (error) *error = what;
        return std::nullopt;
    };
    for (const auto& member : in) {
        const std::string key(member.key());
        const json::value& v = member.value();
        if (key == "target") {
            if (!v.is_string()) return fail("target must be a text");
        } else if (key == "delay_ms") {
            if (!v.is_int64() || v.as_int64() < 0 || v.as_int64() > 600000)
                return fail("delay_ms must be 0..600000");
            fault.delayMs = static_cast<int>(v.as_int64());
        } else if (key == "drop") {
            if (!v.is_bool()) return fail("drop must be true or false");
            fault.drop = v.as_bool();
        } else if (key == "http_status") {
            if (!v.is_int64() || v.as_int64() < 100 || v.as_int64() > 599)
                return fail("http_status must be 100..599");
            fault.httpStatus = static_cast<unsigned>(v.as_int64());
        } else if (key == "cut_after") {
            if (!v.is_int64() || v.as_int64() < 0) return fail("cut_after must be 0 or more");
            fault.cutAfter = static_cast<long>(v.as_int64());
        } else if (key == "prefix") {
            if (!v.is_string()) return fail("prefix must be a text");
            fault.prefix = std::string(v.as_string());
        } else if (key == "status_false") {
            if (!v.is_bool()) return fail("status_false must be true or false");
            fault.statusFalse = v.as_bool();
        } else if (key == "error") {
            if (!v.is_string()) return fail("error must be a text");
            fault.error = std::string(v.as_string());
        } else if (key == "body") {
            if (!v.is_string()) return fail("body must be a text");
            fault.body = std::string(v.as_string());
        } else if (key == "times") {
            if (!v.is_int64()) return fail("times must be a whole number");
            fault.times = static_cast<int>(v.as_int64());
        } else {
            return fail("unknown key " + key);
        }
    }
    return fault;
}

void FaultControl::Script(const std::string& target, Fault fault) {
    std::lock_guard lock(m_Mutex);
    m_Faults[target] = std::move(fault);
}

void FaultControl::Clear(const std::string& target) {
    std::lock_guard lock(m_Mutex);
    m_Faults.erase(target);
}

void FaultControl::ClearAll() {
    std::lock_guard lock(m_Mutex);
    m_Faults.clear();
}

std::optional<Fault> FaultControl::Take(const std::vector<std::string>& targets) {
    std::lock_guard lock(m_Mutex);
    for (const auto& target : targets) {
        auto it = m_Faults.find(target);
        if (it == m_Faults.end()) continue;
        Fault fault = it->second;
        if (it->second.times > 0 && --it->second.times == 0) m_Faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

}  // namespace sandbox
