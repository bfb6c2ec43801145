#include "sandbox/server.h"

#include <algorithm>
#include <array>
#include <deque>
#include <list>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>

#include "engine/core/log.h"
#include "sandbox/chat.h"
#include "sandbox/world.h"

namespace sandbox {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {

constexpr std::size_t MAX_HEADER_BYTES = 64 * 1024;
constexpr std::size_t MAX_CHAT_FRAME_BYTES = 64 * 1024;

class Connection;

struct Context {
    World& world;
    FaultControl& faults;
    ChatHub& chat;
    std::size_t maxRequestBytes;
    std::chrono::milliseconds timeLimit;
    std::chrono::milliseconds headLimit;
    std::size_t maxConnections;
    // Open connections of both ports, the oldest first.
    std::list<Connection*> connections;
};

// One open connection of either port, counted against the cap for as long as its session lives
// or until it is evicted. Used on the server's thread only.
class Connection {
public:
    explicit Connection(Context& context)
        : m_Registry(context), m_Entry(context.connections.insert(context.connections.end(), this)) {}
    virtual ~Connection() {
        if (m_Counted) m_Registry.connections.erase(m_Entry);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Waiting for its client (a request head, a chat frame) rather than serving a request.
    bool Idle() const { return m_Idle; }
    std::chrono::steady_clock::time_point IdleSince() const { return m_IdleSince; }

    // Closes the connection to make room for a new one; its place is free at once, and the
    // pending operation ends the session.
    void Evict() {
        if (!m_Counted) return;
        m_Registry.connections.erase(m_Entry);
        m_Counted = false;
        CloseSocket();
    }

protected:
    void MarkIdle() {
        m_Idle = true;
        m_IdleSince = std::chrono::steady_clock::now();
    }
    void MarkBusy() { m_Idle = false; }
    virtual void CloseSocket() = 0;

private:
    Context& m_Registry;
    std::list<Connection*>::iterator m_Entry;
    bool m_Counted = true;
    bool m_Idle = true;
    std::chrono::steady_clock::time_point m_IdleSince = std::chrono::steady_clock::now();
};

// The connection that has waited longest for its client, or none when every one is busy.
Connection* LongestIdle(const Context& context) {
    Connection* found = nullptr;
    for (Connection* c : context.connections)
        if (c->Idle() && (!found || c->IdleSince() < found->IdleSince())) found = c;
    return found;
}

std::string RawResponse(unsigned status, const std::string& contentType, const std::string& body,
                        std::size_t bodyBytesSent, bool close) {
    std::string out;
    out.reserve(160 + bodyBytesSent);
    out += "HTTP/1.1 " + std::to_string(status) + " ";
    out += std::string(http::obsolete_reason(static_cast<http::status>(status)));
    out += "\r\nServer: farm-sandbox\r\nContent-Type: " + contentType;
    out += "\r\nContent-Length: " + std::to_string(body.size());
    out += close ? "\r\nConnection: close\r\n\r\n" : "\r\nConnection: keep-alive\r\n\r\n";
    out.append(body, 0, bodyBytesSent);
    return out;
}

// One HTTP connection: reads requests one after the other (keep-alive), answers each.
class HttpSession : public Connection, public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, Context& context)
        : Connection(context),
          m_Stream(std::move(socket)),
          m_Timer(m_Stream.get_executor()),
          m_Context(context) {}

    void Start() { ReadNext(); }

private:
    // The head of the next request must arrive within the head limit: a connection that sends
    // nothing (or a head byte by byte) gives its place back soon.
    void ReadNext() {
        MarkIdle();
        m_Parser.emplace();
        m_Parser->body_limit(m_Context.maxRequestBytes);
        m_Parser->header_limit(
            static_cast<std::uint32_t>(std::min(m_Context.maxRequestBytes, MAX_HEADER_BYTES)));
        m_Stream.expires_after(m_Context.headLimit);
        http::async_read_header(m_Stream, m_Buffer, *m_Parser,
                                beast::bind_front_handler(&HttpSession::OnHeader, shared_from_this()));
    }

