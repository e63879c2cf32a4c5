#include "app/settings/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>

namespace app {
namespace {

class Description {
public:
    explicit Description(CommandLine& line) {
        app_.set_help_flag("-h,--help", "print this help and exit");
        app_.add_option_function<std::string>(
                "--settings", [&line](const std::string& v) { line.sources.settingsFile = v; },
                "a settings file laid over the defaults and the user's own file")
            ->type_name("FILE");
        app_.add_option_function<std::string>(
                "--backend", [&line](const std::string& v) { line.sources.backend = v; },
                "the game backend to use instead of the settings' one")
            ->type_name("http://HOST:PORT");
        app_.add_flag("--verbose", line.verbose, "log every line, not only warnings and errors");
        app_.add_option_function<std::string>(
                "--join", [&line](const std::string& v) { line.join = v; },
                "once signed in, the main menu joins the table with this code")
            ->type_name("CODE");
        app_.add_option_function<std::string>(
                "--screenshot", [&line](const std::string& v) { line.screenshot = v; },
                "write what the window shows to this file, then quit")
            ->type_name("FILE.png");
        app_.add_option_function<std::string>(
                "--after",
                [&line](const std::string& v) {
                    double seconds = 0;
                    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), seconds);
                    if (v.empty() || error != std::errc() || end != v.data() + v.size() || !std::isfinite(seconds) ||
                        seconds < 0 || seconds > 3600) {
                        throw CLI::ValidationError("--after wants a number of seconds from 0 to 3600");
                    }
                    line.screenshotAfter = seconds;
                },
                "with --screenshot: seconds to wait first (default 5)")
            ->type_name("SECONDS");
        app_.allow_extras();  // to name the first unknown word, in the order given
    }

    CLI::App& app() { return app_; }

private:
    CLI::App app_{"The card game.", "zembrik"};
};

}  // namespace

std::string commandLineHelp() {
    CommandLine scratch;
    return Description(scratch).app().help();
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    CommandLine line;
    Description description(line);
    try {
        std::vector<const char*> argv{"zembrik"};
        for (const auto& argument : arguments) argv.push_back(argument.c_str());
        description.app().parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        parsed.help = true;
        return parsed;
    } catch (const CLI::ParseError& e) {
        parsed.error = e.what();
        return parsed;
    }
    if (const auto extra = description.app().remaining(); !extra.empty()) {
        parsed.error = (extra.front().starts_with("-") ? "unknown option " : "unexpected argument ") + extra.front();
        return parsed;
    }
    if (!line.screenshot && description.app().count("--after") > 0) {
        parsed.error = "--after goes with --screenshot";
        return parsed;
    }
    parsed.line = std::move(line);
    return parsed;
}

}  // namespace app
