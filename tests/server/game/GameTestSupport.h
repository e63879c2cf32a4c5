#pragma once
// Helpers for driving tables directly: players, stacked decks with known hands, an in-memory
// ledger, and readers for the notifications an Outcome carries.

#include "server/game/Deck.h"
#include "server/game/Outcome.h"
#include "tests/server/store/ScratchLedger.h"
#include "server/game/Table.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace gametest {

using namespace server::game;
using namespace std::chrono_literals;
using Json = nlohmann::json;
using server::test::ScratchLedger;

inline GameTime at(double seconds) { return GameTime(static_cast<std::int64_t>(seconds * 1000.0)); }

inline PlayerInfo human(const std::string& id) { return {id, "Name " + id, "", "", "", false}; }
inline PlayerInfo botPlayer(const std::string& id) { return {id, "Bot " + id, "", "", "", true}; }

// "AS" = Ace of Spades; ranks 9 T J Q K A, suits H D C S.
inline Card card(const std::string& code) {
    static const std::string ranks = "9TJQKA";
    static const std::string suits = "HDCS";
    const auto rank = ranks.find(code.at(0));
    const auto suit = suits.find(code.at(1));
    if (rank == std::string::npos || suit == std::string::npos) throw std::invalid_argument("bad card " + code);
    return {static_cast<CardsHelper::CardType>(rank), static_cast<CardsHelper::CardSuit>(suit)};
}

// "AS KS 9H TD"
inline Hand hand(const std::string& codes) {
    std::istringstream in(codes);
    Hand result;
    std::string code;
    while (in >> code) result.push_back(card(code));
    return result;
}

// The given hands first (in turn order: the seat after the dealer first), then the rest of the
// deck in its usual order.
inline Deck stackedDeck(const std::vector<Hand>& hands) {
    Deck deck;
    for (const Hand& h : hands) {
        for (const Card& c : h) {
            if (std::find(deck.begin(), deck.end(), c) != deck.end()) throw std::invalid_argument("a card twice in the deck");
            deck.push_back(c);
        }
    }
    for (const Card& c : fullDeck())
        if (std::find(deck.begin(), deck.end(), c) == deck.end()) deck.push_back(c);
    return deck;
}

inline DealSource dealing(std::vector<Hand> hands) {
    return [hands](GameRng&) { return stackedDeck(hands); };
}

inline std::vector<Notification> to(const Outcome& out, const std::string& user) {
    std::vector<Notification> mine;
    for (const Notification& n : out.notifications)
        if (n.userId == user) mine.push_back(n);
    return mine;
}

inline std::vector<std::string> subjects(const Outcome& out, const std::string& user) {
    std::vector<std::string> list;
    for (const Notification& n : to(out, user)) list.push_back(n.subject);
    return list;
}

inline std::vector<Json> bodies(const Outcome& out, const std::string& user, const std::string& subject) {
    std::vector<Json> list;
    for (const Notification& n : to(out, user))
        if (n.subject == subject) list.push_back(Json::parse(n.content));
    return list;
}

inline std::vector<std::string> contents(const Outcome& out, const std::string& user, const std::string& subject) {
    std::vector<std::string> list;
    for (const Notification& n : to(out, user))
        if (n.subject == subject) list.push_back(n.content);
    return list;
}

// Collects the notifications of many calls.
struct Log {
    Outcome all;
    Outcome& add(Outcome out) {
        all.append(Outcome(out));
        last = std::move(out);
        return last;
    }
    Outcome last;
};

// A table of humans (and bots) in seats 0.. in the given order, each with `balance` coins, on
// a scratch ledger.
struct TableFixture {
    explicit TableFixture(std::vector<PlayerInfo> players, std::vector<Hand> hands = {}, Coins balance = 50000,
                          std::uint64_t seed = 7)
        : ledger(std::make_unique<ScratchLedger>()) {
        Table::Config config;
        config.id = "table-1";
        config.lobbyCode = 123456;
        config.isPublic = true;
        config.seed = seed;
        if (!hands.empty()) config.deal = dealing(std::move(hands));
        table = std::make_unique<Table>(std::move(config), *ledger);
        for (const PlayerInfo& p : players) {
            EXPECT_TRUE(ledger->openAccount(p.id, balance));
            ids.push_back(p.id);
            log.add(table->join(now, p));
        }
        startCoins = ledger->totalCoins();
    }

    void readyAll() {
        for (const std::string& id : ids) log.add(table->ready(now, id));
    }
    // Moves time on and plays the timers.
    Outcome& wait(GameTime by) {
        now += by;
        return log.add(table->advance(now));
    }
    // Starts the first round: everyone ready, then the 3 s start delay.
    void startRound() {
        readyAll();
        wait(3s);
        ASSERT_TRUE(table->roundInProgress());
    }
    Coins balance(const std::string& id) { return ledger->balance(id).value_or(-1); }
    Coins stake(const std::string& id) { return ledger->stake(table->id(), id); }

    std::unique_ptr<ScratchLedger> ledger;
    std::unique_ptr<Table> table;
    std::vector<std::string> ids;
    GameTime now{0};
    Log log;
    Coins startCoins = 0;
};

}  // namespace gametest
