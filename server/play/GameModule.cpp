// The game module: one GameService shared by the game's RPCs, the profile hooks (the seat's
// table, invitations, rewards), the socket hooks (the 60-second rule, countdown notices) and the
// shutdown. Every holder keeps the service alive; the server drops them all before the database.

#include "server/accounts/Profiles.h"
#include "server/module/Modules.h"
#include "server/module/TableSeats.h"
#include "server/play/PlayModules.h"
#include "server/realtime/Presence.h"

namespace server {

namespace {

void decorateProfile(GameService& game, records::User& user) {
    // The ledger holds balances ahead of the store by the writes not yet committed.
    if (const auto balance = game.ledger().balance(user.id)) user.Balance = static_cast<float>(*balance);
    const auto rewards = game.rewards().onProfile(user.id, game.wallMs());
    if (!rewards) return;
    user.RewardCountdown = rewards->countdown;
    user.DailyReward = rewards->daily;
    if (rewards->granted > 0) {
        user.Balance = static_cast<float>(game.ledger().balance(user.id).value_or(0));
        game.balanceChanged(user.id);
        if (auto table = game.tableInfoOf(user.id)) user.TableInfo = std::move(*table);
    }
}

}  // namespace

void installGame(ServerContext& context) {
    auto game = std::make_shared<GameService>(context);
    installTableRpcs(context, game);
    installRewardRpcs(context, game);
    installInviteRpcs(context, game);
    if (context.options.testHooks) installGameTestHooks(context, game);

    auto& hooks = context.profiles.hooks();
    hooks.tableOf = [game](const std::string& userId) { return game->tableInfoOf(userId); };
    hooks.decorators.push_back([game](records::User& user) { decorateProfile(*game, user); });
    context.presence.onConnected([game](const std::string& userId) { game->connected(userId); });
    context.presence.onDisconnected([game](const std::string& userId) { game->disconnected(userId); });
    context.seats.ask = [game](const std::string& userId, int tableCode) {
        const game::Table* table = game->tables().tableByCode(tableCode);
        return table != nullptr && table->isSeated(userId);
    };
    context.seats.askShared = [game](const std::string& a, const std::string& b, std::int64_t since) {
        return game->sharedTableSince(a, b, since);
    };
    context.shutdownHooks.push_back([game] { game->stop(); });
}

}  // namespace server
