/*
 * Serves each connection through a chain of asynchronous steps: accept, TLS handshake if a
 * certificate was given, HTTP request, then either a 403 or the WebSocket upgrade and an echo
 * loop. A session has no owner but its pending handler, which holds a shared_ptr to it, so it ends
 * when a step queues no further one. The constructor queues the first accept before it starts the
 * thread, and all later socket work runs on that thread. The test's own thread shares the received
 * texts with it under a mutex; port and mode stay fixed after construction.
 */
#pragma once
// A WebSocket server on 127.0.0.1 (ephemeral port) running on its own thread, for the client
// tests. In echo mode every text frame comes back unchanged, except "bye", on which the server
// closes the connection; in refuse mode every upgrade request is answered "403 forbidden".
// Optionally speaks TLS with a self-signed certificate made by MakeTestCertificate().

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace wstest {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using boost::system::error_code;

struct TestCertificate {
    std::string certPem;
    std::string keyPem;
};

// A self-signed certificate for the address 127.0.0.1, valid for a day.
inline TestCertificate MakeTestCertificate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("cannot make a test key");
    // The field counts from zero, so 2 means X.509 v3, the version that may carry extensions such
    // as the one added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starts an hour in the past, so a certificate made just now is already valid even if clocks
    // differ slightly.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    // This pointer belongs to the certificate: the entry is added in place and the name is not
    // freed here. Setting the same name as issuer makes the certificate self-issued.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // Clients that connect to an IP address match it against the IP entries of this extension, so
    // the common name alone would not do.
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
    // X509_add_ext stores a copy, which is why san is freed right after.
    X509_add_ext(cert, san, -1);
    X509_EXTENSION_free(san);
    // Signing comes last because the signature covers all fields set above; a later change would
    // invalidate it.
    X509_sign(cert, key, EVP_sha256());

    // Takes over the BIO. The text is copied out before BIO_free, since data points into the BIO's
    // own memory.
    auto toText = [](BIO* bio) {
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        std::string text(data, static_cast<size_t>(size));
        BIO_free(bio);
        return text;
    };
    BIO* certBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certBio, cert);
    BIO* keyBio = BIO_new(BIO_s_mem());
    // No cipher is given, so the key is written unencrypted and loads without a password.
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    TestCertificate result{toText(certBio), toText(keyBio)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return result;
}

class TestWsServer {
public:
    enum class Mode { Echo, Refuse403 };

    // The certificate is read during construction and the pointer is not kept. Its presence
    // decides for all connections whether they speak TLS.
    explicit TestWsServer(Mode mode = Mode::Echo, const TestCertificate* tls = nullptr) : m_Mode(mode) {
        if (tls) {
            m_Ssl.emplace(ssl::context::tls_server);
            m_Ssl->use_certificate_chain(net::buffer(tls->certPem));
            m_Ssl->use_private_key(net::buffer(tls->keyPem), ssl::context::pem);
        }
        // Port 0 lets the system pick a free port; the real number is known only after bind, from
        // local_endpoint().
        const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
        m_Acceptor.open(endpoint.protocol());
        m_Acceptor.bind(endpoint);
        m_Acceptor.listen();
        m_Port = m_Acceptor.local_endpoint().port();
        // Must precede the thread: run() returns at once when no work is queued, and nothing would
        // be served.
        Accept();
        m_Thread = std::thread([this] { m_Io.run(); });
    }

    // stop() makes run() return without waiting for open connections. The join must finish before
    // the members go, as the thread uses them.
    ~TestWsServer() {
        m_Io.stop();
        m_Thread.join();
    }

    unsigned short Port() const { return m_Port; }
    // The scheme is not derived from the TLS setting; a test with a certificate passes "wss"
    // itself.
    std::string Url(const std::string& scheme = "ws") const {
        return scheme + "://127.0.0.1:" + std::to_string(m_Port) + "/chat";
    }

    // Returns a copy, as the server thread may append meanwhile. A text is recorded before its
    // echo is sent, so a client holding the echo finds it here.
    std::vector<std::string> Received() const {
        std::lock_guard lock(m_Mutex);
        return m_Received;
    }

    void Record(std::string text) {
        std::lock_guard lock(m_Mutex);
        m_Received.push_back(std::move(text));
    }

    Mode GetMode() const { return m_Mode; }
    // Call only when a certificate was given; otherwise the optional is empty.
    ssl::context& Ssl() { return *m_Ssl; }

private:
    template <bool TLS>
    class Session : public std::enable_shared_from_this<Session<TLS>> {
        using Next = std::conditional_t<TLS, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

