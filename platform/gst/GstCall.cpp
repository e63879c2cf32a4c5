/*
 * Runs a call with several peers over one pipeline. Picture and sound are captured and encoded
 * once and split by two tees; a peer gets a webrtcbin fed from both, and a received stream gets a
 * decodebin and a chain that ends in a sink. JSON messages on the signalling link add and remove
 * peers and carry descriptions and candidates. What the callbacks report is queued under mutex_ as
 * events and frames, and Update() raises it on its caller's thread. Listen() starts the pipeline,
 * then the signalling; the destructor ends them in the opposite order.
 */
#include "platform/gst/GstCall.h"

#include "platform/gst/Elements.h"
#include "platform/gst/GstRuntime.h"

#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#define GST_USE_UNSTABLE_API
#include <gst/webrtc/webrtc.h>

#include <agent.h>  // libnice
#include <nlohmann/json.hpp>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace platform::gst {

namespace {

using json = nlohmann::json;
using video::CallEvent;
using video::CallEventType;
using video::ConnectionId;

// makeGstCall checks these before it builds anything. v4l2src, timeoverlay, autoaudiosrc and
// autoaudiosink are not among them because the code has a substitute for each: videotestsrc,
// identity, audiotestsrc and fakesink.
const std::vector<std::string> NEEDED = {"webrtcbin", "vp8enc", "vp8dec", "rtpvp8pay", "opusenc", "opusdec",
                                         "rtpopuspay", "videotestsrc", "audiotestsrc", "videoconvert", "videoscale",
                                         "audioconvert", "audioresample", "decodebin", "appsink", "tee", "queue",
                                         "volume", "fakesink", "valve"};

// webrtcbin's ICE agents would look for a UPnP router on the network; their default becomes off
// before the first is made, so the call talks to nothing but its peers on loopback.
void noUpnp() {
    // The default belongs to the whole process, so it is changed once, however many calls are
    // made.
    static std::once_flag once;
    std::call_once(once, [] {
        auto* agentClass = static_cast<GObjectClass*>(g_type_class_ref(NICE_TYPE_AGENT));
        // An agent class without a boolean upnp property is left as it is.
        if (GParamSpec* upnp = g_object_class_find_property(agentClass, "upnp"); upnp && G_IS_PARAM_SPEC_BOOLEAN(upnp))
            G_PARAM_SPEC_BOOLEAN(upnp)->default_value = FALSE;
        // The class stays referenced, so the changed default stays.
    });
}

class Call final : public GstCall {
public:
    // The pipeline is built here but does not run before Listen(). An element that cannot be made
    // throws through this constructor to makeGstCall, which turns it into a null result.
    Call(CallOptions options, video::SignalingConnector connector, engine::Log& log, std::function<void()> wake)
        : options_(std::move(options)), connector_(std::move(connector)), log_(log), wake_(std::move(wake)) {
        buildSources();
    }

    ~Call() override {
        // The link is moved out so that it is destroyed without mutex_ held: its destruction waits
        // for a handler in progress, and that handler may itself be waiting for mutex_.
        std::unique_ptr<video::SignalingLink> link;
        {
            std::lock_guard lock(mutex_);
            // From here on push and pushFrame drop what they get and signal queues nothing, so
            // handlers still running while the link closes raise no more events.
            closing_ = true;
            link = std::move(link_);
        }
        link.reset();  // waits for a message being handled; no more signalling from here on
        {
            // A streaming thread that builds a received stream's elements finishes first, and
            // none starts after: an element added while the pipeline stops would go on playing.
            std::lock_guard building(building_);
            stopped_ = true;
        }
        // building_ is free again by now. The change to NULL joins the streaming threads, and one
        // that waits for building_ must be able to take it, see stopped_ and return.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        if (!settleToNull(pipeline_)) log_.warning("Video call: an element still played after the call stopped");
        gst_object_unref(pipeline_);
    }

    void Configure(const video::MediaConfig& config) override { config_ = config; }

