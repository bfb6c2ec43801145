/*
 * Runs an HTTP or HTTPS server on its own thread and answers each request from a fixed table of
 * paths, so a test can meet slow, cut, chunked or redirected replies. The constructor binds and
 * listens, then the thread runs Accept, which spawns one Session per connection; Session calls
 * Serve until it returns false. Coroutine state belongs to the server thread, so Release and the
 * destructor post their work there, while the recorded requests are shared with the test's thread
 * under a mutex. Held replies sleep on timers that Release or shutdown cancels.
 */
#include "loopback_server.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace farm_test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

constexpr std::size_t BIG_BODY_BYTES = 2000;
// /trickle's announced length: at 2 bytes a second it would take over an hour.
constexpr std::size_t TRICKLE_BYTES = 10000;
// /json's body: escapes, numbers and nesting, written in small pieces.
constexpr std::string_view JSON_BODY =
    R"({"status":true,"name":"a\"b\u00e9","n":[1,-2.5e3,18446744073709551615],"o":{"k":null,"e":""}})";
// The first two pieces are {"statu and s":true, so the very first boundary falls inside a key. The
// 93 bytes make 14 pieces, the last of 2 bytes.
constexpr std::size_t JSON_PIECE_BYTES = 7;

// Content-Length is taken from the body, so the two agree. Each line in extraHeaders must bring
// its own CRLF, because the blank line that ends the head follows directly. With keepAlive the
// Connection header is left out, since HTTP/1.1 keeps a connection open by default.
std::string Reply(int status, std::string_view reason, std::string_view body,
                  std::string_view extraHeaders = "", bool keepAlive = false) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (!keepAlive) out += "Connection: close\r\n";
    out += extraHeaders;
    out += "\r\n";
    out += body;
    return out;
}

// Each chunk is its size in hex, CRLF, the data, CRLF; a zero-size chunk ends the body. 2000 bytes
// in chunks of 500 give four chunks headed 1f4, then 0. An empty body gives the final chunk alone.
// The chunk size must be above zero or the loop would not advance.
std::string ChunkedReply(std::string_view body, std::size_t chunk) {
    std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    char size[32];
    for (std::size_t at = 0; at < body.size(); at += chunk) {
        const std::string_view part = body.substr(at, chunk);
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        out += size;
        out += part;
        out += "\r\n";
    }
    out += "0\r\n\r\n";
    return out;
}

// The data is taken by value so that the coroutine frame owns the bytes while the write is
// suspended; a view of a caller's temporary could dangle. Failure comes back as false instead of
// an exception, which lets Serve end the connection quietly.
template <class Stream>
asio::awaitable<bool> Write(Stream& stream, std::string data) {
    error_code ec;
    co_await asio::async_write(stream, asio::buffer(data), asio::redirect_error(asio::use_awaitable, ec));
    co_return !ec;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

// Names compare without regard to case, and the first match wins when a header is repeated. A
// missing header and one with an empty value both give an empty string.
std::string SeenRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (Lower(key) == Lower(name)) return value;
    }
    return {};
}

struct LoopbackServer::State {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::unique_ptr<asio::ssl::context> tls;
    std::thread thread;

    mutable std::mutex mutex;
    std::vector<SeenRequest> seen;

    // Touched on the server thread only.
    bool stopping = false;
    // Paths are added and never removed, so a request that arrives after its Release is not held
    // at all.
    std::set<std::string> released;
    // The timers live in the frames of suspended coroutines, so each entry must be erased before
    // its timer goes away. Several requests can wait on one path, hence the multimap.
    std::multimap<std::string, asio::steady_timer*> waiting;
    std::set<tcp::socket*> sockets;

    // The timer is set to the far end of time, so in practice only a cancel from Wake ends the
    // wait. The loop then checks the condition again, and returns for a release or a shutdown
    // alike; callers must look at stopping before they write.
    asio::awaitable<void> WaitFor(std::string path) {
        asio::steady_timer timer(io, asio::steady_timer::time_point::max());
        while (!stopping && released.count(path) == 0) {
            auto entry = waiting.emplace(path, &timer);
            error_code ec;
            co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            waiting.erase(entry);
        }
    }

    // A null path wakes every waiter. Cancelling only queues the waiters' resumption, so none of
    // them erases its entry while this loop is walking the map.
    void Wake(const std::string* path) {
        for (auto& [key, timer] : waiting) {
            if (path == nullptr || key == *path) timer->cancel();
        }
    }

    asio::awaitable<void> Accept() {
        for (;;) {
            error_code ec;
            tcp::socket socket =
                co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
            // Closing the acceptor in the destructor makes the pending accept fail, which ends
            // this coroutine and lets io.run() run out of work.
            if (ec) co_return;
            // Each connection gets a coroutine of its own, so a held reply does not keep other
            // clients from being served.
            asio::co_spawn(io, Session(std::move(socket)), asio::detached);
        }
    }

