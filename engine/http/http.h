#pragma once
// HTTP transfers for the game: GET, and POST of a URL-encoded form, driven once per frame on the
// main thread. A transfer ends with the reply's status, headers and body bytes, or with an error
// text; the error text is non-empty exactly when the transfer failed (no connection, a time-out,
// an HTTP error status, a cancel), and callers classify a failure by that text alone.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class JsonNode;

using HttpFields = std::vector<std::pair<std::string, std::string>>;

enum class HttpMethod { Get, Post };

// What a transfer carries, which chooses the transport's limits for it.
enum class HttpKind {
    // A command or a load whose reply the game reads: a total time limit and a reply-sized cap.
    Reply,
    // A large file (an asset bundle): no total time limit, a stall limit and a cap of its own, so
    // that a slow but moving link still finishes.
    Download,
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Sent as an application/x-www-form-urlencoded body, in this order. Only a POST sends a body;
    // the fields of a GET are ignored.
    HttpFields form;
    // Extra request headers, name and value.
    HttpFields headers;
    HttpKind kind = HttpKind::Reply;
    // Sent at most once: on a connection of its own that is never reused, so the transport never
    // re-sends it by itself (a transport re-sends a request whose reused connection died before
    // any reply byte arrived, even when the server had received it). Set for every request that
    // changes state on the server.
    bool sendOnce = false;
    // The caller reads the reply as a JSON tree: the transport reads it while the body arrives
    // (HttpResponse::tree), so that the tree is ready when the last byte is in.
    bool readsTree = false;

    static HttpRequest Get(std::string url);
    static HttpRequest Post(std::string url, HttpFields form);
};

struct HttpResponse {
    // The HTTP status of the last reply received (redirects are followed); 0 when none arrived.
    long status = 0;
    // The reply body as received: text, or the bytes of an image.
    std::string body;
    // The headers of the final reply (after redirects), in arrival order.
    HttpFields headers;
    // Empty when the transfer succeeded. Otherwise a readable reason: the transport's own text for
    // a failed or timed-out connection, the reply's status line ("HTTP/1.1 500 Internal Server
    // Error") for a status of 400 or more, TRANSFER_CANCELLED_ERROR for a cancel.
    std::string error;
    // For a request that readsTree and succeeded: the body's tree, read as it arrived, when the
    // whole body reads as one object or array; it is then the very tree JsonNode::Parse(body)
    // gives. Null otherwise (any other body is read from `body` as before).
    std::shared_ptr<const JsonNode> tree;

    bool Ok() const { return error.empty(); }
    // The value of the first header of that name (case ignored), or empty.
    std::string Header(std::string_view name) const;
};

inline constexpr std::string_view TRANSFER_CANCELLED_ERROR = "Transfer cancelled";

// The error text of a reply with an HTTP error status: the status line as received, or
// "HTTP error <status>" when there is none.
std::string HttpStatusError(long status, std::string_view statusLine);

// One request in flight. The caller keeps the handle and either polls `isDone()` once per frame or
// registers a completion callback; callbacks run on the main thread inside HttpClient::Poll().
//
// Dropping the last handle before the transfer is done cancels it, so a caller that owns its
// handle is never called back after its own destruction. Cancel() does the same explicitly. A
// cancelled transfer never calls its callback.
class HttpTransfer : public std::enable_shared_from_this<HttpTransfer> {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    virtual ~HttpTransfer() = default;

    const std::string& url() const { return m_Url; }
    bool isDone() const { return m_Done; }
    // Share of the body received, 0 to 1: received over the announced length; 0 while the length
    // is unknown; 1 once the transfer is done, whatever its outcome.
    float progress() const;
    std::uint64_t bytesReceived() const { return m_BytesReceived; }
    // The outcome; empty until isDone().
    const HttpResponse& response() const { return m_Response; }

    // Runs once with the outcome, inside a later Poll(); when the transfer has already reported its
    // outcome the callback runs at once. Replaces an earlier callback that has not run yet.
    void OnComplete(Callback callback);
    // Stops the transfer: it is done with the error TRANSFER_CANCELLED_ERROR and its callback is
    // dropped without being called. Does nothing once the transfer is done.
    void Cancel();

protected:
    explicit HttpTransfer(std::string url) : m_Url(std::move(url)) {}

    void SetProgress(std::uint64_t received, std::uint64_t total);
    // Marks the transfer done with its outcome; the callback runs at the next Notify().
    void Finish(HttpResponse response);
    // Runs the callback once, after Finish(). Keeps the transfer alive while the callback runs, so
    // the callback may drop the caller's handle.
    void Notify();
    // Marks the transfer done with the error and drops its callback unrun (cancel, shutdown).
    void Drop(std::string error);
    // Releases the transport's resources of a transfer that is not done yet (cancel).
    virtual void Abort() = 0;

private:
    std::string m_Url;
    bool m_Done = false;
    bool m_Notified = false;
    bool m_Dropped = false;
    std::uint64_t m_BytesReceived = 0;
    std::uint64_t m_BytesTotal = 0;
    HttpResponse m_Response;
    Callback m_Callback;
};

// The transport. Send() never blocks and never calls back; Poll() never blocks, advances every
// transfer and runs the callbacks of those that finished, in the order they finished. The frame
// loop calls Pump() once per frame before the task phase and Flush() once after it.
class HttpClient {
public:
    HttpClient() = default;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    virtual ~HttpClient();

    virtual std::shared_ptr<HttpTransfer> Send(HttpRequest request) = 0;
    virtual void Poll() = 0;
    // Poll() repeated, without waiting, while the transfers make progress (bounded), so that a
    // reply that has arrived is complete in this frame rather than over several. One Poll() here.
    virtual void Pump() { Poll(); }
    // Puts what was sent since the last poll on the wire, without waiting, completing or calling
    // back anything. Nothing here.
    virtual void Flush() {}
    // Waits at most `limit` for a transfer to have something to do (a connection ready to read or
    // write, or a transfer that already failed), completing and calling back nothing; true when it
    // ended for that rather than for the limit. For a frame that would otherwise sleep through a
    // reply arriving. Here: sleeps through the limit.
    virtual bool Wait(std::chrono::microseconds limit);
    // Transfers sent and not yet done.
    virtual std::size_t ActiveCount() const = 0;

    // The client the game uses. Until one is installed (and after the installed one is destroyed)
    // this is a stand-in that fails every request with the error "No HTTP client installed".
    static HttpClient& Current();
    // Installs a client (not owned); nullptr restores the stand-in.
    static void SetCurrent(HttpClient* client);
};

}  // namespace engine
