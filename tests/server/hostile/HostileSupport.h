#pragma once
// The server binary as the hostile probes meet it: started on a free loopback port with a temp
// database and its log in a file, clients of it from any loopback address (127.0.0.2 and so
// on: each its own address, all one origin), and the lines of its log.

#include "server/testing/ServerProcess.h"
#include "tests/server/conference/SignalingSupport.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server::test {

using testing::ServerProcess;

class BinaryServer {
public:
    explicit BinaryServer(std::vector<std::string> options);

    [[nodiscard]] ProtocolClient::Options client(const std::string& from = {}) const;
    // A client signed in with a new device, from `from`; throws when refused.
    [[nodiscard]] std::unique_ptr<ProtocolClient> signedIn(const std::string& from = {}) const;
    [[nodiscard]] std::unique_ptr<Player> player(const std::string& from = {}) const;
    [[nodiscard]] std::unique_ptr<SignalingSocket> signaling(const std::string& token, const std::string& from = {},
                                                             bool read = true) const;
    // The same once the account has room for it: a socket the server closed counts until the
    // server has seen it go, which may be a moment after its client saw the close. Tried for up
    // to 5 s.
    [[nodiscard]] std::unique_ptr<SignalingSocket> signalingWhenRoom(const std::string& token) const;
    // Stops the server, so every line is written, and counts the lines holding `text`.
    [[nodiscard]] std::size_t linesWith(const std::string& text);
    ServerProcess& process() { return *process_; }

private:
    TempDirectory folder_;
    std::filesystem::path log_;
    std::unique_ptr<ServerProcess> process_;
};

// Frames until one for which `found` holds, handed back; nothing once none comes (the socket
// closed, or the wait timed out). Every frame read before it goes to `passed`.
std::optional<json> readUntil(SignalingSocket& socket, const std::function<bool(const json&)>& found,
                              const std::function<void(const json&)>& passed = {});

// 127.0.0.<n + 2>: the n-th address other than the one everybody uses.
std::string loopback(int n);

// A table whose opener and every joiner are players of `server`; the opener first.
struct BinaryTable {
    BinaryTable(const BinaryServer& server, int count);
    std::vector<std::unique_ptr<Player>> players;
    int code = 0;
};

}  // namespace server::test