    void Listen(const std::string& address) override {
        address_ = address;
        // The pipeline goes to PLAYING before the signalling opens, so the elements added for a
        // peer find that state when they sync with their parent.
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
        std::string url = options_.network.signalingUrl;
        // The token becomes one more query parameter: an address that already has "?room=1" gets
        // "&token=", one without a question mark gets "?token=".
        url += (url.find('?') == std::string::npos ? "?token=" : "&token=") + options_.token;
        video::SignalingHandlers handlers;
        handlers.opened = [this] { signal({{"type", "listen"}, {"address", address_}}); };
        handlers.message = [this](const std::string& text) { onSignal(text); };
        handlers.closed = [this](const std::string& why) { onSignalingClosed(why); };
        // The failure goes through the event queue like any other, so the caller hears of it at
        // the next Update() and not inside Listen().
        if (!connector_) {
            push({CallEventType::ListeningFailed, video::INVALID_CONNECTION_ID, "no signalling service", nullptr});
            return;
        }
        // The connector runs without mutex_, because a handler may be called before it returns:
        // opened calls signal, which takes mutex_ and, with no link stored yet, leaves the message
        // in unsent_.
        auto link = connector_(url, std::move(handlers));
        std::lock_guard lock(mutex_);
        link_ = std::move(link);
        // The waiting messages go out under the same lock that stores the link, so no newer
        // message can overtake them.
        for (auto& text : unsent_) link_->send(std::move(text));
        unsent_.clear();
    }

    void Send(const std::string& text) override {
        std::vector<ConnectionId> ids;
        {
            // The ids are copied first because signal() takes mutex_ again for each message, and
            // the mutex is not recursive. With no peers nothing is sent.
            std::lock_guard lock(mutex_);
            for (const auto& [id, peer] : peers_) ids.push_back(id);
        }
        for (ConnectionId id : ids) signal({{"type", "text"}, {"to", id}, {"text", text}});
    }

    void SetMute(bool mute) override {
        mute_ = mute;
        // The mute sits before the encoder, so peers go on receiving a stream, only a silent one,
        // and nothing is negotiated anew.
        g_object_set(micVolume_, "mute", mute ? TRUE : FALSE, nullptr);
    }
    [[nodiscard]] bool IsMute() const override { return mute_; }

    void SetVolume(double volume, ConnectionId id) override {
        std::lock_guard lock(mutex_);
        const auto found = peers_.find(id);
        if (found == peers_.end()) throw std::out_of_range("no connection " + std::to_string(id));
        // The level is kept even when the peer's sound has not arrived yet; onDecodedPad applies
        // it to the volume element it makes.
        found->second.volumeLevel = volume;
        if (found->second.volume) g_object_set(found->second.volume, "volume", volume, nullptr);
    }

    void Update() override {
        std::vector<CallEvent> events;
        std::map<ConnectionId, std::shared_ptr<const video::Frame>> frames;
        {
            std::lock_guard lock(mutex_);
            // Both queues are emptied under the lock and raised after it. A handler may therefore
            // call Send() or SetVolume(), which take mutex_, and the streaming threads do not wait
            // for slow handlers. The events go before the frames taken in the same pass.
            events.swap(events_);
            frames.swap(frames_);
        }
        for (const auto& event : events) CallEvents.raise(*this, event);
        for (const auto& [id, frame] : frames) CallEvents.raise(*this, CallEvent{CallEventType::FrameUpdate, id, {}, frame});
    }

    void setSendSize(int width, int height) override {
        // The filter sits before the raw tee, so a new size changes the player's own preview as
        // well as what is sent. The rate is a fraction over 1, so 30 becomes 30/1, and the source
        // has to offer it, since no element in the chain converts rates.
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, width, "height", G_TYPE_INT, height,
                                            "framerate", GST_TYPE_FRACTION, options_.framesPerSecond, 1, nullptr);
        g_object_set(sizeFilter_, "caps", caps, nullptr);
        gst_caps_unref(caps);
    }

    // The valve lies between the raw tee and the encoder: while it drops, no picture is encoded or
    // sent, but the preview and the sound go on.
    void pauseSending(bool paused) override { g_object_set(sendValve_, "drop", paused ? TRUE : FALSE, nullptr); }

private:
    // The element pointers hold no references, since the pipeline owns the elements. That lets
    // removePeer copy the whole struct and work on the copy.
    struct Peer {
        GstElement* webrtc = nullptr;
        std::vector<GstElement*> branch;  // the send branch's queues and payloaders
        // The tees' request pads, each with a reference of its own that removePeer gives back.
        std::vector<GstPad*> teePads;
        GstElement* volume = nullptr;     // the received sound's, once it arrives
        double volumeLevel = 1;
        // Only this side makes the offer; the other waits for it and answers.
        bool offerer = false;
        // Set at the first connected state, so that CallAccepted is raised once although ICE may
        // report connected and then completed.
        bool accepted = false;
    };
    // What a GStreamer callback needs to find its peer again.
    struct PeerRef {
        Call* call;
        // An id and not a pointer to the Peer: the peer may be removed while a callback is on its
        // way, and the lookup under mutex_ then finds nothing.
        ConnectionId id;
    };

