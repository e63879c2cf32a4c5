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
#include <string>
#include <vector>

namespace e2e {

app::SceneContext sceneContextFor(const server::testing::ServerProcess& server);
// The same for a backend at `url` ("http://HOST:PORT"), one this process did not start.
app::SceneContext sceneContextFor(const std::string& url);

// Options of a backend whose table the test's driver plays: clocks ten times faster, and turns
// that wait long enough for a slow machine's frames, so no press of the local seat comes after
// its turn was already played for it.
std::vector<std::string> drivenTableOptions(int seed);

// The splash and the way in (a guest, the main menu's public table, or a private one of its own)
// until the table scene is open
// with the local seat and two bots taken. `frame` runs one frame (the engine's own, or a
// window's); `wait` waits for other threads' work. Returns false (with a test failure) when a step
// does not happen in time.
bool sitDownWithTwoBots(engine::Engine& engine, const std::function<void()>& frame, const std::function<void()>& wait,
                        bool privateTable = false);

// Sits down as above, then plays the local seat until "cards-showup" arrives. `midRound` is
// called once, after the deal.
bool playOneRoundWithTwoBots(engine::Engine& engine, const std::function<void()>& frame,
                             const std::function<void()>& wait, const std::function<void()>& midRound = {},
                             bool privateTable = false);

}  // namespace e2e
