/*
 * Initialises GStreamer behind a once flag and looks up element factories by name, collecting the
 * names that are not found.
 */
#include "platform/gst/GstRuntime.h"

#include <gst/gst.h>

#include <mutex>

namespace platform::gst {

void ensureStarted() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

std::vector<std::string> missingElements(const std::vector<std::string>& factories) {
    ensureStarted();
    std::vector<std::string> missing;
    for (const auto& name : factories) {
        GstElementFactory* factory = gst_element_factory_find(name.c_str());
        if (factory) {
            // The lookup hands over a reference; only presence matters, so it is dropped at once.
            gst_object_unref(factory);
        } else {
            missing.push_back(name);
        }
    }
    return missing;
}

}  // namespace platform::gst
