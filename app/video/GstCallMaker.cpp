#include "app/video/GstCallMaker.h"

#include "engine/Engine.h"
#include "platform/gst/GstCall.h"
#include "platform/net/SignalingSocket.h"

namespace app {

std::uint32_t testColourOf(const std::string& playerId) {
    // FNV-1a spreads close ids apart; the top bits of each channel keep colours well apart.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : playerId) hash = (hash ^ c) * 16777619u;
    return 0xff000000u | (hash & 0x00e0e0e0u) | 0x00101010u;
}

CallMaker gstCallMaker(const VideoSettings& settings, engine::Engine& engine) {
    auto connector = QuorvexUtilities::ServerLink::Transport::makeSignalingConnector();
    return [settings, connector, &engine](const CallRequest& request) -> std::unique_ptr<video::ICall> {
        platform::gst::CallOptions options;
        options.network = request.network;
        options.token = request.token;
        options.cameraDevice = settings.cameraDevice;
        options.testPattern = settings.testPattern;
        options.testColour = testColourOf(request.playerId);
        options.playAudio = !settings.testPattern;
        return platform::gst::makeGstCall(options, connector, engine.log(), [&engine] { engine.wake(); });
    };
}

}  // namespace app
