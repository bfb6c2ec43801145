/*
 * Runs WebSocket client connections over Asio and Beast, on one event loop driven by
 * NetIo::Poll(). Connect() parses the address, makes a fresh connection object and starts a chain
 * of callbacks: resolve, connect, TLS handshake for wss, upgrade, then a read loop. WsConnection
 * holds the state, the send queue and the raising of events; NetConnection does the stream work
 * and reports back through OnRead, OnWritten and the like. Pending callbacks share ownership of
 * the connection, so it can outlive its WebSocket. Once m_Ended is set, late callbacks return
 * without reporting a second outcome.
 */
#include "engine/ws/websocket.h"

#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <charconv>
#include <chrono>
#include <deque>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace engine {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using boost::system::error_code;

namespace {

// One deadline for the TCP connect and TLS handshake together, counted from Start(). Time spent
// resolving uses it up too: a lookup of 4 seconds leaves 26 for the rest.
constexpr auto CONNECT_TIMEOUT = std::chrono::seconds(30);

// Never destroyed: a socket may still be finishing a background close when the program ends, and
// its handlers must never outlive the loop they were queued on. The work guard keeps the loop from
// ever running out of work, so Poll() needs no restart between frames.
net::io_context& Io() {
    static auto* io = new net::io_context(1);
    static auto* guard = new net::executor_work_guard<net::io_context::executor_type>(io->get_executor());
    (void)guard;
    return *io;
}

// Main thread only, like every other use of the sockets.
std::string g_CaFile;
// The path g_SslContext was built from; a mismatch with g_CaFile makes ClientSslContext() build a
// new context.
std::string g_SslContextCaFile;
std::shared_ptr<ssl::context> g_SslContext;

// Returns the cached context while the CA path is unchanged, otherwise builds one. Returns null
// with the reason in error on failure; the cache is written only after a successful load, so a
// failed attempt is tried afresh by the next call. Connections hold their own reference, so
// replacing the cached context leaves running ones on theirs.
std::shared_ptr<ssl::context> ClientSslContext(std::string& error) {
    if (g_SslContext && g_SslContextCaFile == g_CaFile) return g_SslContext;
    try {
        auto ctx = std::make_shared<ssl::context>(ssl::context::tls_client);
        ctx->set_verify_mode(ssl::verify_peer);
        error_code ec;
        if (g_CaFile.empty()) {
            ctx->set_default_verify_paths(ec);
        } else {
            ctx->load_verify_file(g_CaFile, ec);
        }
        if (ec) {
            error = "cannot load the certificate authorities" +
                    (g_CaFile.empty() ? std::string() : " from " + g_CaFile) + ": " + ec.message();
            return nullptr;
        }
        g_SslContext = std::move(ctx);
        g_SslContextCaFile = g_CaFile;
        return g_SslContext;
    } catch (const std::exception& e) {
        error = std::string("cannot set up TLS: ") + e.what();
        return nullptr;
    }
}

// The parts of an address in the forms their users need: host and port go to the resolver,
// hostHeader and target into the upgrade request.
struct WsAddress {
    bool tls = false;
    std::string host;  // without brackets
    std::string port;
    std::string hostHeader;  // host[:port] as sent in the upgrade request
    std::string target;      // path and query
};

// Folds ASCII letters only, so the result does not depend on the locale.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::optional<WsAddress> ParseWsUrl(std::string_view url, std::string& why) {
    // Control characters and spaces would end up inside the upgrade request's header lines.
    for (char c : url) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and would
        // be refused as control characters.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            why = "the address contains a space or control character";
            return std::nullopt;
        }
    }
    WsAddress a;
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) {
        why = "the address has no scheme";
        return std::nullopt;
    }
    const std::string_view scheme = url.substr(0, schemeEnd);
    if (EqualsNoCase(scheme, "ws")) {
        a.tls = false;
    } else if (EqualsNoCase(scheme, "wss")) {
        a.tls = true;
    } else {
        why = "the scheme is neither ws nor wss";
        return std::nullopt;
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    // The fragment is cut before the authority is looked for, so it ends the host even when no
    // path comes first, and it is not sent to the server.
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    // A query may follow the host directly, so '?' ends the authority as well as '/'.
    const size_t authorityEnd = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view target =
        authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

    std::string_view host;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            why = "the address has an unclosed [";
            return std::nullopt;
        }
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                why = "unexpected text after the host";
                return std::nullopt;
            }
            port = after.substr(1);
        }
    } else {
        // The first colon ends the host. An IPv6 literal without brackets therefore fails:
        // "fe80::1" splits into host "fe80" and port ":1", which the port check refuses.
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    }
    // User names in the address are not supported. "user@srv" is refused here, and "user:pw@srv"
    // at the port check, because its port would be "pw@srv".
    if (host.empty() || host.find('@') != std::string_view::npos) {
        why = "the address has no usable host";
        return std::nullopt;
    }
    unsigned portNumber = a.tls ? 443 : 80;
    if (!port.empty() || authority.find(':') != std::string_view::npos) {
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), portNumber);
        // from_chars stops at the first character that is not a digit, so comparing end refuses
        // "80x". A value such as 70000 fits in an unsigned and needs the explicit upper limit.
        if (port.empty() || ec != std::errc() || end != port.data() + port.size() || portNumber == 0 ||
            portNumber > 65535) {
            why = "the port is not a number from 1 to 65535";
            return std::nullopt;
        }
    }
    a.host = std::string(host);
    // Rebuilding the text from the number drops leading zeros: "0080" becomes "80" and then counts
    // as the default port for ws.
    a.port = std::to_string(portNumber);
    const bool bracketed = !authority.empty() && authority.front() == '[';
    // The resolver takes an IPv6 literal bare, but the Host header needs the brackets to tell its
    // colons from the one before the port.
    a.hostHeader = bracketed ? "[" + a.host + "]" : a.host;
    // The port is named only when it differs from the scheme's default: 443 is left out for wss
    // but written for ws.
    if (portNumber != (a.tls ? 443u : 80u)) a.hostHeader += ":" + a.port;
    if (target.empty()) {
        a.target = "/";
    } else if (target.front() == '?') {
        a.target = "/" + std::string(target);
    } else {
        a.target = std::string(target);
    }
    return a;
}

}  // namespace

