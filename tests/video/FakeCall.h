#pragma once
// A call that keeps what the conference asks of it and raises the events a test queues, on the
// next update, as the real one does.

#include "video/VideoCall.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class FakeCall : public video::ICall {
public:
    video::NetworkConfig network;
    std::vector<video::MediaConfig> configured;
    std::vector<std::string> listened;
    std::vector<std::string> sent;
    std::map<video::ConnectionId, double> volumes;  // only connections that exist may be set
    std::vector<video::CallEvent> queued;
    bool mute = false;

    void queue(video::CallEvent event) { queued.push_back(std::move(event)); }

    void Configure(const video::MediaConfig& config) override { configured.push_back(config); }
    void Listen(const std::string& address) override { listened.push_back(address); }
    void Send(const std::string& text) override { sent.push_back(text); }
    void SetMute(bool m) override { mute = m; }
    [[nodiscard]] bool IsMute() const override { return mute; }
    void SetVolume(double volume, video::ConnectionId id) override {
        if (!volumes.count(id)) throw std::out_of_range("no connection " + std::to_string(id));
        volumes[id] = volume;
    }
    void Update() override {
        auto events = std::move(queued);
        queued.clear();
        for (const auto& event : events) CallEvents.raise(*this, event);
    }
};
