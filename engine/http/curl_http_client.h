#pragma once
// The network transport: libcurl's multi interface, advanced without waiting by Poll() on the main
// thread. Only http and https are spoken (redirects included), TLS peers and host names are always
// verified, and a connect time-out and a stall time-out end every transfer that stops making
// progress, so none hangs for ever.

#include "engine/http/http.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct CurlHttpSettings {
    // Time allowed to establish the connection (including TLS).
    long connectTimeoutSeconds = 15;
    // A transfer that receives less than one byte per second for this long fails as timed out.
    // A value of 0 or less is replaced by the default.
    long stallTimeoutSeconds = 30;
    // Certificate authorities to trust in place of the system's (PEM file); empty: the system's.
    std::string caFile;
    // Sent as the User-Agent header when not empty.
    std::string userAgent;
    // A reply body larger than this fails the transfer.
    std::size_t maxBodyBytes = std::size_t{256} * 1024 * 1024;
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
    std::size_t ActiveCount() const override { return m_Active.size(); }

    const CurlHttpSettings& settings() const { return m_Settings; }

private:
    class Transfer;

    void Detach(Transfer* transfer);

    CurlHttpSettings m_Settings;
    void* m_Multi = nullptr;  // CURLM*, kept out of this header
    std::vector<Transfer*> m_Active;
};

}  // namespace engine
