/*
 * Runs one conference call for the table and routes each peer's pictures to that player's seat.
 * After the permission request, the call is made, the local view registered, the call configured
 * and then set listening. From there everything is driven by the per-frame update: it lets the
 * call raise its queued events, which add, fill and remove entries in the view map, and then runs
 * the stall watch over the same map. Views are keyed by connection, while volumes and connection
 * ids are keyed by player, so an announcement has to tie the two together before a picture can be
 * shown. A lost conference is reported to the table, which decides on the restart.
 */
#include "VideoConferenceController.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "video/PermissionsHelper.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {

// A float as the log has always written it: shortest form, "12" rather than "12.000000".
std::string floatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // std::to_chars writes no terminating zero, so the string is built from the range up to
    // result.ptr.
    return {buffer, result.ptr};
}

std::vector<std::string> splitAtCommas(const std::string& text) {
    // Starting with one empty part means the result has a first element even for empty text, which
    // lets the message handler read parts[0] unchecked. "42,android" gives "42" and "android"; a
    // trailing comma gives an empty last part.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ',') parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

}  // namespace

void VideoConferenceController::awake() {
    if (engine().device().platform == engine::RuntimePlatform::Android) platform = "android";
    status = 0;
    time = 0;
}

void VideoConferenceController::StartConference() {
    // The completion runs whether or not the player granted anything, so a conference is set up
    // even without camera or microphone permission.
    startRoutine(PermissionsHelper::RequestPermissions([this] { SetupConference(); }, true, true));
}

void VideoConferenceController::SetupConference() {
    connectionIDs.clear();
    volumes.clear();
    withoutVideo_.clear();
    config = video::MediaConfig{};
    config.Audio = true;
    config.Video = true;
    Setup();
    // Setup leaves mCall null when the call could not be made, and then nothing listens. Listening
    // comes last, after the handler is subscribed and the media configured.
    if (mCall && table) mCall->Listen(table->conferenceAddress());
}

void VideoConferenceController::Setup(bool /*useAudio*/, bool /*useVideo*/) {
    video::NetworkConfig netConfig = network;
    netConfig.isConference = true;
    try {
        if (callFactory) mCall = callFactory(netConfig);
    } catch (const std::exception& e) {
        engine().log().error(std::string("Failed to create call: ") + e.what());
        mCall.reset();
        return;
    }
    if (!mCall) {
        engine().log().error("Failed to create call");
        return;
    }
    callEvents_ = mCall->CallEvents.subscribeScoped(this, &VideoConferenceController::Call_CallEvent);
    // The local picture arrives under the invalid connection id, and UpdateFrame drops frames of
    // an id without a view, so this view is registered before the camera is configured.
    SetupVideoUi(video::INVALID_CONNECTION_ID, localPlayerId(), platform);
    mCall->Configure(config);
}

void VideoConferenceController::update(float deltaTime) {
    if (!mCall) return;
    updating_ = true;
    mCall->Update();
    updating_ = false;
    // An event handler may have released the call during Update. It was parked in retired_ until
    // here, because freeing it earlier would have returned into a destroyed object. For the same
    // reason mCall is tested again before the stall watch.
    retired_.reset();
    if (mCall) checkDisconnect(deltaTime);
}

void VideoConferenceController::Call_CallEvent(video::ICall& /*sender*/, const video::CallEvent& event) {
    using video::CallEventType;
    switch (event.type) {
    case CallEventType::WaitForIncomingCall:
        engine().log().info("Waiting for incoming call address: " + event.text);
        break;
    case CallEventType::CallAccepted:
        engine().log().info("<color=green>Connection established</color>");
        OnNewCall();
        break;
    case CallEventType::CallEnded:
        OnCallEnded(event.connectionId);
        break;
    case CallEventType::FrameUpdate:
        if (event.frame) UpdateFrame(event.connectionId, *event.frame);
        break;
    case CallEventType::NoVideo:
        OnNoVideo(event.connectionId);
        break;
    case CallEventType::Message: {
        const auto parts = splitAtCommas(event.text);
        // A text without a comma yields an empty platform, which SetupVideoUi treats like any word
        // other than "android": the picture goes to the seat's IOSDisplayImage.
        SetupVideoUi(event.connectionId, parts[0], parts.size() > 1 ? parts[1] : std::string());
        break;
    }
    case CallEventType::ConnectionFailed:
        engine().log().error("Error: " + event.text);
        engine().log().error(event.text);
        ResetCall();
        break;
    case CallEventType::ListeningFailed:
        engine().log().error("Failed to listen for incoming calls! Server might be down!");
        ResetCall();
        break;
    // The configuration results land here and change nothing; a medium that failed to configure
    // does not end the call.
    default:
        break;
    }
}

// Send reaches every connected peer, so with a third player joining, the second hears the first
// one's announcement again. SetupVideoUi therefore has to cope with players it already knows.
void VideoConferenceController::OnNewCall() { SendMsg(localPlayerId(), platform); }

