/*
 * Serves HTTP and WebSocket connections with coroutines that all run on one thread, over plain TCP
 * or TLS. Each connection goes from acceptLoop through serve to session, which records its single
 * request and then sends a scripted answer or opens a socket. What the test reads or scripts lives
 * in the FakeServer under its mutex; note changes it and wakes the waiting methods. Orders to the
 * open socket go the other way: they are posted to the server's thread, the only one that touches
 * the socket, and so need no lock.
 */
#include "FakeServer.h"

#include <utility>  // before Asio: its awaitable.hpp uses std::exchange unincluded

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <cctype>
#include <deque>

namespace transporttest {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// The name must be given in lower case, as record stores them so. An absent header and an empty
// one both give an empty string.
std::string RecordedRequest::header(const std::string& lowerCaseName) const {
    const auto it = headers.find(lowerCaseName);
    return it == headers.end() ? std::string() : it->second;
}

namespace {
// Makes a co_await store its failure in ec instead of throwing, so callers must look at ec
// afterwards.
auto withError(boost::system::error_code& ec) { return asio::redirect_error(asio::use_awaitable, ec); }

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char can hold.
std::string lower(boost::beast::string_view text) {
    std::string out(text.data(), text.size());
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// What the test asks of the open socket, done in order on the server's thread.
class LiveSocket {
public:
    virtual ~LiveSocket() = default;
    enum class Kind { Text, Ping, Close, Raw };
    virtual void enqueue(Kind kind, std::string text) = 0;
    virtual void drop() = 0;
};

// One class for both kinds of stream, so that Impl can hold either through LiveSocket. It is
// shared because a running drain must keep the socket alive after runSocket has let go of it.
template <typename Stream>
class LiveSocketOver final : public LiveSocket, public std::enable_shared_from_this<LiveSocketOver<Stream>> {
public:
    explicit LiveSocketOver(Stream stream) : ws(std::move(stream)) {}

    // Beast allows one write at a time on a stream, so a single drain works through the outbox.
    // With busy_ set, a further order is only queued and the running drain picks it up.
    void enqueue(Kind kind, std::string text) override {
        outbox_.emplace_back(kind, std::move(text));
        if (busy_) return;
        busy_ = true;
        asio::co_spawn(ws.get_executor(), drain(this->shared_from_this()), asio::detached);
    }

    // Acts on the TCP socket beneath WebSocket and TLS, so neither gets to say goodbye. The
    // pending read in runSocket then fails, which is what ends that loop.
    void drop() override {
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws).socket().close(ignored);
    }

    websocket::stream<Stream> ws;

private:
    static asio::awaitable<void> drain(std::shared_ptr<LiveSocketOver> self) {
        while (!self->outbox_.empty()) {
            // Moved out before the first wait: the buffers below point into text, which has to
            // live in the coroutine until the write is done.
            auto [kind, text] = std::move(self->outbox_.front());
            self->outbox_.pop_front();
            boost::system::error_code ec;
            if (kind == Kind::Text) {
                self->ws.text(true);
                co_await self->ws.async_write(asio::buffer(text), withError(ec));
            } else if (kind == Kind::Raw) {
                // Goes beneath the WebSocket layer, so Beast adds no frame header of its own. Over
                // TLS the bytes are still encrypted.
                co_await asio::async_write(self->ws.next_layer(), asio::buffer(text), withError(ec));
            } else if (kind == Kind::Ping) {
                co_await self->ws.async_ping({}, withError(ec));
            } else {
                co_await self->ws.async_close(websocket::close_code::normal, withError(ec));
            }
            if (ec) break;
        }
        // After a failure the remaining orders are dropped. Clearing busy_ lets a later enqueue
        // start a new drain.
        self->outbox_.clear();
        self->busy_ = false;
    }

    std::deque<std::pair<Kind, std::string>> outbox_;
    bool busy_ = false;
};
}  // namespace

struct FakeServer::Impl {
    explicit Impl(FakeServer& server) : owner(server), acceptor(context) {}