    // Lays out the sending half. The picture runs through the size filter into rawTee, which feeds
    // the local preview and, through the valve and the encoder, videoTee_; the sound runs through
    // micVolume_ and the encoder into audioTee_. Peers attach to the last two tees, so one encoder
    // of each kind serves them all.
    void buildSources() {
        pipeline_ = gst_pipeline_new("call");
        const std::string camera = options_.cameraDevice.empty() ? firstCamera() : options_.cameraDevice;
        const bool useCamera = !options_.testPattern && config_.Video && !camera.empty() &&
                               missingElements({"v4l2src"}).empty();
        GstElement* videoSource;
        if (useCamera) {
            videoSource = makeElement("v4l2src");
            g_object_set(videoSource, "device", camera.c_str(), nullptr);
            log_.info("Video call: camera " + camera);
        } else {
            videoSource = makeElement("videotestsrc");
            g_object_set(videoSource, "is-live", TRUE, "pattern", 17 /* solid colour */, "foreground-color",
                         options_.testColour, nullptr);
            log_.info(std::string("Video call: ") + (options_.testPattern ? "test pattern chosen" : "no camera found") +
                      ", sending a test picture (videotestsrc)");
        }
        // A running clock in a corner makes the generated picture move; its middle keeps the colour.
        const bool clockOn = !useCamera && missingElements({"timeoverlay"}).empty();
        // identity passes the picture through unchanged, so the chain is linked the same way with
        // or without a clock.
        GstElement* clock = makeElement(clockOn ? "timeoverlay" : "identity");
        if (clockOn) {
            g_object_set(clock, "halignment", 0 /* left */, "valignment", 2 /* top */, "font-desc", "Sans 28", nullptr);
        }
        GstElement* convert = makeElement("videoconvert");
        GstElement* scale = makeElement("videoscale");
        sizeFilter_ = makeElement("capsfilter");
        GstElement* encoder = makeElement("vp8enc");
        // A decoder that joins in the middle of the stream has to wait for a key frame. With at
        // most 15 frames between them, that is half a second at 30 frames a second. The other two
        // settings trade quality for speed.
        g_object_set(encoder, "deadline", G_GINT64_CONSTANT(1), "keyframe-max-dist", 15, "cpu-used", 8, nullptr);
        videoTee_ = makeElement("tee");
        // With no peer the tee has no linked output; without this setting it would report that
        // upstream and the source would stop.
        g_object_set(videoTee_, "allow-not-linked", TRUE, nullptr);
        GstElement* rawTee = makeElement("tee");
        // A queue gives its branch a thread of its own, so a slow preview does not hold up the
        // encoding, nor the reverse.
        GstElement* localQueue = makeElement("queue");
        GstElement* localConvert = makeElement("videoconvert");
        // The invalid id marks the player's own picture among the frames that Update() raises.
        GstElement* localSink = rgbaSink(video::INVALID_CONNECTION_ID);
        GstElement* encodeQueue = makeElement("queue");
        sendValve_ = makeElement("valve");

        // The microphone goes with the camera: whenever the picture is generated, the sound is the
        // generated tone too.
        const bool useMic = useCamera && missingElements({"autoaudiosrc"}).empty();
        GstElement* audioSource;
        if (useMic) {
            audioSource = makeElement("autoaudiosrc");
            log_.info("Video call: the default microphone");
        } else {
            audioSource = makeElement("audiotestsrc");
            g_object_set(audioSource, "is-live", TRUE, "volume", 0.02, "freq", 220.0, nullptr);
            log_.info("Video call: sending a quiet tone (audiotestsrc)");
        }
        GstElement* audioConvert = makeElement("audioconvert");
        GstElement* resample = makeElement("audioresample");
        micVolume_ = makeElement("volume");
        GstElement* opus = makeElement("opusenc");
        audioTee_ = makeElement("tee");
        g_object_set(audioTee_, "allow-not-linked", TRUE, nullptr);

        // The bin takes over the elements' floating references, so from here on releasing the
        // pipeline releases them all.
        gst_bin_add_many(GST_BIN(pipeline_), videoSource, clock, convert, scale, sizeFilter_, rawTee, localQueue, localConvert,
                         localSink, encodeQueue, sendValve_, encoder, videoTee_, audioSource, audioConvert, resample, micVolume_,
                         opus, audioTee_, nullptr);
        setSendSize(options_.width, options_.height);
        if (!gst_element_link_many(videoSource, clock, convert, scale, sizeFilter_, rawTee, nullptr) ||
            !gst_element_link_many(rawTee, localQueue, localConvert, localSink, nullptr) ||
            !gst_element_link_many(rawTee, encodeQueue, sendValve_, encoder, videoTee_, nullptr) ||
            !gst_element_link_many(audioSource, audioConvert, resample, micVolume_, opus, audioTee_, nullptr)) {
            // The destructor does not run for an object whose constructor throws, so the pipeline
            // is released here.
            gst_object_unref(pipeline_);
            throw std::runtime_error("the call's media elements do not fit together");
        }
        GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline_));
        // A sync handler runs on the thread that posts the message, so an error is logged at once,
        // without a main loop that polls the bus.
        gst_bus_set_sync_handler(bus, &Call::onBusMessage, this, nullptr);
        gst_object_unref(bus);
    }

    static GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data) {
        auto* self = static_cast<Call*>(data);
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            // An error is only logged: no event is raised and the pipeline's state is left alone.
            self->log_.warning(std::string("Video call: ") + GST_OBJECT_NAME(GST_MESSAGE_SRC(message)) + ": " +
                               (error ? error->message : "error"));
            if (error) g_error_free(error);
        }
        return GST_BUS_PASS;
    }

    GstElement* rgbaSink(ConnectionId id) {
        // The handler holds a bare pointer to the call, so the sinks must have stopped before the
        // call goes; the destructor's change to NULL sees to that.
        return makeRgbaSink([this, id](std::shared_ptr<const video::Frame> frame) { pushFrame(id, std::move(frame)); });
    }

    void push(CallEvent event) {
        {
            std::lock_guard lock(mutex_);
            if (closing_) return;
            events_.push_back(std::move(event));
        }
        // The wake runs after mutex_ is released, so it may lead straight into Update() without a
        // deadlock.
        if (wake_) wake_();
    }

    void pushFrame(ConnectionId id, std::shared_ptr<const video::Frame> frame) {
        {
            std::lock_guard lock(mutex_);
            if (closing_) return;
            frames_[id] = std::move(frame);  // a frame not yet shown gives way to a newer one
        }
        if (wake_) wake_();
    }

    void signal(const json& message) {
        // Sending under mutex_ keeps messages whole and in order between threads. In return, a
        // link's send must not run one of the handlers before it returns, since they take mutex_
        // as well.
        std::lock_guard lock(mutex_);
        if (link_) link_->send(message.dump());
        else if (!closing_) unsent_.push_back(message.dump());  // the link may open before it is stored
    }

    void onSignalingClosed(const std::string& why) {
        // Once the service has accepted the listening, a close means a lost connection; before
        // that it means that listening failed. The exchange lets only the first of several reports
        // through. The peers are not removed, so media already flowing goes on.
        if (listening_) push({CallEventType::ConnectionFailed, video::INVALID_CONNECTION_ID, "signalling closed: " + why, nullptr});
        else if (!refused_.exchange(true)) push({CallEventType::ListeningFailed, video::INVALID_CONNECTION_ID, why, nullptr});
    }

    void onSignal(const std::string& text) {
        // Parsing without exceptions gives a discarded value for malformed text, which is no
        // object and is ignored like a message without a type.
        const json message = json::parse(text, nullptr, false);
        if (!message.is_object() || !message.contains("type")) return;
        const std::string type = message.value("type", "");
        if (type == "listening") {
            listening_ = true;
            push({CallEventType::WaitForIncomingCall, video::INVALID_CONNECTION_ID, address_, nullptr});
        } else if (type == "listen-failed") {
            // The service closes the socket after this: one failure, not two.
            if (!refused_.exchange(true)) push({CallEventType::ListeningFailed, video::INVALID_CONNECTION_ID, message.value("reason", ""), nullptr});
        } else if (type == "peer") {
            // A message without a connection_id gives 0, which addPeer ignores.
            addPeer(message.value("connection_id", ConnectionId{0}), message.value("offer", false));
        } else if (type == "peer-left") {
            const ConnectionId id = message.value("connection_id", ConnectionId{0});
            // The event depends on the peer having been there, so a second notice for the same id
            // raises nothing.
            if (removePeer(id)) push({CallEventType::CallEnded, id, {}, nullptr});
        } else if (type == "text") {
            push({CallEventType::Message, message.value("from", ConnectionId{0}), message.value("text", ""), nullptr});
        } else if (type == "sdp") {
            onRemoteSdp(message.value("from", ConnectionId{0}), message.value("sdp_type", ""), message.value("sdp", ""));
        } else if (type == "ice") {
            GstElement* webrtc = webrtcOf(message.value("from", ConnectionId{0}));
            // A candidate for a peer that is unknown or already gone is dropped.
            if (!webrtc) return;
            const std::string candidate = message.value("candidate", "");
            g_signal_emit_by_name(webrtc, "add-ice-candidate", message.value("mline", 0u), candidate.c_str());
            gst_object_unref(webrtc);
        } else if (type == "error") {
            log_.warning("Video call: the signalling service says " + message.value("reason", std::string("?")));
        }
    }

    GstElement* webrtcOf(ConnectionId id) {
        std::lock_guard lock(mutex_);
        const auto found = peers_.find(id);
        if (found == peers_.end()) return nullptr;
        // The reference is taken under mutex_, so the element outlives a removePeer on another
        // thread while the caller uses it. The caller must release it.
        return GST_ELEMENT(gst_object_ref(found->second.webrtc));
    }

    void addPeer(ConnectionId id, bool offerer) {
        if (id <= 0) return;
        // An id that is announced again starts afresh: the old connection is torn down first,
        // without a CallEnded event.
        removePeer(id);
        GstElement* webrtc = makeElement("webrtcbin");
        g_object_set(webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);
        // Only the first server of the list is used.
        if (!options_.network.iceServers.empty())
            g_object_set(webrtc, "stun-server", options_.network.iceServers.front().c_str(), nullptr);
        GObject* ice = nullptr;
        // g_object_get hands out a new reference, which is released once the agent is set up. This
        // has to happen before the webrtcbin starts and gathers candidates.
        g_object_get(webrtc, "ice-agent", &ice, nullptr);
        if (ice) {
            g_object_set(ice, "ice-tcp", FALSE, nullptr);
            gboolean added = FALSE;
            // Only loopback: no candidate names another interface, and nothing leaves the machine.
            g_signal_emit_by_name(ice, "add-local-ip-address", "127.0.0.1", &added);
            g_object_unref(ice);
        }
        // Each signal connection owns its own PeerRef and deletes it when it is disconnected, so
        // the later connections get copies and nothing is deleted twice.
        auto* ref = new PeerRef{this, id};
        auto freeRef = [](gpointer p, GClosure*) { delete static_cast<PeerRef*>(p); };
        g_signal_connect_data(webrtc, "on-negotiation-needed", G_CALLBACK(&Call::onNegotiationNeeded), ref, freeRef,
                              GConnectFlags(0));
        g_signal_connect_data(webrtc, "on-ice-candidate", G_CALLBACK(&Call::onIceCandidate), new PeerRef{*ref}, freeRef,
                              GConnectFlags(0));
        g_signal_connect_data(webrtc, "pad-added", G_CALLBACK(&Call::onIncomingPad), new PeerRef{*ref}, freeRef,
                              GConnectFlags(0));
        g_signal_connect_data(webrtc, "notify::ice-connection-state", G_CALLBACK(&Call::onIceState), new PeerRef{*ref},
                              freeRef, GConnectFlags(0));

        Peer peer;
        peer.webrtc = webrtc;
        peer.offerer = offerer;
        {
            // The peer is entered before its webrtcbin joins the pipeline: the negotiation
            // callback can come from another thread as soon as the element runs, and it looks the
            // peer up by id.
            std::lock_guard lock(mutex_);
            peers_[id] = peer;
        }
        keepPipelinePlaying(webrtc);
        gst_bin_add(GST_BIN(pipeline_), webrtc);
        gst_element_sync_state_with_parent(webrtc);
        // Both streams share one transport under the bundle policy, so they need different payload
        // numbers: 96 for the picture and 97 for the sound.
        linkBranch(id, videoTee_, "rtpvp8pay", "application/x-rtp,media=video,encoding-name=VP8,payload=96");
        linkBranch(id, audioTee_, "rtpopuspay", "application/x-rtp,media=audio,encoding-name=OPUS,payload=97");
    }

    // The branch is playing before the tee feeds it: a tee that pushes into an element not yet
    // playing is told "flushing" and stops the whole source.
    void linkBranch(ConnectionId id, GstElement* tee, const char* payloader, const char* rtpCaps) {
        GstElement* queue = makeElement("queue");
        GstElement* pay = makeElement(payloader);
        GstElement* filter = makeElement("capsfilter");
        GstCaps* caps = gst_caps_from_string(rtpCaps);
        g_object_set(filter, "caps", caps, nullptr);
        gst_caps_unref(caps);
        gst_bin_add_many(GST_BIN(pipeline_), queue, pay, filter, nullptr);
        gst_element_link_many(queue, pay, filter, nullptr);
        GstElement* webrtc = nullptr;
        {
            std::lock_guard lock(mutex_);
            webrtc = peers_[id].webrtc;
        }
        // Linking makes webrtcbin create a sink pad for the stream; the filter's caps tell it the
        // codec and payload number before any data flows.
        gst_element_link(filter, webrtc);
        // Downstream first, so that no element pushes into one that is not yet running.
        for (GstElement* e : {filter, pay, queue}) gst_element_sync_state_with_parent(e);
        GstPad* teePad = gst_element_request_pad_simple(tee, "src_%u");
        GstPad* queuePad = gst_element_get_static_pad(queue, "sink");
        gst_pad_link(teePad, queuePad);
        gst_object_unref(queuePad);
        std::lock_guard lock(mutex_);
        Peer& peer = peers_[id];
        // Kept in the direction of the flow; removePeer walks the list backwards to stop the
        // filter first and the queue last.
        peer.branch.insert(peer.branch.end(), {queue, pay, filter});
        peer.teePads.push_back(teePad);
    }

    bool removePeer(ConnectionId id) {
        // The peer is taken out of the map first, so callbacks for this id find nothing from then
        // on. The teardown runs on the copy without mutex_, because it joins streaming threads
        // that may be waiting for that mutex.
        Peer peer;
        {
            std::lock_guard lock(mutex_);
            const auto found = peers_.find(id);
            if (found == peers_.end()) return false;
            peer = found->second;
            peers_.erase(found);
        }
        // The tees are cut off before anything stops, so the shared sources do not push into a
        // branch that is going down and the other peers' streams go on.
        for (GstPad* pad : peer.teePads) {
            GstElement* tee = gst_pad_get_parent_element(pad);
            GstPad* peerPad = gst_pad_get_peer(pad);
            if (peerPad) {
                gst_pad_unlink(pad, peerPad);
                gst_object_unref(peerPad);
            }
            gst_element_release_request_pad(tee, pad);
            gst_object_unref(pad);
            gst_object_unref(tee);
        }
        // The webrtcbin goes first, downstream before upstream: until it has negotiated, it holds
        // the branch's queue thread in its sink pads, and only its flushing lets that go. Stopping
        // the queue first waits for that thread for good.
        retire(pipeline_, peer.webrtc);
        // In reverse order: the filter, the payloader, then the queue.
        for (auto e = peer.branch.rbegin(); e != peer.branch.rend(); ++e) retire(pipeline_, *e);
        // The peer's receiving elements stay, idle, until the call ends: a streaming thread may
        // still be building them, and removing them would pull them from under it.
        return true;
    }

    static void onNegotiationNeeded(GstElement* webrtc, gpointer data) {
        auto* ref = static_cast<PeerRef*>(data);
        {
            // Both sides have streams to send, so the signal comes on both. Only the offerer acts
            // on it; otherwise two offers would cross.
            std::lock_guard lock(ref->call->mutex_);
            const auto found = ref->call->peers_.find(ref->id);
            if (found == ref->call->peers_.end() || !found->second.offerer) return;
        }
        // The promise gets a copy of its own, since it may be answered after the peer and its
        // signal connections are gone.
        auto* promiseRef = new PeerRef{*ref};
        GstPromise* promise = gst_promise_new_with_change_func(&Call::onOfferCreated, promiseRef,
                                                               [](gpointer p) { delete static_cast<PeerRef*>(p); });
        g_signal_emit_by_name(webrtc, "create-offer", nullptr, promise);
    }

    static void onOfferCreated(GstPromise* promise, gpointer data) { onDescriptionCreated(promise, data, "offer"); }
    static void onAnswerCreated(GstPromise* promise, gpointer data) { onDescriptionCreated(promise, data, "answer"); }

    // kind serves twice: as the name of the field in the promise's reply and as the sdp_type sent
    // to the peer. Offer and answer therefore share one path, and the two wrappers above only fit
    // it to GStreamer's callback signature.
    static void onDescriptionCreated(GstPromise* promise, gpointer data, const char* kind) {
        auto* ref = static_cast<PeerRef*>(data);
        const GstStructure* reply = gst_promise_get_reply(promise);
        GstWebRTCSessionDescription* description = nullptr;
        // The getter returns a copy of the description, so it stays valid after the promise, which
        // owns the reply, is released.
        if (reply) gst_structure_get(reply, kind, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &description, nullptr);
        gst_promise_unref(promise);
        if (!description) {
            ref->call->log_.warning(std::string("Video call: no ") + kind + " for connection " + std::to_string(ref->id));
            return;
        }
        // The peer may have been removed while the description was being made. Nothing is sent
        // then, but the description is still freed below.
        if (GstElement* webrtc = ref->call->webrtcOf(ref->id)) {
            // The local description is handed over before it is signalled, so it comes ahead of
            // any answer that the peer can send back.
            g_signal_emit_by_name(webrtc, "set-local-description", description, nullptr);
            gst_object_unref(webrtc);
            gchar* sdp = gst_sdp_message_as_text(description->sdp);
            ref->call->signal({{"type", "sdp"}, {"to", ref->id}, {"sdp_type", kind}, {"sdp", sdp}});
            g_free(sdp);
        }
        gst_webrtc_session_description_free(description);
    }

    void onRemoteSdp(ConnectionId id, const std::string& kind, const std::string& text) {
        GstElement* webrtc = webrtcOf(id);
        if (!webrtc) return;
        GstSDPMessage* sdp = nullptr;
        gst_sdp_message_new(&sdp);
        if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8*>(text.data()), static_cast<guint>(text.size()),
                                         sdp) != GST_SDP_OK) {
            // On this path the message is still owned here; once a session description is made
            // from it, that one frees it.
            gst_sdp_message_free(sdp);
            gst_object_unref(webrtc);
            log_.warning("Video call: connection " + std::to_string(id) + " sent an SDP that does not parse");
            return;
        }
        // Any kind other than "offer" is treated as an answer.
        const bool offer = kind == "offer";
        GstWebRTCSessionDescription* description =
            gst_webrtc_session_description_new(offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, sdp);
        // Nothing waits for this step: webrtcbin works through its requests in order, so the
        // create-answer below already sees the remote description.
        g_signal_emit_by_name(webrtc, "set-remote-description", description, nullptr);
        gst_webrtc_session_description_free(description);
        if (offer) {
            auto* ref = new PeerRef{this, id};
            GstPromise* promise = gst_promise_new_with_change_func(&Call::onAnswerCreated, ref,
                                                                   [](gpointer p) { delete static_cast<PeerRef*>(p); });
            g_signal_emit_by_name(webrtc, "create-answer", nullptr, promise);
        }
        gst_object_unref(webrtc);
    }

    static void onIceCandidate(GstElement*, guint mline, gchar* candidate, gpointer data) {
        auto* ref = static_cast<PeerRef*>(data);
        // Candidates go out one by one as they are found; mline tells the peer which media section
        // each belongs to.
        ref->call->signal({{"type", "ice"}, {"to", ref->id}, {"mline", mline}, {"candidate", candidate}});
    }

    static void onIceState(GstElement* webrtc, GParamSpec*, gpointer data) {
        auto* ref = static_cast<PeerRef*>(data);
        GstWebRTCICEConnectionState state{};
        g_object_get(webrtc, "ice-connection-state", &state, nullptr);
        Call& call = *ref->call;
        if (state == GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED || state == GST_WEBRTC_ICE_CONNECTION_STATE_COMPLETED) {
            bool first = false;
            {
                // The flag is tested and set under one lock, and the event is pushed after it,
                // because push takes mutex_ again.
                std::lock_guard lock(call.mutex_);
                const auto found = call.peers_.find(ref->id);
                if (found != call.peers_.end() && !found->second.accepted) first = found->second.accepted = true;
            }
            if (first) call.push({CallEventType::CallAccepted, ref->id, {}, nullptr});
        } else if (state == GST_WEBRTC_ICE_CONNECTION_STATE_FAILED) {
            // A failed route is only logged. The peer stays in place until the service reports
            // that it left.
            call.log_.warning("Video call: no route to connection " + std::to_string(ref->id));
        }
    }

    static void onIncomingPad(GstElement*, GstPad* pad, gpointer data) {
        auto* ref = static_cast<PeerRef*>(data);
        // webrtcbin also announces the sink pads that linkBranch asked for; only a source pad
        // carries a received stream.
        if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) return;
        Call& call = *ref->call;
        std::lock_guard building(call.building_);
        if (call.stopped_) return;
        GstElement* decode = gst_element_factory_make("decodebin", nullptr);
        if (!decode) return;
        g_signal_connect_data(decode, "pad-added", G_CALLBACK(&Call::onDecodedPad), new PeerRef{*ref},
                              [](gpointer p, GClosure*) { delete static_cast<PeerRef*>(p); }, GConnectFlags(0));
        keepPipelinePlaying(decode);
        gst_bin_add(GST_BIN(call.pipeline_), decode);
        // The decodebin takes the pipeline's state before the pad is linked, so the first packets
        // meet an element that accepts them.
        gst_element_sync_state_with_parent(decode);
        GstPad* sink = gst_element_get_static_pad(decode, "sink");
        gst_pad_link(pad, sink);
        gst_object_unref(sink);
    }

    static void onDecodedPad(GstElement*, GstPad* pad, gpointer data) {
        auto* ref = static_cast<PeerRef*>(data);
        Call& call = *ref->call;
        std::lock_guard building(call.building_);
        if (call.stopped_) return;
        GstCaps* caps = gst_pad_get_current_caps(pad);
        // The pad may have no negotiated caps yet; what it could produce tells picture from sound
        // just as well.
        if (!caps) caps = gst_pad_query_caps(pad, nullptr);
        const std::string kind = gst_structure_get_name(gst_caps_get_structure(caps, 0));
        gst_caps_unref(caps);
        std::vector<GstElement*> chain;
        if (kind.rfind("video/", 0) == 0) {
            // The queue moves conversion and delivery off the decoder's thread, and the sink files
            // its pictures under the peer's id.
            chain = {makeElement("queue"), makeElement("videoconvert"), call.rgbaSink(ref->id)};
        } else if (kind.rfind("audio/", 0) == 0) {
            GstElement* volume = makeElement("volume");
            // Without playback, or without an audio output element, the sound is still decoded and
            // ends in a fakesink, so the stream does not stall.
            GstElement* sink = call.options_.playAudio ? gst_element_factory_make("autoaudiosink", nullptr) : nullptr;
            if (!sink) sink = makeElement("fakesink");
            // Sound is played as it arrives and is not held back to its timestamps.
            g_object_set(sink, "sync", FALSE, nullptr);
            keepPipelinePlaying(sink);
            chain = {makeElement("queue"), makeElement("audioconvert"), makeElement("audioresample"), volume, sink};
            // building_ is already held here, so no code may take building_ while it holds mutex_.
            // Publishing the element and applying the saved level under one lock leaves no gap in
            // which a SetVolume() is lost.
            std::lock_guard lock(call.mutex_);
            const auto found = call.peers_.find(ref->id);
            if (found != call.peers_.end()) {
                found->second.volume = volume;
                g_object_set(volume, "volume", found->second.volumeLevel, nullptr);
            }
        } else {
            return;
        }
        // Elements can be linked only when they share a parent, so all are added before the first
        // link.
        for (GstElement* e : chain) gst_bin_add(GST_BIN(call.pipeline_), e);
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) gst_element_link(chain[i], chain[i + 1]);
        // The chain runs before the decoded pad is linked to it, for the same reason as in
        // linkBranch.
        for (GstElement* e : chain) gst_element_sync_state_with_parent(e);
        GstPad* sink = gst_element_get_static_pad(chain.front(), "sink");
        gst_pad_link(pad, sink);
        gst_object_unref(sink);
    }

    CallOptions options_;
    video::SignalingConnector connector_;
    engine::Log& log_;
    std::function<void()> wake_;
    video::MediaConfig config_;
    std::string address_;
    bool mute_ = false;
    // Set by the signalling handlers without mutex_, hence atomic.
    std::atomic<bool> listening_{false};
    std::atomic<bool> refused_{false};  // listening failed once already

    // The pipeline owns the elements below, so their pointers hold no references and end with it.
    GstElement* pipeline_ = nullptr;
    GstElement* sizeFilter_ = nullptr;
    GstElement* sendValve_ = nullptr;
    GstElement* videoTee_ = nullptr;
    GstElement* audioTee_ = nullptr;
    GstElement* micVolume_ = nullptr;

    // Held by a streaming thread while it adds a received stream's elements; taken before mutex_.
    std::mutex building_;
    // Read and written under building_.
    bool stopped_ = false;  // the pipeline stops: nothing more is added
    // Guards the members below. It is not recursive: push, pushFrame, signal and webrtcOf take it
    // themselves and must be called without it.
    std::mutex mutex_;
    bool closing_ = false;
    std::map<ConnectionId, Peer> peers_;
    std::vector<CallEvent> events_;
    // At most one frame waits per connection, however seldom Update() runs.
    std::map<ConnectionId, std::shared_ptr<const video::Frame>> frames_;
    std::unique_ptr<video::SignalingLink> link_;
    // Messages made before the link was stored, in the order they were made.
    std::vector<std::string> unsent_;
};

}  // namespace

// Both ways to fail, missing elements and an exception while building, are logged and give null,
// so the caller must test the result. The log is kept by reference and has to outlive the call.
std::unique_ptr<GstCall> makeGstCall(CallOptions options, video::SignalingConnector connector, engine::Log& log,
                                     std::function<void()> wake) {
    const auto missing = missingElements(NEEDED);
    if (!missing.empty()) {
        std::string names;
        // Every missing element is named at once, for example "vp8enc, opusenc".
        for (const auto& m : missing) names += (names.empty() ? "" : ", ") + m;
        log.error("Video call: GStreamer lacks " + names + "; the table plays on without video");
        return nullptr;
    }
    // This comes before the call exists, and thus before its first webrtcbin, which addPeer makes.
    noUpnp();
    try {
        return std::make_unique<Call>(std::move(options), std::move(connector), log, std::move(wake));
    } catch (const std::exception& e) {
        log.error(std::string("Video call: ") + e.what() + "; the table plays on without video");
        return nullptr;
    }
}

}  // namespace platform::gst
