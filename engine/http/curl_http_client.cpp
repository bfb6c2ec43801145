/*
 * Carries HTTP requests over one libcurl multi handle without blocking in Send or in a poll. Send
 * lists a Transfer in m_Active and adds its easy handle to the pool; PollOnce advances the pool,
 * collects what ended, detaches and completes it, and last runs the callbacks. The list holds raw
 * pointers, so a transfer has to leave it through Detach before it is destroyed. A start that
 * fails stays listed and is reported by the next poll. The body and header callbacks run inside
 * curl_multi_perform, on the thread that polls or flushes.
 */
#include "engine/http/curl_http_client.h"

#include "engine/core/log.h"
#include "engine/http/curl_library.h"
#include "engine/http/url.h"
#include "engine/json/json_stream.h"

#include <curl/curl.h>
#include <poll.h>
#include <sys/select.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <thread>

namespace engine {
namespace {

// Set for the first request and for redirects alike, so a redirect cannot lead to another scheme
// such as file.
constexpr const char* ALLOWED_PROTOCOLS = "http,https";

// Only reached once the transfer pool exists, which needs the library open.
const curl_library::Functions& Curl() {
    return *curl_library::Open();
}

CURLM* AsMulti(void* multi) {
    return static_cast<CURLM*>(multi);
}

const char* MethodName(HttpMethod method) {
    return method == HttpMethod::Post ? "POST" : "GET";
}

std::string_view TrimLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

// One request with its easy handle, reply buffers and outcome. It ends by Complete, Shutdown,
// Abort or destruction, and in each case the easy handle leaves the pool before Release frees it,
// which is the order libcurl asks for.
class CurlHttpClient::Transfer final : public HttpTransfer {
public:
    Transfer(CurlHttpClient* client, const HttpRequest& request)
        : HttpTransfer(request.url), m_Client(client), m_Method(request.method) {}

    // m_Client is null once the transfer has completed, been aborted or been shut down, so a
    // transfer that outlives its client does not call into it.
    ~Transfer() override {
        if (m_Client != nullptr) m_Client->Detach(this);
        Release();
    }

    using HttpTransfer::Notify;

