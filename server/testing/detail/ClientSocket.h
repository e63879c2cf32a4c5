#pragma once
// The test protocol client's socket: a WebSocket on a thread of its own, its outgoing queue, and
// what it received, behind a mutex for the callers' waits. Private to server/testing.

#include "server/testing/ProtocolClient.h"
#include "server/testing/SocketJson.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

// The socket and everything it received; the stream is only touched on `thread`. Handlers
// hold a plain pointer: the state outlives them, since shutdown() joins the thread before the
// state goes, and destroying the stream and the context drops whatever is still pending.
struct ProtocolClient::SocketState {
    asio::io_context io;
    websocket::stream<beast::tcp_stream> ws{io};
    beast::flat_buffer buffer;
    std::deque<std::pair<std::string, bool>> outbox;  // text, binary
    bool writing = false;
    bool reading = false;
    std::thread thread;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<ReceivedNotification> notifications;
    std::deque<SocketAnswer> answers;
    bool open = false;
    bool closedByServer = false;
    std::optional<int> closeCode;
    std::atomic<std::uint64_t> nextCid{1};

    void startReading() {
        if (reading) return;
        reading = true;
        read();
    }

    void read() {
        ws.async_read(buffer, [self = this](const beast::error_code& ec, std::size_t) {
            self->onRead(ec);
        });
    }

    void onRead(const beast::error_code& ec) {
        if (ec) {
            const std::lock_guard lock(mutex);
            open = false;
            closedByServer = true;
            if (ec == websocket::error::closed) closeCode = ws.reason().code;
            changed.notify_all();
            return;
        }
        const std::string raw = beast::buffers_to_string(buffer.data());
        buffer.consume(buffer.size());
        deliver(raw);
        read();
    }

    void deliver(const std::string& raw) {
        SocketFrame frame = readSocketFrame(raw);
        const std::lock_guard lock(mutex);
        for (auto& n : frame.notifications) notifications.push_back(std::move(n));
        if (frame.answer) answers.push_back(std::move(*frame.answer));
        changed.notify_all();
    }

    void enqueue(std::string frame, bool binary) {
        asio::post(io, [self = this, frame = std::move(frame), binary]() mutable {
            self->outbox.emplace_back(std::move(frame), binary);
            if (!self->writing) self->writeNext();
        });
    }

    void writeNext() {
        if (outbox.empty()) return;
        writing = true;
        ws.binary(outbox.front().second);
        ws.async_write(asio::buffer(outbox.front().first),
                       [self = this](const beast::error_code& ec, std::size_t) {
                           self->writing = false;
                           self->outbox.pop_front();
                           if (ec) {
                               self->outbox.clear();
                               return;
                           }
                           self->writeNext();
                       });
    }

    void markClosed() {
        const std::lock_guard lock(mutex);
        open = false;
        changed.notify_all();
    }

    template <typename Predicate>
    bool waitUntil(std::chrono::milliseconds timeout, Predicate ready) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, ready);
    }

    void shutdown() {
        if (!thread.joinable()) return;
        asio::post(io, [self = this] {
            self->work.reset();
            if (!self->ws.is_open()) return self->markClosed();
            self->ws.async_close(websocket::close_code::normal, [self](const beast::error_code&) { self->markClosed(); });
        });
        // A server that never answers the close must not hang the caller.
        {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::seconds(2), [this] { return !open; });
        }
        io.stop();
        thread.join();
    }

    // Connects and upgrades; on a 101 the socket runs on its own thread from then on.
    HttpReply connect(const ProtocolClient::Options& options, const std::string& target);
};

}  // namespace server::testing