    // Each connection gets its own coroutine, so one that is held open does not keep the next from
    // being accepted. A failed accept ends the loop for good.
    asio::awaitable<void> acceptLoop() {
        for (;;) {
            boost::system::error_code ec;
            tcp::socket socket = co_await acceptor.async_accept(withError(ec));
            if (ec) co_return;
            asio::co_spawn(context, serve(std::move(socket)), asio::detached);
        }
    }

    asio::awaitable<void> serve(tcp::socket socket) {
        if (!tls) {
            co_await session(beast::tcp_stream(std::move(socket)));
            co_return;
        }
        TlsStream stream(beast::tcp_stream(std::move(socket)), *tls);
        boost::system::error_code ec;
        co_await stream.async_handshake(asio::ssl::stream_base::server, withError(ec));
        {
            // Read before the handshake's result is checked, so the name is kept even when the
            // client rejects the certificate. The pointer is null when the client sent no name.
            const char* name = SSL_get_servername(stream.native_handle(), TLSEXT_NAMETYPE_host_name);
            std::lock_guard lock(owner.mutex_);
            owner.serverName_ = name ? name : "";
        }
        if (ec) co_return;
        co_await session(std::move(stream));
    }

    // Handles one request and then lets the connection go; a client needs a new connection for the
    // next.
    template <typename Stream>
    asio::awaitable<void> session(Stream stream) {
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        boost::system::error_code ec;
        co_await http::async_read(stream, buffer, request, withError(ec));
        if (ec) co_return;
        const RecordedRequest recorded = record(request);

        if (websocket::is_upgrade(request)) {
            UpgradeMode mode;
            ScriptedAnswer refusal;
            {
                // Copied out so that the mutex is not held across a co_await, which would block
                // the test's thread and the other coroutines.
                std::lock_guard lock(owner.mutex_);
                mode = owner.upgrade_;
                refusal = owner.refusal_;
            }
            if (mode == UpgradeMode::Accept) {
                co_await runSocket(std::move(stream), request);
            } else if (mode == UpgradeMode::Refuse) {
                co_await answer(stream, refusal);
            } else {
                co_await holdUntilClosed(stream);
            }
            co_return;
        }
        co_await answer(stream, nextAnswer(recorded.path()));
    }

    template <typename Stream>
    asio::awaitable<void> answer(Stream& stream, const ScriptedAnswer& scripted) {
        boost::system::error_code ec;
        if (scripted.delivery == ScriptedAnswer::Delivery::Never) {
            co_await holdUntilClosed(stream);
            co_return;
        }
        if (scripted.delivery == ScriptedAnswer::Delivery::Drip) {
            co_await drip(stream, scripted);
            co_return;
        }
        if (scripted.delivery == ScriptedAnswer::Delivery::Truncated) {
            // Promises ten bytes more than the body and sends half of it: for the body "{}" the
            // length says 12 and one byte follows.
            const std::string raw = "HTTP/1.1 " + std::to_string(scripted.status) +
                                    " OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                    std::to_string(scripted.body.size() + 10) + "\r\n\r\n" +
                                    scripted.body.substr(0, scripted.body.size() / 2);
            co_await asio::async_write(stream, asio::buffer(raw), withError(ec));
        } else {
            http::response<http::string_body> response{static_cast<http::status>(scripted.status), 11};
            response.set(http::field::content_type, "application/json");
            response.body() = scripted.body;
            // Tells the client not to reuse the connection, as session reads no second request.
            response.keep_alive(false);
            response.prepare_payload();
            co_await http::async_write(stream, response, withError(ec));
        }
        // Ends only the sending side, so the client sees the end of the data while the server goes
        // on reading until the client closes.
        beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_send, ec);
        co_await holdUntilClosed(stream);
    }

