#include "platform/net/SocketCore.h"

#include "platform/net/WsLink.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

namespace QuorvexUtilities::ServerLink::Transport {

namespace asio = boost::asio;

namespace {
std::exception_ptr networkError(const std::string& message) { return std::make_exception_ptr(NetworkError(message)); }
}  // namespace

// The timers take their context from hub_, not from the parameter, which has been moved from by
// then; hub_ must therefore stay declared before them.
SocketCore::SocketCore(std::shared_ptr<IoHub> hub, const TransportTimings& timings,
                       std::shared_ptr<SocketEvents> events)
    : hub_(std::move(hub)),
      timings_(timings),
      events_(std::move(events)),
      connectTimer_(hub_->context()),
      keepAliveTimer_(hub_->context()),
      closeTimer_(hub_->context()) {}

// True means that fail has been called and the caller must return at once. Otherwise the core is
// registered with the hub on first use, and once only, however often it reconnects. This cannot be
// done in the constructor, where shared_from_this() does not work yet.
bool SocketCore::refuseWhenEnded(const std::function<void(std::exception_ptr)>& fail) {
    if (hub_->ended()) {
        fail(networkError("the backend client was closed"));
        return true;
    }
    if (!tracked_) {
        hub_->track(shared_from_this());
        tracked_ = true;
    }
    return false;
}

void SocketCore::connect(std::string target, std::chrono::seconds timeout, engine::AsyncResult<> result) {
    if (refuseWhenEnded([&](std::exception_ptr e) { result.fail(std::move(e)); })) return;
    if (state_ == State::Connecting || state_ == State::Open || state_ == State::Closing) {
        result.fail(networkError("the socket is already connected or connecting"));
        return;
    }
    const unsigned generation = ++generation_;
    state_ = State::Connecting;
    batched_ = 0;  // nothing of an earlier connection's is left to deliver with this one's
    connecting_ = result;
    try {
        link_ = makeWsLink(hub_);
    } catch (...) {
        failConnect(std::current_exception());
        return;
    }
    connectTimer_.expires_after(timeout);
    connectTimer_.async_wait([self = shared_from_this(), generation](boost::system::error_code ec) {
        if (ec || generation != self->generation_ || self->state_ != State::Connecting) return;
        self->failConnect(networkError("connecting the socket to " + self->hub_->endpoint().describe() + " timed out"));
    });
    asio::co_spawn(hub_->context(), run(shared_from_this(), generation, link_, std::move(target)), asio::detached);
}

asio::awaitable<void> SocketCore::run(std::shared_ptr<SocketCore> self, unsigned generation,
                                      std::shared_ptr<WsLink> link, std::string target) {
    std::exception_ptr failure;
    try {
        co_await link->open(std::move(target));
    } catch (...) {
        failure = std::current_exception();
    }
    // A time-out or a close may have settled this connection already.
    if (generation != self->generation_ || self->state_ != State::Connecting) co_return;
    if (failure) {
        self->failConnect(failure);
        co_return;
    }

    // The state is settled before the result and the event go out, so code that reacts to them
    // finds the socket open and can send an RPC.
    self->state_ = State::Open;
    self->connected_ = true;
    self->connectTimer_.cancel();
    auto result = *self->connecting_;
    self->connecting_.reset();
    result.complete({});
    self->events_->connected.raise();
    self->scheduleKeepAlive(generation);
    readFrames(self, generation, link);
}

void SocketCore::readFrames(const std::shared_ptr<SocketCore>& self, unsigned generation,
                            const std::shared_ptr<WsLink>& link) {
    link->readFrames(
        [self, generation](std::string_view frame) {
            if (generation != self->generation_) return false;
            self->onFrame(frame);
            return true;
        },
        [self, generation] {
            if (generation == self->generation_) self->deliverNotifications();
        },
        [self, generation] {
            if (generation != self->generation_ || (self->state_ != State::Open && self->state_ != State::Closing))
                return;
            self->endConnection(networkError("the socket closed"));
        });
}

// The pending result is taken out of connecting_ before it fails; should its receiver connect
// again at once, the new result is not wiped by this one's clean-up. No closed event is raised, as
// the connection was never open.
void SocketCore::failConnect(std::exception_ptr error) {
    state_ = State::Closed;
    connected_ = false;
    connectTimer_.cancel();
    dropLink();
    if (connecting_) {
        auto result = *connecting_;
        connecting_.reset();
        result.fail(std::move(error));
    }
}

void SocketCore::endConnection(const std::exception_ptr& reason) {
    deliverNotifications();  // what was read before the end is heard before it
    state_ = State::Closed;
    connected_ = false;
    connectTimer_.cancel();
    keepAliveTimer_.cancel();
    closeTimer_.cancel();
    dropLink();
    outbox_.clear();
    writing_ = false;
    failAllRpcs(reason);
    events_->closed.raise();
}

void SocketCore::dropLink() {
    if (!link_) return;
    link_->abort();
    link_.reset();  // the work still holding it ends soon, and the link goes with it
}

void SocketCore::onFrame(std::string_view frame) {
    static_assert(kFramePadding >= EnvelopeReader::padding);
    // Not ours to judge; the server's other frames go on.
    if (!reader_.readPadded(frame, envelope_, batch_, batched_)) return;
    const Envelope& envelope = envelope_;
    if (batched_ >= kMaxBatch) deliverNotifications();
    if (!envelope.cid) return;
    const auto pending = rpcs_.find(*envelope.cid);
    if (pending == rpcs_.end()) return;  // a pong, or an answer that came after its time-out
    deliverNotifications();  // the notifications sent before the answer are heard before it
    if (envelope.rpc) {
        auto result = pending->second.result;
        pending->second.timer->cancel();
        rpcs_.erase(pending);
        result.complete(*envelope.rpc);
    } else if (envelope.error) {
        failRpc(*envelope.cid, std::make_exception_ptr(ApiError(0, envelope.error->code, envelope.error->message)));
    }
}

void SocketCore::deliverNotifications() {
    if (batched_ == 0) return;
    const std::size_t count = batched_;
    batched_ = 0;
    events_->notifications.raise(std::span<const Notification>(batch_.data(), count));
    if (batch_.size() > kMaxBatch) batch_.resize(kMaxBatch);  // after a frame of many notifications
}

void SocketCore::rpc(const std::string& id, const std::string& payload, engine::AsyncResult<RpcAnswer> result) {
    if (refuseWhenEnded([&](std::exception_ptr e) { result.fail(std::move(e)); })) return;
    if (state_ != State::Open) {
        result.fail(networkError("the socket is not connected"));
        return;
    }
    // RPCs and pings draw on one counter that is not reset by a reconnect. If an RPC gets "1" and
    // the next ping "2", the reply to "2" finds no entry and is ignored.
    const std::string cid = nextCid();
    auto timer = std::make_unique<asio::steady_timer>(hub_->context(), timings_.requestTimeout);
    // The timer looks its RPC up by cid instead of holding the entry: if the answer came just as
    // the timer expired, the entry is gone and failRpc does nothing.
    timer->async_wait([self = shared_from_this(), cid, id](boost::system::error_code ec) {
        if (!ec) self->failRpc(cid, networkError("the socket RPC " + id + " got no answer in time"));
    });
    // Entered before the text is sent, so that an answer always finds its entry.
    rpcs_.emplace(cid, PendingRpc{std::move(result), std::move(timer)});
    send(rpcEnvelope(cid, id, payload));
}

void SocketCore::failRpc(const std::string& cid, std::exception_ptr error) {
    const auto pending = rpcs_.find(cid);
    if (pending == rpcs_.end()) return;
    auto result = pending->second.result;
    pending->second.timer->cancel();
    rpcs_.erase(pending);
    result.fail(std::move(error));
}

void SocketCore::failAllRpcs(const std::exception_ptr& error) {
    // The entries are moved out first, so a receiver that touches rpcs_ while being told of the
    // failure cannot disturb this loop.
    auto pending = std::move(rpcs_);
    rpcs_.clear();
    for (auto& [cid, rpc] : pending) {
        rpc.timer->cancel();
        rpc.result.fail(error);
    }
}

// Expects an open connection, which both callers check. The flag is set before the writer is
// spawned, so a second send made before it runs only queues its text.
void SocketCore::send(std::string text) {
    outbox_.push_back(std::move(text));
    if (writing_) return;
    writing_ = true;
    asio::co_spawn(hub_->context(), writeQueued(shared_from_this(), generation_, link_), asio::detached);
}

asio::awaitable<void> SocketCore::writeQueued(std::shared_ptr<SocketCore> self, unsigned generation,
                                              std::shared_ptr<WsLink> link) {
    // Checked again after each write, since the connection may have ended or been replaced
    // meanwhile. Leaving the Open state stops the writer, so texts still queued when a close
    // begins are not sent.
    while (generation == self->generation_ && self->state_ == State::Open && !self->outbox_.empty()) {
        std::string text = std::move(self->outbox_.front());
        self->outbox_.pop_front();
        bool failed = false;
        try {
            co_await link->write(std::move(text));
        } catch (...) {
            failed = true;
        }
        if (failed) {
            link->abort();  // the read loop then reports the end
            break;
        }
    }
    // A writer of an older connection must not clear the flag of the newer one, or two writes
    // could run at once.
    if (generation == self->generation_) self->writing_ = false;
}

void SocketCore::scheduleKeepAlive(unsigned generation) {
    keepAliveTimer_.expires_after(timings_.keepAliveInterval);
    keepAliveTimer_.async_wait([self = shared_from_this(), generation](boost::system::error_code ec) {
        if (ec || generation != self->generation_ || self->state_ != State::Open) return;
        // Silence is noticed only when the timer fires, so up to one interval late. With an
        // interval of 10 s and a limit of 25 s, say, a link last heard at 0 passes the checks at
        // 10 and 20 s and is aborted at 30 s.
        if (std::chrono::steady_clock::now() - self->link_->lastHeard() > self->timings_.idleTimeout) {
            self->link_->abort();  // the read loop reports the end
            return;
        }
        self->send(pingEnvelope(self->nextCid()));
        self->scheduleKeepAlive(generation);
    });
}

// While connecting there is nothing to close gracefully, so the connect fails instead. In the
// other states but Open this does nothing, which makes repeated calls harmless.
void SocketCore::close() {
    if (state_ == State::Connecting) {
        failConnect(networkError("the socket was closed before it connected"));
        return;
    }
    if (state_ != State::Open) return;
    state_ = State::Closing;
    connected_ = false;
    keepAliveTimer_.cancel();
    const unsigned generation = generation_;
    auto link = link_;
    // Bounds the wait for the other side. The abort makes the reading end, and that finishes the
    // connection as a normal close would.
    closeTimer_.expires_after(timings_.closeTimeout);
    closeTimer_.async_wait([self = shared_from_this(), generation, link](boost::system::error_code ec) {
        if (!ec && generation == self->generation_ && self->state_ == State::Closing) link->abort();
    });
    asio::co_spawn(hub_->context(), closeLink(shared_from_this(), generation, link), asio::detached);
}

asio::awaitable<void> SocketCore::closeLink(std::shared_ptr<SocketCore> self, unsigned generation,
                                            std::shared_ptr<WsLink> link) {
    bool failed = false;
    try {
        co_await link->close();
    } catch (...) {
        failed = true;
    }
    // The read loop ends with the close and raises the event; a failed close must not leave it waiting.
    if (failed && generation == self->generation_) link->abort();
}

// The RPCs are failed first because close() leaves them waiting until the connection has ended,
// which can take as long as the close time-out.
void SocketCore::dispose() {
    failAllRpcs(networkError("the socket was closed"));
    close();
}

// Ends the connection at once, without a closing handshake, and passes the reason on to the
// waiting results. When idle or already closed it does nothing.
void SocketCore::abort(std::exception_ptr reason) {
    if (state_ == State::Connecting)
        failConnect(reason);
    else if (state_ == State::Open || state_ == State::Closing)
        endConnection(reason);
}

}  // namespace QuorvexUtilities::ServerLink::Transport
