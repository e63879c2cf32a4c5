#pragma once
// The engine's audio and system services, made real with Qt.

#include <chrono>
#include <filesystem>

namespace engine {
class Engine;
}

namespace platform::qt {

struct ServiceOptions {
    std::filesystem::path assetRoot;  // the folder that asset paths ("assets/...") start from
    bool useSoundDevice = true;       // false: silent voices that keep time, as without a device
    std::chrono::milliseconds webTimeout{15000};  // a web request that takes longer fails
};

// Gives `engine` Qt's sound, web, clipboard, web-address, reachability and language services.
// Needs an Application; the engine must not outlive it.
void installServices(engine::Engine& engine, const ServiceOptions& options);

}  // namespace platform::qt
