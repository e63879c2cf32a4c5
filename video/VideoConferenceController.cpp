#include "VideoConferenceController.h"

#include "engine/Engine.h"

void VideoConferenceController::StartConference() { engine().log().info(NOT_AVAILABLE); }

void VideoConferenceController::ToggleMutePlayer(const std::string& id) {
    engine().log().info(std::string(NOT_AVAILABLE) + ": the sound of " + id + " stays as it is");
}
