/*
 * Decides what this machine can send in a call, and reads from a session description whether its
 * sender offers a picture or sound. The choice looks for a camera node, the GStreamer elements and
 * an audio source that is not a monitor, and leaves a kind at Feed::None when its device is
 * absent. The questions about a description share eachMedia, which parses the text and passes
 * every m-line to a visitor.
 */
#include "platform/gst/CallMedia.h"

#include "platform/gst/Elements.h"
#include "platform/gst/GstRuntime.h"

#include <gst/gst.h>
#include <gst/sdp/sdp.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform::gst {

namespace {

bool isMonitor(GstDevice* device) {
    GstStructure* properties = gst_device_get_properties(device);
    if (!properties) return false;
    // The string belongs to the structure, so it is compared before the structure is freed.
    const char* kind = gst_structure_get_string(properties, "device.class");
    const bool monitor = kind && std::strcmp(kind, "monitor") == 0;
    gst_structure_free(properties);
    return monitor;
}

bool has(const GstSDPMedia* media, const char* key) {
    for (guint i = 0; i < gst_sdp_media_attributes_len(media); ++i)
        if (std::strcmp(gst_sdp_media_get_attribute(media, i)->key, key) == 0) return true;
    return false;
}

bool has(const GstSDPMessage* message, const char* key) {
    for (guint i = 0; i < gst_sdp_message_attributes_len(message); ++i)
        if (std::strcmp(gst_sdp_message_get_attribute(message, i)->key, key) == 0) return true;
    return false;
}

// Under BUNDLE an offer may give every m-line but the first port 0: that one is not refused.
bool bundled(const GstSDPMessage* message, const GstSDPMedia* media) {
    const char* mid = gst_sdp_media_get_attribute_val(media, "mid");
    // No group can name a media section without a mid, so its port 0 stands as a refusal.
    if (!mid) return false;
    for (guint i = 0; i < gst_sdp_message_attributes_len(message); ++i) {
        const GstSDPAttribute* attribute = gst_sdp_message_get_attribute(message, i);
        if (std::strcmp(attribute->key, "group") != 0 || !attribute->value) continue;
        const std::string_view group = attribute->value;
        if (group.rfind("BUNDLE ", 0) != 0) continue;
        // Walks the names after the keyword by their leading spaces: in "BUNDLE 0 1" at is 6 and
        // next 8, which gives "0"; then at is 8 and next is npos, which gives "1" and ends the
        // walk. Whole names are compared, so mid "1" does not match "10".
        for (std::size_t at = group.find(' '); at != std::string_view::npos;) {
            const std::size_t next = group.find(' ', at + 1);
            if (group.substr(at + 1, next == std::string_view::npos ? next : next - at - 1) == mid) return true;
            at = next;
        }
    }
    return false;
}

// The message is freed on return, so a visitor must not keep the pointers it gets. A text that
// does not parse leads to no visit.
template <typename Visit>
void eachMedia(std::string_view sdp, Visit visit) {
    GstSDPMessage* message = nullptr;
    gst_sdp_message_new(&message);
    if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8*>(sdp.data()), static_cast<guint>(sdp.size()),
                                     message) == GST_SDP_OK)
        for (guint i = 0; i < gst_sdp_message_medias_len(message); ++i) visit(message, gst_sdp_message_get_media(message, i));
    gst_sdp_message_free(message);
}

}  // namespace

bool hasMicrophone() {
    ensureStarted();
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Source", nullptr);
    GList* devices = gst_device_monitor_get_devices(monitor);
    bool found = false;
    for (GList* item = devices; item && !found; item = item->next) found = !isMonitor(GST_DEVICE(item->data));
    g_list_free_full(devices, gst_object_unref);
    gst_object_unref(monitor);
    return found;
}

CallMedia chooseMedia(const CallOptions& options, engine::Log& log) {
    CallMedia media;
    // The test pattern needs no device, so nothing is probed and both kinds are generated.
    if (options.testPattern) {
        media.video = media.audio = Feed::Generated;
        log.info("Video call: test pattern chosen, sending a test picture (videotestsrc)");
        log.info("Video call: sending a quiet tone (audiotestsrc)");
        return media;
    }
    const std::string camera = options.cameraDevice.empty() ? firstCamera() : options.cameraDevice;
    // With an error_code, a path that cannot be examined counts as no camera instead of throwing.
    std::error_code missing;
    if (!camera.empty() && std::filesystem::exists(camera, missing) && missingElements({"v4l2src"}).empty()) {
        media.video = Feed::Device;
        media.camera = camera;
        log.info("Video call: camera " + camera);
    } else {
        log.info("Video call: no camera found, sending no picture");
    }
    if (missingElements({"autoaudiosrc"}).empty() && hasMicrophone()) {
        media.audio = Feed::Device;
        log.info("Video call: the default microphone");
    } else {
        log.info("Video call: no microphone found, sending no sound");
    }
    return media;
}

bool describesSending(std::string_view sdp, std::string_view media) {
    bool sends = false;
    eachMedia(sdp, [&](const GstSDPMessage* message, const GstSDPMedia* m) {
        const char* kind = gst_sdp_media_get_media(m);
        // Once one m-line sends, the rest are skipped: a later recvonly one cannot undo the
        // answer.
        if (sends || !kind || media != kind) return;
        if (gst_sdp_media_get_port(m) == 0 && !bundled(message, m)) return;
        // No direction attribute means the session's, and without one, sendrecv.
        const bool ownDirection = has(m, "sendrecv") || has(m, "sendonly") || has(m, "recvonly") || has(m, "inactive");
        // A media section's own direction replaces the session's altogether: with recvonly for the
        // session and sendrecv here, the section sends.
        const bool receiveOnly = ownDirection ? has(m, "recvonly") || has(m, "inactive")
                                              : has(message, "recvonly") || has(message, "inactive");
        sends = !receiveOnly;
    });
    return sends;
}

std::size_t describedMedia(std::string_view sdp) {
    std::size_t count = 0;
    eachMedia(sdp, [&](const GstSDPMessage*, const GstSDPMedia*) { ++count; });
    return count;
}

}  // namespace platform::gst
