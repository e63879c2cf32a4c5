#include "VideoConferenceController.h"

#include "engine/Engine.h"

void VideoConferenceController::StartConference() { engine().log().info(NOT_AVAILABLE); }

void VideoConferenceController::ToggleMutePlayer(const std::string& id) {
    engine().log().info(std::string(NOT_AVAILABLE) + ": the sound of " + id + " stays as it is");
}

// Only a call has a microphone to mute, and none exists before the call comes with the video subsystem.
void VideoConferenceController::ToggleMuteLocalAudio() {}
