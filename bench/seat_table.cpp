// seat_table: players without a screen who hold seats at one private table of the local backend,
// so that a window can be measured at a full table (bench/window_at_rest.sh).
//
//   seat_table --server HOST:PORT [--seats N]
//
// The first seat opens the table and the others join it; the table's code is printed on a line
// of its own. The seats then stay, not ready, so no round starts, until a line "ready" on the
// standard input makes every seat ready (a round then starts with any other ready player, and
// their turns run out on the game's timer). The end of the standard input ends the program.
// Loopback only.

#include "server/testing/ProtocolClient.h"
#include "protocol/records/ProtocolNames.h"

#include <nlohmann/json.hpp>

#include <poll.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QuorvexUtilities::ServerLink;
using Request = ServerRequest;

using server::testing::ProtocolClient;

int fail(const std::string& why) {
    std::cerr << "seat_table: " << why << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int port = 0;
    int seats = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--server") {
            const auto colon = value.rfind(':');
            if (colon == std::string::npos) return fail("--server wants HOST:PORT");
            host = value.substr(0, colon);
            port = std::stoi(value.substr(colon + 1));
        } else if (arg == "--seats") {
            seats = std::stoi(value);
        } else {
            return fail("unknown option " + arg);
        }
    }
    if (port <= 0 || seats < 1 || seats > 6) return fail("usage: seat_table --server HOST:PORT [--seats 1..6]");

    std::vector<std::unique_ptr<ProtocolClient>> players;
    std::string code;
    for (int i = 0; i < seats; ++i) {
        ProtocolClient::Options options;
        options.host = host;
        options.port = static_cast<std::uint16_t>(port);
        auto& player = *players.emplace_back(std::make_unique<ProtocolClient>(options));
        const std::string device = "seat-table-" + std::to_string(getpid()) + "-" + std::to_string(i);
        if (!player.authenticate(device).ok()) return fail("seat " + std::to_string(i) + " cannot sign in");
        if (player.connectSocket().status != 101) return fail("seat " + std::to_string(i) + " has no socket");
        const auto answer = i == 0 ? player.socketRpc(std::string(Request::FIND_ROOM), R"({"isPublic":false})")
                                   : player.socketRpc(std::string(Request::JOIN_ROOM), nlohmann::json{{"code", code}}.dump());
        if (!answer || answer->isError) return fail("seat " + std::to_string(i) + " was refused a seat");
        const auto table = player.waitForNotification(std::string(ServerResponse::LOBBY_PLAYERS));
        if (!table) return fail("seat " + std::to_string(i) + " saw no table");
        if (i == 0) {
            const auto content = nlohmann::json::parse(table->content, nullptr, false);
            if (!content.is_object() || !content.contains("lobby_code")) return fail("the table has no code");
            code = std::to_string(content["lobby_code"].get<int>());
        }
    }
    std::cout << code << std::endl;

    // Reads commands, and drops what the seats hear so that it does not pile up.
    std::string pending;
    for (;;) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, 1000) > 0) {
            char buffer[256];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) break;
            pending.append(buffer, static_cast<std::size_t>(got));
            for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                if (pending.substr(0, end) == Request::READY)
                    for (auto& player : players) (void)player->socketRpc(std::string(Request::READY), "{}");
                pending.erase(0, end + 1);
            }
        }
        for (auto& player : players) (void)player->takeNotifications();
    }
    return 0;
}