    // A client that waits for "100 Continue" before sending its body (libcurl does for larger
    // forms) is told to go on at once rather than after its own wait runs out.
    void OnHeader(ErrorCode ec, std::size_t) {
        if (ec == beast::error::timeout) {
            engine::Log::Debug("sandbox: a connection sent no whole request head in time; closed");
            return Close();
        }
        if (ec) return OnRead(ec, 0);
        MarkBusy();
        m_Stream.expires_after(m_Context.timeLimit);
        const auto& header = m_Parser->get();
        if (beast::iequals(header[http::field::expect], "100-continue") && !m_Parser->is_done()) {
            m_Out = "HTTP/1.1 100 Continue\r\n\r\n";
            asio::async_write(m_Stream, asio::buffer(m_Out),
                              [self = shared_from_this()](ErrorCode writeEc, std::size_t) {
                                  if (writeEc) return self->Close();
                                  self->ReadBody();
                              });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        if (m_Parser->is_done()) return OnRead(ErrorCode(), 0);
        http::async_read(m_Stream, m_Buffer, *m_Parser,
                         beast::bind_front_handler(&HttpSession::OnRead, shared_from_this()));
    }

    void OnRead(ErrorCode ec, std::size_t) {
        if (ec == http::error::end_of_stream) return Close();
        if (ec == http::error::body_limit || ec == http::error::header_limit ||
            ec == http::error::buffer_overflow) {
            engine::Log::Warning("sandbox: request over the size limit refused");
            return Refuse(RawResponse(413, "text/plain", "request too large", 17, true));
        }
        if (ec == beast::error::timeout) return Close();
        if (ec) {
            if (ec.category() == http::make_error_code(http::error::bad_target).category()) {
                engine::Log::Warning("sandbox: malformed request refused: ", ec.message());
                return Refuse(RawResponse(400, "text/plain", "bad request", 11, true));
            }
            return Close();
        }
        auto& message = m_Parser->get();
        HttpRequest request;
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        request.contentType = std::string(message[http::field::content_type]);
        request.body = std::move(message.body());
        const bool keepAlive = message.keep_alive();

        Reply reply = m_Context.world.Handle(request);
        std::optional<Fault> fault = m_Context.faults.Take(reply.faultTargets);
        if (fault) engine::Log::Info("sandbox: fault applied to ", reply.faultTargets.front());
        if (fault && fault->delayMs > 0) {
            m_Timer.expires_after(std::chrono::milliseconds(fault->delayMs));
            m_Timer.async_wait([self = shared_from_this(), reply = std::move(reply), fault,
                                keepAlive](ErrorCode waitEc) mutable {
                if (waitEc) return self->Close();
                self->Respond(std::move(reply), fault, keepAlive);
            });
            return;
        }
        Respond(std::move(reply), fault, keepAlive);
    }

    void Respond(Reply reply, const std::optional<Fault>& fault, bool keepAlive) {
        if (fault && fault->drop) return Close();
        std::string body;
        std::string contentType = reply.contentType;
        unsigned status = reply.status;
        if (fault && !fault->body.empty()) {
            body = fault->body;
            contentType = "text/html";
        } else if (reply.json) {
            if (fault && reply.json->is_object()) {
                if (fault->statusFalse) reply.json->as_object()["status"] = false;
                if (!fault->error.empty()) reply.json->as_object()["error"] = fault->error;
            }
            body = json::serialize(*reply.json);
        } else {
            body = std::move(reply.body);
        }
        if (fault) {
            body = fault->prefix + body;
            if (fault->httpStatus != 0) status = fault->httpStatus;
        }
        if (fault && fault->cutAfter >= 0 && static_cast<std::size_t>(fault->cutAfter) < body.size()) {
            return Send(
                RawResponse(status, contentType, body, static_cast<std::size_t>(fault->cutAfter), true),
                true);
        }
        const bool close = !keepAlive;
        Send(RawResponse(status, contentType, body, body.size(), close), close);
    }

    void Send(std::string raw, bool close) {
        m_Out = std::move(raw);
        m_Stream.expires_after(m_Context.timeLimit);
        asio::async_write(m_Stream, asio::buffer(m_Out),
                          [self = shared_from_this(), close](ErrorCode ec, std::size_t) {
                              if (ec || close) return self->Close();
                              self->ReadNext();
                          });
    }

    // Answers a request that is not read to its end, then reads and discards what the client
    // still sends until it stops (or the time limit), so that closing does not reset the
    // connection before the client has read the answer.
    void Refuse(std::string raw) {
        m_Out = std::move(raw);
        m_Stream.expires_after(m_Context.timeLimit);
        asio::async_write(m_Stream, asio::buffer(m_Out),
                          [self = shared_from_this()](ErrorCode ec, std::size_t) {
                              if (ec) return self->Close();
                              ErrorCode ignored;
                              self->m_Stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
                              self->MarkIdle();
                              self->Drain();
                          });
    }

    void Drain() {
        m_Stream.async_read_some(asio::buffer(m_Scratch),
                                 [self = shared_from_this()](ErrorCode ec, std::size_t) {
                                     if (ec) return self->Close();
                                     self->Drain();
                                 });
    }

    void Close() {
        ErrorCode ignored;
        m_Stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        m_Stream.socket().close(ignored);
    }
    void CloseSocket() override { Close(); }

    beast::tcp_stream m_Stream;
    beast::flat_buffer m_Buffer;
    std::optional<http::request_parser<http::string_body>> m_Parser;
    asio::steady_timer m_Timer;
    std::string m_Out;
    std::array<char, 4096> m_Scratch;
    Context& m_Context;
};

// One chat connection: text frames in, JSON frames out.
// A chat connection is idle whenever it waits for its client's next frame; the time it has waited
// counts from its last frame (or from its opening).
class WsSession : public Connection, public ChatPeer, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(tcp::socket socket, Context& context)
        : Connection(context), m_Ws(std::move(socket)), m_Greeting(m_Ws.get_executor()), m_Context(context) {}

