#pragma once
// One player of the load driver: a protocol client without a screen that signs in, sits at a
// table (its own with bots, or a table-mate's) and plays every turn it gets at once, timing each
// move from the RPC to the notification that the move causes.

#include "server/testing/ProtocolClient.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zembrik::bench {

using Clock = std::chrono::steady_clock;

// The humans of one table: the first opens it and hands its code to the others.
struct TableGroup {
    std::promise<int> code;
    std::shared_future<int> shared = code.get_future().share();
};

struct PlayerTally {
    std::vector<double> latencyMicros;  // RPC -> the notification it causes
    std::uint64_t rounds = 0;           // showdowns in the window, counted by the table's opener
    std::uint64_t moves = 0;
    std::uint64_t refused = 0;          // moves the server refused
    std::uint64_t unanswered = 0;       // moves whose notification did not come in time
    std::string error;                  // why the player could not sit down
};

class LoadPlayer {
public:
    LoadPlayer(testing::ProtocolClient::Options options, std::shared_ptr<TableGroup> group, bool opener, int bots,
               std::uint64_t seed);

    // Signs in, sits down and says it is ready; false (see tally().error) when it cannot.
    bool sitDown(const std::string& deviceId);
    // Plays every turn until `until`; showdowns count from `from`.
    void play(Clock::time_point from, Clock::time_point until);
    // Leaves the table and closes the socket.
    void leave();

    [[nodiscard]] const PlayerTally& tally() const { return tally_; }

private:
    using Match = std::function<bool(const testing::ReceivedNotification&)>;

    void see(const testing::ReceivedNotification& notification);
    void takeTurn(const std::string& preset);
    // Sends the move and waits for the notification it causes.
    void move(const std::string& rpc, const std::string& payload, const Match& causes);

    testing::ProtocolClient client_;
    std::shared_ptr<TableGroup> group_;
    bool opener_;
    int bots_;
    std::mt19937_64 random_;
    PlayerTally tally_;
    double balance_ = 0;
    double highestBet_ = 0;
    bool counting_ = false;
    bool codeGiven_ = false;
    std::uint64_t nextCid_ = 1;
};

}  // namespace zembrik::bench
