#include "bench/load/LoadPlayer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace zembrik::bench {

namespace {

using json = nlohmann::json;
using testing::ReceivedNotification;

constexpr double kMinBet = 500;
constexpr double kMaxBet = 10000;

json contentOf(const ReceivedNotification& notification) {
    return json::parse(notification.content, nullptr, false);
}

}  // namespace

LoadPlayer::LoadPlayer(testing::ProtocolClient::Options options, std::shared_ptr<TableGroup> group, bool opener,
                       int bots, std::uint64_t seed)
    : client_(std::move(options)), group_(std::move(group)), opener_(opener), bots_(bots), random_(seed) {}

bool LoadPlayer::sitDown(const std::string& deviceId) {
    const auto fail = [this](std::string why) {
        tally_.error = std::move(why);
        if (opener_ && !codeGiven_) group_->code.set_value(-1);
        codeGiven_ = true;
        return false;
    };
    const auto signedIn = client_.authenticate(deviceId);
    if (!signedIn.ok()) return fail("sign-in: " + std::to_string(signedIn.status) + " " + signedIn.error);
    if (client_.connectSocket().status != 101) return fail("the socket was refused");
    int code = 0;
    if (opener_) {
        const auto found = client_.socketRpc("find_room", R"({"isPublic":false})");
        if (!found || found->isError) return fail("find_room refused");
        const auto table = client_.waitForNotification("lobby-players");
        if (!table) return fail("no table after find_room");
        see(*table);
        code = contentOf(*table).value("lobby_code", 0);
        if (bots_ > 0) {
            const auto bots = client_.socketRpc("add_bots", json{{"count", bots_}}.dump());
            if (!bots || bots->isError) return fail("add_bots refused");
        }
        group_->code.set_value(code);
        codeGiven_ = true;
    } else {
        code = group_->shared.get();
        if (code <= 0) {
            tally_.error = "the table's opener could not sit down";
            return false;
        }
        const auto joined = client_.socketRpc("join_room", json{{"code", std::to_string(code)}}.dump());
        if (!joined || joined->isError) {
            tally_.error = "join_room refused";
            return false;
        }
    }
    const auto ready = client_.socketRpc("ready", "{}");
    if (!ready || ready->isError) {
        tally_.error = "ready refused";
        return false;
    }
    return true;
}

void LoadPlayer::see(const ReceivedNotification& notification) {
    const auto content = contentOf(notification);
    if (content.is_discarded()) return;
    const std::string& subject = notification.subject;
    const std::string& me = client_.userId();
    const auto ownBalance = [&](const json& players) {
        for (const auto& player : players)
            if (player.value("id", "") == me) balance_ = player.value("balance", balance_);
    };
    if (subject == "lobby-players") {
        ownBalance(content.value("list_players", json::array()));
    } else if (subject == "round-started") {
        highestBet_ = 0;
    } else if (subject == "player-bet-action") {
        highestBet_ = std::max(highestBet_, content.value("bet", 0.0));
        if (content.value("id", "") == me) balance_ = content.value("balance", balance_);
    } else if (subject == "change-balance") {
        if (content.value("id", "") == me) balance_ = content.value("balance", balance_);
    } else if (subject == "cards-showup") {
        ownBalance(content.value("players", json::array()));
        if (opener_ && counting_) ++tally_.rounds;
    } else if (subject == "player-turn" && content.value("player_id", "") == me) {
        takeTurn(content.value("action_preset", ""));
    }
}

void LoadPlayer::move(const std::string& rpc, const std::string& payload, const Match& causes) {
    const std::string cid = "load-" + std::to_string(nextCid_++);
    ++tally_.moves;
    const auto sent = Clock::now();
    client_.sendFrame(json{{"cid", cid}, {"rpc", {{"id", rpc}, {"payload", payload}}}}.dump());
    const auto caused = client_.waitForNotification(causes);
    if (caused) {
        tally_.latencyMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
    } else {
        ++tally_.unanswered;
    }
    const auto answer = client_.waitForAnswer(cid);
    if (!answer || answer->isError) ++tally_.refused;
    if (caused) see(*caused);
}

void LoadPlayer::takeTurn(const std::string& preset) {
    const std::string me = client_.userId();
    const auto subjectAbout = [](std::string subject, std::string key, std::string id) {
        return [subject, key, id](const ReceivedNotification& n) {
            if (n.subject != subject) return false;
            return id.empty() || contentOf(n).value(key, "") == id;
        };
    };
    std::uniform_int_distribution<int> coin(0, 3);
    if (preset == "bet") {
        const double least = std::max(kMinBet, highestBet_ + kMinBet);
        const bool canBet = least <= std::min(kMaxBet, balance_);
        const json payload = canBet ? json{{"action", "bet"}, {"bet", static_cast<int>(least)}}
                                    : json{{"action", "withdraw"}, {"bet", 0}};
        move("bet", payload.dump(), subjectAbout("player-bet-action", "id", me));
    } else if (preset == "challenge-slave") {
        if (coin(random_) == 0) {
            // An offer: the slave's turn to answer follows.
            move("offer", R"({"offer":100})", [](const ReceivedNotification& n) {
                return (n.subject == "player-turn" && contentOf(n).value("action_preset", "") == "answer-slave") ||
                       n.subject == "offer-answer";
            });
        } else {
            move("challenge", "{}", subjectAbout("master-challenge", "", ""));
        }
    } else if (preset == "answer-slave") {
        const int choice = coin(random_);
        if (choice == 0) {
            move("answer", R"({"counter_offer":200})", [](const ReceivedNotification& n) {
                return n.subject == "player-turn" && contentOf(n).value("action_preset", "") == "counter-offer";
            });
        } else {
            move("answer", choice == 1 ? R"({"accept":true})" : R"({"accept":false})",
                 subjectAbout("offer-answer", "player_id", me));
        }
    } else if (preset == "counter-offer") {
        move("answer", coin(random_) == 0 ? R"({"accept":true})" : R"({"accept":false})",
             subjectAbout("counter-offer-answer", "", ""));
    }
}

void LoadPlayer::play(Clock::time_point from, Clock::time_point until) {
    while (Clock::now() < until) {
        counting_ = Clock::now() >= from;
        const auto next = client_.waitForNotification([](const ReceivedNotification&) { return true; });
        if (!next) {
            if (!client_.socketOpen()) return;
            continue;
        }
        counting_ = Clock::now() >= from && Clock::now() < until;
        see(*next);
    }
}

void LoadPlayer::leave() {
    if (client_.socketOpen()) client_.socketRpc("left_table", "{}");
    client_.closeSocket();
}

}  // namespace zembrik::bench