void VideoConferenceController::SendMsg(const std::string& msg, const std::string& playerPlatform) {
    // An empty id, as when there is no table, is not announced, since receivers could not match it
    // to a seat.
    if (msg.empty() || !mCall) return;
    mCall->Send(msg + "," + playerPlatform);
}

void VideoConferenceController::SetupVideoUi(video::ConnectionId id, const std::string& playerId,
                                             const std::string& playerPlatform) {
    connectionIDs.erase(playerId);
    volumes.erase(playerId);
    connectionIDs[playerId] = id;
    volumes[playerId] = 1;
    // A re-announced player is heard again: the call has to play what the mute switch shows,
    // also when the announcement came again on a connection that player had muted.
    if (mCall && id != video::INVALID_CONNECTION_ID) {
        try {
            mCall->SetVolume(1, id);
        } catch (const std::out_of_range&) {
            // A connection the call no longer has: its end follows.
        }
    }

    // The connection and volume are already stored at this point, so a player without a seat can
    // still be muted; he just gets no view, and his frames are dropped.
    const auto seat = table ? table->seatVideo(playerId) : std::nullopt;
    if (!seat) return;
    if (seat->platform) *seat->platform = playerPlatform;
    engine::RawImage* image = playerPlatform == "android" ? seat->androidDisplayImage : seat->IOSDisplayImage;
    if (!image) return;
    image->node().setActive(true);
    // A seat shows nothing over the avatar until a camera gives a picture: without a camera the
    // player is the avatar, not a placeholder. A remote camera's first picture is on its way.
    const bool sendsVideo = id != video::INVALID_CONNECTION_ID && !withoutVideo_.count(id);
    image->texture = sendsVideo ? uNoImgTexture : nullptr;

    VideoData data;
    data.sendsVideo = id == video::INVALID_CONNECTION_ID || sendsVideo;
    data.uiObject = &image->node();
    data.image = image;
    data.playerId = playerId;
    data.imageAlive = image->lifetime();
    // A repeated announcement on the same connection replaces the whole entry: the frame counts
    // and stall time start afresh, and the next frame makes a new texture.
    mVideoUiElements.insert_or_assign(id, std::move(data));
}

void VideoConferenceController::UpdateFrame(video::ConnectionId id, const video::Frame& frame) {
    const auto found = mVideoUiElements.find(id);
    if (found == mVideoUiElements.end()) return;
    VideoData& data = found->second;
    UpdateTexture(data.texture, frame);
    // The image belongs to the seat and may be destroyed before the call ends, so its lifetime
    // token is checked before the pointer is used. Assigning on each frame also picks up a new
    // texture made after a size change.
    if (!data.imageAlive.expired()) data.image->texture = data.texture;
    data.frameCount += 1;
}

void VideoConferenceController::OnNoVideo(video::ConnectionId id) {
    // Remembered before the lookup, because this word can come ahead of the player's announcement;
    // SetupVideoUi then consults the set when it builds the view.
    withoutVideo_.insert(id);
    const auto found = mVideoUiElements.find(id);
    if (found == mVideoUiElements.end() || id == video::INVALID_CONNECTION_ID) return;
    VideoData& data = found->second;
    data.sendsVideo = false;
    if (!data.texture && !data.imageAlive.expired()) data.image->texture = nullptr;
}

void VideoConferenceController::UpdateTexture(std::shared_ptr<engine::Texture>& texture, const video::Frame& frame) {
    // A changed frame size, say 640x480 turning into 480x640, drops the old texture and builds
    // another. At an unchanged size the same object is refilled, so the raised revision is what
    // tells of new pixels.
    if (texture && (texture->width != frame.width || texture->height != frame.height)) texture.reset();
    // Pixels are RGBA bytes; the window clamps and never mips them.
    if (!texture) {
        texture = std::make_shared<engine::Texture>();
        texture->width = frame.width;
        texture->height = frame.height;
        texture->opaque = true;  // a camera's picture
    }
    texture->rgba.assign(frame.rgba.begin(), frame.rgba.end());
    ++texture->revision;
}

// Releases the picture in any case, but touches the seat's image and node only while the image
// still lives.
void VideoConferenceController::hide(VideoData& data) {
    data.texture.reset();
    if (data.imageAlive.expired()) return;
    data.image->texture = nullptr;
    data.uiObject->setActive(false);
}

void VideoConferenceController::OnCallEnded(video::ConnectionId id) {
    engine().log().info("Call Ended");
    const auto found = mVideoUiElements.find(id);
    if (found != mVideoUiElements.end()) {
        hide(found->second);
        volumes.erase(found->second.playerId);
        connectionIDs.erase(found->second.playerId);
        mVideoUiElements.erase(found);
    }
    withoutVideo_.erase(id);
    // One view left normally means just the local picture. With views for the local player, A and
    // B, A leaving keeps two and nothing happens; B leaving then brings the count to one and asks
    // the table for a restart.
    if (mVideoUiElements.size() == 1) {
        if (table) table->resetVideoConference();
        engine().log().info("My Call Ended");
    }
}

