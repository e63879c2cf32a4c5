#pragma once
// What the conference needs of the table it runs at: who the local player is, the table's code
// (the conference's address), each seat's two video images, and the restart of a conference
// that lost its remote pictures (and word that they came back). The table controller provides it.

#include <optional>
#include <string>

namespace engine {
class RawImage;
}

namespace video {

struct SeatVideo {
    engine::RawImage* androidDisplayImage = nullptr;
    engine::RawImage* IOSDisplayImage = nullptr;
    std::optional<std::string>* platform = nullptr;  // the seat's platform word, written by the conference
};

class ConferenceTable {
public:
    virtual ~ConferenceTable() = default;
    [[nodiscard]] virtual std::string conferenceLocalPlayerId() const = 0;
    // The table's code in decimal.
    [[nodiscard]] virtual std::string conferenceAddress() const = 0;
    // The seat of the player, or nullopt when no seat holds that player.
    [[nodiscard]] virtual std::optional<SeatVideo> seatVideo(const std::string& playerId) = 0;
    virtual void resetVideoConference() = 0;
    // True from a reset request until its routine has decided (kept the conference or replaced it).
    [[nodiscard]] virtual bool videoResetPending() const = 0;
    // A remote picture has just come: whatever said the video is being reconnected can go.
    virtual void remotePicturesPlaying() = 0;
};

}  // namespace video
