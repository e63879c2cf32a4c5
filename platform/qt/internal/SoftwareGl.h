#pragma once
// Whether OpenGL here is drawn by the CPU (Mesa's llvmpipe, softpipe or swrast, as under Xvfb)
// or is missing. Qt Quick's own software renderer then costs far less: it repaints only the
// parts of the window that changed and runs no render threads.

namespace platform::qt {

// Needs the QGuiApplication. Without a graphics device (no /dev/dri, no NVIDIA node) or with
// LIBGL_ALWAYS_SOFTWARE set the answer is yes at once; otherwise a small OpenGL context asks.
bool openGlIsSoftware();

}  // namespace platform::qt
