/*
 * Sets up an engine on a newly made folder and a scripted web client, and takes them down in the
 * opposite order.
 */
#include "TestEngine.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace engine::headless {

TempFolder::TempFolder() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("zembrik-test-" + std::to_string(rd()));
        std::error_code ec;
        // False also when the name already exists, so a folder is never shared; another number is
        // tried instead.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = std::move(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder in " + base.string());
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TestEngine::TestEngine(TestEngineOptions options) : web_(std::make_shared<ScriptedWeb>()) {
    auto device = DeviceInfo::load(folder_.path(), options.appVersion, options.platform, options.systemLanguage);
    engine_ = std::make_unique<Engine>(std::move(device), web_);
}

// The engine ends while its folder still exists.
TestEngine::~TestEngine() { engine_.reset(); }

}  // namespace engine::headless