namespace detail {

// The state of one connection attempt. Handlers keep it alive through shared_from_this(); the
// owning WebSocket is reached through m_Owner, which is cleared when the owner goes away, so no
// event can reach a destroyed socket. The base class alone serves addresses that failed before any
// network work started.
class WsConnection : public std::enable_shared_from_this<WsConnection> {
public:
    explicit WsConnection(WebSocket* owner) : m_Owner(owner) {}
    virtual ~WsConnection() = default;

    // Does nothing here; a plain WsConnection is given its outcome through PostFail() instead.
    virtual void Start(const WsAddress& address) {}

    WebSocketState State() const { return m_State; }

    // At most one write is in flight, as the stream requires. Of three frames sent in a row the
    // first is written at once, and the other two wait in m_Outbox for OnWritten() to start them.
    bool Send(std::string text) {
        if (m_State != WebSocketState::Open) return false;
        // Appending to a deque leaves references to its elements valid, so the front string can
        // keep serving as the buffer of the write in flight.
        m_Outbox.push_back(std::move(text));
        if (!m_Writing) {
            m_Writing = true;
            WriteFront();
        }
        return true;
    }

    // Before the upgrade there is no peer to exchange close frames with, so a pending attempt is
    // simply cut off. An open connection moves to Closing, which makes Send() refuse new frames
    // while the queued ones drain.
    void Close() {
        if (m_State == WebSocketState::Connecting) {
            // Set before the loop next runs, so the cancelled operations' callbacks find it and
            // return instead of reporting an error.
            m_Ended = true;
            m_State = WebSocketState::Closed;
            Abort();
            Log::Info("WebSocket: closed before the connection opened");
            // Posted rather than raised here, so the event does not arrive inside the caller's
            // Close(). The captured pointer keeps the connection alive until then, and Raise()
            // drops the event if the owner has gone.
            net::post(Io(), [self = shared_from_this()] {
                self->Raise("closed", [](WebSocket& ws) { ws.onClosed.Invoke(); });
            });
        } else if (m_State == WebSocketState::Open) {
            m_State = WebSocketState::Closing;
            m_CloseRequested = true;
            // With a write in flight the close frame has to wait; OnWritten() sends it once the
            // queue is empty.
            if (!m_Writing) SendClose();
        }
    }

