#pragma once
// The table's video conference. The table controller starts one when it seats the table, asks how
// many video views it shows (its own and the remote ones) and replaces it when every remote
// picture is lost. This class is the conference's shape; the call itself comes with the video
// subsystem, so for now starting it only says that video is not there yet.

#include "engine/Component.h"

#include <cstddef>
#include <memory>
#include <string>

class VideoConferenceController : public engine::Component {
public:
    static constexpr const char* NOT_AVAILABLE = "Video is not available yet";

    // Joins the table's conference.
    virtual void StartConference();
    // Video views shown now: the local picture and one per remote player.
    [[nodiscard]] virtual std::size_t videoViewCount() const { return 0; }
    // Whether the player's sound is muted in the conference; no call yet, so nobody is.
    [[nodiscard]] virtual bool getPlayerMuteState(const std::string& /*id*/) const { return false; }
    // Mutes or unmutes the player's sound.
    virtual void ToggleMutePlayer(const std::string& id);
    // Flips the muting of the local player's own sound in the call, when there is one.
    virtual void ToggleMuteLocalAudio();

    [[nodiscard]] std::unique_ptr<engine::Component> clone() const override {
        return std::make_unique<VideoConferenceController>();
    }
};
