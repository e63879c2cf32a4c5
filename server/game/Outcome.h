#pragma once
// What every game call hands back: whether it was done and what the server must send and record.
// A refused call carries a code and changes nothing.

#include "protocol/records/ErrorCodes.h"
#include "server/game/GameTypes.h"

#include <string>
#include <utility>
#include <vector>

namespace server::game {

// The codes a game call may refuse with; each is the protocol's error code.
enum class Refusal : int {
    None = 0,
    InvalidArgument = QuorvexUtilities::ServerLink::ErrorCode::InvalidArgument,
    NotFound = QuorvexUtilities::ServerLink::ErrorCode::NotFound,
    FailedPrecondition = QuorvexUtilities::ServerLink::ErrorCode::FailedPrecondition,
    Internal = QuorvexUtilities::ServerLink::ErrorCode::Internal,
};

// One notification for one user: the server wraps it in the socket's envelope.
struct Notification {
    std::string userId;
    std::string subject;
    std::string content;  // the JSON text of the body
    UserKey key = kNoUser;  // the ledger's number for userId, when the table knows it
};

// A balance or stake that changed, after the change (already written to the ledger).
struct MoneyChange {
    std::string userId;
    std::string tableId;
    Coins balance = 0;
    Coins stake = 0;
};

// A player (or bot) whose seat at the table with that code was freed, and who still sat there.
struct StoodUp {
    std::string userId;
    int lobbyCode = 0;
    std::vector<std::string> mates;
};

struct Outcome {
    Refusal refusal = Refusal::None;
    std::string message;           // why it was refused; empty when done
    std::string payload = "{}";    // the RPC's answer when done
    std::vector<Notification> notifications;
    std::vector<MoneyChange> money;
    std::vector<StoodUp> stoodUp;

    [[nodiscard]] bool ok() const { return refusal == Refusal::None; }
    [[nodiscard]] int code() const { return static_cast<int>(refusal); }

    static Outcome refused(Refusal why, std::string text) {
        Outcome out;
        out.refusal = why;
        out.message = std::move(text);
        out.payload.clear();
        return out;
    }

    // Appends what a later step produced; a refusal of that step is not taken over.
    void append(Outcome&& later) {
        for (auto& n : later.notifications) notifications.push_back(std::move(n));
        for (auto& m : later.money) money.push_back(std::move(m));
        for (auto& s : later.stoodUp) stoodUp.push_back(std::move(s));
    }
};

}  // namespace server::game