    // The owner is going away: no more events; an open connection is closed politely in the
    // background, a pending one is abandoned.
    void Detach() {
        // Cleared first, so nothing below can reach the owner. An open connection then lives on
        // through its pending callbacks, and its closing advances only as NetIo::Poll() is called.
        m_Owner = nullptr;
        if (m_State == WebSocketState::Connecting) {
            m_Ended = true;
            m_State = WebSocketState::Closed;
            Abort();
        } else {
            Close();
        }
    }

    // Ends the attempt with an error raised in the next Poll().
    void PostFail(WebSocketError error) {
        // State() reads Closed at once, although the event is still to come.
        m_Ended = true;
        m_State = WebSocketState::Closed;
        net::post(Io(), [self = shared_from_this(), error = std::move(error)] {
            Log::Warning("WebSocket: ", error.text);
            self->Raise("error", [&](WebSocket& ws) { ws.onError.Invoke(error); });
        });
    }

protected:
    virtual void StartRead() {}
    virtual void WriteFront() {}
    virtual void SendCloseFrame() {}
    virtual void Abort() {}

    // Runs one event on the owner, if there still is one. Exceptions from handlers are logged
    // here, so they do not escape through io.poll() or skip the work the caller does after
    // raising.
    template <class F>
    void Raise(const char* what, F&& raise) {
        if (!m_Owner) return;
        // The handler may destroy the WebSocket, which drops its reference to this object. m_Owner
        // may be null once raise returns.
        auto keepAlive = shared_from_this();
        try {
            raise(*m_Owner);
        } catch (const std::exception& e) {
            Log::Error("WebSocket: a ", what, " handler threw: ", e.what());
        } catch (...) {
            Log::Error("WebSocket: a ", what, " handler threw");
        }
    }

    // Raises the event directly, so call it only from callbacks run by Poll(); Connect() uses
    // PostFail() to keep events out of its own call. The first outcome wins, and later calls
    // return at the check of m_Ended.
    void Fail(WebSocketError error) {
        if (m_Ended) return;
        m_Ended = true;
        m_State = WebSocketState::Closed;
        Abort();
        if (error.statusCode != 0) {
            Log::Warning("WebSocket: ", error.text, " (HTTP ", error.statusCode, ")");
        } else {
            Log::Warning("WebSocket: ", error.text);
        }
        Raise("error", [&](WebSocket& ws) { ws.onError.Invoke(error); });
    }

    void FinishClosed() {
        if (m_Ended) return;
        m_Ended = true;
        // Already Closed when the event is raised, so a handler may call Connect() on the same
        // socket to reconnect.
        m_State = WebSocketState::Closed;
        Log::Info("WebSocket: closed");
        Raise("closed", [](WebSocket& ws) { ws.onClosed.Invoke(); });
    }

    void OnUpgraded() {
        if (m_Ended) return;
        m_State = WebSocketState::Open;
        Log::Info("WebSocket: open");
        // Started before the event: the open handler may close or destroy the socket, and the
        // closing handshake needs a read in progress. The read's callback runs from the loop, not
        // inside this call, so no message comes before onOpen.
        StartRead();
        Raise("open", [](WebSocket& ws) { ws.onOpen.Invoke(); });
    }

    // Returns whether reading should go on.
    bool OnRead(const error_code& ec, std::string text) {
        if (m_Ended) return false;
        if (ec) {
            // Once Close() has been called, whatever error ends the read counts as a normal close.
            // Without it, only a completed close handshake does; a dropped connection becomes an
            // error.
            if (ec == websocket::error::closed || m_CloseRequested) {
                FinishClosed();
            } else {
                Fail({"connection lost: " + ec.message(), 0, {}});
            }
            return false;
        }
        if (m_State == WebSocketState::Open) {
            Raise("message", [&](WebSocket& ws) { ws.onMessage.Invoke(text); });
        }
        // A close requested meanwhile still needs the read to receive the peer's close frame.
        return !m_Ended;
    }

