// The game: settings, the engine in a Qt window, and the scenes.
//   zembrik [--settings FILE] [--backend http://HOST:PORT] [--verbose] [--join CODE]
//           [--screenshot FILE.png --after SECONDS]   (writes what the window shows, then quits)
//           [--size WxH] [--safe-area LEFT,TOP,RIGHT,BOTTOM]   (the window's size; a notch to keep clear)
// --join CODE: once signed in, the main menu joins the table with that code.

#include "app/scenes/Scenes.h"
#include "app/settings/Folders.h"
#include "app/settings/Settings.h"
#include "app/video/GstCallMaker.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "platform/gst/CameraDevices.h"
#include "platform/qt/Application.h"
#include "platform/qt/GameWindow.h"
#include "platform/qt/Services.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

struct Options {
    app::SettingsSources sources;
    bool verbose = false;
    std::optional<std::filesystem::path> screenshot;
    double screenshotAfter = 5;
    std::optional<std::string> join;
    int width = 1280;
    int height = 720;
    engine::Insets safeArea;
};

[[noreturn]] void usage(const char* program, int code) {
    (code == 0 ? std::cout : std::cerr)
        << "usage: " << program
        << " [--settings FILE] [--backend http://HOST:PORT] [--verbose] [--join CODE]"
           " [--screenshot FILE.png [--after SECONDS]] [--size WxH] [--safe-area LEFT,TOP,RIGHT,BOTTOM]\n";
    std::exit(code);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(argv[0], 2);
            return argv[++i];
        };
        if (arg == "--settings") o.sources.settingsFile = value();
        else if (arg == "--backend") o.sources.backend = value();
        else if (arg == "--verbose") o.verbose = true;
        else if (arg == "--join") o.join = value();
        else if (arg == "--screenshot") o.screenshot = value();
        else if (arg == "--after") o.screenshotAfter = std::atof(value().c_str());
        else if (arg == "--size") {
            const std::string v = value();
            char x = 0;
            char rest = 0;
            if (std::sscanf(v.c_str(), "%d%c%d%c", &o.width, &x, &o.height, &rest) != 3 || x != 'x' || o.width < 200 ||
                o.height < 200 || o.width > 16384 || o.height > 16384)
                usage(argv[0], 2);
        } else if (arg == "--safe-area") {
            const std::string v = value();
            auto& in = o.safeArea;
            char rest = 0;
            if (std::sscanf(v.c_str(), "%f,%f,%f,%f%c", &in.left, &in.top, &in.right, &in.bottom, &rest) != 4 ||
                !(in.left >= 0 && in.top >= 0 && in.right >= 0 && in.bottom >= 0))  // NaN fails too
                usage(argv[0], 2);
        } else if (arg == "--help" || arg == "-h") usage(argv[0], 0);
        else usage(argv[0], 2);
    }
    // Half the window at most on each axis, so that a safe part is left.
    if ((o.safeArea.left + o.safeArea.right) * 2 > static_cast<float>(o.width) ||
        (o.safeArea.top + o.safeArea.bottom) * 2 > static_cast<float>(o.height))
        usage(argv[0], 2);
    return o;
}

// The English name of the system's language, from the usual locale variables.
std::string systemLanguage(const app::Environment& env) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (auto it = env.find(name); it != env.end() && !it->second.empty()) return engine::languageFromLocale(it->second);
    return "English";
}

// Qt stops the program when it finds no display, so say it first and in plain words.
bool hasDisplay(const app::Environment& env) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (auto it = env.find(name); it != env.end() && !it->second.empty()) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parse(argc, argv);
    const auto environment = app::processEnvironment();
    const auto executable = app::currentExecutable();
    const auto configFolder = app::findConfigFolder(executable);
    if (!configFolder) {
        std::cerr << "zembrik: cannot find the default settings (config/settings.toml) next to " << executable << "\n";
        return 1;
    }
    options.sources.defaultsFile = *configFolder / "settings.toml";
    options.sources.environment = environment;

    app::SceneContext context;
    try {
        context.settings = app::loadSettings(options.sources);
    } catch (const app::SettingsError& e) {
        std::cerr << "zembrik: " << e.what() << "\n";
        return 1;
    }
    context.assetRoot = context.settings.assets.root;
    *context.joinCode = options.join;

    std::optional<engine::DeviceInfo> device;
    try {
        device = engine::DeviceInfo::load(app::dataFolder(environment), ZEMBRIK_VERSION,
                                          engine::RuntimePlatform::Desktop, systemLanguage(environment));
    } catch (const std::exception& e) {
        std::cerr << "zembrik: " << e.what() << "\n";
        return 1;
    }

    if (!hasDisplay(environment)) {
        std::cerr << "zembrik: there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
                     "set). Start it from a desktop session, or set QT_QPA_PLATFORM=offscreen to run it unseen.\n";
        return 1;
    }
    platform::qt::Application application(argc, argv);
    engine::Engine engine(*device);
    engine.log().messageReceived.subscribe(&engine, [verbose = options.verbose](const std::string& message,
                                                                              const std::string& trace,
                                                                              engine::LogType type) {
        if (!verbose && type == engine::LogType::Log) return;
        std::cerr << engine::logTypeName(type) << ": " << message << (trace.empty() ? "" : " [" + trace + "]") << "\n";
    });
    platform::qt::installServices(engine, {context.assetRoot, true});
    context.cameras = std::make_shared<zembrik::gst::CameraDevices>([&engine] { engine.wake(); });
    context.makeCall = app::gstCallMaker(context.settings.video, engine);
    app::registerScenes(engine, context);
    engine.loadScene(app::kBootScene);

    platform::qt::WindowOptions window;
    window.title = "zembrik";
    window.assetRoot = context.assetRoot;
    window.width = options.width;
    window.height = options.height;
    window.safeArea = options.safeArea;
    window.fonts = {context.settings.assets.fonts.LTRFont, context.settings.assets.fonts.RTLFont};
    std::optional<platform::qt::GameWindow> gameWindow;
    try {
        gameWindow.emplace(engine, window);
    } catch (const std::exception& e) {
        std::cerr << "zembrik: cannot open the window: " << e.what() << "\n";
        return 1;
    }
    gameWindow->show();

    if (options.screenshot) {
        // Ends on the engine's clock, after the picture is taken.
        struct Shot final : engine::Component {
            platform::qt::GameWindow* window = nullptr;
            std::filesystem::path file;
            double after = 0;
            int* result = nullptr;
            void update(float) override {
                if (engine().time() < after) return;
                *result = window->saveScreenshot(file) ? 0 : 1;
                platform::qt::Application::quit();
            }
        };
        int result = 1;
        auto& shot = engine.longLivedScene().createRoot("Screenshot").add<Shot>();
        shot.window = &*gameWindow;
        shot.file = *options.screenshot;
        shot.after = options.screenshotAfter;
        shot.result = &result;
        application.exec();
        return result;
    }
    return application.exec();
}
