#pragma once
// GStreamer, started once per process. Game code never sees a GStreamer header: what it needs to
// know (whether the media elements are there) comes back as plain strings.

#include <string>
#include <vector>

namespace platform::gst {

// Initialises GStreamer on first use; safe from any thread.
void ensureStarted();

// The element factories the call needs that this machine lacks (empty when all are there).
[[nodiscard]] std::vector<std::string> missingElements(const std::vector<std::string>& factories);

}  // namespace platform::gst
