#pragma once
// A test call's options: the generated picture in one colour, no real devices, no sound played.

#include "platform/gst/GstCall.h"

#include <cstdint>

inline platform::gst::CallOptions testCallOptions(std::uint32_t rgb, int width, int height) {
    platform::gst::CallOptions options;
    options.network.signalingUrl = "ws://127.0.0.1:1/signaling";
    options.testPattern = true;
    options.testColour = 0xff000000 | rgb;
    options.width = width;
    options.height = height;
    options.playAudio = false;
    return options;
}
