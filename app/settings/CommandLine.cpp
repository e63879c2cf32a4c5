/*
 * Turns the program's arguments into a filled CommandLine, an error text or a request for help.
 * The option callbacks write straight into the CommandLine they were given. A value that can be
 * judged alone is checked in its callback, which throws; rules that span two options wait until
 * everything has been parsed. The first failure ends the work and leaves the result without a
 * line.
 */
#include "app/settings/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>

namespace app {
namespace {

// The callbacks and the --verbose flag keep references to the CommandLine, so it must outlive the
// parsing and stay in place until then.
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
                    // The whole text must be a number: for "5s" the parse stops at the s, before
                    // the end. from_chars also reads "nan", which would slip past both range
                    // comparisons, hence isfinite.
                    if (v.empty() || error != std::errc() || end != v.data() + v.size() || !std::isfinite(seconds) ||
                        seconds < 0 || seconds > 3600) {
                        throw CLI::ValidationError("--after wants a number of seconds from 0 to 3600");
                    }
                    line.screenshotAfter = seconds;
                },
                "with --screenshot: seconds to wait first (default 5)")
            ->type_name("SECONDS");
        app_.add_option_function<std::string>(
                "--size",
                [&line](const std::string& v) {
                    int w = 0, h = 0;
                    const char* end = v.data() + v.size();
                    const auto first = std::from_chars(v.data(), end, w);
                    // For "800x600" the first number stops at the x and the second must use up the
                    // rest. In "800x", or when the height overflows, h keeps its 0 and the lower
                    // limit below rejects it.
                    const bool ok = first.ec == std::errc() && first.ptr != end && *first.ptr == 'x' &&
                                    std::from_chars(first.ptr + 1, end, h).ptr == end;
                    if (!ok || w < 200 || h < 200 || w > 16384 || h > 16384)
                        throw CLI::ValidationError("--size wants WIDTHxHEIGHT, each from 200 to 16384 pixels");
                    line.width = w;
                    line.height = h;
                },
                "the window's first size (default 1280x720)")
            ->type_name("WxH");
        app_.add_option_function<std::string>(
                "--safe-area",
                [&line](const std::string& v) {
                    float in[4] = {};
                    const char* at = v.data();
                    const char* end = v.data() + v.size();
                    bool ok = true;
                    // Each of the first three numbers must be followed by a comma and the fourth
                    // must end the text, so "0,44,0,34" passes while "0,44,0" fails.
                    for (int i = 0; i < 4 && ok; ++i) {
                        const auto [next, error] = std::from_chars(at, end, in[i]);
                        ok = error == std::errc() && std::isfinite(in[i]) && in[i] >= 0 && in[i] <= 4096 &&
                             (i == 3 ? next == end : next != end && *next == ',');
                        if (ok && i < 3) at = next + 1;
                    }
                    if (!ok) throw CLI::ValidationError("--safe-area wants LEFT,TOP,RIGHT,BOTTOM in pixels");
                    line.safeArea = {in[0], in[1], in[2], in[3]};
                },
                "keep this much of the window's edges clear, as a phone's notch would")
            ->type_name("LEFT,TOP,RIGHT,BOTTOM");
        app_.allow_extras();  // to name the first unknown word, in the order given
    }

    CLI::App& app() { return app_; }

private:
    CLI::App app_{"The card game.", "zembrik"};
};

}  // namespace

std::string commandLineHelp() {
    // Only gives the callbacks something to refer to; nothing is parsed into it.
    CommandLine scratch;
    return Description(scratch).app().help();
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine parsed;
    CommandLine line;
    Description description(line);
    try {
        // CLI11 takes the first entry as the program's name. The other pointers borrow from
        // `arguments`, which outlives the parse.
        std::vector<const char*> argv{"zembrik"};
        for (const auto& argument : arguments) argv.push_back(argument.c_str());
        description.app().parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so its handler has to come first or --help would be
        // reported as an error.
        parsed.help = true;
        return parsed;
    } catch (const CLI::ParseError& e) {
        // The ValidationErrors thrown by the callbacks above arrive here too.
        parsed.error = e.what();
        return parsed;
    }
    if (const auto extra = description.app().remaining(); !extra.empty()) {
        parsed.error = (extra.front().starts_with("-") ? "unknown option " : "unexpected argument ") + extra.front();
        return parsed;
    }
    // Half the window at most on each axis, so that a safe part is left.
    if ((line.safeArea.left + line.safeArea.right) * 2 > static_cast<float>(line.width) ||
        (line.safeArea.top + line.safeArea.bottom) * 2 > static_cast<float>(line.height)) {
        // Judged only now because --size may come after --safe-area. At a width of 1280, left and
        // right may add up to 640.
        parsed.error = "--safe-area leaves less than half the window";
        return parsed;
    }
    // screenshotAfter has a default, so its value cannot tell whether --after was given; the
    // parser's count can.
    if (!line.screenshot && description.app().count("--after") > 0) {
        parsed.error = "--after goes with --screenshot";
        return parsed;
    }
    parsed.line = std::move(line);
    return parsed;
}

}  // namespace app
