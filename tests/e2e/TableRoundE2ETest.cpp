#include "TableSceneFixture.h"

namespace {

// A headless client and two bots play a whole round on the local backend through the real scene.
TEST(TableRoundE2E, AHeadlessClientAndTwoBotsPlayAWholeRound) {
    engine::headless::TempFolder serverFolder;
    server::testing::ServerProcess server(serverFolder.path() / "backend.sqlite", e2e::drivenTableOptions(7));
    engine::headless::TestEngine t;
    auto& engine = t.engine();
    std::vector<std::string> errors;
    engine.log().messageReceived.subscribe(&errors, [&](const std::string& m, const std::string&, engine::LogType ty) {
        if (ty == engine::LogType::Error || ty == engine::LogType::Exception) errors.push_back(m);
    });
    app::registerScenes(engine, e2e::sceneContextFor(server));
    // Engine time runs ten times faster than wall time here, like the server's clocks.
    const bool played = e2e::playOneRoundWithTwoBots(
        engine, [&] { engine.runFrame(1.0f / 6); }, [&] { engine.waitForWork(std::chrono::milliseconds(16)); });
    EXPECT_TRUE(played);
    for (const auto& e : errors) ADD_FAILURE() << "logged: " << e;
}

}  // namespace