    // Finishes one frame and picks the next step: write the following frame, send a close that was
    // waiting for the queue, or go idle until the next Send().
    void OnWritten(const error_code& ec) {
        m_Writing = false;
        if (m_Ended) return;
        if (ec) {
            Fail({"send failed: " + ec.message(), 0, {}});
            return;
        }
        // Removed only now, because the write was reading from this string.
        m_Outbox.pop_front();
        if (!m_Outbox.empty()) {
            m_Writing = true;
            WriteFront();
        } else if (m_CloseRequested) {
            SendClose();
        }
    }

    void OnCloseSent(const error_code& ec) {
        // The read loop reports the end of a close handshake; a close frame that could not be sent
        // ends the connection here.
        if (ec && !m_Ended) {
            Abort();
            FinishClosed();
        }
    }

    WebSocket* m_Owner;
    WebSocketState m_State = WebSocketState::Connecting;
    bool m_Ended = false;
    // The front is the frame being written while m_Writing. Never cleared once a write is in flight:
    // an aborted write may still read its buffer until its handler has run.
    std::deque<std::string> m_Outbox;

private:
    // Reached from Close() when no write is running and from OnWritten() when the queue has
    // drained; m_CloseSent keeps it to one close frame per connection.
    void SendClose() {
        if (m_CloseSent || m_Ended) return;
        m_CloseSent = true;
        SendCloseFrame();
    }

    bool m_Writing = false;
    bool m_CloseRequested = false;
    bool m_CloseSent = false;
};

namespace {

// The TLS choice is made at compile time, so both kinds share one chain of callbacks and differ
// only in the stream type and the handshake step.
template <bool TLS>
class NetConnection final : public WsConnection {
    using Next = std::conditional_t<TLS, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;
    using Stream = websocket::stream<Next>;

public:
    NetConnection(WebSocket* owner, std::shared_ptr<ssl::context> sslContext)
        : WsConnection(owner), m_SslContext(std::move(sslContext)), m_Resolver(Io()) {
        // The two stream types take different constructor arguments, which is why m_Ws is an
        // optional filled in here rather than in the initialiser list.
        if constexpr (TLS) {
            m_Ws.emplace(Io(), *m_SslContext);
        } else {
            m_Ws.emplace(Io());
        }
    }

    // Only starts the first operation; its result arrives through Poll(). A numeric host goes
    // straight to the connect, any other goes through the resolver first.
    void Start(const WsAddress& address) override {
        m_Address = address;
        error_code ec;
        const auto ip = net::ip::make_address(m_Address.host, ec);
        m_NumericHost = !ec;
        beast::get_lowest_layer(*m_Ws).expires_after(CONNECT_TIMEOUT);
        if (m_NumericHost) {
            // stoi cannot fail or overflow here, since ParseWsUrl() has limited the port to 1 to
            // 65535.
            const tcp::endpoint endpoint(ip, static_cast<unsigned short>(std::stoi(m_Address.port)));
            beast::get_lowest_layer(*m_Ws).async_connect(
                endpoint, [self = Self()](const error_code& ec) { self->OnConnected(ec); });
            return;
        }
        m_Resolver.async_resolve(m_Address.host, m_Address.port,
                                 [self = Self()](const error_code& ec, tcp::resolver::results_type results) {
                                     self->OnResolved(ec, std::move(results));
                                 });
    }

protected:
    // Reads one whole message, hands it to OnRead() and starts again while that returns true. When
    // it returns false no new read holds a reference, which lets the connection go once other
    // callbacks have finished.
    void StartRead() override {
        m_Ws->async_read(m_ReadBuffer, [self = Self()](const error_code& ec, std::size_t) {
            std::string text;
            if (!ec) {
                text = beast::buffers_to_string(self->m_ReadBuffer.data());
                // Reads append to the buffer, so without this the next message would begin with
                // the text of this one.
                self->m_ReadBuffer.consume(self->m_ReadBuffer.size());
            }
            if (self->OnRead(ec, std::move(text))) self->StartRead();
        });
    }

