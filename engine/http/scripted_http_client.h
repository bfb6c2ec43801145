#pragma once
// A transport without a network for tests: replies, errors and delays come from rules matched
// against the address, and every request sent is recorded.

#include "engine/http/http.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct ScriptedHttpRule {
    // Matched against the whole address. With a '*' (any run of characters) or '?' (any one
    // character) the pattern must match the whole address; without either it may match any part.
    std::string pattern;
    long status = 200;
    std::string body;
    HttpFields headers;
    // A transfer error ("Couldn't connect to server"). Empty: the reply succeeds, or fails with
    // HttpStatusError when the status is 400 or more.
    std::string error;
    // The transfer completes in the Poll() that follows `delayFrames` earlier polls, and not
    // before `delaySeconds` have passed on the client's clock since Send().
    int delayFrames = 0;
    double delaySeconds = 0.0;
    // How many requests the rule answers before it is used up; negative: any number.
    int times = -1;

    // A reply with that body and status.
    static ScriptedHttpRule Reply(std::string pattern, std::string body, long status = 200);
    // A transfer error with that text and no reply.
    static ScriptedHttpRule Fail(std::string pattern, std::string error);
    ScriptedHttpRule& Headers(HttpFields value);
    ScriptedHttpRule& DelayFrames(int frames);
    ScriptedHttpRule& DelaySeconds(double seconds);
    ScriptedHttpRule& Times(int count);
};

class ScriptedHttpClient final : public HttpClient {
public:
    using Clock = std::function<double()>;

    ScriptedHttpClient();
    ~ScriptedHttpClient() override;

    // Rules are tried in the order they were added; the first matching rule that is not used up
    // answers. A request that no rule answers fails with "No scripted reply for <address>".
    void AddRule(ScriptedHttpRule rule);
    void ClearRules();
    // Every request sent, in order, including those no rule answered.
    const std::vector<HttpRequest>& Requests() const { return m_Requests; }
    void ClearRequests() { m_Requests.clear(); }
    // Seconds for `delaySeconds`; defaults to a steady clock.
    void SetClock(Clock clock);

    std::shared_ptr<HttpTransfer> Send(HttpRequest request) override;
    void Poll() override;
    std::size_t ActiveCount() const override { return m_Active.size(); }

private:
    class Transfer;
    struct Slot {
        ScriptedHttpRule rule;
        int timesLeft = -1;
    };

    void Forget(Transfer* transfer);

    std::vector<Slot> m_Rules;
    std::vector<HttpRequest> m_Requests;
    std::vector<Transfer*> m_Active;
    Clock m_Clock;
};

// Whether `text` matches the glob `pattern` ('*' any run, '?' any one character) as a whole.
bool GlobMatch(std::string_view pattern, std::string_view text);

}  // namespace engine
