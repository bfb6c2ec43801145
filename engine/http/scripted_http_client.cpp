/*
 * Answers requests from a list of rules instead of a network. `Send` picks the first usable rule,
 * fixes the whole outcome at once and hands it to a `Transfer` with its delay. Each `Poll` steps
 * the active transfers and then completes those that are due. The client holds plain pointers and
 * the callers own the transfers, so each side must tell the other when it goes: a transfer through
 * `Forget`, the client through `Shutdown`.
 */
#include "engine/http/scripted_http_client.h"

#include "engine/core/log.h"
#include "engine/json/json_stream.h"

#include <algorithm>
#include <chrono>

namespace engine {

bool GlobMatch(std::string_view pattern, std::string_view text) {
    // Greedy matching with one backtrack point: linear in practice, no recursion.
    std::size_t p = 0;
    std::size_t t = 0;
    // Remembers the latest '*' and where its run of text ends; a mismatch lets that run take one
    // more character and retries. For "a*bc" on "abbc" the star first takes nothing, 'c' fails
    // against the second 'b', the star then takes the first 'b' and the rest matches.
    std::size_t starP = std::string_view::npos;
    std::size_t starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Text is used up here, so only trailing stars, which may match nothing, can be left in a
    // pattern that matches.
    return p == pattern.size();
}

ScriptedHttpRule ScriptedHttpRule::Reply(std::string pattern, std::string body, long status) {
    ScriptedHttpRule rule;
    rule.pattern = std::move(pattern);
    rule.body = std::move(body);
    rule.status = status;
    return rule;
}

ScriptedHttpRule ScriptedHttpRule::Fail(std::string pattern, std::string error) {
    ScriptedHttpRule rule;
    rule.pattern = std::move(pattern);
    // With an error text set, `Send` copies neither status nor body from the rule, so the response
    // keeps status 0.
    rule.status = 0;
    rule.error = std::move(error);
    return rule;
}

ScriptedHttpRule& ScriptedHttpRule::Headers(HttpFields value) {
    headers = std::move(value);
    return *this;
}

ScriptedHttpRule& ScriptedHttpRule::DelayFrames(int frames) {
    delayFrames = frames;
    return *this;
}

ScriptedHttpRule& ScriptedHttpRule::DelaySeconds(double seconds) {
    delaySeconds = seconds;
    return *this;
}

ScriptedHttpRule& ScriptedHttpRule::Times(int count) {
    times = count;
    return *this;
}

namespace {

// A plain pattern is a substring test, so "/login" matches an address that continues after it; a
// wildcard switches to matching the whole address.
bool RuleMatches(const std::string& pattern, const std::string& url) {
    if (pattern.find_first_of("*?") != std::string::npos) return GlobMatch(pattern, url);
    return url.find(pattern) != std::string::npos;
}

}  // namespace

class ScriptedHttpClient::Transfer final : public HttpTransfer {
public:
    Transfer(ScriptedHttpClient* client, std::string url, HttpResponse outcome, int polls, double sentAt,
             double seconds, bool readsTree)
        : HttpTransfer(std::move(url)),
          m_Client(client),
          m_ReadsTree(readsTree),
          m_Outcome(std::move(outcome)),
          m_PollsLeft(polls),
          m_Polls(polls),
          m_SentAt(sentAt),
          m_Seconds(seconds) {}

    ~Transfer() override {
        // Dropping the last handle ends up here and takes the plain pointer out of the client's
        // list before it dangles.
        if (m_Client != nullptr) m_Client->Forget(this);
    }

    // Advances one frame; true when the transfer is due. Until then the progress follows the
    // share of the delay that has passed.
    bool Step(double now) {
        if (m_PollsLeft > 0) --m_PollsLeft;
        // `m_Polls` is the frame delay plus one, so it is at least 1 and the division is sound. A
        // delay of 3 frames gives 4 polls: the first yields 1/4, the fourth yields 1.
        const double frameShare = static_cast<double>(m_Polls - m_PollsLeft) / static_cast<double>(m_Polls);
        const double timeShare = m_Seconds > 0.0 ? (now - m_SentAt) / m_Seconds : 1.0;
        // The slower of the two delays decides. With a body of 200 bytes, half the frames and a
        // quarter of the seconds passed, progress reports 50 bytes.
        const double share = std::clamp(std::min(frameShare, timeShare), 0.0, 1.0);
        if (share >= 1.0) return true;
        const auto size = static_cast<std::uint64_t>(m_Outcome.body.size());
        SetProgress(static_cast<std::uint64_t>(static_cast<double>(size) * share), size);
        return false;
    }

