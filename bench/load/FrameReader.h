#pragma once
// What a load player reads of the server's frames: the envelope, and of each notification's
// content the few fields its play looks at, read once as the frame arrives rather than parsed
// again by every wait that looks at it. One reader serves every player of a thread.

#include "server/testing/ProtocolClient.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace bench {

using server::testing::ReceivedNotification;
using server::testing::SocketAnswer;

// Fields of a notification's content; a field of another JSON type reads as absent.
struct NoteFacts {
    std::string id;                        // "id"
    std::string playerId;                  // "player_id"
    std::string actionPreset;              // "action_preset"
    std::optional<double> balance;         // "balance"
    double bet = 0;                        // "bet"
    int lobbyCode = 0;                     // "lobby_code"
    std::optional<double> listedBalance;   // of the reader's user in "list_players"
    std::optional<double> shownBalance;    // of the reader's user in "players"
};

struct Note {
    ReceivedNotification notification;
    NoteFacts facts;
};

class FrameReader {
public:
    FrameReader();
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // A frame's notifications join `notes`, or its answer `answers` (a frame that is not a JSON
    // object is an answer holding only its raw text). `me`: the user whose balances are looked for.
    void read(std::string_view frame, std::string_view me, std::deque<Note>& notes, std::deque<SocketAnswer>& answers);

    // The content's facts alone.
    NoteFacts facts(std::string_view content, std::string_view me);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bench
