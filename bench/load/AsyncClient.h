#pragma once
// One player's connection for the load driver, on an io_context shared by every player and run
// by one thread: device sign-in over HTTP, the socket, and what it received, taken by waits
// that end at a deadline. Beast stays in AsyncClient.cpp.

#include "bench/load/FrameReader.h"
#include "bench/load/Wakeup.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace bench {

using Clock = std::chrono::steady_clock;

class AsyncClient {
public:
    struct Options {
        std::string host = "127.0.0.1";
        std::uint16_t port = 0;
        std::string serverKey = "defaultkey";
        std::chrono::milliseconds timeout{2000};        // of each wait on the socket once playing
        std::chrono::milliseconds signInTimeout{2000};  // of each step until then
        std::string from;  // the local address connections are made from; empty: any
    };
    using Match = std::function<bool(const Note&)>;

    // `reader` reads every frame; it is the thread's, shared with the other clients of `io`.
    AsyncClient(boost::asio::io_context& io, Options options, FrameReader& reader);
    ~AsyncClient();
    AsyncClient(const AsyncClient&) = delete;
    AsyncClient& operator=(const AsyncClient&) = delete;

    // Signs in with a device id (creating the account); an empty string when it worked, else why not.
    boost::asio::awaitable<std::string> authenticate(const std::string& deviceId);
    // Opens the socket with the session's token and starts reading it.
    boost::asio::awaitable<std::string> connectSocket();
    [[nodiscard]] bool socketOpen() const { return open_; }
    // Seated: waits from now on end after `timeout`, not `signInTimeout`.
    void startPlaying() { wait_ = options_.timeout; }
    // Every notification not taken yet, in arrival order.
    std::deque<Note> takeNotifications() { return std::exchange(notifications_, {}); }
    [[nodiscard]] const std::string& userId() const { return userId_; }

    void sendFrame(std::string text);
    // Sends the RPC and waits for the answer with its cid.
    boost::asio::awaitable<std::optional<SocketAnswer>> socketRpc(const std::string& id, const std::string& payload);
    boost::asio::awaitable<std::optional<SocketAnswer>> waitForAnswer(const std::string& cid);
    // Whether a notification not taken yet matches; none is taken.
    [[nodiscard]] bool holds(const Match& matches) const;
    // The first notification not taken yet that matches; it is taken. Nothing at the time-out
    // or when the socket closed.
    boost::asio::awaitable<std::optional<Note>> waitForNotification(const Match& matches);
    boost::asio::awaitable<std::optional<Note>> waitForNotification(const Match& matches, Clock::time_point deadline);
    // Closes the socket and waits (bounded) until its reading has ended.
    boost::asio::awaitable<void> closeSocket();

private:
    struct Socket;
    boost::asio::awaitable<void> readAll();
    void writeFront();

    boost::asio::io_context& io_;
    Options options_;
    FrameReader& reader_;
    std::chrono::milliseconds wait_;
    std::string token_;
    std::string userId_;
    std::unique_ptr<Socket> socket_;
    bool open_ = false;
    bool reading_ = false;
    bool writing_ = false;
    std::deque<std::string> outbox_;
    std::deque<Note> notifications_;
    std::deque<SocketAnswer> answers_;
    Wakeup arrived_;
    std::uint64_t nextCid_ = 1;
};

}  // namespace bench
