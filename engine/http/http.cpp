#include "engine/http/http.h"

#include "engine/core/log.h"
#include "engine/core/statics.h"

#include <algorithm>
#include <cctype>
#include <thread>

namespace engine {

HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::Post(std::string url, HttpFields form) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.form = std::move(form);
    return request;
}

std::string HttpResponse::Header(std::string_view name) const {
    const auto sameName = [name](const std::string& candidate) {
        // This form of `std::equal` also compares lengths, so "Content" does not match
        // "Content-Type". The casts matter because `tolower` is undefined for negative char
        // values.
        return std::equal(candidate.begin(), candidate.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    for (const auto& [headerName, value] : headers) {
        if (sameName(headerName)) return value;
    }
    return {};
}

std::string HttpStatusError(long status, std::string_view statusLine) {
    if (!statusLine.empty()) return std::string(statusLine);
    return "HTTP error " + std::to_string(status);
}

float HttpTransfer::progress() const {
    if (m_Done) return 1.0F;
    if (m_BytesTotal == 0) return 0.0F;
    // Received is capped at the total, so 150 bytes of an announced 100 give 1.0 and not 1.5.
    return static_cast<float>(std::min(m_BytesReceived, m_BytesTotal)) / static_cast<float>(m_BytesTotal);
}

void HttpTransfer::SetProgress(std::uint64_t received, std::uint64_t total) {
    m_BytesReceived = received;
    m_BytesTotal = total;
}

void HttpTransfer::OnComplete(Callback callback) {
    if (m_Dropped) return;
    // Once the outcome has been reported no further `Notify` will run a callback, so a late one
    // runs here. Between `Finish` and `Notify` it is stored as usual.
    if (m_Notified) {
        if (callback) {
            auto keep = shared_from_this();
            callback(m_Response);
        }
        return;
    }
    m_Callback = std::move(callback);
}

void HttpTransfer::Cancel() {
    if (m_Done) return;
    // The transport lets go of the transfer before `Drop` marks it done.
    Abort();
    Drop(std::string(TRANSFER_CANCELLED_ERROR));
}

void HttpTransfer::Finish(HttpResponse response) {
    if (m_Done) return;
    m_Response = std::move(response);
    m_BytesReceived = m_Response.body.size();
    m_Done = true;
}

void HttpTransfer::Notify() {
    if (!m_Done || m_Notified) return;
    // Set before the call, so a nested `Notify` returns early and an `OnComplete` made inside the
    // callback runs at once.
    m_Notified = true;
    Callback callback = std::move(m_Callback);
    m_Callback = nullptr;
    if (!callback) return;
    auto keep = shared_from_this();
    callback(m_Response);
}

void HttpTransfer::Drop(std::string error) {
    if (m_Done) return;
    m_Response = HttpResponse{};
    m_Response.error = std::move(error);
    m_Done = true;
    // Counting as notified keeps a later `Notify` silent, while `m_Dropped` makes `OnComplete`
    // discard its callback rather than run it at once.
    m_Notified = true;
    m_Dropped = true;
    m_Callback = nullptr;
}

namespace {

// Stands in while no client is installed: every request fails at the next Poll().
class UnavailableHttpClient final : public HttpClient {
public:
    std::shared_ptr<HttpTransfer> Send(HttpRequest request) override {
        Log::Warning("HTTP: no client installed, failing ", RedactUrl(request.url));
        auto transfer = std::make_shared<Transfer>(std::move(request.url));
        m_Pending.push_back(transfer);
        return transfer;
    }

    void Poll() override {
        std::vector<std::weak_ptr<Transfer>> pending;
        // A callback may call `Send`, which appends to `m_Pending`. Swapping the list out first
        // keeps the loop's iterators valid and leaves the new transfer for the next poll.
        pending.swap(m_Pending);
        for (auto& weak : pending) {
            if (auto transfer = weak.lock()) transfer->Fail();
        }
    }

    std::size_t ActiveCount() const override {
        return static_cast<std::size_t>(std::count_if(m_Pending.begin(), m_Pending.end(),
                                                      [](const auto& weak) { return !weak.expired(); }));
    }

private:
    class Transfer final : public HttpTransfer {
    public:
        explicit Transfer(std::string url) : HttpTransfer(std::move(url)) {}
        void Fail() {
            // A cancelled transfer whose handle is still held remains listed until the next poll
            // and must keep its cancel error.
            if (isDone()) return;
            HttpResponse response;
            response.error = "No HTTP client installed";
            Finish(std::move(response));
            Notify();
        }

    protected:
        void Abort() override {}
    };

    std::vector<std::weak_ptr<Transfer>> m_Pending;
};

HttpClient* g_Current = nullptr;

}  // namespace

HttpClient::~HttpClient() {
    // Destroying a client that is not the installed one leaves the current one in place.
    if (g_Current == this) g_Current = nullptr;
}

bool HttpClient::Wait(std::chrono::microseconds limit) {
    if (limit.count() > 0) std::this_thread::sleep_for(limit);
    return false;
}

HttpClient& HttpClient::Current() {
    static UnavailableHttpClient unavailable;
    return g_Current != nullptr ? *g_Current : unavailable;
}

void HttpClient::SetCurrent(HttpClient* client) {
    g_Current = client;
}

namespace {
const RegisterReset httpReset(EngineStatics(), "current HTTP client", ResetStage::State,
                              [] { HttpClient::SetCurrent(nullptr); });
}  // namespace

}  // namespace engine
