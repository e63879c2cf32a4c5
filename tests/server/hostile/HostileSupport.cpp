#include "tests/server/hostile/HostileSupport.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace server::test {

BinaryServer::BinaryServer(std::vector<std::string> options) {
    ServerProcess::Options start;
    start.database = folder_.path() / "server.db";
    start.log = log_ = folder_.path() / "server.log";
    start.extraOptions = std::move(options);
    process_ = std::make_unique<ServerProcess>(start);
}

ProtocolClient::Options BinaryServer::client(const std::string& from) const {
    ProtocolClient::Options options;
    options.port = process_->port();
    options.from = from;
    return options;
}

std::unique_ptr<ProtocolClient> BinaryServer::signedIn(const std::string& from) const {
    auto client = std::make_unique<ProtocolClient>(this->client(from));
    const auto reply = client->authenticate(ServerHarness::newDeviceId());
    if (!reply.ok()) throw std::runtime_error("authentication refused: " + std::to_string(reply.status) + " " + reply.body);
    return client;
}

std::unique_ptr<Player> BinaryServer::player(const std::string& from) const {
    return std::make_unique<Player>(client(from));
}

std::unique_ptr<SignalingSocket> BinaryServer::signaling(const std::string& token, const std::string& from,
                                                         bool read) const {
    auto options = client(from);
    options.readSocket = read;
    return std::make_unique<SignalingSocket>(options, token);
}

std::unique_ptr<SignalingSocket> BinaryServer::signalingWhenRoom(const std::string& token) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        auto socket = signaling(token);
        if (socket->status() != 429 || std::chrono::steady_clock::now() > deadline) return socket;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::size_t BinaryServer::linesWith(const std::string& text) {
    process_->stop();
    std::ifstream in(log_);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

std::optional<json> readUntil(SignalingSocket& socket, const std::function<bool(const json&)>& found,
                              const std::function<void(const json&)>& passed) {
    for (;;) {
        auto frame = socket.next();
        if (!frame || found(*frame)) return frame;
        if (passed) passed(*frame);
    }
}

std::string loopback(int n) { return "127.0." + std::to_string((n + 2) / 256) + "." + std::to_string((n + 2) % 256); }

BinaryTable::BinaryTable(const BinaryServer& server, int count) {
    for (int i = 0; i < count; ++i) players.push_back(server.player());
    code = players.front()->openTable();
    for (int i = 1; i < count; ++i) {
        if (!players[static_cast<std::size_t>(i)]->join(code)) throw std::runtime_error("a player could not sit down");
    }
}

}  // namespace server::test
