/*
 * Opens signalling sockets for players and brings whole tables into a conference, and builds the
 * JSON frames that tests send or compare against. A SeatedTable seats its players, listening()
 * connects one of them and takes the "listening" answer, and conference() repeats that in seat
 * order while taking the "peer" frames. Frames are read strictly in arrival order, so one left
 * unread is what the next read returns. The set-up helpers throw when a step fails.
 */
#include "tests/server/conference/SignalingSupport.h"

#include <stdexcept>

namespace server::test {

SignalingSocket::SignalingSocket(ServerHarness& server, const std::string& token)
    : SignalingSocket(server.clientOptions(), token) {}

SignalingSocket::SignalingSocket(const ProtocolClient::Options& options, const std::string& token)
    : client_(std::make_unique<ProtocolClient>(options)) {
    client_->setToken(token);
    status_ = client_->connectSocketAt("/signaling?token=" + token).status;
}

std::optional<json> SignalingSocket::next() {
    const auto frame = client_->waitForUncorrelated();
    if (!frame) return std::nullopt;
    // With exceptions off, a frame that is not JSON comes back as a discarded value, which differs
    // from an empty optional: something did arrive.
    return json::parse(frame->raw, nullptr, false);
}

std::uint64_t SignalingSocket::listen(int code) {
    send(listenOn(code));
    const auto answer = next();
    // Only the very next frame is looked at, so anything queued before the answer makes this 0.
    if (!answer || answer->value("type", "") != "listening" || answer->value("address", "") != std::to_string(code)) {
        return 0;
    }
    return answer->value("connection_id", std::uint64_t{0});
}

json peerFrame(std::uint64_t id, bool offer) { return {{"type", "peer"}, {"connection_id", id}, {"offer", offer}}; }

json peerLeftFrame(std::uint64_t id) { return {{"type", "peer-left"}, {"connection_id", id}}; }

json textTo(std::uint64_t to, const std::string& text) { return {{"type", "text"}, {"to", to}, {"text", text}}; }

json listenOn(int code) { return {{"type", "listen"}, {"address", std::to_string(code)}}; }

json relayedFrom(json sent, std::uint64_t from) {
    // Works on its own copy, so the caller's message keeps its "to". Setting "from" also replaces
    // one the sender wrote.
    sent.erase("to");
    sent["from"] = from;
    return sent;
}

SeatedTable::SeatedTable(ServerHarness& server, int count) {
    for (int i = 0; i < count; ++i) players.push_back(std::make_unique<Player>(server));
    code = players.front()->openTable();
    // Starts at 1 because the opener already has a seat.
    for (int i = 1; i < count; ++i) {
        if (!players[static_cast<std::size_t>(i)]->join(code)) throw std::runtime_error("a player could not sit down");
    }
}

Member listening(ServerHarness& server, Player& player, int code) {
    Member member{std::make_unique<SignalingSocket>(server, player.client().token()), 0};
    if (member.socket->status() != 101) throw std::runtime_error("the signalling socket was refused");
    member.id = member.socket->listen(code);
    if (member.id == 0) throw std::runtime_error("the listener was refused");
    return member;
}

std::vector<Member> conference(ServerHarness& server, SeatedTable& table, int count) {
    std::vector<Member> members;
    const auto listeners = count < 0 ? table.players.size() : static_cast<std::size_t>(count);
    for (std::size_t n = 0; n < listeners; ++n) {
        members.push_back(listening(server, *table.players[n], table.code));
        const Member& newcomer = members.back();
        // Stops before the newcomer itself. When the third joins, it must hear of the first and
        // then the second, each with offer true, while those two each get one frame with offer
        // false.
        for (std::size_t i = 0; i + 1 < members.size(); ++i) {
            if (newcomer.socket->next() != peerFrame(members[i].id, true) ||
                members[i].socket->next() != peerFrame(newcomer.id, false)) {
                throw std::runtime_error("the listeners were not joined pairwise");
            }
        }
    }
    return members;
}

}  // namespace server::test
