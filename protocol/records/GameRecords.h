/*
 * Plain records for betting, bargaining and the course of a round, each listing its wire keys in
 * fields(). The Param types are bodies of the player's calls and the Response types are contents
 * of notifications. Several subjects share one record, and one call has two possible bodies, so
 * the RPC id or subject has to be kept beside the record to know what it means. Cards and players
 * come from the shared records, so the revealed hands have the same shape as players at a table.
 */
#pragma once
// The game messages: the local player's moves and the round's notifications.

#include "protocol/records/CardInfo.h"
#include "protocol/records/RoomRecords.h"
#include "protocol/wire/Field.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace QuorvexUtilities::ServerLink {

// "bet": action "bet", "withdraw" or "allin".
struct ActionParam {
    // Sent as it stands and case-sensitive. ServerVariable has constants for "bet" and "withdraw"
    // but none for "allin".
    std::string action{};
    // Listed in fields() whatever the action is, so a "withdraw" built without an amount has 0
    // here.
    std::int32_t bet = 0;

    static constexpr auto fields() {
        return std::tuple{wire::field("action", &ActionParam::action), wire::field("bet", &ActionParam::bet)};
    }
    bool operator==(const ActionParam&) const = default;
};

// "offer"
struct OfferParam {
    // A whole number, like the offer in PlayerTurnResponse and AnswerOfferResponse, so an offer
    // can be compared across them without rounding.
    std::int32_t offer = 0;

    static constexpr auto fields() { return std::tuple{wire::field("offer", &OfferParam::offer)}; }
    bool operator==(const OfferParam&) const = default;
};

// "answer" to an offer
struct RespondToOfferParam {
    // A record built without setting this is a refusal, so accepting has to be stated.
    bool accept = false;

    static constexpr auto fields() { return std::tuple{wire::field("accept", &RespondToOfferParam::accept)}; }
    bool operator==(const RespondToOfferParam&) const = default;
};

// "answer" with a counter amount
struct MakeCounterOfferParam {
    // Goes out under the same RPC id as RespondToOfferParam. The two bodies share no key, so the
    // key alone tells a counter amount from a yes or no.
    std::int32_t counter_offer = 0;

    static constexpr auto fields() {
        return std::tuple{wire::field("counter_offer", &MakeCounterOfferParam::counter_offer)};
    }
    bool operator==(const MakeCounterOfferParam&) const = default;
};

// "got-hand"
struct HandResponse {
    std::vector<CardInfo> hand{};

    static constexpr auto fields() { return std::tuple{wire::field("hand", &HandResponse::hand)}; }
    // Hands are compared card by card in order: the same cards dealt in another order count as
    // different. Sort both with HighestStrengthFirst only if strengths are distinct, since equal
    // ones keep their order.
    bool operator==(const HandResponse&) const = default;
};

// "round-started"
struct DealerResponse {
    std::string dealer_id{};

    static constexpr auto fields() { return std::tuple{wire::field("dealer_id", &DealerResponse::dealer_id)}; }
    bool operator==(const DealerResponse&) const = default;
};

// "master", "change-slave"
struct UserIdResponse {
    // Holds nothing but the player; which role changed is known only from the subject the record
    // came with.
    std::string id{};

    static constexpr auto fields() { return std::tuple{wire::field("id", &UserIdResponse::id)}; }
    bool operator==(const UserIdResponse&) const = default;
};

// "player-turn", "master-challenge"
struct PlayerTurnResponse {
    std::string action_preset{};
    std::string player_id{};
    bool challenge = false;
    // 0 is also the starting value, so an offer of 0 and one that was never filled in look the
    // same.
    std::int32_t offer = 0;

    static constexpr auto fields() {
        using R = PlayerTurnResponse;
        return std::tuple{wire::field("action_preset", &R::action_preset), wire::field("player_id", &R::player_id),
                          wire::field("challenge", &R::challenge), wire::field("offer", &R::offer)};
    }
    bool operator==(const PlayerTurnResponse&) const = default;
};

// A bet change; no subject carries it.
struct BetResponse {
    std::string id{};
    // A float holds whole numbers exactly only up to 16,777,216; 16,777,217 would be stored as
    // 16,777,216. ActionParam carries its bet as a 32-bit integer, which has no such limit.
    float bet = 0;

    static constexpr auto fields() {
        return std::tuple{wire::field("id", &BetResponse::id), wire::field("bet", &BetResponse::bet)};
    }
    bool operator==(const BetResponse&) const = default;
};

// "change-balance"
struct BalanceResponse {
    std::string id{};
    // The amount is a float here but an integer in AnswerOfferResponse, so the two need a
    // conversion before they are compared or stored together.
    float balance = 0;

    static constexpr auto fields() {
        return std::tuple{wire::field("id", &BalanceResponse::id), wire::field("balance", &BalanceResponse::balance)};
    }
    bool operator==(const BalanceResponse&) const = default;
};

// "player-bet-action"
struct BetActionResponse {
    std::string id{};
    std::string action{};
    float balance = 0;
    float bet = 0;

    static constexpr auto fields() {
        using R = BetActionResponse;
        return std::tuple{wire::field("id", &R::id), wire::field("action", &R::action),
                          wire::field("balance", &R::balance), wire::field("bet", &R::bet)};
    }
    // Amounts are compared exactly, without a tolerance, so a value that was computed locally may
    // differ from a received one in its last bits.
    bool operator==(const BetActionResponse&) const = default;
};

// "offer-answer", "counter-offer-answer"
struct AnswerOfferResponse {
    std::string player_id{};
    std::string decision{};
    std::int32_t balance = 0;
    std::int32_t offer = 0;

    static constexpr auto fields() {
        using R = AnswerOfferResponse;
        return std::tuple{wire::field("player_id", &R::player_id), wire::field("decision", &R::decision),
                          wire::field("balance", &R::balance), wire::field("offer", &R::offer)};
    }
    bool operator==(const AnswerOfferResponse&) const = default;
};

// "cards-showup"
struct CardShowupResponse {
    // Reuses the full table record. The winner flag and the hand are the parts meant for this
    // subject, and several entries may have the flag set, as nothing here limits it to one.
    std::vector<RoomPlayer> players{};

    static constexpr auto fields() { return std::tuple{wire::field("players", &CardShowupResponse::players)}; }
    bool operator==(const CardShowupResponse&) const = default;
};

// A player's action as the protocol describes it; no handler reads it.
struct PlayerActionResponse {
    std::string id{};
    std::string action{};
    float balance = 0;
    float bet = 0;

    // Same keys and member types as BetActionResponse, yet a separate type: the two cannot be
    // assigned or compared with each other, and a change to one list does not reach the other.
    static constexpr auto fields() {
        using R = PlayerActionResponse;
        return std::tuple{wire::field("id", &R::id), wire::field("action", &R::action),
                          wire::field("balance", &R::balance), wire::field("bet", &R::bet)};
    }
    bool operator==(const PlayerActionResponse&) const = default;
};

}  // namespace QuorvexUtilities::ServerLink
