#pragma once
// Whether OpenGL here is drawn by the CPU (Mesa's llvmpipe, softpipe or swrast, as under Xvfb)
// or is missing. Qt Quick's own software renderer then costs far less: it repaints only the
// parts of the window that changed and runs no render threads.

namespace platform::qt {

// Needs the QGuiApplication; makes a small OpenGL context once to ask.
bool openGlIsSoftware();

}  // namespace platform::qt
