#pragma once
// The four kinds of turn in a round, each with its action_preset word on the wire.

namespace server::game {

enum class TurnKind {
    Bet,            // "bet": bet or withdraw
    MasterChoice,   // "challenge-slave": the master offers or challenges
    SlaveAnswer,    // "answer-slave": the slave accepts, declines or asks
    MasterCounter,  // "counter-offer": the master accepts or declines the ask
};

}  // namespace server::game