    // Never silent for long and never done: a header that grows by a byte each 20 ms until the
    // client goes, so that neither an answer nor a socket upgrade is ever complete.
    template <typename Stream>
    asio::awaitable<void> drip(Stream& stream, const ScriptedAnswer& scripted) {
        boost::system::error_code ec;
        const std::string head = "HTTP/1.1 " + std::to_string(scripted.status) + " OK\r\nX-Drip: ";
        co_await asio::async_write(stream, asio::buffer(head), withError(ec));
        asio::steady_timer pause(context);
        // Nothing cancels the timer, so it is a failing write that shows the client has gone and
        // ends the loop.
        while (!ec) {
            pause.expires_after(std::chrono::milliseconds(20));
            co_await pause.async_wait(withError(ec));
            if (!ec) co_await asio::async_write(stream, asio::buffer("a", 1), withError(ec));
        }
    }

    // Reads and discards whatever comes; the end of the stream counts as an error too and finishes
    // the wait.
    template <typename Stream>
    asio::awaitable<void> holdUntilClosed(Stream& stream) {
        char scratch[512];
        for (;;) {
            boost::system::error_code ec;
            co_await stream.async_read_some(asio::buffer(scratch), withError(ec));
            if (ec) co_return;
        }
    }

    template <typename Stream>
    asio::awaitable<void> runSocket(Stream stream, const http::request<http::string_body>& request) {
        auto opened = std::make_shared<LiveSocketOver<Stream>>(std::move(stream));
        // Beast calls this from within a read, so pongs are counted only while the loop below is
        // reading.
        opened->ws.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind != websocket::frame_type::pong) return;
            note([&] { ++owner.pongs_; });
        });
        boost::system::error_code ec;
        // Completes the handshake from the request session has already read. The reference stays
        // valid because session waits for this coroutine.
        co_await opened->ws.async_accept(request, withError(ec));
        if (ec) co_return;
        // Set before accepted_ is raised, so that a push made right after waitForSocket finds the
        // socket. A newer socket takes the place of an older one, which is still read but gets no
        // more orders.
        live = opened;
        note([&] { ++owner.accepted_; });
        for (;;) {
            beast::flat_buffer frame;
            // This read also lets Beast answer pings and closes. A close or a lost connection
            // arrives as an error.
            co_await opened->ws.async_read(frame, withError(ec));
            if (ec) break;
            note([&] { owner.frames_.push_back(beast::buffers_to_string(frame.data())); });
        }
        // A newer socket may have taken the place meanwhile, and it must stay.
        if (live == opened) live.reset();
        note([&] { ++owner.ended_; });
    }

    // Runs before any answer is sent, so a client that has its answer can count on the request
    // being listed. If a header is repeated, the last value is kept.
    RecordedRequest record(const http::request<http::string_body>& request) {
        RecordedRequest r;
        r.method = std::string(request.method_string());
        r.target = std::string(request.target());
        for (const auto& field : request) r.headers[lower(field.name_string())] = std::string(field.value());
        r.body = request.body();
        note([&] { owner.requests_.push_back(r); });
        return r;
    }

    // With A and B scripted, the first request gets A, which is erased, and the second and all
    // later ones get B, as the last entry is never removed.
    ScriptedAnswer nextAnswer(const std::string& path) {
        std::lock_guard lock(owner.mutex_);
        auto& answers = owner.script_[path];
        if (answers.empty()) return {404, R"({"error":"not found","code":5,"message":"no such path"})"};
        ScriptedAnswer next = answers.front();
        if (answers.size() > 1) answers.erase(answers.begin());
        return next;
    }

    // The change runs under the mutex and must not lock it again. Waiters are woken after the
    // unlock, so they need not wait for it.
    template <typename Change>
    void note(Change change) {
        {
            std::lock_guard lock(owner.mutex_);
            change();
        }
        owner.changed_.notify_all();
    }

    // Callable from the test's thread. Without an open socket the order is dropped silently, so
    // wait for the socket first.
    void onSocket(LiveSocket::Kind kind, std::string text = {}) {
        asio::post(context, [this, kind, text = std::move(text)]() mutable {
            if (live) live->enqueue(kind, std::move(text));
        });
    }

    FakeServer& owner;
    // Empty means plain TCP. It is filled before the thread starts and only read after that.
    std::optional<asio::ssl::context> tls;
    asio::io_context context;  // before the I/O objects: they must go first
    tcp::acceptor acceptor;
    std::shared_ptr<LiveSocket> live;  // the open socket; server thread only
    std::thread thread;
};

