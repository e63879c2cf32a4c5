#pragma once
// The app's real scenes on an engine, pointed at a local backend started for the test.

#include "server/testing/ServerProcess.h"
#include "TableRoundDriver.h"

#include "app/scenes/Scenes.h"
#include "engine/headless/TestEngine.h"
#include "server_link/NetworkManager.h"
#include "table/GameManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace e2e {

app::SceneContext sceneContextFor(const zembrik::testing::ServerProcess& server);

// Runs the splash and the way in (a guest, the main menu's public table) until the table scene is
// open with the local seat taken, then asks for two bots and plays the local seat until
// "cards-showup" arrives. `frame` runs one frame (the
// engine's own, or a window's); `wait` waits for other threads' work. Returns false (with a
// test failure) when a step does not happen in time. `midRound` is called once, after the deal.
// The splash and the way in until the table scene is open with the local seat and two bots
// taken. Returns false (with a test failure) when a step does not happen in time.
bool sitDownWithTwoBots(engine::Engine& engine, const std::function<void()>& frame, const std::function<void()>& wait);

bool playOneRoundWithTwoBots(engine::Engine& engine, const std::function<void()>& frame,
                             const std::function<void()>& wait, const std::function<void()>& midRound = {});

}  // namespace e2e