    void Start() {
        beast::get_lowest_layer(m_Ws).expires_never();
        websocket::stream_base::timeout timeouts{};
        // The upgrade request is a request head like any other.
        timeouts.handshake_timeout = m_Context.headLimit;
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        m_Ws.set_option(timeouts);
        m_Ws.read_message_max(MAX_CHAT_FRAME_BYTES);
        m_Ws.async_accept(beast::bind_front_handler(&WsSession::OnAccept, shared_from_this()));
    }

    void SendText(std::string text) override {
        m_Queue.push_back(std::move(text));
        if (m_Queue.size() == 1) WriteNext();
    }

private:
    void OnAccept(ErrorCode ec) {
        if (ec) {
            engine::Log::Debug("sandbox chat: handshake failed: ", ec.message());
            return;
        }
        // A connection that does not greet within the time limit is closed: an idle one would
        // hold its slot for ever.
        m_Greeting.expires_after(m_Context.timeLimit);
        m_Greeting.async_wait([weak = weak_from_this()](ErrorCode waitEc) {
            auto self = weak.lock();
            if (waitEc || !self || self->m_Greeted) return;
            engine::Log::Info("sandbox chat: a connection sent no greeting in time; closed");
            ErrorCode ignored;
            beast::get_lowest_layer(self->m_Ws).socket().close(ignored);
        });
        ReadNext();
    }

    void ReadNext() {
        m_Ws.async_read(m_Buffer, beast::bind_front_handler(&WsSession::OnRead, shared_from_this()));
    }

    void OnRead(ErrorCode ec, std::size_t) {
        if (ec) {
            m_Context.chat.OnClosed(this);
            return;
        }
        MarkIdle();
        const std::string text = beast::buffers_to_string(m_Buffer.data());
        m_Buffer.consume(m_Buffer.size());
        if (m_Ws.got_text()) {
            if (m_Context.chat.OnFrame(shared_from_this(), text) && !m_Greeted) {
                m_Greeted = true;
                m_Greeting.cancel();
            }
        } else {
            engine::Log::Warning("sandbox chat: binary frame ignored");
        }
        ReadNext();
    }

