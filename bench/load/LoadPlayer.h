#pragma once
// One player of the load driver: a protocol client without a screen that signs in, sits at a
// table (its own with bots, or a table-mate's) and plays every turn it gets, at once or at its
// share of a fixed rate, timing each move from the RPC to the notification that the move causes.
// Every player runs as coroutines on the one io_context of the driver.

#include "bench/load/AsyncClient.h"
#include "bench/load/Wakeup.h"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace bench {

// The humans of one table: the first opens it and hands its code to the others (-1: it could not).
struct TableGroup {
    std::optional<int> code;
    Wakeup given;
};

// How many players may be sitting down at once, so that thousands of them queue here rather
// than in the server's accept backlog and its loop; and when seating gives up.
struct SignInGate {
    int free = 64;
    Wakeup freed;
    Clock::time_point deadline;
};

// One player's place in the gate, given back when it goes or on release().
class GateTurn {
public:
    explicit GateTurn(SignInGate& gate) : gate_(&gate) { --gate.free; }
    ~GateTurn() { release(); }
    GateTurn(const GateTurn&) = delete;
    GateTurn& operator=(const GateTurn&) = delete;
    void release() {
        if (!gate_) return;
        ++gate_->free;
        gate_->freed.notify();
        gate_ = nullptr;
    }

private:
    SignInGate* gate_;
};

// Open loop: each player moves at most once per `interval`, holding a turn up to `longestHold`
// (less than the server's turn time) for its slot.
struct Pace {
    Clock::duration interval{};
    Clock::duration longestHold{};
};

struct PlayerTally {
    std::vector<double> latencyMicros;  // RPC -> the notification it causes
    std::uint64_t rounds = 0;           // showdowns in the window, counted by the table's opener
    std::uint64_t moves = 0;
    std::uint64_t refused = 0;          // moves the server refused (or left unanswered)
    std::uint64_t accepted = 0;         // moves the server answered as done
    std::uint64_t unanswered = 0;       // moves whose notification did not come in time
    std::uint64_t passed = 0;           // turns already over when the player got to them
    std::string error;                  // why the player could not sit down
};

class LoadPlayer {
public:
    LoadPlayer(boost::asio::io_context& io, AsyncClient::Options options, FrameReader& reader,
               std::shared_ptr<TableGroup> group, bool opener, int bots, std::uint64_t seed, std::optional<Pace> pace);

    // Signs in, sits down and says it is ready; false (see tally().error) when it cannot.
    boost::asio::awaitable<bool> sitDown(std::string deviceId, SignInGate& gate);
    // Plays every turn until `until`; showdowns count from `from`.
    boost::asio::awaitable<void> play(Clock::time_point from, Clock::time_point until);
    // Leaves the table and closes the socket.
    boost::asio::awaitable<void> leave();

    [[nodiscard]] const PlayerTally& tally() const { return tally_; }

private:
    boost::asio::awaitable<bool> connect(const std::string& deviceId);
    boost::asio::awaitable<bool> takeSeat(Clock::time_point deadline);
    boost::asio::awaitable<void> see(const Note& note);
    boost::asio::awaitable<void> takeTurn(const std::string& preset);
    // Sends the move and waits for the notification it causes.
    boost::asio::awaitable<void> move(std::string_view rpc, const std::string& payload,
                                      const AsyncClient::Match& causes);
    boost::asio::awaitable<void> waitForSlot();
    void failSeating(std::string why);

    boost::asio::io_context& io_;
    AsyncClient client_;
    std::shared_ptr<TableGroup> group_;
    bool opener_;
    int bots_;
    std::mt19937_64 random_;
    std::optional<Pace> pace_;
    Clock::time_point nextSlot_{};
    PlayerTally tally_;
    double balance_ = 0;
    double highestBet_ = 0;
    bool counting_ = false;
    std::uint64_t nextCid_ = 1;
};

}  // namespace bench
