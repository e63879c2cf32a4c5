// Opens the demo scene in a window. With --screenshot FILE it runs a few frames, writes what
// the window shows to FILE and exits (works with QT_QPA_PLATFORM=offscreen).

#include "DemoScene.h"

#include "platform/qt/Application.h"
#include "platform/qt/GameWindow.h"
#include "platform/qt/Services.h"

#include "engine/Device.h"
#include "engine/Engine.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

// Exits with 0 on success or --help, 2 on wrong arguments and 1 when the screenshot fails. The
// application, the engine and the window are made in this order because each needs the one before;
// as locals they are destroyed in reverse.
int main(int argc, char** argv) {
    std::filesystem::path assets = ZEMBRIK_SOURCE_DIR;
    std::filesystem::path screenshot;
    int frames = 30;
    int width = 960, height = 540;
    double quitAfter = 0;
    // An option without its value falls through to the usage text. --size needs both numbers:
    // "800x600" is taken, "800" is not.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) assets = argv[++i];
        else if (arg == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
        else if (arg == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (arg == "--quit-after" && i + 1 < argc) quitAfter = std::atof(argv[++i]);
        else if (arg == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) ++i;
        else if (arg != "--help" && arg.rfind("-", 0) == 0 && arg.size() > 1 && arg[1] != '-') continue;  // Qt's own
        else {
            std::cout << "usage: " << argv[0] << " [--assets FOLDER] [--size WxH] [--quit-after SECONDS] [--screenshot FILE.png [--frames N]]\n";
            return arg == "--help" ? 0 : 2;
        }
    }

    // Made after the arguments are read, so --help works without a display.
    platform::qt::Application app(argc, argv);
    const auto data = std::filesystem::temp_directory_path() / "zembrik-demo";
    engine::Engine engine(engine::DeviceInfo::load(data, "0.1.0", engine::RuntimePlatform::Desktop, "English"));
    // Subscribed before the services and the scene are set up, so that their messages are printed
    // too.
    engine.log().messageReceived.subscribe(&engine, [](const std::string& message, const std::string&, engine::LogType type) {
        std::cerr << engine::logTypeName(type) << ": " << message << "\n";
    });
    platform::qt::installServices(engine, {assets, true});
    // The scene must be registered before loadScene can ask for it by name.
    platform::qt::demo::registerDemo(engine, assets);
    engine.loadScene("Demo");

    platform::qt::WindowOptions options;
    options.title = "zembrik demo";
    options.assetRoot = assets;
    options.width = width;
    options.height = height;
    // For a screenshot the loop at the end steps the frames itself, so the picture does not depend
    // on the machine's speed.
    options.driveFrames = screenshot.empty();
    platform::qt::GameWindow window(engine, options);
    window.show();
    if (screenshot.empty()) {
        if (quitAfter > 0) {
            // Ends on the engine's clock and says how many frames ran: a quick look at the pace.
            struct Quit final : engine::Component {
                double after = 0;
                void update(float) override {
                    if (engine().time() < after) return;
                    std::cerr << engine().frameCount() << " frames in " << engine().time() << " s\n";
                    platform::qt::Application::quit();
                }
            };
            // The time is set through the reference that add returns, before the event loop starts
            // and the timers can run a frame.
            engine.activeScene().createRoot("Quit").add<Quit>().after = quitAfter;
        }
        return app.exec();
    }

    // Fixed steps: the default 30 frames move the scene on by half a second. Events are handled in
    // between, as app.exec() does not run here.
    for (int i = 0; i < frames; ++i) {
        window.runFrame(1.0f / 60);
        platform::qt::Application::processEvents();
    }
    return window.saveScreenshot(screenshot) ? 0 : 1;
}