    void WriteNext() {
        m_Ws.text(true);
        m_Ws.async_write(asio::buffer(m_Queue.front()),
                         [self = shared_from_this()](ErrorCode ec, std::size_t) {
                             if (ec) {
                                 self->m_Queue.clear();
                                 return;
                             }
                             self->m_Queue.pop_front();
                             if (!self->m_Queue.empty()) self->WriteNext();
                         });
    }

    void CloseSocket() override {
        ErrorCode ignored;
        beast::get_lowest_layer(m_Ws).socket().close(ignored);
    }

    websocket::stream<beast::tcp_stream> m_Ws;
    asio::steady_timer m_Greeting;
    bool m_Greeted = false;
    beast::flat_buffer m_Buffer;
    std::deque<std::string> m_Queue;
    Context& m_Context;
};

// Accepts connections one after the other. When accepting fails (the process is out of file
// descriptors, for one) the loop waits before it tries again, doubling the wait up to a second,
// and logs the failure once per kind of error rather than once per try. A connection beyond the
// cap closes the one that has waited longest for its client; when every one is busy serving a
// request, the new one is closed at once.
template <class Session>
class Acceptor : public std::enable_shared_from_this<Acceptor<Session>> {
public:
    Acceptor(tcp::acceptor& acceptor, Context& context)
        : m_Acceptor(acceptor), m_Timer(acceptor.get_executor()), m_Context(context) {}

    void Next() {
        m_Acceptor.async_accept([self = this->shared_from_this()](ErrorCode ec, tcp::socket socket) {
            self->OnAccept(ec, std::move(socket));
        });
    }

private:
    static constexpr std::chrono::milliseconds FIRST_WAIT{10};
    static constexpr std::chrono::milliseconds LONGEST_WAIT{1000};

    void OnAccept(ErrorCode ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !m_Acceptor.is_open()) return;
        if (ec) {
            // Errors are told apart by their number only: comparing whole codes looks at their
            // categories, which need not be one object in every library.
            if (ec.value() != m_LastError)
                engine::Log::Warning("sandbox: accept failed, waiting before the next try: ", ec.message());
            m_LastError = ec.value();
            m_Wait = m_Wait.count() == 0 ? FIRST_WAIT : std::min(m_Wait * 2, LONGEST_WAIT);
            m_Timer.expires_after(m_Wait);
            m_Timer.async_wait([self = this->shared_from_this()](ErrorCode waitEc) {
                if (!waitEc) self->Next();
            });
            return;
        }
        if (m_LastError != 0) engine::Log::Info("sandbox: accepting again");
        m_LastError = 0;
        m_Wait = std::chrono::milliseconds(0);
        const bool atCap = m_Context.connections.size() >= m_Context.maxConnections;
        if (atCap && !m_AtCap)
            engine::Log::Warning("sandbox: ", m_Context.maxConnections,
                                 " connections open; each new one closes the longest idle one, or is "
                                 "closed while every one is busy");
        m_AtCap = atCap;
        Connection* idlest = atCap ? LongestIdle(m_Context) : nullptr;
        if (atCap && !idlest) {
            ErrorCode ignored;
            socket.close(ignored);
        } else {
            if (idlest) idlest->Evict();
            std::make_shared<Session>(std::move(socket), m_Context)->Start();
        }
        Next();
    }

    tcp::acceptor& m_Acceptor;
    asio::steady_timer m_Timer;
    Context& m_Context;
    int m_LastError = 0;
    std::chrono::milliseconds m_Wait{0};
    bool m_AtCap = false;
};

bool IsLoopback(const std::string& host, asio::ip::address* address) {
    ErrorCode ec;
    *address = asio::ip::make_address(host, ec);
    return !ec && address->is_v4() && address->is_loopback();
}

}  // namespace

struct Server::Impl {
    ChatHub chat;
    std::unique_ptr<World> world;
    std::unique_ptr<Context> context;
    // Declared after what the sessions refer to, so that it is destroyed (with every pending
    // session) first.
    asio::io_context io{1};
    tcp::acceptor httpAcceptor{io};
    tcp::acceptor wsAcceptor{io};
    std::thread thread;
};