    // Prepares the easy handle; on failure the reason is kept and reported at the next Poll().
    bool Configure(const HttpRequest& request, const CurlHttpSettings& settings, void* share) {
        const bool download = request.kind == HttpKind::Download;
        m_MaxBody = download ? settings.maxDownloadBytes : settings.maxBodyBytes;
        if (request.readsTree && !download) m_Reader = std::make_unique<JsonStreamReader>();
        m_Easy = Curl().curl_easy_init();
        if (m_Easy == nullptr) return FailStart("Could not create an HTTP transfer");
        m_ErrorBuffer[0] = '\0';

        bool ok = true;
        // After the first option that fails, the && skips the rest; the single check of ok near
        // the end turns that into a start error.
        const auto set = [&](CURLoption option, auto value) {
            ok = ok && Curl().curl_easy_setopt(m_Easy, option, value) == CURLE_OK;
        };
        set(CURLOPT_ERRORBUFFER, m_ErrorBuffer.data());
        set(CURLOPT_PRIVATE, static_cast<void*>(this));
        if (share != nullptr) set(CURLOPT_SHARE, static_cast<CURLSH*>(share));
        set(CURLOPT_URL, request.url.c_str());
        set(CURLOPT_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
        set(CURLOPT_REDIR_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, settings.maxRedirects);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME,
            download ? settings.downloadStallTimeoutSeconds : settings.stallTimeoutSeconds);
        if (!download) set(CURLOPT_TIMEOUT, settings.totalTimeoutSeconds);
        if (request.sendOnce) {
            // A connection of its own, closed afterwards: libcurl re-sends only on reused ones.
            set(CURLOPT_FRESH_CONNECT, 1L);
            set(CURLOPT_FORBID_REUSE, 1L);
        }
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.caFile.empty()) set(CURLOPT_CAINFO, settings.caFile.c_str());
        if (!settings.userAgent.empty()) set(CURLOPT_USERAGENT, settings.userAgent.c_str());
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<std::size_t>(m_MaxBody, INT64_MAX)));
        set(CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        set(CURLOPT_WRITEDATA, static_cast<void*>(this));
        set(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        set(CURLOPT_HEADERDATA, static_cast<void*>(this));
        if (request.method == HttpMethod::Post) {
            // The size has to be set before CURLOPT_COPYPOSTFIELDS, which then copies that many
            // bytes instead of stopping at a zero byte. A copy is needed because body is gone when
            // this block ends.
            const std::string body = EncodeForm(request.form);
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            set(CURLOPT_COPYPOSTFIELDS, body.c_str());
        }
        for (const auto& [name, value] : request.headers) {
            const std::string line = name + ": " + value;
            // A failed append returns null and leaves the old list as it was, so the result goes
            // to next first; m_Headers then still holds what Release must free.
            curl_slist* next = Curl().curl_slist_append(m_Headers, line.c_str());
            if (next == nullptr) return FailStart("Could not set up the HTTP transfer");
            m_Headers = next;
        }
        // libcurl keeps the pointer and does not copy the list, so m_Headers must live as long as
        // the easy handle uses it.
        if (m_Headers != nullptr) set(CURLOPT_HTTPHEADER, m_Headers);
        if (!ok) return FailStart("Could not set up the HTTP transfer");
        return true;
    }

    CURL* easy() const { return m_Easy; }
    bool failedAtStart() const { return !m_StartError.empty(); }
    // Set only once the pool has accepted the handle; Detach reads the flag so as not to remove a
    // handle that never joined.
    void Attach() { m_Attached = true; }
    // Returns false so that Configure can return the call itself. The reason must not be empty,
    // because failedAtStart tests the text.
    bool FailStart(std::string reason) {
        m_StartError = std::move(reason);
        return false;
    }

    void UpdateProgress() {
        if (m_Easy == nullptr) return;
        // libcurl gives -1 while the length is unknown; that is passed on as a total of 0.
        curl_off_t length = -1;
        Curl().curl_easy_getinfo(m_Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        SetProgress(m_Body.size(), length > 0 ? static_cast<std::uint64_t>(length) : 0);
    }

    // Builds the outcome from curl's result, releases the handle and marks the transfer done.
    void Complete(CURLcode result) {
        HttpResponse response;
        response.headers = std::move(m_ReplyHeaders);
        // A start error goes before result, which PollOnce sets to CURLE_OK for such a transfer.
        // m_Easy may be null in this case, so it is not queried.
        if (!m_StartError.empty()) {
            response.error = m_StartError;
        } else {
            long status = 0;
            Curl().curl_easy_getinfo(m_Easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = status;
            if (result == CURLE_OK) {
                response.body = std::move(m_Body);
                // libcurl counts a reply with status 404 as delivered, so the error is set here.
                // The body is kept, but no tree is built from it.
                if (status >= 400) {
                    response.error = HttpStatusError(status, m_StatusLine);
                } else if (m_Reader) {
                    if (auto tree = m_Reader->Finish())
                        response.tree = std::make_shared<const JsonNode>(std::move(*tree));
                }
            } else if (m_TooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                // Two cases share this text: OnBody refused bytes beyond the cap, which libcurl
                // reports as a write error, or libcurl itself found the size over the limit.
                response.error = "Reply body larger than " + std::to_string(m_MaxBody) + " bytes";
            } else {
                // The buffer holds libcurl's detailed message when it wrote one; a zero first
                // character means there is none, and the general text for the code is used.
                response.error = m_ErrorBuffer[0] != '\0' ? std::string(m_ErrorBuffer.data())
                                                          : Curl().curl_easy_strerror(result);
            }
        }
        if (response.Ok()) {
            Log::Debug("HTTP ", MethodName(m_Method), " ", RedactUrl(url()), " -> ", response.status);
        } else {
            Log::Warning("HTTP ", MethodName(m_Method), " ", RedactUrl(url()), " failed: ", response.error);
        }
        // PollOnce has already detached this transfer, so the link is cut and the destructor will
        // not do it again.
        m_Client = nullptr;
        Release();
        Finish(std::move(response));
    }

    // The client must have called Detach on this transfer first, since Release frees the easy
    // handle.
    void Shutdown() {
        m_Client = nullptr;
        Release();
        Drop("HTTP client shut down");
    }

    bool attached() const { return m_Attached; }
    void SetDetached() { m_Attached = false; }
    // Bytes of headers and body received so far, redirects included.
    std::uint64_t received() const { return m_Received; }

protected:
    void Abort() override {
        // Detach needs the easy handle, so it comes before Release; with m_Client cleared, a
        // second call finds nothing left to do.
        if (m_Client != nullptr) m_Client->Detach(this);
        m_Client = nullptr;
        Release();
    }

private:
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        self->m_Received += bytes;
        // Compares with the room left, so no sum can overflow: with a cap of 100 and 90 bytes
        // held, 10 more pass and 11 do not. The min keeps the subtraction from wrapping below
        // zero.
        if (bytes > self->m_MaxBody - std::min(self->m_MaxBody, self->m_Body.size())) {
            self->m_TooLarge = true;
            return 0;  // curl ends the transfer with a write error
        }
        if (self->m_Body.empty()) {
            // One allocation for a reply of announced length, not a chain of growing copies.
            curl_off_t length = -1;
            Curl().curl_easy_getinfo(self->m_Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (length > 0) {
                // The announced length comes from the server, so the memory reserved for it is
                // limited to the cap.
                const auto room = std::min<std::size_t>(static_cast<std::size_t>(length), self->m_MaxBody);
                self->m_Body.reserve(room);
                if (self->m_Reader) self->m_Reader->Reserve(room);
            }
        }
        self->m_Body.append(data, bytes);
        // Read here, inside the poll, while the rest of the body is still on its way.
        if (self->m_Reader) self->m_Reader->Write(std::string_view(data, bytes));
        return bytes;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        self->m_Received += bytes;
        const std::string_view line = TrimLineEnd(std::string_view(data, bytes));
        if (line.rfind("HTTP/", 0) == 0) {
            // A new reply (after a redirect or an interim reply): only the last one counts.
            self->m_StatusLine = std::string(Trim(line));
            // Headers, body and reader start over together, so that the outcome describes a single
            // reply. m_Received is left alone, as it measures traffic and not the reply.
            self->m_ReplyHeaders.clear();
            self->m_Body.clear();
            if (self->m_Reader) self->m_Reader->Restart();
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            // Split at the first colon only: "Host: a:80" gives "Host" and "a:80". Lines without a
            // colon, such as the blank one that ends the headers, are skipped.
            self->m_ReplyHeaders.emplace_back(std::string(Trim(line.substr(0, colon))),
                                              std::string(Trim(line.substr(colon + 1))));
        }
        return bytes;
    }

    // The easy handle goes first because it still refers to the header list. Both pointers are
    // nulled, so a repeated call does nothing.
    void Release() {
        if (m_Easy != nullptr) {
            Curl().curl_easy_cleanup(m_Easy);
            m_Easy = nullptr;
        }
        if (m_Headers != nullptr) {
            Curl().curl_slist_free_all(m_Headers);
            m_Headers = nullptr;
        }
    }

    // Not owned; null once the transfer has ended.
    CurlHttpClient* m_Client;
    HttpMethod m_Method;
    CURL* m_Easy = nullptr;
    curl_slist* m_Headers = nullptr;
    bool m_Attached = false;
    // libcurl writes into this through the easy handle, so it has to outlive m_Easy.
    std::array<char, CURL_ERROR_SIZE> m_ErrorBuffer{};
    // Empty means that the start has not failed.
    std::string m_StartError;
    std::string m_Body;
    // Reads the body as a JSON tree while it arrives, for a request that readsTree.
    std::unique_ptr<JsonStreamReader> m_Reader;
    std::size_t m_MaxBody = 0;
    bool m_TooLarge = false;
    std::uint64_t m_Received = 0;
    std::string m_StatusLine;
    HttpFields m_ReplyHeaders;
};

CurlHttpClient::CurlHttpClient(CurlHttpSettings settings) : m_Settings(std::move(settings)) {
    // Without these limits a silent or trickling server would hold a transfer for ever.
    const CurlHttpSettings defaults;
    // Replaces a limit of 0 or less by the default and logs it; libcurl would take a 0 for these
    // options as no limit at all.
    const auto positive = [](long& value, long fallback, const char* what) {
        if (value > 0) return;
        Log::Warning("HTTP: ", what, " ", value, " s is not positive, using ", fallback, " s");
        value = fallback;
    };
    positive(m_Settings.stallTimeoutSeconds, defaults.stallTimeoutSeconds, "stall time-out");
    positive(m_Settings.totalTimeoutSeconds, defaults.totalTimeoutSeconds, "total time limit");
    positive(m_Settings.downloadStallTimeoutSeconds, defaults.downloadStallTimeoutSeconds,
             "download stall time-out");
}

bool CurlHttpClient::EnsureTransport() {
    // There is one attempt per client: after a failure, later requests get false here without a
    // new try or another log line.
    if (m_TransportTried) return m_Multi != nullptr;
    m_TransportTried = true;
    if (curl_library::Open() != nullptr) {
        m_Multi = Curl().curl_multi_init();
        // One thread uses the transfers, so the share needs no locks.
        if (CURLSH* share = Curl().curl_share_init()) {
            Curl().curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
            Curl().curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
            // Optional: without a share m_Share stays null, and Configure leaves the option unset.
            m_Share = share;
        }
    }
    if (m_Multi == nullptr) Log::Error("HTTP: could not create the transfer pool; every request will fail");
    return m_Multi != nullptr;
}

CurlHttpClient::~CurlHttpClient() {
    // A copy, because Detach erases from m_Active while this loop runs.
    std::vector<Transfer*> active = m_Active;
    for (Transfer* transfer : active) {
        Detach(transfer);
        transfer->Shutdown();
    }
    // The pool goes before the share, and both go after the easy handles that use them.
    if (m_Multi != nullptr) Curl().curl_multi_cleanup(AsMulti(m_Multi));
    // Every easy handle is gone by now (done, cancelled or shut down above).
    if (m_Share != nullptr) Curl().curl_share_cleanup(static_cast<CURLSH*>(m_Share));
}

std::shared_ptr<HttpTransfer> CurlHttpClient::Send(HttpRequest request) {
    Log::Debug("HTTP ", MethodName(request.method), " ", RedactUrl(request.url));
    auto transfer = std::make_shared<Transfer>(this, request);
    // Listed before anything can fail, because PollOnce finds failed starts by walking m_Active.
    // The raw pointer does not keep the transfer alive; its destructor takes it off the list.
    m_Active.push_back(transfer.get());
    if (!EnsureTransport()) {
        transfer->FailStart("HTTP transport unavailable");
    } else if (transfer->Configure(request, m_Settings, m_Share)) {
        const CURLMcode code = Curl().curl_multi_add_handle(AsMulti(m_Multi), transfer->easy());
        if (code == CURLM_OK) {
            transfer->Attach();
        } else {
            transfer->FailStart(std::string("Could not start the HTTP transfer: ") +
                                Curl().curl_multi_strerror(code));
        }
    }
    return transfer;
}

void CurlHttpClient::Poll() {
    PollOnce();
}

void CurlHttpClient::Pump() {
    // Callbacks run inside PollOnce and may send again, so the cap keeps such a chain from holding
    // the caller; a round in which nothing finished or arrived ends the loop sooner.
    for (int round = 0; round < MAX_PUMP_ROUNDS && PollOnce(); ++round) {
    }
}

void CurlHttpClient::Flush() {
    if (m_Multi == nullptr || m_Active.empty()) return;
    int running = 0;
    // Results of ended transfers stay queued in the multi handle until PollOnce reads them, so no
    // callback runs from here.
    const CURLMcode code = Curl().curl_multi_perform(AsMulti(m_Multi), &running);
    if (code != CURLM_OK) Log::Error("HTTP: transfer step failed: ", Curl().curl_multi_strerror(code));
}

bool CurlHttpClient::Wait(std::chrono::microseconds limit) {
    if (limit.count() <= 0) return false;
    // A failed start has an outcome to report but no socket that could wake the wait, so the
    // caller is told to poll at once.
    for (Transfer* transfer : m_Active)
        if (transfer->failedAtStart()) return true;
    CURLM* multi = AsMulti(m_Multi);
    if (multi == nullptr || m_Active.empty()) {
        std::this_thread::sleep_for(limit);
        return false;
    }
    // libcurl's own deadline (a connect attempt, a time-out check) ends the wait early: the next
    // poll is what acts on it.
    long due = -1;
    // A due of -1 means libcurl has no timer and leaves the limit alone; a due of 20 cuts a limit
    // of 50 ms to 20 ms.
    if (Curl().curl_multi_timeout(multi, &due) == CURLM_OK && due >= 0)
        limit = std::min<std::chrono::microseconds>(limit, std::chrono::milliseconds(due));
    fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    int highest = -1;
    if (Curl().curl_multi_fdset(multi, &readable, &writable, &failed, &highest) != CURLM_OK || highest < 0) {
        // Nothing to wait on yet (a name being resolved): the limit is the wait.
        if (limit.count() > 0) std::this_thread::sleep_for(limit);
        return false;
    }
    std::vector<pollfd> sockets;
    // A descriptor may be in more than one set; its events are merged into one entry, and
    // descriptors in no set are left out.
    for (int fd = 0; fd <= highest; ++fd) {
        short events = 0;
        if (FD_ISSET(fd, &readable)) events |= POLLIN;
        if (FD_ISSET(fd, &writable)) events |= POLLOUT;
        if (FD_ISSET(fd, &failed)) events |= POLLPRI;
        if (events != 0) sockets.push_back(pollfd{fd, events, 0});
    }
    // Split because the nanosecond field must stay below one billion: 2.5 s becomes 2 s and
    // 500000000 ns.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
    const timespec timeout{static_cast<std::time_t>(seconds.count()),
                           static_cast<long>(std::chrono::nanoseconds(limit - seconds).count())};
    // True only if a socket has an event; a time-out gives 0 and an interrupting signal -1, and
    // both return false.
    return ppoll(sockets.data(), sockets.size(), &timeout, nullptr) > 0;
}

bool CurlHttpClient::PollOnce() {
    // This sum and receivedAfter are both taken before Detach shortens the list, so their
    // difference is what arrived during this step.
    std::uint64_t receivedBefore = 0;
    for (Transfer* transfer : m_Active) receivedBefore += transfer->received();
    std::vector<std::pair<std::shared_ptr<Transfer>, CURLcode>> finished;
    for (Transfer* transfer : m_Active) {
        if (transfer->failedAtStart()) {
            finished.emplace_back(std::static_pointer_cast<Transfer>(transfer->shared_from_this()), CURLE_OK);
        }
    }
    if (m_Multi != nullptr) {
        int running = 0;
        const CURLMcode code = Curl().curl_multi_perform(AsMulti(m_Multi), &running);
        if (code != CURLM_OK) Log::Error("HTTP: transfer step failed: ", Curl().curl_multi_strerror(code));
        for (Transfer* transfer : m_Active) transfer->UpdateProgress();
        int left = 0;
        // A message does not survive the removal of its handle from the pool, so its result is
        // copied into finished here and Detach waits until the queue is empty.
        while (CURLMsg* message = Curl().curl_multi_info_read(AsMulti(m_Multi), &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            void* owner = nullptr;
            // Gives back the pointer that Configure stored under CURLOPT_PRIVATE, which leads from
            // the easy handle to its Transfer.
            Curl().curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
            auto* transfer = static_cast<Transfer*>(owner);
            finished.emplace_back(std::static_pointer_cast<Transfer>(transfer->shared_from_this()),
                                  message->data.result);
        }
    }
    std::uint64_t receivedAfter = 0;
    for (Transfer* transfer : m_Active) receivedAfter += transfer->received();
    // All of them are detached and completed before the first callback, so a callback that changes
    // m_Active cannot disturb a loop over it.
    for (auto& [transfer, result] : finished) {
        Detach(transfer.get());
        transfer->Complete(result);
    }
    // Callbacks may send, cancel or drop transfers; `finished` keeps these alive meanwhile.
    for (auto& entry : finished) entry.first->Notify();
    return !finished.empty() || receivedAfter != receivedBefore;
}

// Takes the transfer out of the pool and off the list. It must run before Release, while easy() is
// still valid; for a transfer already detached it changes nothing.
void CurlHttpClient::Detach(Transfer* transfer) {
    if (transfer->attached()) {
        Curl().curl_multi_remove_handle(AsMulti(m_Multi), transfer->easy());
        transfer->SetDetached();
    }
    m_Active.erase(std::remove(m_Active.begin(), m_Active.end(), transfer), m_Active.end());
}

}  // namespace engine
