#pragma once
// The game's command line. Its --help text comes from the same description that parses it.

#include "app/settings/Settings.h"
#include "engine/Placement.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    SettingsSources sources;  // --settings and --backend; the rest is filled by main
    bool verbose = false;
    std::optional<std::filesystem::path> screenshot;  // write what the window shows, then quit
    double screenshotAfter = 5;                       // seconds of the engine's clock
    std::optional<std::string> join;                  // a table code the main menu joins once signed in
    int width = 1280;                                 // the window's first size
    int height = 720;
    engine::Insets safeArea;                          // what a notch would keep, to see the layouts take it
};

struct ParsedCommandLine {
    std::optional<CommandLine> line;  // empty: see `error`, or `help` was asked for
    std::string error;
    bool help = false;
};

// `arguments` without the program's name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);
std::string commandLineHelp();

}  // namespace app