    asio::awaitable<void> Session(tcp::socket socket) {
        // The socket sits in this coroutine's frame, so its address stays valid until Session
        // ends. The destructor closes the registered sockets to break off pending reads and
        // writes.
        sockets.insert(&socket);
        if (tls) {
            // The TLS stream only refers to the socket, so closing the registered socket also ends
            // a TLS session.
            asio::ssl::stream<tcp::socket&> stream(socket, *tls);
            error_code ec;
            co_await stream.async_handshake(asio::ssl::stream_base::server,
                                            asio::redirect_error(asio::use_awaitable, ec));
            // A failed handshake skips the loop, so no request is read or recorded for it.
            while (!ec && co_await Serve(stream)) {
            }
        } else {
            while (co_await Serve(socket)) {
            }
        }
        // The pointer must leave the set before the frame is destroyed, or a shutdown could close
        // a socket that no longer exists.
        sockets.erase(&socket);
        error_code ignored;
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    // Serves one request; true when the connection is kept for another.
    template <class Stream>
    asio::awaitable<bool> Serve(Stream& stream) {
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        error_code ec;
        co_await http::async_read(stream, buffer, request, asio::redirect_error(asio::use_awaitable, ec));
        // This is also the way out for a kept connection once the client closes it.
        if (ec) co_return false;

        SeenRequest seenRequest;
        seenRequest.method = std::string(request.method_string());
        seenRequest.target = std::string(request.target());
        seenRequest.body = request.body();
        for (const auto& field : request) {
            seenRequest.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        {
            // The lock covers the push alone and is released before the next suspension. Recording
            // comes before any reply, so a test that has received an answer finds its request in
            // the list.
            std::lock_guard lock(mutex);
            seen.push_back(seenRequest);
        }

        // The query is ignored for routing: /echo?x=1 is served as /echo, while the recorded
        // target keeps the full text. Without a '?' find gives npos and substr takes everything.
        const std::string path = seenRequest.target.substr(0, seenRequest.target.find('?'));
        if (path == "/keep") {
            co_return co_await Write(stream, Reply(200, "OK", "kept", "", true));
        } else if (path == "/drop") {
            co_return false;
        } else if (path == "/trickle") {
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(TRICKLE_BYTES) +
                                     "\r\nConnection: close\r\n\r\n";
            if (!co_await Write(stream, head)) co_return false;
            asio::steady_timer timer(io);
            for (std::size_t sent = 0; sent < TRICKLE_BYTES && !stopping; sent += 2) {
                if (!co_await Write(stream, "tt")) co_return false;
                timer.expires_after(std::chrono::seconds(1));
                // The entry is made anew for each one-second wait and erased after it, since the
                // timer dies with this branch.
                auto entry = waiting.emplace(path, &timer);  // a shutdown cancels the wait
                co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
                waiting.erase(entry);
            }
        } else if (path == "/hello" || path == "/fast") {
            co_await Write(stream, Reply(200, "OK", path == "/hello" ? "hello" : "fast", "X-Test: yes\r\n"));
        } else if (path == "/echo") {
            co_await Write(stream, Reply(200, "OK", seenRequest.body));
        } else if (path == "/status/500") {
            co_await Write(stream, Reply(500, "Internal Server Error", "oops"));
        } else if (path == "/slow") {
            co_await WaitFor(path);
            // A shutdown also ends the wait, and by then the socket is closed, so the reply is
            // written only after a real release.
            if (!stopping) co_await Write(stream, Reply(200, "OK", "slow"));
        } else if (path == "/partial") {
            std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 200\r\nConnection: close\r\n\r\n";
            // The two halves use different letters, so a test can tell which part of the body has
            // arrived.
            if (!co_await Write(stream, head + std::string(100, 'a'))) co_return false;
            co_await WaitFor(path);
            if (!stopping) co_await Write(stream, std::string(100, 'b'));
        } else if (path == "/stall") {
            co_await WaitFor(path);
        } else if (path == "/big") {
            co_await Write(stream, Reply(200, "OK", std::string(BIG_BODY_BYTES, 'x')));
        } else if (path == "/big-chunked") {
            co_await Write(stream, ChunkedReply(std::string(BIG_BODY_BYTES, 'x'), 500));
        } else if (path == "/json") {
            const std::string head =
                "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(JSON_BODY.size()) +
                "\r\nConnection: close\r\n\r\n";
            if (!co_await Write(stream, head)) co_return false;
            for (std::size_t at = 0; at < JSON_BODY.size(); at += JSON_PIECE_BYTES)
                if (!co_await Write(stream, std::string(JSON_BODY.substr(at, JSON_PIECE_BYTES))))
                    co_return false;
        } else if (path == "/json-cut") {
            const std::string head =
                "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(JSON_BODY.size()) +
                "\r\nConnection: close\r\n\r\n";
            // Half of 93 bytes is 46, which cuts the body inside the number -2.5e3, just after
            // -2.5.
            co_await Write(stream, head + std::string(JSON_BODY.substr(0, JSON_BODY.size() / 2)));
        } else if (path == "/json-500") {
            co_await Write(stream, Reply(500, "Internal Server Error", R"({"error":"down"})"));
        } else if (path == "/redirect-json") {
            co_await Write(stream, Reply(302, "Found", R"({"moved":true})", "Location: /json\r\n"));
        } else if (path == "/redirect-ok") {
            co_await Write(stream, Reply(302, "Found", "", "Location: /hello\r\n"));
        } else if (path == "/redirect-ftp") {
            co_await Write(stream, Reply(302, "Found", "", "Location: ftp://127.0.0.1:1/x\r\n"));
        } else {
            co_await Write(stream, Reply(404, "Not Found", "no such page"));
        }
        // Ending here makes Session close the connection, as the Connection: close header
        // announced.
        co_return false;
    }
};

// Port 0 lets the system pick a free port. The socket listens before the constructor returns, so a
// client may connect at once even if the thread has not started running. Accept is spawned before
// io.run(), which would otherwise find no work and return. Unusable PEM text makes the constructor
// throw.
LoopbackServer::LoopbackServer(const TlsIdentity* tls) : m_State(std::make_unique<State>()) {
    State& s = *m_State;
    if (tls != nullptr) {
        s.tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        s.tls->use_certificate_chain(asio::buffer(tls->certificatePem));
        s.tls->use_private_key(asio::buffer(tls->privateKeyPem), asio::ssl::context::pem);
    }
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    s.acceptor.open(endpoint.protocol());
    s.acceptor.bind(endpoint);
    s.acceptor.listen();
    asio::co_spawn(s.io, s.Accept(), asio::detached);
    s.thread = std::thread([&s] { s.io.run(); });
}

// The cleanup is posted because the flag, timers and sockets belong to the server thread. Once the
// acceptor, waits and sockets are ended, the coroutines finish, io.run() returns and join
// completes; only then is State destroyed.
LoopbackServer::~LoopbackServer() {
    State& s = *m_State;
    asio::post(s.io, [&s] {
        s.stopping = true;
        error_code ignored;
        s.acceptor.close(ignored);
        s.Wake(nullptr);
        for (tcp::socket* socket : s.sockets) socket->close(ignored);
    });
    s.thread.join();
}

std::uint16_t LoopbackServer::port() const {
    return m_State->acceptor.local_endpoint().port();
}

// The path is appended as it stands, so it needs its leading slash.
std::string LoopbackServer::Url(std::string_view path) const {
    const char* scheme = m_State->tls ? "https" : "http";
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port()) + std::string(path);
}

void LoopbackServer::Release(const std::string& path) {
    State& s = *m_State;
    // The path is copied into the handler, which may run after the caller's string is gone.
    asio::post(s.io, [&s, path] {
        s.released.insert(path);
        s.Wake(&path);
    });
}

// Returns a copy, so the caller can walk it without the lock while the server goes on recording.
std::vector<SeenRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(m_State->mutex);
    return m_State->seen;
}

