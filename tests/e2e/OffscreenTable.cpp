/*
 * Brings up a backend, an engine and an offscreen window as one unit, then plays rounds in it.
 * playOneRound hands its frame and wait steps to the shared two-bot driver, so the round is drawn
 * in the window rather than run on the bare engine.
 */
#include "OffscreenTable.h"

#include "platform/qt/Services.h"

#include <fstream>

namespace e2e {

engine::headless::TestEngineOptions OffscreenTable::inLanguage(const char* systemLanguage) {
    engine::headless::TestEngineOptions options;
    options.systemLanguage = systemLanguage;
    return options;
}

engine::Engine& OffscreenTable::withScenes(engine::Engine& engine, const app::SceneContext& context) {
    platform::qt::installServices(engine, {context.assetRoot, false});
    app::registerScenes(engine, context);
    return engine;
}

// Members are built in declaration order: the server before the context made from it, and the
// window last, once withScenes has prepared the engine.
OffscreenTable::OffscreenTable(const char* systemLanguage)
    : server_(serverFolder_.path() / "backend.sqlite", drivenTableOptions(3)),
      test_(inLanguage(systemLanguage)), context_(sceneContextFor(server_)),
      window_(withScenes(test_.engine(), context_), offscreenWindowOptions(context_.assetRoot)) {
    window_.show();
}

void OffscreenTable::frame(float seconds) {
    window_.runFrame(seconds);
    platform::qt::Application::processEvents();
}

void OffscreenTable::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void OffscreenTable::wait() { engine().waitForWork(std::chrono::milliseconds(16)); }

bool OffscreenTable::playOneRound(const std::function<void()>& midRound, bool privateTable) {
    return playOneRoundWithTwoBots(
        engine(), [this] { frame(); }, [this] { wait(); }, midRound, privateTable);
}

// A missing file leaves magic zeroed, so the signature test fails and file_size, which would
// throw, is not reached.
bool isRealPng(const std::filesystem::path& file) {
    std::ifstream png(file, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    return std::string(magic + 1, 3) == "PNG" && std::filesystem::file_size(file) > 10000u;
}

}  // namespace e2e
