#pragma once
// The table's video conference. Every client at a table listens on the table's code; the call's
// signalling joins them into one conference. Each client tells the others which player sits
// behind its connection with the text "<player id>,<platform>", and the pictures then go to
// that player's seat. The table controller starts it on entry and replaces it when it has lost
// every remote picture; the profile panel mutes single players, the settings panel the
// microphone.

#include "engine/Component.h"
#include "video/ConferenceTable.h"
#include "video/VideoCall.h"

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {
class Node;
class RawImage;
struct Texture;
}  // namespace engine

class VideoConferenceController : public engine::Component {
public:
    // One shown video.
    struct VideoData {
        engine::Node* uiObject = nullptr;
        std::shared_ptr<engine::Texture> texture;  // made on the first frame
        engine::RawImage* image = nullptr;
        std::string playerId;
        float frameCount = 0;
        float previousFrameCount = -1;
        float stalledTime = 0;  // seconds since the stall watch last saw this video move
        std::weak_ptr<const char> imageAlive;  // the seat may go before its call ends
        bool sendsVideo = true;  // false: no camera; the seat shows the avatar, and no stall is watched
    };

    // Set by the scene's wiring; a copy made from the template keeps them.
    video::CallFactory callFactory;
    video::NetworkConfig network;
    video::ConferenceTable* table = nullptr;
    std::shared_ptr<const engine::Texture> uNoImgTexture;
    float timeOut = 10;

    // State.
    video::MediaConfig config;
    std::unique_ptr<video::ICall> mCall;
    std::map<video::ConnectionId, VideoData> mVideoUiElements;
    std::map<std::string, video::ConnectionId> connectionIDs;
    std::map<std::string, float> volumes;
    std::string platform = "ios";
    int status = 0;
    float time = 0;

    virtual void StartConference();
    void SetupConference();
    void Setup(bool useAudio = true, bool useVideo = true);
    void Call_CallEvent(video::ICall& sender, const video::CallEvent& event);
    void OnNewCall();
    void OnCallEnded(video::ConnectionId id);
    void UpdateFrame(video::ConnectionId id, const video::Frame& frame);
    void OnNoVideo(video::ConnectionId id);
    static void UpdateTexture(std::shared_ptr<engine::Texture>& texture, const video::Frame& frame);
    void SetupVideoUi(video::ConnectionId id, const std::string& playerId, const std::string& playerPlatform);
    void SendMsg(const std::string& msg, const std::string& playerPlatform);
    void ResetCall();
    void CleanupCall();
    void checkDisconnect(float deltaTime);

    virtual void ToggleMuteLocalAudio();
    virtual void ToggleMutePlayer(const std::string& playerId);
    [[nodiscard]] virtual bool getPlayerMuteState(const std::string& playerId) const;
    // Video views shown now: the local picture and one per announced remote player.
    [[nodiscard]] virtual std::size_t videoViewCount() const { return mVideoUiElements.size(); }
    // Remote videos that are not stalled: moved within the last timeOut seconds (a player who has
    // just announced himself has that long for his first picture). A player without a camera counts:
    // he is there, and nothing of his can stall.
    [[nodiscard]] virtual std::size_t liveRemoteViewCount() const;

    [[nodiscard]] std::unique_ptr<engine::Component> clone() const override;

protected:
    void awake() override;
    void update(float deltaTime) override;
    void onDestroy() override { CleanupCall(); }

private:
    [[nodiscard]] std::string localPlayerId() const;
    void hide(VideoData& data);

    bool updating_ = false;                 // inside mCall->Update()
    std::unique_ptr<video::ICall> retired_;  // a call released from its own event, freed after it
    std::set<video::ConnectionId> withoutVideo_;  // said so before or after they announced themselves
};