    void WriteFront() override {
        m_Ws->text(true);
        // The buffer only points at the string in m_Outbox, which must stay in place and unchanged
        // until OnWritten() runs.
        m_Ws->async_write(net::buffer(m_Outbox.front()),
                          [self = Self()](const error_code& ec, std::size_t) { self->OnWritten(ec); });
    }

    void SendCloseFrame() override {
        m_Ws->async_close(websocket::close_code::normal,
                          [self = Self()](const error_code& ec) { self->OnCloseSent(ec); });
    }

    // Cuts the connection without a close frame, whichever step is pending. Cancelled operations
    // still run their callbacks later, from the loop, where m_Ended makes them return.
    void Abort() override {
        m_Resolver.cancel();
        beast::get_lowest_layer(*m_Ws).close();
    }

private:
    // shared_from_this() yields the base type; callbacks need the derived one to reach the stream
    // and the connect steps.
    std::shared_ptr<NetConnection> Self() {
        return std::static_pointer_cast<NetConnection>(shared_from_this());
    }

    void OnResolved(const error_code& ec, tcp::resolver::results_type results) {
        // Checked first in each step of the chain: Close() or Detach() may have ended the attempt
        // after this callback was already queued with a successful result.
        if (m_Ended) return;
        if (ec) {
            Fail({"cannot resolve " + m_Address.host + ": " + ec.message(), 0, {}});
            return;
        }
        // Tries the resolved endpoints in turn until one accepts, all within the deadline set in
        // Start().
        beast::get_lowest_layer(*m_Ws).async_connect(
            results, [self = Self()](const error_code& ec, const tcp::endpoint&) { self->OnConnected(ec); });
    }

    void OnConnected(const error_code& ec) {
        if (m_Ended) return;
        if (ec) {
            Fail({"cannot connect to " + m_Address.hostHeader + ": " + ec.message(), 0, {}});
            return;
        }
        if constexpr (TLS) {
            auto& tls = m_Ws->next_layer();
            // Server name indication carries host names only, never address literals.
            if (!m_NumericHost && !SSL_set_tlsext_host_name(tls.native_handle(), m_Address.host.c_str())) {
                Fail({"cannot set the TLS server name", 0, {}});
                return;
            }
            // Must be set before the handshake starts. It ties the certificate to the host that
            // was asked for, as verify_peer alone would accept a valid certificate issued for
            // another name.
            tls.set_verify_callback(ssl::host_name_verification(m_Address.host));
            tls.async_handshake(ssl::stream_base::client,
                                [self = Self()](const error_code& ec) { self->OnTlsDone(ec); });
        } else {
            Upgrade();
        }
    }

    void OnTlsDone(const error_code& ec) {
        if (m_Ended) return;
        if (ec) {
            Fail({"TLS handshake with " + m_Address.hostHeader + " failed: " + ec.message(), 0, {}});
            return;
        }
        Upgrade();
    }

    void Upgrade() {
        // From here on the websocket layer's own timeouts apply (upgrade and close handshakes).
        beast::get_lowest_layer(*m_Ws).expires_never();
        m_Ws->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        // m_Response is a member because it is filled while the handshake runs and read afterwards
        // in OnUpgradeDone().
        m_Ws->async_handshake(m_Response, m_Address.hostHeader, m_Address.target,
                              [self = Self()](const error_code& ec) { self->OnUpgradeDone(ec); });
    }

    void OnUpgradeDone(const error_code& ec) {
        if (m_Ended) return;
        // Handled apart from other errors because here the server did answer, so the status and
        // text can be passed to onError.
        if (ec == websocket::error::upgrade_declined) {
            WebSocketError error{"the server refused the upgrade", static_cast<int>(m_Response.result_int()),
                                 m_Response.body()};
            if (error.statusMessage.empty()) error.statusMessage = std::string(m_Response.reason());
            Fail(std::move(error));
            return;
        }
        if (ec) {
            Fail({"upgrade failed: " + ec.message(), 0, {}});
            return;
        }
        OnUpgraded();
    }

