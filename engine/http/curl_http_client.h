#pragma once
// The network transport: libcurl's multi interface, advanced without waiting by Poll() on the main
// thread. Only http and https are spoken (redirects included), TLS peers and host names are always
// verified, and no transfer lasts for ever: a reply (a command or a load) has a total time limit
// and a cap sized for replies; a download (a bundle) has a stall limit and a cap of its own.
// A request marked sendOnce goes on a fresh connection that is closed after it, which is what
// keeps libcurl from re-sending it when a reused connection dies under it.

#include "engine/http/http.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct CurlHttpSettings {
    // Time allowed to establish the connection (including TLS).
    long connectTimeoutSeconds = 15;
    // A reply that receives less than one byte per second for this long fails as timed out.
    // A value of 0 or less is replaced by the default.
    long stallTimeoutSeconds = 30;
    // The whole time a reply may take, connection included; it fails as timed out after it.
    // A value of 0 or less is replaced by the default.
    long totalTimeoutSeconds = 60;
    // A reply body larger than this fails the transfer (the largest reply, the shop catalogue of
    // a big world, is a few MB).
    std::size_t maxBodyBytes = std::size_t{32} * 1024 * 1024;
    // A download that receives less than one byte per second for this long fails as timed out;
    // it has no total time limit. A value of 0 or less is replaced by the default.
    long downloadStallTimeoutSeconds = 60;
    // A download body larger than this fails the transfer.
    std::size_t maxDownloadBytes = std::size_t{256} * 1024 * 1024;
    // Certificate authorities to trust in place of the system's (PEM file); empty: the system's.
    std::string caFile;
    // Sent as the User-Agent header when not empty.
    std::string userAgent;
    // Redirects followed before the transfer fails.
    long maxRedirects = 10;
};

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(CurlHttpSettings settings = {});
    // Transfers still running end with the error "HTTP client shut down"; their callbacks do not run.
    ~CurlHttpClient() override;

    std::shared_ptr<HttpTransfer> Send(HttpRequest request) override;
    // One non-blocking step of every transfer, then the callbacks of those that finished.
    void Poll() override;
    // Up to MAX_PUMP_ROUNDS polls, while a transfer finished or received bytes in the last one.
    void Pump() override;
    // One non-blocking step of every transfer; what finished is reported by the next poll.
    void Flush() override;
    // Waits on the transfers' sockets (and libcurl's own next deadline) for at most `limit`.
    // Without a transfer running it sleeps through the limit.
    bool Wait(std::chrono::microseconds limit) override;
    static constexpr int MAX_PUMP_ROUNDS = 8;
    std::size_t ActiveCount() const override { return m_Active.size(); }

    const CurlHttpSettings& settings() const { return m_Settings; }

private:
    class Transfer;

    void Detach(Transfer* transfer);
    // Opens libcurl and makes the transfer pool at the first request, not at construction, so
    // that a client can be made before the library has finished opening ahead; logs once when
    // there is no pool.
    bool EnsureTransport();
    // Poll(); true when a transfer finished or received bytes.
    bool PollOnce();

    CurlHttpSettings m_Settings;
    void* m_Multi = nullptr;  // CURLM*, kept out of this header
    bool m_TransportTried = false;
    // CURLSH*: TLS sessions shared by every transfer, so that a request on a fresh connection
    // resumes the session instead of a full handshake.
    void* m_Share = nullptr;
    std::vector<Transfer*> m_Active;
};

}  // namespace engine