    void Complete() {
        // `Poll` has already removed this transfer from the list, so the destructor has nothing
        // left to forget.
        m_Client = nullptr;
        if (m_ReadsTree && m_Outcome.Ok()) {
            // The tree the network transport reads while the body arrives.
            JsonStreamReader reader;
            reader.Write(m_Outcome.body);
            if (auto tree = reader.Finish())
                m_Outcome.tree = std::make_shared<const JsonNode>(std::move(*tree));
        }
        Finish(std::move(m_Outcome));
        Notify();
    }

    void Shutdown() {
        // Handles may outlive the client; clearing the pointer keeps their destructor from calling
        // into it.
        m_Client = nullptr;
        Drop("HTTP client shut down");
    }

protected:
    void Abort() override {
        if (m_Client != nullptr) m_Client->Forget(this);
        m_Client = nullptr;
    }

private:
    ScriptedHttpClient* m_Client;
    bool m_ReadsTree;
    HttpResponse m_Outcome;
    int m_PollsLeft;
    int m_Polls;
    double m_SentAt;
    double m_Seconds;
};

ScriptedHttpClient::ScriptedHttpClient()
    : m_Clock([] {
          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      }) {}

ScriptedHttpClient::~ScriptedHttpClient() {
    std::vector<Transfer*> active;
    active.swap(m_Active);
    for (Transfer* transfer : active) transfer->Shutdown();
}

void ScriptedHttpClient::AddRule(ScriptedHttpRule rule) {
    const int times = rule.times;
    m_Rules.push_back(Slot{std::move(rule), times});
}

void ScriptedHttpClient::ClearRules() {
    m_Rules.clear();
}

void ScriptedHttpClient::SetClock(Clock clock) {
    m_Clock = std::move(clock);
}

std::shared_ptr<HttpTransfer> ScriptedHttpClient::Send(HttpRequest request) {
    // Recorded before matching, and as a copy, because the address is moved out of `request`
    // further down.
    m_Requests.push_back(request);
    HttpResponse outcome;
    int frames = 0;
    double seconds = 0.0;
    auto slot = std::find_if(m_Rules.begin(), m_Rules.end(), [&](const Slot& s) {
        // Zero means used up, and negative counts are not decremented below. A rule with Times(2)
        // goes from 2 to 1 to 0, after which later rules get their turn.
        return s.timesLeft != 0 && RuleMatches(s.rule.pattern, request.url);
    });
    if (slot == m_Rules.end()) {
        Log::Warning("HTTP: no scripted reply for ", RedactUrl(request.url));
        outcome.error = "No scripted reply for " + RedactUrl(request.url);
    } else {
        if (slot->timesLeft > 0) --slot->timesLeft;
        const ScriptedHttpRule& rule = slot->rule;
        if (rule.error.empty()) {
            outcome.status = rule.status;
            outcome.body = rule.body;
            outcome.headers = rule.headers;
            // No status line is scripted, so a 404 reads "HTTP error 404"; the body and headers
            // are still delivered.
            if (rule.status >= 400) outcome.error = HttpStatusError(rule.status, {});
        } else {
            outcome.error = rule.error;
        }
        frames = std::max(rule.delayFrames, 0);
        seconds = std::max(rule.delaySeconds, 0.0);
    }
    // The first Poll() counts as a frame, so a transfer without delay completes in it.
    auto transfer = std::make_shared<Transfer>(this, std::move(request.url), std::move(outcome), frames + 1,
                                               m_Clock(), seconds, request.readsTree);
    // The list does not own the transfer; an owning pointer would keep it alive after the caller
    // dropped its handle, and dropping would no longer cancel.
    m_Active.push_back(transfer.get());
    return transfer;
}

void ScriptedHttpClient::Poll() {
    // Read once, so every transfer in this poll is measured against the same moment.
    const double now = m_Clock();
    std::vector<std::shared_ptr<Transfer>> due;
    for (Transfer* transfer : m_Active) {
        if (transfer->Step(now))
            due.push_back(std::static_pointer_cast<Transfer>(transfer->shared_from_this()));
    }
    // All due transfers leave the list before the first callback runs, so `ActiveCount` no longer
    // includes them. A request sent from a callback joins the list and takes its first step in the
    // next poll.
    for (const auto& transfer : due) Forget(transfer.get());
    // Callbacks may send, cancel or drop transfers; `due` keeps these alive meanwhile.
    for (const auto& transfer : due) {
        // An earlier callback in this loop may have cancelled this one.
        if (!transfer->isDone()) transfer->Complete();
    }
}

void ScriptedHttpClient::Forget(Transfer* transfer) {
    // Does nothing when the transfer is not listed, as when a callback cancels one that `Poll` has
    // already removed.
    m_Active.erase(std::remove(m_Active.begin(), m_Active.end(), transfer), m_Active.end());
}

}  // namespace engine
