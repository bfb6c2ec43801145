#pragma once
// A small HTTP server on 127.0.0.1 for the transport tests, running on a thread of its own.
//
// Routes:
//   /hello, /fast        200 with a short body and the header "X-Test: yes"
//   /echo                200 echoing the request body
//   /status/500          500 Internal Server Error with the body "oops"
//   /slow                200 "slow", held until Release("/slow")
//   /partial             announces 200 bytes, sends 100, the rest after Release("/partial")
//   /stall               reads the request and never answers
//   /trickle             announces 10000 bytes and sends 2 bytes a second
//   /keep                200 "kept" on a connection kept open for the next request
//   /drop                reads the request and closes the connection without an answer
//   /big, /big-chunked   2000 bytes, with a length or chunked
//   /json                200 with a JSON object (JsonBody()), written in pieces of a few bytes
//   /json-cut            announces JsonBody()'s length, sends its first half and closes
//   /json-500            500 with a JSON object as its body
//   /redirect-json       302 with a JSON object as its body, to /json
//   /redirect-ok         302 to /hello
//   /redirect-ftp        302 to an ftp: address
//   anything else        404

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace farm_test {

struct SeenRequest {
    std::string method;
    std::string target;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    std::string Header(std::string_view name) const;
};

// A certificate and its private key, both PEM.
struct TlsIdentity {
    std::string certificatePem;
    std::string privateKeyPem;
};

// A fresh self-signed certificate for the address 127.0.0.1.
TlsIdentity MakeSelfSignedIdentity();

class LoopbackServer {
public:
    // With an identity the server speaks https, else http.
    explicit LoopbackServer(const TlsIdentity* tls = nullptr);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const;
    std::string Url(std::string_view path) const;
    // Lets the held replies of `path` go on, now and for later requests.
    void Release(const std::string& path);
    // Every request read so far (thread-safe).
    std::vector<SeenRequest> Requests() const;
    bool Saw(std::string_view target) const;

private:
    struct State;
    std::unique_ptr<State> m_State;
};

// The body /json sends.
std::string_view JsonBody();

// A port on 127.0.0.1 where nothing listens.
std::uint16_t ClosedPort();

}  // namespace farm_test
