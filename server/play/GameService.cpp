#include "server/play/GameService.h"

#include "server/accounts/Accounts.h"
#include "server/core/Rng.h"
#include "server/core/ServerClock.h"
#include "server/core/ServerLog.h"
#include "server/core/UserKeys.h"
#include "server/module/TableSeats.h"
#include "server/game/Notifications.h"
#include "server/game/TableRecord.h"
#include "server/net/ApiError.h"
#include "server/store/MoneyStores.h"
#include "server/play/BotAccounts.h"
#include "server/realtime/Presence.h"
#include "server/store/Database.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace server {

namespace {

constexpr double kCountdownRestSeconds = 600;
// One timer call plays the tables' due events in steps (an event: one table's timers at one
// time, or one leave) for as long as the loop spent on everything else since the last call,
// within these bounds; what is left waits for the next loop turn. So sockets, RPCs and signals
// are served in between however far behind the tables are, and the tables still get half the
// loop when it is full; each table plays its events at their own times, in order.
constexpr std::size_t kDueEventsPerStep = 16;
constexpr auto kDueTurnLeast = std::chrono::milliseconds(2);
constexpr auto kDueTurnMost = std::chrono::milliseconds(50);

game::RewardSettings rewardSettings(double timeScale) {
    game::RewardSettings settings;
    // The rest shrinks with the time scale: at 60 it is 600 * 1000 / 60 = 10000 ms. The floor of 1
    // keeps a huge scale from rounding it to zero.
    settings.countdownRestMs = std::max<std::int64_t>(1, std::llround(kCountdownRestSeconds * 1000 / timeScale));
    return settings;
}

game::GameSettings gameSettings(const ServerOptions& options) {
    game::GameSettings settings;
    settings.botPool = options.botPool;
    settings.turnTimeout = options.turnTimeout;
    settings.botIdle = options.botIdle.value_or(6 * options.turnTimeout);
    return settings;
}

}  // namespace

GameService::GameService(ServerContext& context)
    : context_(context),
      clock_(context.options.timeScale),
      ledger_(context.db, AccountTable{}, &context.userKeys),
      tables_(ledger_,
              {gameSettings(context.options), context.rng.engine()(),
               context.options.testHooks ? game::DealSource([this](game::GameRng& rng) { return deal(rng); })
                                         : game::DealSource(),
               [this](int serial) {
                   if (const auto made = bots_.find(serial); made != bots_.end()) return std::optional(made->second);
                   auto bot = botAccount(context_.db, context_.clock, serial);
                   if (bot) bots_.emplace(serial, *bot);
                   return bot;
               }}),
      rewards_(ledger_, rewardSettings(context.options.timeScale), context.rng.engine()()),
      countdowns_(context.timers, context.presence, rewards_, [this] { return wallMs(); }) {
    const game::Coins returned = ledger_.recoverStakes();
    if (returned > 0) context_.log.line("returned " + std::to_string(returned) + " coins of stakes left on tables");
    const game::Coins fromBots = tables_.returnBotCoins();
    if (fromBots > 0) context_.log.line("returned " + std::to_string(fromBots) + " coins bots held to the house");
    if (!ledger_.lastError().empty()) context_.log.line("ledger: " + ledger_.lastError());
    // From here money is written on the writer's thread.
    writer_ = std::make_unique<MoneyWriter>(
        moneyStoreFor(context_.db, context.options.database, AccountTable{}), [loop = &context.loop, alive = std::weak_ptr<bool>(alive_), this](std::uint64_t upTo) {
            loop->post([alive, this, upTo] {
                if (alive.lock()) committed(upTo);
            });
        });
    // A loop turn's moves wake the writer once, after the turn's ready handlers, not once each.
    ledger_.writeThrough(*writer_, [this] {
        if (writerWakePending_) return;
        writerWakePending_ = true;
        context_.loop.post([alive = std::weak_ptr<bool>(alive_), this] {
            if (!alive.lock()) return;
            writerWakePending_ = false;
            writer_->wake();
        });
    });
    context_.presence.gate().setSource([this] { return ledger_.lastWrite(); });
}

GameService::~GameService() {
    // Stopped, it has let go of what waited, and the server may be taking the presence down by
    // now (this goes with the last module that holds it): it is not touched again.
    if (!stopping_) context_.presence.gate().setSource(nullptr);
    writer_->flush();
    const std::uint64_t upTo = writer_->committed();
    writer_.reset();
    if (!stopping_) context_.presence.gate().committed(upTo);
}

void GameService::committed(std::uint64_t upTo) {
    context_.presence.gate().committed(upTo);
}

std::int64_t GameService::wallMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(context_.clock.now().time_since_epoch()).count();
}

game::Deck GameService::deal(game::GameRng& rng) {
    // Stacked decks are dealt in the order they were added, and dealing one draws nothing from the
    // generator.
    if (stackedDecks_.empty()) return game::shuffledDeck(rng);
    game::Deck deck = std::move(stackedDecks_.front());
    stackedDecks_.pop_front();
    return deck;
}

std::optional<game::PlayerInfo> GameService::playerInfo(const std::string& userId) {
    const auto account = context_.accounts.find(userId);
    if (!account) return std::nullopt;
    game::PlayerInfo player;
    player.id = account->id;
    player.name = account->displayName;
    player.avatarUrl = account->avatarUrl;
    player.countryCode = account->countryCode;
    player.gender = account->gender;
    player.level = account->level;
    player.isBot = account->platform == "bot";
    return player;
}

