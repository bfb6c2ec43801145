// The request executors of WWWManager: one-shot and retrying, the error checks and the error-log
// upload.

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/http/url.h"
#include "engine/json/json.h"
#include "game/net/www_manager.h"

namespace farm {

namespace {

// Sends the manager's requests and turns finished transfers into checked replies for the
// callbacks. The one-shot overloads funnel into one that sends at once and hands the transfer to
// OneShotTask. The retrying overloads reserve a null slot in completedRequests; ReloadableTask
// waits on that slot until a SubRequest try, repeated by ReloadSubRequest if needed, stores its
// finished transfer there. Both executors then clean the text, report errors through Report, sync
// the time and call back, in that order. SaveErrorLog posts by itself, outside these checks.
constexpr int FALLBACK_RELOAD_TIMES = 5;
constexpr int FALLBACK_RELOAD_WAIT_INTERVAL = 10;

// The address without the values that identify or sign the player: "uhash", "hash" and
// "request_id" are dropped from its query.
std::string StripCredentials(std::string_view url) {
    // For example, "a.php?uid=5&hash=ab&x=1" becomes "a.php?uid=5&x=1". An address without a query
    // comes back unchanged, and the question mark stays even when the whole query is dropped.
    const auto q = url.find('?');
    if (q == std::string_view::npos) return std::string(url);
    std::string out(url.substr(0, q + 1));
    std::string_view query = url.substr(q + 1);
    bool first = true;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        // Names are compared whole, so a field such as "hash2=1" is kept. A field without "="
        // counts entirely as a name.
        const std::string_view name = field.substr(0, field.find('='));
        if (name != "uhash" && name != "hash" && name != "request_id") {
            // The separator depends on what has been written so far, not on the field's position,
            // so dropping the first field leaves no stray "&" after the question mark.
            if (!first) out.push_back('&');
            out.append(field);
            first = false;
        }
        // The last field has no "&" after it. Without this exit npos + 1 would wrap to 0, nothing
        // would be removed and the loop would never end.
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return out;
}

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The reply read from `text`, a view into the response's body. The tree read while the body
// arrived is that very reading when `text` is the whole body but for leading blanks (which a
// reading skips); any other text (a reply cut to its first brace, an empty text after a transfer
// error) is read now.
engine::JsonNode ReadReply(const engine::HttpResponse& response, std::string_view text) {
    if (response.tree && response.Ok() && !text.empty()) {
        const std::string_view body = response.body;
        const char* end = body.data() + body.size();
        // The text must be the tail of the body with nothing but blanks before it. Body
        // "\n\n{...}" cut at index 2 passes and reuses the tree; body "\n1{...}" cut at the same
        // index fails on the "1" and is parsed again.
        if (text.data() >= body.data() && text.data() + text.size() == end &&
            std::all_of(body.data(), text.data(), IsJsonSpace))
            return *response.tree;
    }
    return engine::JsonNode::Parse(text);
}

}  // namespace

// Cuts whatever precedes the first brace when that is at least two characters, the length of a
// marker: "\n1{...}" becomes "{...}". With the brace at index 0 or 1, or no brace, the text comes
// back whole. The result is a view, so the caller must keep the body alive while using it.
std::string_view WWWManager::CleanReply(std::string_view text) {
    const auto brace = text.find('{');
    if (brace != std::string_view::npos && brace >= 2) return text.substr(brace);
    return text;
}

// Gives 1 for a text starting "\n1", 2 for "\n2" and 0 for anything else, including a bare "1".
// Pass the raw body where the marker matters: CleanReply cuts it off when a brace follows.
int WWWManager::ReplyMarker(std::string_view rawText) {
    if (rawText.size() >= 2 && rawText[0] == '\n') {
        if (rawText[1] == '1') return 1;
        if (rawText[1] == '2') return 2;
    }
    return 0;
}

// Replaces the two values independently: settings of 3 tries and interval 0 give 3 and 10.
// ReloadSubRequest calls this anew on each pass of its wait, so changed settings take effect while
// a request is under way.
WWWManager::RetrySettings WWWManager::CurrentRetrySettings() {
    RetrySettings s = core.retrySettings ? core.retrySettings() : RetrySettings{};
    if (s.reloadTimes <= 0) s.reloadTimes = FALLBACK_RELOAD_TIMES;
    if (s.reloadWaitInterval <= 0) s.reloadWaitInterval = FALLBACK_RELOAD_WAIT_INTERVAL;
    return s;
}

// An empty form selects GET, a filled one POST. The form is taken by const reference because
// retries send the same one again.
std::shared_ptr<engine::HttpTransfer> WWWManager::Send(const std::string& url, const Form& form,
                                                       bool sendOnce, bool readsTree) {
    engine::HttpRequest request =
        form ? engine::HttpRequest::Post(url, *form) : engine::HttpRequest::Get(url);
    request.sendOnce = sendOnce;
    request.readsTree = readsTree;
    return engine::HttpClient::Current().Send(std::move(request));
}

// A handler that returns true has dealt with the error and ends the matter. With no handler, or
// one that returns false, the failure goes to the log with a redacted address.
void WWWManager::Report(ErrorCode code, const std::string& url, std::string_view text,
                        std::string_view error) {
    if (subsystems.showError && subsystems.showError(code, url, text, error)) return;
    engine::Log::Error("WWWManager: request failed (", records::ErrorCodeName(code), ") ",
                       engine::RedactUrl(url), " with no error window to show it");
}

// --- one-shot --------------------------------------------------------------------------------

void WWWManager::Request(ReplyCallback callback, Values values) {
    Request(std::move(callback), Form{}, false, false, std::move(values));
}

void WWWManager::Request(ReplyCallback callback, bool ignoreError, bool isHandleResponse2, Values values) {
    Request(std::move(callback), Form{}, ignoreError, isHandleResponse2, std::move(values));
}

void WWWManager::Request(ReplyCallback callback, Form form, bool ignoreError, bool isHandleResponse2,
                         Values values) {
    Request(std::move(callback), URL(), std::move(form), ignoreError, isHandleResponse2, std::move(values));
}

// Here the values become part of the final address, so the overload below works with a ready
// address and never sees them. The null first argument marks the request as one without a picture.
void WWWManager::Request(ReplyCallback callback, const std::string& url, Form form, bool ignoreError,
                         bool isHandleResponse2, Values values) {
    std::string address = Wrap(url, values);
    Request(nullptr, std::move(callback), std::move(address), std::move(form), ignoreError,
            isHandleResponse2);
}

void WWWManager::Request(ImageCallback imageCallback, ReplyCallback callback, std::string readyUrl, Form form,
                         bool ignoreError, bool isHandleResponse2) {
    // A one-shot command reaches the server at most once per send; an image fetch changes nothing.
    // A reply is read as a tree only when there is a callback for it; a picture never is.
    auto transfer = Send(readyUrl, form, !imageCallback, callback && !imageCallback);
    // Send above reads the address and the form, and this call moves both away, so the transfer
    // has to be created first.
    if (!StartCoroutine(OneShotTask(std::move(imageCallback), std::move(callback), std::move(readyUrl),
                                    std::move(form), ignoreError, isHandleResponse2, std::move(transfer)),
                        "WWWManager.Request"))
        engine::Log::Error("WWWManager.Request: the server client is not active; the request is dropped");
}

// The parameters are taken by value because the task outlives the call that started it; the shared
// transfer keeps the response and the views into its body valid to the end.
engine::Task WWWManager::OneShotTask(ImageCallback imageCallback, ReplyCallback callback, std::string url,
                                     Form form, bool ignoreError, bool isHandleResponse2,
                                     std::shared_ptr<engine::HttpTransfer> transfer) {
    while (!transfer->isDone()) co_await engine::NextFrame();
    const engine::HttpResponse& response = transfer->response();
    const std::string& raw = response.body;
    // Read from the raw body, before CleanReply can cut the marker off.
    const bool marked = ReplyMarker(raw) != 0;
    if (!ignoreError) ErrorHandlerWebRequest(response, url, isHandleResponse2);
    if (imageCallback) {
        // An exception from the image callback is logged and goes no further, so the reply
        // callback below still gets its turn.
        try {
            // A null pointer tells the callback that the transfer failed. The bytes belong to the
            // transfer, which this task holds.
            imageCallback(response.Ok() ? &response.body : nullptr);
        } catch (const std::exception& e) {
            engine::Log::Warning("WWWManager: image callback failed: ", e.what());
        } catch (...) {
            engine::Log::Warning("WWWManager: image callback failed");
        }
    }
    // Without a reply callback the task ends here, so neither the JSON checks nor the time sync
    // take place.
    if (!callback) co_return;
    // After a transfer error (no connection, a time-out, an HTTP error status) the callback gets
    // the empty plain value: the body of an error answer is no reply to the command.
    const std::string_view text = response.Ok() ? CleanReply(raw) : std::string_view();
    const engine::JsonNode reply = ReadReply(response, text);
    // A marked reply has already been reported by ErrorHandlerWebRequest when isHandleResponse2 is
    // set; checking its JSON too would report it a second time.
    if (!ignoreError && !(marked && isHandleResponse2))
        ErrorHandlerJson(reply, url, response.Ok() ? raw : "");
    // The time is synced before the callback, so the callback runs with the reply's time already
    // applied.
    if (!reply.IsNone() && core.syncTime) core.syncTime(reply);
    callback(reply);
}

// --- checks ------------------------------------------------------------------------------------

void WWWManager::ErrorHandlerWebRequest(const engine::HttpResponse& response, const std::string& url,
                                        bool isHandleResponse2) {
    ErrorHandlerWebRequest(response, response.body, url, isHandleResponse2);
}

// A transfer error takes precedence and ends the check, so a marker in the body of a failed answer
// is not looked at. On a good transfer a marker counts only when the caller set isHandleResponse2.
void WWWManager::ErrorHandlerWebRequest(const engine::HttpResponse& response, std::string_view text,
                                        const std::string& url, bool isHandleResponse2) {
    if (!response.Ok()) {
        Report(ErrorCode::Internet, url, text, response.error);
        return;
    }
    const int marker = ReplyMarker(text);
    if (marker == 0 || !isHandleResponse2) return;
    Report(marker == 1 ? ErrorCode::Server_1 : ErrorCode::Server_2, url, text, "");
}

// Makes at most one report. A reply with status false and an "error" field gives Server_False
// alone; "error" is looked at only when the status is missing or not false.
void WWWManager::ErrorHandlerJson(const engine::JsonNode& reply, const std::string& url,
                                  std::string_view text) {
    if (reply.IsNone()) {
        // A marker without readable JSON is a known kind of answer, not a parse error.
        if (ReplyMarker(text) != 0) return;
        Report(ErrorCode::Parse, url, text, "");
        return;
    }
    if (reply.Has("status") && !reply["status"].AsBool(true)) {
        Report(ErrorCode::Server_False, url, text, "");
    } else if (reply.Has("error")) {
        Report(ErrorCode::Server_Error, url, text, "");
    }
}

// --- retrying --------------------------------------------------------------------------------

void WWWManager::RequestReloadable(ReplyCallback callback, Values values) {
    RequestReloadable(std::move(callback), Form{}, false, std::move(values));
}

void WWWManager::RequestReloadable(ReplyCallback callback, Form form, bool ignoreError, Values values) {
    RequestReloadable(std::move(callback), URL(), std::move(form), ignoreError, true, std::move(values));
}

void WWWManager::RequestReloadable(ReplyCallback callback, const std::string& url, Form form,
                                   bool ignoreError, bool needReload, Values values) {
    // The number is this request's key in completedRequests. The null slot must exist before the
    // task starts, because a missing slot counts as finished.
    const std::int32_t number = completedRequestCounter++;
    completedRequests[number] = nullptr;
    if (!StartCoroutine(ReloadableTask(number, std::move(callback), url, std::move(form), ignoreError,
                                       needReload, std::move(values)),
                        "WWWManager.RequestReloadable"))
        engine::Log::Error(
            "WWWManager.RequestReloadable: the server client is not active; the request is dropped");
}

// A request is pending only while its slot exists and is null. A missing slot means that
// ReloadableTask has already taken the result.
bool WWWManager::SlotDone(std::int32_t number) const {
    auto it = completedRequests.find(number);
    return it == completedRequests.end() || it->second != nullptr;
}

engine::Task WWWManager::ReloadableTask(std::int32_t number, ReplyCallback callback, std::string url,
                                        Form form, bool ignoreError, bool needReload, Values values) {
    const bool readsTree = static_cast<bool>(callback);
    if (needReload) {
        StartCoroutine(ReloadSubRequest(number, url, form, values, readsTree), "WWWManager.ReloadSubRequest");
    } else {
        // A single try is started as the last one, so its transfer is stored whatever the outcome
        // and the wait below can end.
        StartCoroutine(SubRequest(number, 0, true, url, form, values, readsTree), "WWWManager.SubRequest");
    }
    while (true) {
        // The slot is looked up afresh each frame, since other requests add and remove slots while
        // this task is suspended.
        auto it = completedRequests.find(number);
        if (it == completedRequests.end()) co_return;  // cannot happen: only this task removes it
        if (it->second) break;
        co_await engine::NextFrame();
    }
    // The copy must be taken before the erase, because the response and the text views below live
    // in this transfer. Once the slot is gone, a try that ends late finds nothing to fill.
    const std::shared_ptr<engine::HttpTransfer> transfer = completedRequests[number];
    completedRequests.erase(number);
    const engine::HttpResponse& response = transfer->response();
    // Read in place: the cleaned text is a view into the transfer's body.
    const std::string_view text = CleanReply(response.body);
    if (!ignoreError) ErrorHandlerWebRequest(response, text, transfer->url(), false);
    if (!callback) co_return;
    // The last try's transfer error reaches the callback as the empty plain value, as in the
    // one-shot executor.
    const std::string_view readText = response.Ok() ? text : std::string_view();
    const engine::JsonNode reply = ReadReply(response, readText);
    if (!ignoreError) ErrorHandlerJson(reply, transfer->url(), readText);
    if (!reply.IsNone() && core.syncTime) core.syncTime(reply);
    callback(reply);
}

// Sends up to reloadTimes + 1 tries, one at a time. With 5 times and an interval of 10, tries 0 to
// 5 start at roughly 0, 10, 20, 30, 40 and 50 on the timer's clock. A try that fails early is not
// repeated at once: the rest of its interval is waited out first.
engine::Task WWWManager::ReloadSubRequest(std::int32_t number, std::string url, Form form, Values values,
                                          bool readsTree) {
    for (int tryNumber = 0;; ++tryNumber) {
        const engine::TaskHandle tryTask = StartCoroutine(
            SubRequest(number, tryNumber, false, url, form, values, readsTree), "WWWManager.SubRequest");
        double timer = 0;
        while (timer < CurrentRetrySettings().reloadWaitInterval) {
            timer += engine::Time::deltaTime();
            co_await engine::EndOfFrame();
            // Checked after each frame, so a stored result ends the retries before another send.
            if (SlotDone(number)) co_return;
        }
        // The last try has no time-out: it keeps running and stores its transfer when done.
        if (tryNumber >= CurrentRetrySettings().reloadTimes) co_return;
        engine::Log::Info("WWWManager: try ", tryNumber, " of ", engine::RedactUrl(url),
                          " took too long; sending it again");
        // Ends the old try's polling before the next one starts, so two tries never compete for
        // the slot.
        StopCoroutine(tryTask);
    }
}

// Builds the address again from the values for its own try, waits for the transfer and decides
// whether the result may fill the slot.
engine::Task WWWManager::SubRequest(std::int32_t number, int tryNumber, bool last, std::string url, Form form,
                                    Values values, bool readsTree) {
    const std::shared_ptr<engine::HttpTransfer> transfer = Send(Wrap(url, values), form, false, readsTree);
    while (!transfer->isDone()) co_await engine::NextFrame();
    auto it = completedRequests.find(number);
    // The first stored transfer wins; a later one is dropped.
    if (it == completedRequests.end() || it->second) co_return;
    const engine::HttpResponse& response = transfer->response();
    // The last try stores even a failed transfer, otherwise ReloadableTask would wait forever. An
    // earlier try stores only a good transfer without a marker; anything else leaves the slot
    // null, which leads to another send.
    if (last || tryNumber >= CurrentRetrySettings().reloadTimes) {
        it->second = transfer;
    } else if (response.Ok() && ReplyMarker(response.body) == 0) {
        it->second = transfer;
    }
}

// --- error log ---------------------------------------------------------------------------------

void WWWManager::SaveErrorLog(const Values& values) {
    // Expects values[0] to be the error code, values[1] the last address, and name and value pairs
    // after them. The upload bypasses Request, so its own failure raises no further error report.
    const std::string url = URL_BASE() + "save_log.php?" + FIELD_UID + "=" + engine::UrlEncode(myUID);
    engine::HttpFields form;
    form.emplace_back(FIELD_UID, myUID);
    form.emplace_back("platform", PLATFORM);
    form.emplace_back("lang", core.languageSname ? core.languageSname() : std::string("ENGLISH"));
    form.emplace_back("version", CLIENT_VERSION);
    // Every field is redacted: a reply text or an error text may carry the identity's secret
    // half or a signature as well (an identity reply, an address quoted in an error).
    form.emplace_back("errorCode", engine::Redact(values.size() > 0 ? values[0] : std::string()));
    form.emplace_back("lastUrl",
                      values.size() > 1 ? engine::Redact(StripCredentials(values[1])) : std::string());
    // A trailing name without a value is ignored: of five values, 2 and 3 form a pair and 4 is
    // left out.
    for (size_t i = 2; i + 1 < values.size(); i += 2) {
        // Redaction comes before the length cut, so it works on the complete value rather than on
        // a shortened one.
        std::string value = engine::Redact(values[i + 1]);
        if (values[i] == "response" && value.size() > ERROR_LOG_RESPONSE_LIMIT)
            value.resize(ERROR_LOG_RESPONSE_LIMIT);
        form.emplace_back(values[i], std::move(value));
    }
    engine::HttpRequest request = engine::HttpRequest::Post(url, std::move(form));
    request.sendOnce = true;
    auto transfer = engine::HttpClient::Current().Send(std::move(request));
    StartCoroutine(RequestLog(std::move(transfer)), "WWWManager.RequestLog");
}

// Holds the transfer until it is done and ignores the outcome.
engine::Task WWWManager::RequestLog(std::shared_ptr<engine::HttpTransfer> transfer) {
    while (!transfer->isDone()) co_await engine::NextFrame();
}

}  // namespace farm
