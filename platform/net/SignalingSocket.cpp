#include "platform/net/SignalingSocket.h"

#include "platform/net/IoThread.h"
#include "platform/net/WsLink.h"
#include "server_link/BackendClient.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <deque>
#include <stdexcept>

namespace QuorvexUtilities::ServerLink::Transport {

namespace asio = boost::asio;

namespace {

struct Target {
    Endpoint endpoint;
    std::string path;  // path and query
};

Target parseUrl(const std::string& url, std::chrono::seconds openTimeout) {
    Target t;
    std::string rest;
    if (url.rfind("wss://", 0) == 0) {
        t.endpoint.tls = true;
        rest = url.substr(6);
    } else if (url.rfind("ws://", 0) == 0) {
        rest = url.substr(5);
    } else {
        throw std::invalid_argument("the signalling address is not ws:// or wss://");
    }
    const auto slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    t.path = slash == std::string::npos ? "/" : rest.substr(slash);
    const auto colon = authority.rfind(':');
    const bool bracketed = !authority.empty() && authority.front() == '[';
    if (colon != std::string::npos && (!bracketed || authority[colon - 1] == ']')) {
        t.endpoint.host = authority.substr(0, colon);
        t.endpoint.port = authority.substr(colon + 1);
    } else {
        t.endpoint.host = authority;
        t.endpoint.port = t.endpoint.tls ? "443" : "80";
    }
    if (bracketed && t.endpoint.host.size() > 2) t.endpoint.host = t.endpoint.host.substr(1, t.endpoint.host.size() - 2);
    t.endpoint.connectTimeout = openTimeout;
    return t;
}

// The I/O-thread side: open, read loop, a write queue. Handlers stop once it is disposed.
class Core final : public Abortable, public std::enable_shared_from_this<Core> {
public:
    Core(std::shared_ptr<IoHub> hub, video::SignalingHandlers handlers)
        : hub_(std::move(hub)), handlers_(std::move(handlers)), openDeadline_(hub_->context()) {}

    // Connecting, TLS and the upgrade have one deadline together: a server that answers them
    // slowly, a byte at a time, is given up like one that does not answer.
    void start(std::string target) {
        hub_->track(shared_from_this());
        link_ = makeWsLink(hub_);
        openDeadline_.expires_after(hub_->endpoint().connectTimeout);
        openDeadline_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (ec || self->open_) return;
            self->timedOut_ = true;
            self->link_->abort();
        });
        asio::co_spawn(hub_->context(), run(shared_from_this(), std::move(target)), asio::detached);
    }
    void send(std::string text) {
        if (ended_) return;
        outbox_.push_back(std::move(text));
        if (open_) startWriting(shared_from_this());
    }
    void abort(std::exception_ptr) override {
        openDeadline_.cancel();  // a pending wait would keep the I/O thread running
        if (link_) link_->abort();
    }
    std::atomic<bool> disposed{false};

private:
    static asio::awaitable<void> run(std::shared_ptr<Core> self, std::string target) {
        std::string why;
        try {
            co_await self->link_->open(std::move(target));
            self->open_ = true;
            self->openDeadline_.cancel();
            if (!self->disposed && self->handlers_.opened) self->handlers_.opened();
            if (!self->outbox_.empty()) startWriting(self);
            for (;;) {
                const std::string text(co_await self->link_->read());  // the view lasts only until the next read
                if (!self->disposed && self->handlers_.message) self->handlers_.message(text);
            }
        } catch (const std::exception& e) {
            why = e.what();
        }
        if (self->timedOut_) why = "connecting the signalling socket to " + self->hub_->endpoint().describe() + " timed out";
        self->ended_ = true;
        if (!self->disposed && self->handlers_.closed) self->handlers_.closed(why);
    }

    // One write at a time: a WebSocket takes no second one while the first is pending.
    static void startWriting(const std::shared_ptr<Core>& self) {
        // The running writer checks the queue again after each write, so it also picks up a text
        // added meanwhile.
        if (self->writing_) return;
        self->writing_ = true;
        asio::co_spawn(self->hub_->context(), writeAll(self), asio::detached);
    }

    static asio::awaitable<void> writeAll(std::shared_ptr<Core> self) {
        try {
            while (!self->outbox_.empty() && !self->ended_) {
                std::string text = std::move(self->outbox_.front());
                self->outbox_.pop_front();
                co_await self->link_->write(std::move(text));
            }
        } catch (...) {
            // The read loop reports the end.
        }
        self->writing_ = false;
    }

    std::shared_ptr<IoHub> hub_;
    video::SignalingHandlers handlers_;
    std::shared_ptr<WsLink> link_;
    std::deque<std::string> outbox_;
    asio::steady_timer openDeadline_;
    bool open_ = false;
    bool timedOut_ = false;
    bool writing_ = false;
    bool ended_ = false;
};

class Socket final : public video::SignalingLink {
public:
    // The members are built in the order they are declared, and both the core and the thread need
    // the hub first. The start is posted before the constructor returns, hence ahead of any send.
    Socket(const Target& target, const std::string& caFile, video::SignalingHandlers handlers)
        : hub_(std::make_shared<IoHub>(target.endpoint, caFile)),
          core_(std::make_shared<Core>(hub_, std::move(handlers))),
          thread_(std::make_unique<IoThread>(hub_)) {
        hub_->post([core = core_, path = target.path] { core->start(path); });
    }
    ~Socket() override {
        // Must come before the thread is stopped: the abort ends the read loop, which would
        // otherwise call the closed handler while the owner is being destroyed.
        core_->disposed = true;
        thread_.reset();  // aborts the link and joins: no handler runs after this
    }
    void send(std::string text) override {
        hub_->post([core = core_, text = std::move(text)]() mutable { core->send(std::move(text)); });
    }

private:
    std::shared_ptr<IoHub> hub_;
    std::shared_ptr<Core> core_;
    std::unique_ptr<IoThread> thread_;
};

}  // namespace

video::SignalingConnector makeSignalingConnector(std::string caFile, std::chrono::seconds openTimeout) {
    return [caFile, openTimeout](const std::string& url,
                                 video::SignalingHandlers handlers) -> std::unique_ptr<video::SignalingLink> {
        try {
            return std::make_unique<Socket>(parseUrl(url, openTimeout), caFile, std::move(handlers));
        } catch (const std::exception& e) {
            if (handlers.closed) handlers.closed(e.what());
            return nullptr;
        }
    };
}

}  // namespace QuorvexUtilities::ServerLink::Transport
