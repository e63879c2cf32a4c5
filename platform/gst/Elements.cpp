/*
 * Makes, stops and removes elements of a call's pipeline, and turns an appsink into a source of
 * RGBA frames. A sample reaches onSample on a streaming thread, is copied into a shared frame and
 * handed to the sink's handler. The frame is reused for the next picture once its other holders
 * have let go.
 */
#include "platform/gst/Elements.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>

namespace platform::gst {

namespace {

using FrameHandler = std::function<void(std::shared_ptr<const video::Frame>)>;

struct FrameSink {
    FrameHandler onFrame;
    std::shared_ptr<video::Frame> last;  // handed on, and taken back once nobody else holds it
};

GstFlowReturn onSample(GstAppSink* appsink, gpointer data) {
    auto& sink = *static_cast<FrameSink*>(data);
    GstSample* sample = gst_app_sink_pull_sample(appsink);
    // No sample comes when the sink is stopped or its stream has ended.
    if (!sample) return GST_FLOW_OK;
    GstVideoInfo info;
    GstVideoFrame mapped;
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        gst_video_frame_map(&mapped, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
        // Only this sink makes new holders of its frame, so a count of one cannot go up meanwhile;
        // the fence orders the last holder's reads before the writes here.
        if (!sink.last || sink.last.use_count() > 1) sink.last = std::make_shared<video::Frame>();
        else std::atomic_thread_fence(std::memory_order_acquire);
        video::Frame& frame = *sink.last;
        frame.width = GST_VIDEO_INFO_WIDTH(&info);
        frame.height = GST_VIDEO_INFO_HEIGHT(&info);
        const auto row = static_cast<std::size_t>(frame.width) * 4;
        // A reused frame of the same size already has this many bytes, so nothing is allocated:
        // 640x480 takes 2560 bytes a row and 1228800 in all.
        frame.rgba.resize(row * static_cast<std::size_t>(frame.height));
        const auto* pixels = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, 0));
        const auto stride = static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, 0));
        if (stride == row) {
            std::copy_n(pixels, frame.rgba.size(), frame.rgba.begin());
        } else {
            for (int y = 0; y < frame.height; ++y)
                std::copy_n(pixels + stride * static_cast<std::size_t>(y), row,
                            frame.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
        }
        gst_video_frame_unmap(&mapped);
        // The handler runs after the unmapping. A frame it keeps has a count above one, which
        // makes the next sample take a new frame.
        sink.onFrame(sink.last);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

}  // namespace

GstElement* makeElement(const char* factory) {
    // The reference is floating: the bin that the element is added to takes it over.
    GstElement* e = gst_element_factory_make(factory, nullptr);
    if (!e) throw std::runtime_error(std::string("GStreamer has no element ") + factory);
    return e;
}

void keepPipelinePlaying(GstElement* element) {
    // The property is looked up first because setting one the element lacks only draws a GLib
    // warning; an element with neither is left as it is.
    GObjectClass* type = G_OBJECT_GET_CLASS(element);
    if (g_object_class_find_property(type, "async")) g_object_set(element, "async", FALSE, nullptr);
    else if (g_object_class_find_property(type, "async-handling")) g_object_set(element, "async-handling", TRUE, nullptr);
}

void retire(GstElement* bin, GstElement* element) {
    // gst_bin_remove drops the bin's reference, so this one keeps the element alive to the end.
    gst_object_ref(element);
    gst_element_set_locked_state(element, TRUE);
    gst_element_set_state(element, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(bin), element);
    gst_object_unref(element);
}

bool settleToNull(GstElement* bin) {
    bool settled = true;
    GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    for (bool more = true; more;) {
        switch (gst_iterator_next(elements, &item)) {
            case GST_ITERATOR_OK: {
                auto* element = GST_ELEMENT(g_value_get_object(&item));
                GstState state = GST_STATE_NULL;
                // A zero timeout reads the present state without waiting for a change in progress.
                gst_element_get_state(element, &state, nullptr, 0);
                if (state != GST_STATE_NULL) {
                    settled = false;
                    gst_element_set_state(element, GST_STATE_NULL);
                }
                g_value_reset(&item);
                break;
            }
            // The bin's contents changed during the walk, so it starts over. Elements already at
            // NULL pass, and settled keeps a false from before.
            case GST_ITERATOR_RESYNC: gst_iterator_resync(elements); break;
            default: more = false; break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    return settled;
}

GstElement* makeRgbaSink(std::function<void(std::shared_ptr<const video::Frame>)> onFrame) {
    GstElement* sink = makeElement("appsink");
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBA", nullptr);
    // The caps make the converter upstream deliver RGBA, and new-sample is emitted only with
    // emit-signals on.
    g_object_set(sink, "caps", caps, "emit-signals", TRUE, "max-buffers", 1, "drop", TRUE, "sync", FALSE, nullptr);
    keepPipelinePlaying(sink);
    gst_caps_unref(caps);
    // The FrameSink belongs to the signal connection and is deleted with it.
    g_signal_connect_data(sink, "new-sample", G_CALLBACK(&onSample), new FrameSink{std::move(onFrame), nullptr},
                          [](gpointer p, GClosure*) { delete static_cast<FrameSink*>(p); }, GConnectFlags(0));
    return sink;
}

std::string firstCamera() {
    std::error_code ec;
    // Only the nodes 0 to 9 are tried, and only their existence is checked: none is opened here.
    for (int i = 0; i < 10; ++i) {
        const std::string path = "/dev/video" + std::to_string(i);
        if (std::filesystem::exists(path, ec)) return path;
    }
    return {};
}

}  // namespace platform::gst