bool GameService::sharedTableSince(const std::string& a, const std::string& b, std::int64_t sinceUnixSeconds) {
    const game::Table* table = tables_.tableOf(a);
    if (table != nullptr && table == tables_.tableOf(b)) return true;
    return mates_.partedSince(a, b, sinceUnixSeconds);
}

std::optional<QuorvexUtilities::ServerLink::TableInfo> GameService::tableInfoOf(const std::string& userId) {
    const auto view = tables_.tableViewOf(userId);
    if (!view) return std::nullopt;
    return game::tableInfoRecord(*view);
}

RpcResult GameService::playRpc(const RpcContext& call, const game::GameRpc& rpc, const std::string& payload) {
    if (stopping_) return RpcResult::fail(ErrorCode::FailedPrecondition, "the server is stopping");
    std::optional<game::PlayerInfo> caller;
    if (rpc.seats) {
        caller = playerInfo(call.userId);
    } else {
        caller.emplace().id = call.userId;
    }
    if (!caller) return RpcResult::fail(ErrorCode::NotFound, "user not found");
    game::Outcome outcome = rpc.play(tables_, now(), *caller, payload);
    RpcResult result = outcome.ok() ? RpcResult::ok(outcome.payload) : RpcResult::fail(outcome.code(), outcome.message);
    deliver(std::move(outcome));
    return result;
}

void GameService::deliver(game::Outcome&& outcome) {
    // Each player's notifications in one envelope, in the order the rules made them.
    NoticeBatch batch;
    for (auto& n : outcome.notifications) {
        const UserKey user = n.key != kNoUser ? n.key : context_.userKeys.intern(n.userId);
        batch.add(user, std::move(n.subject), std::move(n.content));
    }
    if (!batch.empty()) {
        context_.presence.gate().after(
            [&presence = context_.presence, batch = std::move(batch)] { presence.notify(batch); });
    }
    if (!outcome.stoodUp.empty()) {
        const auto parted = context_.clock.unixSeconds();
        for (const auto& seat : outcome.stoodUp) {
            for (const auto& mate : seat.mates) mates_.parted(seat.userId, mate, parted);
            context_.seats.stoodUp(seat.userId, seat.lobbyCode);
        }
    }
    if (ledger_.lastError() != loggedError_) {
        loggedError_ = ledger_.lastError();
        context_.log.line("ledger: " + loggedError_);
    }
    rearm();
}

void GameService::rearm() {
    if (stopping_) return;
    const auto next = tables_.nextDeadline();
    if (!next) {
        timer_.cancel();
        armedFor_.reset();
        return;
    }
    // Most calls leave the next deadline as it was, and the timer already waiting for it is kept.
    // Otherwise the wait is in real time: a deadline 2000 game ms away at time scale 2 waits 1000
    // ms.
    if (armedFor_ == next && timer_.pending()) return;
    armedFor_ = next;
    timer_ = context_.timers.afterReal(clock_.realUntil(*next), [this] { onTimer(); });
}

void GameService::onTimer() {
    armedFor_.reset();
    const auto began = std::chrono::steady_clock::now();
    const auto budget = std::clamp<std::chrono::steady_clock::duration>(began - lastDueTurn_, kDueTurnLeast, kDueTurnMost);
    const auto due = [this] {
        const auto next = tables_.nextDeadline();
        return next && *next <= now();
    };
    game::Outcome out;
    do {
        out.append(tables_.advance(now(), kDueEventsPerStep));
    } while (due() && std::chrono::steady_clock::now() - began < budget);
    deliver(std::move(out));
    lastDueTurn_ = std::chrono::steady_clock::now();
}

void GameService::balanceChanged(const std::string& userId) {
    if (stopping_) return;
    game::Outcome outcome = tables_.balanceChanged(now(), userId);
    // The others at the table see the new balance on the player's seat.
    if (const auto view = tables_.tableViewOf(userId)) {
        const auto balance = ledger_.balance(userId).value_or(0);
        for (const auto& seat : view->players) {
            if (seat.player.isBot) continue;
            outcome.notifications.push_back({seat.player.id, std::string(game::Subject::CHANGE_BALANCE),
                                             game::body::changeBalance(userId, balance)});
        }
    }
    deliver(std::move(outcome));
}

void GameService::connected(const std::string& userId) {
    // The timer is not re-armed here. If it was set for a deadline that no longer stands, it
    // fires, advances the tables and is armed for the next one.
    tables_.connectionBack(userId);
    countdowns_.schedule(userId);
}

void GameService::disconnected(const std::string& userId) {
    // The countdown is dropped even while stopping, but the tables are then left alone. Otherwise
    // the lost connection can bring a new deadline, hence the re-arm.
    countdowns_.cancel(userId);
    if (stopping_) return;
    tables_.connectionLost(now(), userId);
    rearm();
}

void GameService::stop() {
    if (stopping_) return;
    stopping_ = true;
    timer_.cancel();
    countdowns_.cancelAll();
    const game::Coins returned = ledger_.recoverStakes();
    const game::Coins fromBots = tables_.returnBotCoins();
    if (!writer_->flush()) context_.log.line("ledger: " + ledger_.lastError());
    // What waited for those commits goes now, while its sockets still stand: a loop too busy to
    // hear the writer before it ends would otherwise drop it.
    context_.presence.gate().committed(writer_->committed());
    context_.log.line("game stopped; " + std::to_string(returned) + " coins of stakes returned to their owners, " +
                      std::to_string(fromBots) + " coins of bots to the house; " +
                      std::to_string(writer_->committed()) + " writes of money in " +
                      std::to_string(writer_->commits()) + " commits");
}

}  // namespace server
