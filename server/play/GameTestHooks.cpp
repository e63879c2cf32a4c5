// The game's test RPCs (--test-hooks only):
//   test_deck  {"cards":[{"Type":"Ace","Suit":"Spades"},...]} -> {"stacked":n}: the next round
//              dealt at any table takes these cards (four per player in turn order, starting
//              with the seat after the dealer), so that a test knows every hand;
//   test_money {} -> {"balances","stakes","total"}: every coin of every user and table;
//   test_pay   {"coins":n} -> {"balance"}: n of the caller's coins go to the house, through the
//              ledger (the only writer of money), so that a test can make a player poor.

#include "server/net/ApiError.h"
#include "server/play/PlayModules.h"
#include "server/rpc/Registry.h"
#include "server/store/Database.h"

#include <nlohmann/json.hpp>

#include <set>

namespace server {

namespace {

using json = nlohmann::ordered_json;

game::Deck deckOf(const std::string& payload) {
    const auto body = json::parse(payload, nullptr, false);
    if (!body.is_object() || !body.contains("cards") || !body["cards"].is_array()) {
        throw RpcError(ErrorCode::InvalidArgument, "the payload must be {\"cards\":[{\"Type\",\"Suit\"},...]}");
    }
    game::Deck deck;
    std::set<std::pair<int, int>> seen;
    for (const auto& card : body["cards"]) {
        if (!card.is_object() || !card.contains("Type") || !card.contains("Suit") || !card["Type"].is_string() ||
            !card["Suit"].is_string()) {
            throw RpcError(ErrorCode::InvalidArgument, "each card is {\"Type\":\"Ace\",\"Suit\":\"Spades\"}");
        }
        const auto type = CardsHelper::ParseCardType(card["Type"].get<std::string>());
        const auto suit = CardsHelper::ParseCardSuit(card["Suit"].get<std::string>());
        if (!type || !suit) throw RpcError(ErrorCode::InvalidArgument, "unknown card " + card.dump());
        if (!seen.insert({static_cast<int>(*type), static_cast<int>(*suit)}).second) {
            throw RpcError(ErrorCode::InvalidArgument, "a card twice: " + card.dump());
        }
        deck.push_back({*type, *suit});
    }
    return deck;
}

std::int64_t sumOf(Database& db, const char* sql) {
    Statement row = db.prepare(sql);
    return row.step() ? row.int64(0) : 0;
}

}  // namespace

void installGameTestHooks(ServerContext& context, const std::shared_ptr<GameService>& game) {
    context.rpcs.add("test_deck", [game](const RpcContext&, const std::string& payload) {
        auto deck = deckOf(payload);
        const auto size = deck.size();
        game->stackDeck(std::move(deck));
        return RpcResult::ok(json{{"stacked", size}}.dump());
    });
    context.rpcs.add("test_pay", [game](const RpcContext& call, const std::string& payload) {
        const auto body = json::parse(payload, nullptr, false);
        if (!body.is_object() || !body.contains("coins") || !body["coins"].is_number_integer()) {
            throw RpcError(ErrorCode::InvalidArgument, "the payload must be {\"coins\":n}");
        }
        // A number past the signed range arrives wrapped, so negative: refused before it is negated.
        const game::Coins coins = body["coins"].get<game::Coins>();
        if (coins < 0) throw RpcError(ErrorCode::FailedPrecondition, "the caller does not hold that many coins");
        const game::LedgerEntry entries[] = {{call.userId, -coins, 0}, {"house", coins, 0}};
        if (!game->ledger().move("house", entries)) {
            throw RpcError(ErrorCode::FailedPrecondition, "the caller does not hold that many coins");
        }
        return RpcResult::ok(json{{"balance", game->ledger().balance(call.userId).value_or(0)}}.dump());
    });
    context.rpcs.add("test_money", [game, &context](const RpcContext&, const std::string&) {
        const auto total = game->ledger().totalCoins();  // first: it waits for the money writer
        const auto balances = sumOf(context.db, "SELECT COALESCE(SUM(balance), 0) FROM users");
        const auto stakes = sumOf(context.db, "SELECT COALESCE(SUM(amount), 0) FROM game_stakes");
        return RpcResult::ok(
            json{{"balances", balances}, {"stakes", stakes}, {"total", total}}.dump());
    });
}

}  // namespace server
