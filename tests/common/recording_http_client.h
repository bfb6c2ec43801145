#pragma once
// An HTTP client for end-to-end tests: forwards every request to the real libcurl transport and
// keeps a copy of each request sent.

#include <memory>
#include <string>
#include <vector>

#include "engine/http/curl_http_client.h"

namespace farm_test {

class RecordingHttpClient final : public engine::HttpClient {
public:
    std::shared_ptr<engine::HttpTransfer> Send(engine::HttpRequest request) override {
        requests.push_back(request);
        return inner.Send(std::move(request));
    }
    void Poll() override { inner.Poll(); }
    void Pump() override { inner.Pump(); }
    void Flush() override { inner.Flush(); }
    std::size_t ActiveCount() const override { return inner.ActiveCount(); }

    // The addresses sent, in order.
    std::vector<std::string> Urls() const {
        std::vector<std::string> out;
        for (const auto& r : requests) out.push_back(r.url);
        return out;
    }

    engine::CurlHttpClient inner;
    std::vector<engine::HttpRequest> requests;
};

}  // namespace farm_test
