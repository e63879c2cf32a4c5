#pragma once
// Camera and microphone permissions. Only an Android device with its permission service asks
// the player; everywhere else both count as granted, nothing is asked and nothing is logged.
// The requests do not wait for the player's answer: they look again a tenth of a second later
// and go on whatever it says.

#include "engine/Routine.h"
#include "video/AndroidPermissions.h"

#include <functional>
#include <string>

class PermissionsHelper {
public:
    static constexpr const char* CAMERA = "android.permission.CAMERA";
    static constexpr const char* MICROPHONE = "android.permission.RECORD_AUDIO";
    static constexpr double ANSWER_WAIT = 0.1;  // seconds between asking and looking again

    [[nodiscard]] static bool HasAudioPermission() { return HasPermission(MICROPHONE); }
    [[nodiscard]] static bool HasVideoPermission() { return HasPermission(CAMERA); }
    [[nodiscard]] static bool HasPermission(const std::string& permission);

    // Timed routines: ask for what is missing; each ends a frame after it has looked.
    static engine::Routine RequestAudioPermission() { return request(MICROPHONE, "microphone"); }
    static engine::Routine RequestVideoPermission() { return request(CAMERA, "camera"); }
    // Asks for each flagged permission in turn, then calls onComplete a frame later, granted or not.
    static engine::Routine RequestPermissions(std::function<void()> onComplete, bool audio, bool video);

    // Asks with answer handlers; where nothing needs asking, the grant is answered at once.
    static void RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks);

private:
    // The service that answers, or none where every permission counts as granted.
    [[nodiscard]] static AndroidPermissions* android();
    static engine::Routine request(const char* permission, const char* word);
};