Server::Server(Config config) : m_Config(std::move(config)) {
    // The protocol's secrets: the player's uhash and the request signature are never logged or
    // stored in the clear.
    engine::Log::AddCredentialKeys({"uhash", "hash"});
}

Server::~Server() {
    Stop();
}

std::optional<Ports> Server::Start() {
    if (m_Impl) return m_Ports;
    asio::ip::address address;
    if (!IsLoopback(m_Config.host, &address)) {
        engine::Log::Error("sandbox: host ", m_Config.host, " refused: the server listens on loopback only");
        return std::nullopt;
    }
    if (!IsValidSalt(m_Config.salt)) {
        engine::Log::Error("sandbox: the salt must be 20 lower-case letters and digits");
        return std::nullopt;
    }
    auto impl = std::make_unique<Impl>();
    impl->world = std::make_unique<World>(m_Config, m_Faults, impl->chat);
    std::string error;
    if (!impl->world->Load(&error)) {
        engine::Log::Error("sandbox: ", error);
        return std::nullopt;
    }
    impl->context = std::make_unique<Context>(Context{*impl->world,
                                                      m_Faults,
                                                      impl->chat,
                                                      m_Config.maxRequestBytes,
                                                      m_Config.requestTimeLimit,
                                                      m_Config.requestHeadLimit,
                                                      m_Config.maxConnections,
                                                      {}});
    const auto bind = [&](tcp::acceptor& acceptor, std::uint16_t port, const char* what) {
        ErrorCode ec;
        const tcp::endpoint endpoint(address, port);
        acceptor.open(endpoint.protocol(), ec);
        if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor.bind(endpoint, ec);
        if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            engine::Log::Error("sandbox: cannot listen for ", what, " on ", m_Config.host, ":", port, ": ",
                               ec.message());
            return std::uint16_t{0};
        }
        return acceptor.local_endpoint().port();
    };
    Ports ports;
    ports.http = bind(impl->httpAcceptor, m_Config.httpPort, "HTTP");
    if (ports.http == 0) return std::nullopt;
    ports.ws = bind(impl->wsAcceptor, m_Config.wsPort, "WebSocket");
    if (ports.ws == 0) return std::nullopt;

    // The links of the configuration point at the port actually bound, set before any request
    // is served.
    m_Ports = ports;
    impl->world->SetBaseUrl(BaseUrl());
    std::make_shared<Acceptor<HttpSession>>(impl->httpAcceptor, *impl->context)->Next();
    std::make_shared<Acceptor<WsSession>>(impl->wsAcceptor, *impl->context)->Next();
    impl->thread = std::thread([io = &impl->io] {
        for (;;) {
            try {
                io->run();
                return;
            } catch (const std::exception& e) {
                // A handler that throws must not take the server down; the loop resumes.
                engine::Log::Error("sandbox: ", e.what());
            }
        }
    });
    m_Impl = std::move(impl);
    engine::Log::Info("sandbox: serving on ", BaseUrl(), " (chat on port ", ports.ws, ")");
    return ports;
}

void Server::Stop() {
    if (!m_Impl) return;
    asio::post(m_Impl->io, [impl = m_Impl.get()] {
        ErrorCode ignored;
        impl->httpAcceptor.close(ignored);
        impl->wsAcceptor.close(ignored);
        impl->io.stop();
    });
    if (m_Impl->thread.joinable()) m_Impl->thread.join();
    m_Impl.reset();
}

bool Server::Running() const {
    return m_Impl != nullptr;
}

Ports Server::BoundPorts() const {
    return m_Ports;
}

std::string Server::BaseUrl() const {
    return "http://" + m_Config.host + ":" + std::to_string(m_Ports.http) + "/";
}

const std::string& Server::Salt() const {
    return m_Config.salt;
}

FaultControl& Server::Faults() {
    return m_Faults;
}

}  // namespace sandbox