// Does not ask the table for a new conference. With mCall gone, update returns at once until
// SetupConference runs again.
void VideoConferenceController::ResetCall() {
    for (auto& [id, data] : mVideoUiElements) hide(data);
    mVideoUiElements.clear();
    withoutVideo_.clear();
    CleanupCall();
}

void VideoConferenceController::CleanupCall() {
    // Makes a second release harmless, for instance when the component is destroyed after
    // ResetCall.
    if (!mCall) return;
    engine().log().info("Destroying call!");
    callEvents_.end();
    // A call released from inside its own update goes once that update has returned.
    if (updating_) retired_ = std::move(mCall);
    mCall.reset();
    engine().log().info("Call destroyed");
}

// Once a frame while a call is up. Damping: once a reset is asked for, the next request waits
// until the table's reset routine has decided (kept this conference or replaced it), and then
// for a whole timeOut more of stalled pictures. A peer without a camera has no pictures to stall.
void VideoConferenceController::checkDisconnect(float deltaTime) {
    if (mVideoUiElements.size() == 1) return;
    const std::string local = localPlayerId();
    std::size_t watched = 0;
    std::size_t stalled = 0;
    bool picturesCame = false;
    for (auto& [id, data] : mVideoUiElements) {
        if (data.playerId == local || !data.sendsVideo) continue;
        ++watched;
        // previousFrameCount starts at -1, so a new view's first check counts as movement and
        // starts its clock at zero. The frameCount > 0 test below keeps that from being reported
        // as a picture that came.
        if (data.frameCount == data.previousFrameCount) {
            ++stalled;
            data.stalledTime += deltaTime;
        } else {
            engine().log().info(floatText(data.frameCount) + "  new frame count: " + floatText(data.previousFrameCount));
            picturesCame = picturesCame || data.frameCount > 0;
            data.previousFrameCount = data.frameCount;
            data.stalledTime = 0;
            status = 0;
            time = 0;
        }
    }
    if (picturesCame && table) table->remotePicturesPlaying();
    if (watched == 0) return;
    // The shared clock runs only while every watched video stands still; one that moved has just
    // zeroed it in the loop. With timeOut 10 and frames of 0.02 s, about 500 stalled frames in a
    // row lead to a reset request.
    if (stalled == watched) status = 1;
    else if (status != 1) return;

    if (table && table->videoResetPending()) {
        time = 0;  // the stall counts again once the table's routine has decided
        return;
    }
    time += deltaTime;
    if (time >= timeOut) {
        status = 2;
        time = 0;
        if (table) table->resetVideoConference();
    }
}

std::size_t VideoConferenceController::liveRemoteViewCount() const {
    const std::string local = localPlayerId();
    return static_cast<std::size_t>(std::count_if(mVideoUiElements.begin(), mVideoUiElements.end(), [&](const auto& entry) {
        return entry.second.playerId != local && entry.second.stalledTime < timeOut;
    }));
}

void VideoConferenceController::ToggleMuteLocalAudio() {
    if (mCall) mCall->SetMute(!mCall->IsMute());
}

void VideoConferenceController::ToggleMutePlayer(const std::string& playerId) {
    try {
        const auto volume = volumes.find(playerId);
        if (volume == volumes.end()) return;
        const float next = volume->second > 0.01f ? 0.0f : 1.0f;
        // The call is told first and the stored volume changed after it, so an exception leaves
        // the mute switch as it was. Without a call only the stored value flips.
        if (mCall) mCall->SetVolume(next, connectionIDs.at(playerId));
        volume->second = next;
    } catch (const std::exception&) {
        // A connection the call no longer has keeps its stored volume.
    }
}

bool VideoConferenceController::getPlayerMuteState(const std::string& playerId) const {
    const auto volume = volumes.find(playerId);
    // A player with no stored volume reads as muted. The exact comparison works because only 0 and
    // 1 are ever stored.
    return volume == volumes.end() || volume->second == 0;
}

std::string VideoConferenceController::localPlayerId() const {
    return table ? table->conferenceLocalPlayerId() : std::string();
}

std::unique_ptr<engine::Component> VideoConferenceController::clone() const {
    // Only the wiring is copied. The call, views and volumes stay with the original, and the
    // copy's platform is set by its own awake.
    auto copy = std::make_unique<VideoConferenceController>();
    copy->callFactory = callFactory;
    copy->network = network;
    copy->table = table;
    copy->uNoImgTexture = uNoImgTexture;
    copy->timeOut = timeOut;
    return copy;
}