    public:
        // The two stream types take different arguments, so m_Ws is an optional that the chosen
        // branch fills.
        Session(tcp::socket socket, TestWsServer& server) : m_Server(server) {
            if constexpr (TLS) {
                m_Ws.emplace(std::move(socket), server.Ssl());
            } else {
                m_Ws.emplace(std::move(socket));
            }
        }

        // Kept apart from the constructor because shared_from_this() needs a shared_ptr that
        // already owns the session.
        void Run() {
            if constexpr (TLS) {
                m_Ws->next_layer().async_handshake(ssl::stream_base::server,
                                                   [self = this->shared_from_this()](const error_code& ec) {
                                                       if (!ec) self->ReadRequest();
                                                   });
            } else {
                ReadRequest();
            }
        }

    private:
        // Reads the request itself instead of leaving that to async_accept, so OnRequest can still
        // answer with plain HTTP.
        void ReadRequest() {
            http::async_read(m_Ws->next_layer(), m_Buffer, m_Request,
                             [self = this->shared_from_this()](const error_code& ec, size_t) {
                                 if (!ec) self->OnRequest();
                             });
        }

        void OnRequest() {
            // A request that asks for no upgrade gets the 403 in echo mode too.
            if (m_Server.GetMode() == Mode::Refuse403 || !websocket::is_upgrade(m_Request)) {
                // async_write refers to the message until it is done, so the handler holds it by
                // shared_ptr.
                auto res = std::make_shared<http::response<http::string_body>>(http::status::forbidden,
                                                                               m_Request.version());
                res->set(http::field::content_type, "text/plain");
                res->keep_alive(false);
                res->body() = "forbidden";
                // Comes after the body is set, because it derives Content-Length from it: 9 for
                // "forbidden".
                res->prepare_payload();
                http::async_write(m_Ws->next_layer(), *res,
                                  [self = this->shared_from_this(), res](const error_code&, size_t) {});
                return;
            }
            m_Ws->async_accept(m_Request, [self = this->shared_from_this()](const error_code& ec) {
                if (!ec) self->Read();
            });
        }

        // One operation at a time: the next read is queued when the echo has been written, so
        // m_Buffer and m_Out are not shared between two. An error queues nothing and so ends the
        // session.
        void Read() {
            m_Ws->async_read(m_Buffer, [self = this->shared_from_this()](const error_code& ec, size_t) {
                if (ec) return;
                std::string text = beast::buffers_to_string(self->m_Buffer.data());
                // async_read appends to the buffer; without this, "a" followed by "b" would read
                // as "ab".
                self->m_Buffer.consume(self->m_Buffer.size());
                self->m_Server.Record(text);
                if (text == "bye") {
                    self->m_Ws->async_close(websocket::close_code::normal, [self](const error_code& ec) {
                        if (!ec) self->Read();  // until the client's answer to the close
                    });
                    return;
                }
                // Moved to a member because the write refers to these bytes after this handler has
                // returned.
                self->m_Out = std::move(text);
                self->m_Ws->text(true);
                self->m_Ws->async_write(net::buffer(self->m_Out), [self](const error_code& ec, size_t) {
                    if (!ec) self->Read();
                });
            });
        }

        TestWsServer& m_Server;
        std::optional<websocket::stream<Next>> m_Ws;
        beast::flat_buffer m_Buffer;
        http::request<http::string_body> m_Request;
        std::string m_Out;
    };

    void Accept() {
        m_Acceptor.async_accept([this](const error_code& ec, tcp::socket socket) {
            if (ec) return;
            if (m_Ssl) {
                std::make_shared<Session<true>>(std::move(socket), *this)->Run();
            } else {
                std::make_shared<Session<false>>(std::move(socket), *this)->Run();
            }
            // Queues the next accept, so further clients can connect while earlier sessions run.
            // After an error the chain stops.
            Accept();
        });
    }

    Mode m_Mode;
    std::optional<ssl::context> m_Ssl;  // outlives the sessions destroyed with m_Io
    // Members are destroyed in reverse order: the acceptor before the context it needs, and m_Ssl
    // after both. Keep this order.
    net::io_context m_Io;
    tcp::acceptor m_Acceptor{m_Io};
    unsigned short m_Port = 0;
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Received;
    std::thread m_Thread;
};

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
inline unsigned short ClosedPort() {
    net::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

}  // namespace wstest
