#pragma once
// The table's video conference: how peers find each other, how long a picture may stall, and
// which camera and microphone feed the call.

#include "engine/SettingsFields.h"

#include <string>
#include <vector>

struct VideoSettings {
    std::vector<std::string> iceServers;  // empty: direct connections only
    std::string signallingUrl = "ws://127.0.0.1:7350/signaling";
    double timeOut = 10;       // seconds every remote picture may stall before a reset
    std::string cameraDevice;  // e.g. /dev/video0; empty: the first camera found
    bool testPattern = false;  // a generated picture and tone instead of camera and microphone;
                               // without it a missing device sends nothing
    bool operator==(const VideoSettings&) const = default;

    static constexpr auto fields() {
        using namespace engine::settings;
        using S = VideoSettings;
        return std::tuple{field("iceServers", &S::iceServers, Check::iceServers),
                          field("signallingUrl", &S::signallingUrl, Check::wsUrl),
                          field("timeOut", &S::timeOut, Check::nonNegative),
                          field("cameraDevice", &S::cameraDevice),
                          field("testPattern", &S::testPattern)};
    }
};
