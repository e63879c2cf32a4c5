/*
 * Runs one camera through a GStreamer pipeline and copies its newest picture into a texture. The
 * constructor parses the line and opens the device, Play and Stop move between PLAYING and READY,
 * and update() takes the waiting sample on the caller's thread. GStreamer's thread only announces
 * a frame; it touches neither the sample nor the texture. Errors posted to the bus come out as
 * exceptions from the constructor or from update().
 */
#include "platform/gst/CameraStream.h"

#include "platform/gst/GstRuntime.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstring>
#include <stdexcept>

namespace platform::gst {

namespace {

constexpr const char* SINK = "frames";
// The width is fixed and square pixels let the height follow the source's shape: 640x480 stays so
// and 1280x720 becomes 640x360, and the quarter turn then gives 480x640 or 360x640. One buffer
// with drop keeps the newest picture when update() is late.
constexpr const char* CONVERSION =
    " ! videoconvert ! videoscale ! video/x-raw,width=640,pixel-aspect-ratio=1/1"
    " ! videoflip video-direction=90l ! videoconvert ! video/x-raw,format=RGBA"
    " ! appsink name=frames max-buffers=1 drop=true sync=false";

// Empties the pipeline's messages (nobody else reads them, so they would pile up); the text of
// the first error among them, if any.
std::string takeError(GstBus* bus) {
    std::string text;
    while (GstMessage* message = gst_bus_pop(bus)) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && text.empty()) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            text = error && error->message ? error->message : "GStreamer error";
            if (error) g_error_free(error);
        }
        gst_message_unref(message);
    }
    return text;
}

}  // namespace

struct CameraStream::Pipeline {
    GstElement* pipeline = nullptr;
    GstAppSink* sink = nullptr;
    GstBus* bus = nullptr;
    std::function<void()> frameArrived;

    ~Pipeline() {
        if (pipeline) gst_element_set_state(pipeline, GST_STATE_NULL);  // waits for GStreamer's threads
        if (sink) gst_object_unref(sink);
        if (bus) gst_object_unref(bus);
        if (pipeline) gst_object_unref(pipeline);
    }

    static GstFlowReturn newSample(GstAppSink*, gpointer self) {
        auto* p = static_cast<Pipeline*>(self);
        if (p->frameArrived) p->frameArrived();
        return GST_FLOW_OK;
    }
};

CameraStream::CameraStream(const std::string& source, std::function<void()> frameArrived)
    : pipeline_(std::make_unique<Pipeline>()) {
    ensureStarted();
    pipeline_->frameArrived = std::move(frameArrived);
    GError* error = nullptr;
    pipeline_->pipeline = gst_parse_launch((source + CONVERSION).c_str(), &error);
    // gst_parse_launch can return a partial pipeline together with an error, so the error decides;
    // the Pipeline's destructor releases what was built.
    if (error) {
        const std::string text = error->message ? error->message : "the pipeline does not parse";
        g_error_free(error);
        throw std::runtime_error(text);
    }
    pipeline_->bus = gst_element_get_bus(pipeline_->pipeline);
    pipeline_->sink = GST_APP_SINK(gst_bin_get_by_name(GST_BIN(pipeline_->pipeline), SINK));
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &Pipeline::newSample;
    gst_app_sink_set_callbacks(pipeline_->sink, &callbacks, pipeline_.get(), nullptr);
    // Opening the device happens on the way to READY: a missing or busy camera fails here.
    if (gst_element_set_state(pipeline_->pipeline, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        const std::string text = takeError(pipeline_->bus);
        throw std::runtime_error(text.empty() ? "the camera cannot be opened" : text);
    }
}

CameraStream::~CameraStream() = default;

void CameraStream::Play() { gst_element_set_state(pipeline_->pipeline, GST_STATE_PLAYING); }

// READY, not NULL, keeps the device open, so Play need not open it again.
void CameraStream::Stop() { gst_element_set_state(pipeline_->pipeline, GST_STATE_READY); }

void CameraStream::update() {
    if (const std::string failure = takeError(pipeline_->bus); !failure.empty()) throw std::runtime_error(failure);
    GstSample* newest = nullptr;
    // A zero timeout does not wait. If several samples come out, the last is kept and the others
    // are released.
    while (GstSample* sample = gst_app_sink_try_pull_sample(pipeline_->sink, 0)) {
        if (newest) gst_sample_unref(newest);
        newest = sample;
    }
    if (!newest) return;
    GstVideoInfo info;
    GstVideoFrame frame;
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(newest)) &&
        gst_video_frame_map(&frame, &info, gst_sample_get_buffer(newest), GST_MAP_READ)) {
        const int width = GST_VIDEO_FRAME_WIDTH(&frame);
        const int height = GST_VIDEO_FRAME_HEIGHT(&frame);
        // A new size gets a new texture, so a holder of the old one keeps pixels that fit its
        // dimensions; at the same size the pixels are overwritten in place.
        if (!texture_ || texture_->width != width || texture_->height != height) {
            texture_ = std::make_shared<engine::Texture>();
            texture_->width = width;
            texture_->height = height;
            texture_->opaque = true;
            texture_->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        }
        const auto* pixels = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
        const auto stride = static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0));
        const auto row = static_cast<std::size_t>(width) * 4;
        // Rows are copied one by one because the frame's stride may exceed the row: 480 pixels
        // take 1920 bytes, whatever padding follows them.
        for (int y = 0; y < height; ++y)
            std::memcpy(texture_->rgba.data() + row * static_cast<std::size_t>(y), pixels + stride * static_cast<std::size_t>(y), row);
        // The texture object stays the same from frame to frame, so this count is what shows that
        // its pixels changed.
        ++texture_->revision;
        gst_video_frame_unmap(&frame);
    }
    gst_sample_unref(newest);
}

}  // namespace platform::gst
