/*
 * Takes one player from sign-in to leaving, as coroutines to be run in the order sitDown(),
 * play(), leave(). In play each notification goes to see(), which keeps the balance and highest
 * bet up to date and hands the player's own turns to takeTurn(). That picks a move by the turn's
 * preset, and move() sends it, times the notification it causes and passes that notification back
 * to see(), so one turn can lead straight into the next. The players of one table share a
 * TableGroup, through which the opener's code reaches the others.
 */
#include "bench/load/LoadPlayer.h"

#include "protocol/records/GameRecords.h"
#include "protocol/records/ProtocolNames.h"
#include "protocol/records/RoomRecords.h"
#include "protocol/wire/Json.h"

#include <nlohmann/json.hpp>

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <tuple>

namespace bench {

namespace {

namespace asio = boost::asio;
namespace sl = QuorvexUtilities::ServerLink;
using json = nlohmann::json;
using Request = sl::ServerRequest;
using Subject = sl::ServerResponse;
using Word = sl::ServerVariable;

// Both the lowest first bet and the step by which a bet must exceed the highest one.
constexpr double kMinBet = 500;
constexpr double kMaxBet = 10000;

// Payloads are made outside the coroutines: GCC 12 miscompiles braced lists of literals in them.
std::string botsPayload(int count) { return json{{"count", count}}.dump(); }
std::string codePayload(int code) { return json{{"code", std::to_string(code)}}.dump(); }
std::string betPayload(double least, double balance) {
    // A bet needs `least` within both the cap and the balance: with a highest bet of 9800, `least`
    // is 10300, over the cap, so the player withdraws; so does one with a balance of 1200 when
    // `least` is 1500.
    const bool canBet = least <= std::min(kMaxBet, balance);
    return sl::wire::toJson(canBet ? sl::ActionParam{std::string(Word::BET), static_cast<int>(least)}
                                   : sl::ActionParam{std::string(Word::WITHDDRAW), 0});
}
std::string answerPayload(bool accept) { return sl::wire::toJson(sl::RespondToOfferParam{accept}); }
std::string offerPayload() { return sl::wire::toJson(sl::OfferParam{100}); }
std::string counterOfferPayload() { return sl::wire::toJson(sl::MakeCounterOfferParam{200}); }

// A move's frame, written by the protocol's own writer rather than through a JSON tree.
struct RpcCall {
    std::string id;
    std::string payload;
    static constexpr auto fields() {
        return std::tuple{sl::wire::field("id", &RpcCall::id), sl::wire::field("payload", &RpcCall::payload)};
    }
};
struct RpcFrame {
    std::string cid;
    RpcCall rpc;
    static constexpr auto fields() {
        return std::tuple{sl::wire::field("cid", &RpcFrame::cid), sl::wire::field("rpc", &RpcFrame::rpc)};
    }
};
// The payload is already JSON, but it goes into the frame as a string field, so it travels as text
// inside the frame's own JSON.
std::string moveFrame(std::string cid, std::string_view rpc, const std::string& payload) {
    return sl::wire::toJson(RpcFrame{std::move(cid), RpcCall{std::string(rpc), payload}});
}

// The ids as the socket's calls take them, made outside the coroutines.
const std::string kFindRoom(Request::FIND_ROOM);
const std::string kJoinRoom(Request::JOIN_ROOM);
const std::string kAddBots(Request::ADD_BOTS);
const std::string kReady(Request::READY);
const std::string kLeave(Request::LEAVE_LOBBY);
// Built from kFindRoom, so it must stay below it: globals of one source file are initialized from
// top to bottom.
const std::string kNoTable = "no table after " + kFindRoom;
const std::string kPrivateTable = sl::wire::toJson(sl::FindRoomParam{false});

bool isTable(const Note& n) { return n.notification.subject == Subject::LOBBY_PLAYERS; }

std::string refusal(const std::string& what, const std::optional<SocketAnswer>& answer) {
    if (!answer) return std::string(what) + " unanswered";
    return std::string(what) + " refused: " + std::to_string(answer->errorCode) + " " + answer->errorMessage;
}

// A later turn or the round's end has come: the turn before is over.
bool turnOver(const Note& n) {
    const std::string& subject = n.notification.subject;
    return subject == Subject::PLAYER_TURN || subject == Subject::CARDS_SHOWUP || subject == Subject::ROUND_STARTED;
}

}  // namespace

LoadPlayer::LoadPlayer(asio::io_context& io, AsyncClient::Options options, FrameReader& reader,
                       std::shared_ptr<TableGroup> group, bool opener, int bots, std::uint64_t seed,
                       std::optional<Pace> pace)
    : io_(io), client_(io, std::move(options), reader), group_(std::move(group)), opener_(opener), bots_(bots),
      random_(seed), pace_(pace) {}

void LoadPlayer::failSeating(std::string why) {
    tally_.error = std::move(why);
    // Only an opener that has not given a code yet publishes -1, which ends its table-mates' wait
    // at once rather than at the deadline. A code already given stays, as others may have joined
    // with it.
    if (opener_ && !group_->code) {
        group_->code = -1;
        group_->given.notify();
    }
}

asio::awaitable<bool> LoadPlayer::sitDown(std::string deviceId, SignInGate& gate) {
    // Nothing suspends between this check and taking the turn below, so on the one thread no other
    // player can take the same place.
    if (!co_await gate.freed.until([&] { return gate.free > 0; }, gate.deadline)) {
        failSeating("no turn to sign in before the seating limit");
        co_return false;
    }
    // Its destructor gives the place back on every way out; an opener keeps it until its ready
    // call is answered.
    GateTurn turn(gate);
    if (!co_await connect(deviceId)) co_return false;
    // A table-mate waits for its opener's code without holding a turn that the opener may need.
    if (!opener_) turn.release();
    if (!co_await takeSeat(gate.deadline)) co_return false;
    const auto ready = co_await client_.socketRpc(kReady, "{}");
    if (!ready || ready->isError) {
        failSeating(refusal(kReady, ready));
        co_return false;
    }
    co_return true;
}

asio::awaitable<bool> LoadPlayer::connect(const std::string& deviceId) {
    // The socket is opened with the token that signing in obtains, so it is tried only after that
    // worked.
    std::string failure = co_await client_.authenticate(deviceId);
    if (!failure.empty()) failure = "sign-in: " + failure;
    else failure = co_await client_.connectSocket();
    if (!failure.empty()) failSeating(std::move(failure));
    co_return failure.empty();
}

asio::awaitable<bool> LoadPlayer::takeSeat(Clock::time_point deadline) {
    if (opener_) {
        const auto found = co_await client_.socketRpc(kFindRoom, kPrivateTable);
        if (!found || found->isError) {
            failSeating(refusal(kFindRoom, found));
            co_return false;
        }
        const auto table = co_await client_.waitForNotification(isTable);
        if (!table) {
            failSeating(kNoTable);
            co_return false;
        }
        // The wait took this notification out of the queue, so play() will not meet it again;
        // seeing it here is what sets the starting balance.
        co_await see(*table);
        const int code = table->facts.lobbyCode;
        // Bots are added before the code is given out, so no table-mate can join while they are
        // still being seated.
        if (bots_ > 0) {
            const auto bots = co_await client_.socketRpc(kAddBots, botsPayload(bots_));
            if (!bots || bots->isError) {
                failSeating(refusal(kAddBots, bots));
                co_return false;
            }
        }
        // The code must be set before notify(), which asks the waiters' question on the spot.
        group_->code = code;
        group_->given.notify();
        co_return true;
    }
    auto& group = *group_;
    // The result is not needed: after a time-out the code is still empty, which the next check
    // covers.
    co_await group.given.until([&group] { return group.code.has_value(); }, deadline);
    // An empty code, the opener's -1 and the 0 of a table notification without a lobby code all
    // end the seating here.
    if (group.code.value_or(-1) <= 0) {
        failSeating("the table's opener could not sit down");
        co_return false;
    }
    const auto joined = co_await client_.socketRpc(kJoinRoom, codePayload(*group.code));
    if (!joined || joined->isError) {
        failSeating(refusal(kJoinRoom, joined));
        co_return false;
    }
    co_return true;
}

asio::awaitable<void> LoadPlayer::see(const Note& note) {
    const std::string& subject = note.notification.subject;
    const NoteFacts& facts = note.facts;
    const std::string& me = client_.userId();
    if (subject == Subject::LOBBY_PLAYERS) {
        // When the list does not show this player, the last known balance stays; the other balance
        // updates do the same.
        balance_ = facts.listedBalance.value_or(balance_);
    } else if (subject == Subject::ROUND_STARTED) {
        // The first bet of a round then starts at kMinBet again.
        highestBet_ = 0;
    } else if (subject == Subject::PLAYER_BET_ACTION) {
        highestBet_ = std::max(highestBet_, facts.bet);
        if (facts.id == me) balance_ = facts.balance.value_or(balance_);
    } else if (subject == Subject::CHANGE_BALANCE) {
        if (facts.id == me) balance_ = facts.balance.value_or(balance_);
    } else if (subject == Subject::CARDS_SHOWUP) {
        balance_ = facts.shownBalance.value_or(balance_);
        // Each human at the table sees the showdown, so only the opener counts it, or a table of
        // three humans would count it three times.
        if (opener_ && counting_) ++tally_.rounds;
    } else if (subject == Subject::PLAYER_TURN && facts.playerId == me) {
        // A player who fell behind its notifications plays only the turn in play, as a screen would.
        if (client_.holds(turnOver)) {
            ++tally_.passed;
        } else {
            // Runs the whole move before returning, so notifications that arrive meanwhile wait in
            // the client's queue unless the move itself takes them.
            co_await takeTurn(facts.actionPreset);
        }
    }
}

asio::awaitable<void> LoadPlayer::waitForSlot() {
    if (!pace_) co_return;
    const auto now = Clock::now();
    // A player that had no turn for a while starts afresh rather than catching up in a burst.
    if (nextSlot_ + pace_->interval < now) nextSlot_ = now;
    // With a slot due in 300 ms and a longest hold of 200 ms, the move goes out after 200 ms.
    const auto at = std::min(nextSlot_, now + pace_->longestHold);
    // The next slot is counted from the schedule, not from the time of sending, so a late or early
    // move does not shift the average rate. In the example above, with an interval of 100 ms, it
    // falls 400 ms from now.
    nextSlot_ += pace_->interval;
    if (at <= now) co_return;
    asio::steady_timer timer(io_, at);
    boost::system::error_code ignored;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
}

asio::awaitable<void> LoadPlayer::move(std::string_view rpc, const std::string& payload,
                                       const AsyncClient::Match& causes) {
    // The hold comes before the clock is read, so pacing is not measured as latency.
    co_await waitForSlot();
    const std::string cid = "load-" + std::to_string(nextCid_++);
    std::string frame = moveFrame(cid, rpc, payload);
    // Moves and latencies count whether or not the window is open; only rounds depend on
    // counting_. Once a move is finished, `moves` equals accepted plus refused, and also the
    // latency samples plus unanswered.
    ++tally_.moves;
    const auto sent = Clock::now();
    client_.sendFrame(std::move(frame));
    // Takes only the notification that matches; others stay queued in order for play().
    const auto caused = co_await client_.waitForNotification(causes);
    if (caused) {
        tally_.latencyMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
    } else {
        ++tally_.unanswered;
    }
    // The answer is awaited even when the notification did not come, so one move can count as both
    // unanswered and accepted.
    const auto answer = co_await client_.waitForAnswer(cid);
    if (!answer || answer->isError) {
        ++tally_.refused;
    } else {
        ++tally_.accepted;
    }
    // Seen here because the wait removed it from the queue. It comes last because it may be this
    // player's next turn, which starts another move inside this one.
    if (caused) co_await see(*caused);
}

asio::awaitable<void> LoadPlayer::takeTurn(const std::string& preset) {
    // A copy, since the matchers below own the id they compare with; an empty id matches every
    // player.
    const std::string me = client_.userId();
    // Bet actions name their player by "id", offer answers by "player_id".
    const auto subjectAbout = [](std::string_view subject, std::string NoteFacts::*key, std::string id) {
        return [subject, key, id](const Note& n) {
            if (n.notification.subject != subject) return false;
            return id.empty() || n.facts.*key == id;
        };
    };
    // Four equal outcomes, so each single value stands for a chance of one in four.
    std::uniform_int_distribution<int> coin(0, 3);
    if (preset == Word::BET) {
        // After a highest bet of 1500 the least is 2000; with no bet yet it is 500.
        const double least = std::max(kMinBet, highestBet_ + kMinBet);
        // The payload and the matcher are temporaries that move() holds by reference. They live
        // until this co_await ends, so move() must be awaited in the same expression, not stored
        // and awaited later.
        co_await move(Request::BET, betPayload(least, balance_), subjectAbout(Subject::PLAYER_BET_ACTION, &NoteFacts::id, me));
    } else if (preset == Word::CHALLENGE_SLAVE) {
        if (coin(random_) == 0) {
            // An offer: the slave's turn to answer follows.
            co_await move(Request::OFFER, offerPayload(), [](const Note& n) {
                // Either notification ends the timing, whichever is found first.
                return (n.notification.subject == Subject::PLAYER_TURN && n.facts.actionPreset == Word::ANSWER_SLAVE) ||
                       n.notification.subject == Subject::OFFER_ANSWER;
            });
        } else {
            co_await move(Request::CHALLENGE, "{}", subjectAbout(Subject::MASTER_CHALLENGE, &NoteFacts::id, ""));
        }
    } else if (preset == Word::ANSWER_SLAVE) {
        // 0 makes a counter-offer, 1 accepts, and 2 or 3 refuse.
        const int choice = coin(random_);
        if (choice == 0) {
            co_await move(Request::ANSWER, counterOfferPayload(), [](const Note& n) {
                return n.notification.subject == Subject::PLAYER_TURN && n.facts.actionPreset == Word::COUNTER_OFFER;
            });
        } else {
            co_await move(Request::ANSWER, answerPayload(choice == 1), subjectAbout(Subject::OFFER_ANSWER, &NoteFacts::playerId, me));
        }
    } else if (preset == Word::COUNTER_OFFER) {
        // Accepts one time in four. A preset that none of the branches knows sends no move at all.
        co_await move(Request::ANSWER, answerPayload(coin(random_) == 0), subjectAbout(Subject::COUNTER_OFFER_ANSWER, &NoteFacts::id, ""));
    }
}

asio::awaitable<void> LoadPlayer::play(Clock::time_point from, Clock::time_point until) {
    client_.startPlaying();
    // What came while the others sat down is seen, but its turns were played for this player long ago.
    for (const auto& early : client_.takeNotifications()) {
        // counting_ is still false here, so showdowns from before play are not counted as rounds.
        if (early.notification.subject != Subject::PLAYER_TURN) co_await see(early);
    }
    if (pace_) {
        // Players start at random points of their interval so that the total rate is even.
        std::uniform_int_distribution<Clock::rep> phase(0, std::max<Clock::rep>(1, pace_->interval.count()) - 1);
        // An interval of 1000 ticks gives a phase from 0 to 999; the lower limit of 1 keeps the
        // range valid when the interval is 0.
        nextSlot_ = from + Clock::duration(phase(random_));
    }
    while (Clock::now() < until) {
        counting_ = Clock::now() >= from;
        // Matches everything, so notifications are taken one at a time in arrival order.
        const auto next = co_await client_.waitForNotification([](const Note&) { return true; },
                                                               until);
        if (!next) {
            // An empty result means either a time-out or a closed socket; after a time-out the
            // loop condition decides whether to go on.
            if (!client_.socketOpen()) co_return;
            continue;
        }
        // Set again because the wait may have crossed either end of the window. A showdown that a
        // later move hands to see() is judged by this value too.
        counting_ = Clock::now() >= from && Clock::now() < until;
        co_await see(*next);
    }
}

asio::awaitable<void> LoadPlayer::leave() {
    // The answer is ignored, and the socket is closed whether or not the server replied.
    if (client_.socketOpen()) co_await client_.socketRpc(kLeave, "{}");
    co_await client_.closeSocket();
}

}  // namespace bench