// The acceptor listens before the constructor returns, so a client can connect at once.
FakeServer::FakeServer(std::optional<ServerCertificate> certificate) : impl_(std::make_unique<Impl>(*this)) {
    if (certificate) {
        impl_->tls.emplace(asio::ssl::context::tls_server);
        impl_->tls->use_certificate_chain(asio::buffer(certificate->certificatePem));
        impl_->tls->use_private_key(asio::buffer(certificate->keyPem), asio::ssl::context::pem);
    }
    const tcp::endpoint local(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(local.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(local);
    impl_->acceptor.listen();
    // Binding to port 0 lets the system choose a free one, which is read back here.
    port_ = impl_->acceptor.local_endpoint().port();
    // Spawned before the thread starts, since run returns at once when the context has no work.
    asio::co_spawn(impl_->context, impl_->acceptLoop(), asio::detached);
    impl_->thread = std::thread([this] { impl_->context.run(); });
}

// Open connections are not closed in an orderly way: stop abandons the waiting coroutines, and
// they are destroyed along with the context.
FakeServer::~FakeServer() {
    impl_->context.stop();
    impl_->thread.join();
    impl_.reset();  // while the recorded state it may touch is still here
}

void FakeServer::script(const std::string& path, ScriptedAnswer answer) {
    std::lock_guard lock(mutex_);
    script_[path].push_back(std::move(answer));
}

std::vector<RecordedRequest> FakeServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Counts from the server's start and includes upgrade requests; it returns at once if the count is
// already reached.
bool FakeServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) {
    return waitUntil(timeout, [&] { return requests_.size() >= count; });
}

void FakeServer::setUpgrade(UpgradeMode mode, ScriptedAnswer refusal) {
    std::lock_guard lock(mutex_);
    upgrade_ = mode;
    refusal_ = std::move(refusal);
}

// True while some accepted socket has not ended, as with two accepted and one ended.
bool FakeServer::waitForSocket(std::chrono::milliseconds timeout) {
    return waitUntil(timeout, [&] { return accepted_ > ended_; });
}

void FakeServer::push(const std::string& frame) { impl_->onSocket(LiveSocket::Kind::Text, frame); }
void FakeServer::pushBytes(const std::string& bytes) { impl_->onSocket(LiveSocket::Kind::Raw, bytes); }
void FakeServer::closeSocket() { impl_->onSocket(LiveSocket::Kind::Close); }
void FakeServer::ping() { impl_->onSocket(LiveSocket::Kind::Ping); }

// Does not pass through the outbox, so frames still queued there may be lost.
void FakeServer::dropSocket() {
    asio::post(impl_->context, [impl = impl_.get()] {
        if (impl->live) impl->live->drop();
    });
}

std::vector<std::string> FakeServer::frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

bool FakeServer::waitForFrames(std::size_t count, std::chrono::milliseconds timeout) {
    return waitUntil(timeout, [&] { return frames_.size() >= count; });
}

// The count is never reset, so after a first pong this returns at once.
bool FakeServer::waitForPong(std::chrono::milliseconds timeout) {
    return waitUntil(timeout, [&] { return pongs_ > 0; });
}

// Needs at least one socket and all of them ended: two accepted and one ended keeps waiting, and
// so does none at all.
bool FakeServer::waitForSocketEnd(std::chrono::milliseconds timeout) {
    return waitUntil(timeout, [&] { return ended_ > 0 && ended_ == accepted_; });
}

int FakeServer::socketsAccepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

std::string FakeServer::serverName() const {
    std::lock_guard lock(mutex_);
    return serverName_;
}

}  // namespace transporttest