// Compares the whole target, query included: a request for /echo?x=1 does not count as /echo.
bool LoopbackServer::Saw(std::string_view target) const {
    std::lock_guard lock(m_State->mutex);
    return std::any_of(m_State->seen.begin(), m_State->seen.end(),
                       [target](const SeenRequest& r) { return r.target == target; });
}

std::string_view JsonBody() {
    return JSON_BODY;
}

// Binds to port 0 to be given a free port, notes its number and closes the acceptor again.
std::uint16_t ClosedPort() {
    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const std::uint16_t port = acceptor.local_endpoint().port();
    acceptor.close();
    return port;
}

TlsIdentity MakeSelfSignedIdentity() {
    const auto fail = [](const char* what) { throw std::runtime_error(std::string("certificate: ") + what); };
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    if (!key) fail("key");
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
    // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Validity runs from one hour ago to 24 hours ahead, which leaves room for a clock that is
    // slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    // This points into the certificate, so the entry added below changes the subject in place and
    // the name must not be freed here. Using it as the issuer too makes the certificate
    // self-issued.
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (ext == nullptr) fail("extension");
        // The certificate stores its own copy, so the extension is still ours to free.
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers the fields and extensions set above.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) fail("sign");

    const auto toPem = [](auto write) {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
        write(bio.get());
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio.get(), &data);
        // The bytes belong to the memory BIO, so they are copied into a string before the BIO is
        // freed.
        return std::string(data, static_cast<std::size_t>(size));
    };
    TlsIdentity identity;
    identity.certificatePem = toPem([&](BIO* bio) { PEM_write_bio_X509(bio, cert.get()); });
    // With no cipher given, the key is written unencrypted and loads without a passphrase.
    identity.privateKeyPem = toPem(
        [&](BIO* bio) { PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    return identity;
}

}  // namespace farm_test
