#include "VideoConferenceController.h"

#include "engine/Engine.h"

void VideoConferenceController::StartConference() { engine().log().info(NOT_AVAILABLE); }