    std::shared_ptr<ssl::context> m_SslContext;  // outlives the stream that uses it
    tcp::resolver m_Resolver;
    std::optional<Stream> m_Ws;
    WsAddress m_Address;
    bool m_NumericHost = false;
    websocket::response_type m_Response;
    beast::flat_buffer m_ReadBuffer;
};

}  // namespace
}  // namespace detail

WebSocket::WebSocket() = default;

WebSocket::~WebSocket() {
    // Cuts the link to this object before it goes; the connection may finish closing without it.
    if (m_Connection) m_Connection->Detach();
}

// A connection object serves one attempt. One that has ended is replaced here, while one still in
// use makes the call return false and stays untouched.
bool WebSocket::Connect(std::string_view url) {
    if (m_Connection) {
        const WebSocketState state = m_Connection->State();
        if (state == WebSocketState::Connecting || state == WebSocketState::Open ||
            state == WebSocketState::Closing) {
            Log::Warning("WebSocket: Connect ignored, a connection is already ",
                         state == WebSocketState::Open ? "open" : "in progress");
            return false;
        }
        // An event the old connection has posted but not yet raised is dropped by this. The call
        // may come from one of that connection's own handlers, where keepAlive in Raise() holds it
        // past the reset.
        m_Connection->Detach();
        m_Connection.reset();
    }
    m_Url = std::string(url);
    std::string why;
    const auto address = ParseWsUrl(url, why);
    if (!address) {
        // The base class is enough to carry the error into Poll(), with no stream or resolver.
        m_Connection = std::make_shared<detail::WsConnection>(this);
        m_Connection->PostFail({"cannot use the address " + RedactUrl(url) + ": " + why, 0, {}});
        return false;
    }
    std::shared_ptr<ssl::context> sslContext;
    if (address->tls) {
        // Loaded before any network work, so an unreadable CA file fails the attempt without
        // contacting the server.
        sslContext = ClientSslContext(why);
        if (!sslContext) {
            m_Connection = std::make_shared<detail::WsConnection>(this);
            m_Connection->PostFail({why, 0, {}});
            return false;
        }
        m_Connection = std::make_shared<detail::NetConnection<true>>(this, std::move(sslContext));
    } else {
        m_Connection = std::make_shared<detail::NetConnection<false>>(this, nullptr);
    }
    Log::Info("WebSocket: connecting to ", RedactUrl(url));
    m_Connection->Start(*address);
    return true;
}

bool WebSocket::Send(std::string text) {
    if (!m_Connection || !m_Connection->Send(std::move(text))) {
        Log::Debug("WebSocket: Send ignored, the connection is not open");
        return false;
    }
    return true;
}

void WebSocket::Close() {
    if (m_Connection) m_Connection->Close();
}

// Idle means Connect() has not yet made a connection; one that has ended is kept and reports
// Closed.
WebSocketState WebSocket::State() const {
    return m_Connection ? m_Connection->State() : WebSocketState::Idle;
}

void WebSocket::SetCaFile(std::string path) {
    // Only stores the path. The file is opened by the next wss Connect(), and a bad path shows up
    // there through onError.
    g_CaFile = std::move(path);
}

std::size_t NetIo::Poll() {
    auto& io = Io();
    // poll() on a stopped loop returns without running anything. The work guard in Io() keeps the
    // loop from stopping for lack of work, so this matters only after an explicit stop.
    if (io.stopped()) io.restart();
    // A callback posted by another callback can run within this same call.
    return io.poll();
}

namespace {
// Resets the path alone; the cached context stays until ClientSslContext() next compares the
// paths.
const RegisterReset caReset(EngineStatics(), "websocket CA file", ResetStage::State,
                            [] { WebSocket::SetCaFile(""); });
}  // namespace

}  // namespace engine
