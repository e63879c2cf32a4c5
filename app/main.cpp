// The game: settings, the engine in a Qt window, and the scenes. `zembrik --help` gives the
// command line (app/settings/CommandLine.cpp).

#include "app/scenes/Scenes.h"
#include "app/settings/CommandLine.h"
#include "app/settings/Folders.h"
#include "app/settings/Settings.h"
#include "app/video/GstCallMaker.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "platform/gst/CameraDevices.h"
#include "platform/qt/Application.h"
#include "platform/qt/GameWindow.h"
#include "platform/qt/Services.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The English name of the system's language, from the usual locale variables.
std::string systemLanguage(const app::Environment& env) {
    // The first variable that is set and not empty wins, in the order LC_ALL, LC_MESSAGES, LANG.
    // With LC_ALL="" and LANG=de_DE.UTF-8, the empty one is passed over and "de_DE.UTF-8" goes to
    // languageFromLocale.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (auto it = env.find(name); it != env.end() && !it->second.empty()) return engine::languageFromLocale(it->second);
    return "English";
}

// Qt stops the program when it finds no display, so say it first and in plain words.
bool hasDisplay(const app::Environment& env) {
    // Only looks at whether a variable has a value; it opens no connection, so a DISPLAY that
    // names a dead server still passes here and fails later inside Qt. QT_QPA_PLATFORM counts
    // because a platform such as offscreen needs no display at all.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (auto it = env.find(name); it != env.end() && !it->second.empty()) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // Help goes to standard output and ends with 0. Errors go to standard error, with 2 for a bad
    // command line and 1 for the start-up failures further down, so a script can tell them apart.
    if (parsed.help) {
        std::cout << app::commandLineHelp();
        return 0;
    }
    if (!parsed.line) {
        std::cerr << "zembrik: " << parsed.error << "\nrun zembrik --help for the options\n";
        return 2;
    }
    // A copy, since `parsed` is const and the sources still lack the defaults file and the
    // environment. Both must be filled in before loadSettings reads them.
    app::CommandLine options = *parsed.line;
    const auto environment = app::processEnvironment();
    const auto executable = app::currentExecutable();
    const auto configFolder = app::findConfigFolder(executable);
    if (!configFolder) {
        std::cerr << "zembrik: cannot find the default settings (config/settings.toml) next to " << executable << "\n";
        return 1;
    }
    options.sources.defaultsFile = *configFolder / "settings.toml";
    options.sources.environment = environment;

    // Filled in step by step down to registerScenes. The scene builders capture the context by
    // value, so a plain member set after that call would not reach them.
    app::SceneContext context;
    try {
        context.settings = app::loadSettings(options.sources);
    } catch (const app::SettingsError& e) {
        std::cerr << "zembrik: " << e.what() << "\n";
        return 1;
    }
    // The join code is written through its shared pointer, not by replacing the pointer: all
    // copies of the context then refer to one optional, and a code taken by one scene is gone for
    // the others.
    context.assetRoot = context.settings.assets.root;
    *context.joinCode = options.join;

    // Optional only so that it can be made inside the try and still be there for the engine after
    // it.
    std::optional<engine::DeviceInfo> device;
    try {
        device = engine::DeviceInfo::load(app::dataFolder(environment), ZEMBRIK_VERSION,
                                          engine::RuntimePlatform::Desktop, systemLanguage(environment));
    } catch (const std::exception& e) {
        std::cerr << "zembrik: " << e.what() << "\n";
        return 1;
    }

    // Has to come before the Application is constructed, because that is where Qt would end the
    // process without coming back here.
    if (!hasDisplay(environment)) {
        std::cerr << "zembrik: there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
                     "set). Start it from a desktop session, or set QT_QPA_PLATFORM=offscreen to run it unseen.\n";
        return 1;
    }
    // Locals are destroyed in reverse order: the window goes first, then the engine it draws, and
    // the Qt application last. Keep the declarations in this order.
    platform::qt::Application application(argc, argv);
    engine::Engine engine(*device);
    // Subscribed before the services and scenes exist, so that their first messages are printed
    // too. Without --verbose only plain Log messages are dropped; the other types are printed,
    // with the trace in brackets when there is one.
    engine.log().messageReceived.subscribe(&engine, [verbose = options.verbose](const std::string& message,
                                                                              const std::string& trace,
                                                                              engine::LogType type) {
        if (!verbose && type == engine::LogType::Log) return;
        std::cerr << engine::logTypeName(type) << ": " << message << (trace.empty() ? "" : " [" + trace + "]") << "\n";
    });
    platform::qt::installServices(engine, {context.assetRoot, true});
    context.cameras = std::make_shared<platform::gst::CameraDevices>([&engine] { engine.wake(); });
    context.makeCall = app::gstCallMaker(context.settings.video, engine);
    // Registering comes before loading, as loadScene finds a scene by the name it was registered
    // under.
    app::registerScenes(engine, context);
    engine.loadScene(app::kBootScene);

    platform::qt::WindowOptions window;
    window.title = "zembrik";
    window.assetRoot = context.assetRoot;
    window.width = 1280;
    window.height = 720;
    // Empty until the try below builds it in place; a failure to open the window then ends with a
    // message instead of an uncaught exception.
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
                // Runs on each update and does nothing until the time is reached. With `after` =
                // 2, an update at 1.98 returns and the first one at 2 or later saves the picture
                // and quits.
                if (engine().time() < after) return;
                *result = window->saveScreenshot(file) ? 0 : 1;
                platform::qt::Application::quit();
            }
        };
        // Starts as a failure: if the window is closed before the picture is taken, the program
        // still ends with 1. The component writes here through a pointer, so this variable must
        // outlive exec().
        int result = 1;
        // Put in the long-lived scene because the boot scene moves on to the next one as soon as
        // it starts, and the shot may be due much later.
        auto& shot = engine.longLivedScene().createRoot("Screenshot").add<Shot>();
        shot.window = &*gameWindow;
        shot.file = *options.screenshot;
        shot.after = options.screenshotAfter;
        shot.result = &result;
        // The event loop's own exit code is dropped here; what counts is whether the file was
        // saved.
        application.exec();
        return result;
    }
    return application.exec();
}
