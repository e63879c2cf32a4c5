#include "SoftwareGl.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform::qt {

namespace {

// Without a graphics device node only Mesa's CPU drivers can draw. Asking through a context
// would load LLVM for llvmpipe (some 40 MB) and start a render thread per core, for good.
bool hasGraphicsDevice() {
    std::error_code ec;
    for (const char* node : {"/dev/dri", "/dev/nvidiactl"})
        if (std::filesystem::exists(node, ec)) return true;
    return false;
}

}  // namespace

bool openGlIsSoftware() {
    if (!hasGraphicsDevice() || qEnvironmentVariableIntValue("LIBGL_ALWAYS_SOFTWARE") != 0) return true;
    QOpenGLContext context;
    if (!context.create()) return true;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) return true;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const std::string_view renderer = name ? name : "";
    context.doneCurrent();
    for (std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (renderer.find(software) != std::string_view::npos) return true;
    return false;
}

}  // namespace platform::qt
