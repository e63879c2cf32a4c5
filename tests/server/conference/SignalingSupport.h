#pragma once
// Listeners of the conference for tests: a socket at /signaling with a player's session token,
// its frames read as JSON, and tables of players who sit and listen.

#include "tests/server/play/PlaySupport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server::test {

class SignalingSocket {
public:
    SignalingSocket(ServerHarness& server, const std::string& token);
    // On any server (a server binary), from the options' local address.
    SignalingSocket(const ProtocolClient::Options& options, const std::string& token);
    // 101 when the socket opened, else the refusal's status.
    [[nodiscard]] int status() const { return status_; }

    void send(const json& message) { client_->sendFrame(message.dump()); }
    void sendText(std::string text) { client_->sendFrame(std::move(text)); }
    void sendBinary(std::string bytes) { client_->sendBinaryFrame(std::move(bytes)); }
    // The next frame; nothing at the time-out or once the socket closed.
    std::optional<json> next();
    // Listens and waits for "listening": the connection id, 0 when anything else came.
    std::uint64_t listen(int code);
    // The code the server closed the socket with; nothing at the time-out.
    std::optional<int> waitForClose() { return client_->waitForClose(); }
    void close() { client_->closeSocket(); }
    // For a socket opened with readSocket false.
    void resumeReading() { client_->resumeReading(); }

private:
    std::unique_ptr<ProtocolClient> client_;
    int status_ = 0;
};

// What the server sends.
json peerFrame(std::uint64_t id, bool offer);
json peerLeftFrame(std::uint64_t id);
json textTo(std::uint64_t to, const std::string& text);
json listenOn(int code);
// `sent` as its receiver gets it from `from`.
json relayedFrom(json sent, std::uint64_t from);

// A private table of `count` players, the first its opener.
struct SeatedTable {
    SeatedTable(ServerHarness& server, int count);
    std::vector<std::unique_ptr<Player>> players;
    int code = 0;
};

// A listener of one table's conference.
struct Member {
    std::unique_ptr<SignalingSocket> socket;
    std::uint64_t id = 0;
};
// The player's new socket listening on `code`, its "listening" taken (its "peer" frames are not).
Member listening(ServerHarness& server, Player& player, int code);
// The table's first `count` players (all when -1) listening, in seat order, each "peer" frame
// taken (and checked).
std::vector<Member> conference(ServerHarness& server, SeatedTable& table, int count = -1);

}  // namespace server::test
