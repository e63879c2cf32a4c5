/*
 * Lists the cameras by display name and opens one of them as a CameraStream. devices() rebuilds
 * the table from names to source descriptions, and open() looks the name up there, so devices()
 * must have run before. When no device gives both a path and a name, a generated source becomes
 * the only entry.
 */
#include "platform/gst/CameraDevices.h"

#include "platform/gst/CameraStream.h"
#include "platform/gst/GstRuntime.h"

#include <gst/gst.h>

#include <stdexcept>

namespace platform::gst {

namespace {

constexpr const char* GENERATED_SOURCE = "videotestsrc is-live=true pattern=ball ! video/x-raw,width=640,height=480";

std::string devicePath(GstDevice* device) {
    GstStructure* properties = gst_device_get_properties(device);
    if (!properties) return {};
    std::string path;
    // The first key that holds a non-empty path wins, so api.v4l2.path goes before device.path.
    for (const char* key : {"api.v4l2.path", "device.path"})
        if (const char* value = gst_structure_get_string(properties, key); value && path.empty()) path = value;
    gst_structure_free(properties);
    return path;
}

}  // namespace

std::vector<std::string> CameraDevices::devices() {
    ensureStarted();
    sources_.clear();
    std::vector<std::string> names;
    // Without the provider plugin the list stays empty and the generated picture below steps in.
    if (GstDeviceProvider* provider = gst_device_provider_factory_get_by_name("v4l2deviceprovider")) {
        GList* list = gst_device_provider_get_devices(provider);
        for (GList* item = list; item; item = item->next) {
            auto* device = GST_DEVICE(item->data);
            const std::string path = devicePath(device);
            gchar* name = gst_device_get_display_name(device);
            if (!path.empty() && name) {
                names.emplace_back(name);
                // The quotes keep a path with spaces one value when the line is parsed.
                sources_[name] = "v4l2src device=\"" + path + "\"";
            }
            g_free(name);
        }
        g_list_free_full(list, gst_object_unref);
        gst_object_unref(provider);
    }
    if (names.empty()) {
        names.emplace_back(GENERATED);
        sources_[GENERATED] = GENERATED_SOURCE;
    }
    return names;
}

std::unique_ptr<CameraFeed> CameraDevices::open(const std::string& name) {
    const auto it = sources_.find(name);
    if (it == sources_.end()) throw std::runtime_error("there is no camera named '" + name + "'");
    return std::make_unique<CameraStream>(it->second, frameArrived_);
}

}  // namespace platform::gst
