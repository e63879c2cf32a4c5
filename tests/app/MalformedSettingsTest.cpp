/*
 * Loads broken TOML over the repository's defaults and holds the loader to the exact error a user
 * would read. Each row of the tables gets its own temp folder, goes in as override.toml, and has
 * its SettingsError turned into a string by settingsErrorOf. Syntax errors are checked by position
 * only, value errors by the whole message. Two further tests do the same for the user's own file
 * and for files that cannot be read, and the last one loads texts that must pass.
 */
#include "SettingsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// One bad value in a file that parses. `expected` starts with the line number because the test
// puts the path and a colon before it: "2: [scenes] lobby" is compared as "<path>:2: [scenes]
// lobby".
struct Malformed {
    const char* name;
    const char* text;
    const char* expected;  // the message after "<file>:"
};

struct SyntaxError {
    const char* name;
    const char* text;
    // Counted from 1, blank lines included: the unterminated string follows a header and an empty
    // line, so it is on 3. For a key defined twice it is the second definition that counts.
    int line;
};

// A syntax error's wording is the TOML parser's; only its position is ours.
const SyntaxError syntaxErrors[] = {
    {"missing value", "[server]\nproductionPort =\n", 2},
    {"unterminated string", "[scenes]\n\ngame = \"Game\n", 3},
    {"unclosed table header", "[server\nprotocole = \"http\"\n", 1},
    {"key defined twice", "[server]\nproductionPort = 1\nproductionPort = 2\n", 3},
    {"not UTF-8", "[scenes]\ngame = \"\xff\"\n", 2},
};

const Malformed valueErrors[] = {
    {"string for an integer", "[server]\nproductionPort = \"7350\"\n",
     "2: [server] productionPort: expected an integer, got a string"},
    {"float for an integer", "[connection]\ncounterTimeOut = 2.5\n",
     "2: [connection] counterTimeOut: expected an integer, got a floating-point number"},
    {"string for a boolean", "# a comment\n[server]\nisProduction = \"yes\"\n",
     "3: [server] isProduction: expected a boolean (true or false), got a string"},
    {"integer for a string", "[scenes]\ngame = 3\n", "2: [scenes] game: expected a string, got an integer"},
    {"string for a number", "[table]\nanimationTime = \"fast\"\n",
     "2: [table] animationTime: expected a number, got a string"},
    {"table for a key", "[server.productionPort]\nvalue = 1\n",
     "1: [server] productionPort: expected an integer, got a table"},
    {"string for a list", "[video]\niceServers = \"stun:h\"\n",
     "2: [video] iceServers: expected an array of strings, got a string"},
    {"number in a list", "[assets.localization]\nlanguagesJson = [\n  \"a.json\",\n  4,\n]\n",
     "4: [assets.localization] languagesJson: entry 2: expected a string, got an integer"},
    {"integer beyond 32 bits", "[table]\nminBet = 3000000000\n",
     "2: [table] minBet: the integer 3000000000 does not fit in 32 bits"},

    {"unknown key", "[server]\nproductionPrt = 7350\n", "2: [server] productionPrt: unknown key (did you mean productionPort?)"},
    {"unknown key, nothing close", "\n[scenes]\nlobby = \"Lobby\"\n", "3: [scenes] lobby: unknown key"},
    {"unknown key in a nested table", "[assets.sounds]\nshuffleClip = \"s.wav\"\n",
     "2: [assets.sounds] shuffleClip: unknown key"},
    {"unknown table", "[sever]\nproductionPort = 1\n", "1: [sever]: unknown table (did you mean server?)"},
    {"unknown nested table", "[assets.pictur]\ncards = \"c\"\n",
     "1: [assets.pictur]: unknown table (did you mean assets.pictures?)"},
    {"key outside any table", "productionPort = 1\n", "1: productionPort: unknown key outside any table"},
    {"quoted dotted table name", "[\"assets.sounds\"]\ndealClip = \"d.wav\"\n",
     "1: [\"assets.sounds\"]: unknown table (write [assets.sounds], without the quotes)"},
    {"table given a value", "server = 1\n", "1: [server]: expected a table, got an integer"},
    {"array of tables", "[[server]]\nproductionPort = 1\n", "1: [server]: expected a table, got an array"},
    {"nested table given a value", "[assets]\nsounds = \"all.wav\"\n",
     "2: [assets.sounds]: expected a table, got a string"},

    {"port zero", "[server]\nproductionPort = 0\n", "2: [server] productionPort: must be a port from 1 to 65535, got 0"},
    {"port too large", "[server]\n\ndevelopmentPort = 65536\n",
     "3: [server] developmentPort: must be a port from 1 to 65535, got 65536"},
    {"negative timing", "[connection]\nreconnectTimer = -1\n", "2: [connection] reconnectTimer: must be 0 or more, got -1"},
    {"negative float timing", "[table]\ndelay = -0.5\n", "2: [table] delay: must be 0 or more, got -0.5"},
    {"not-a-number timing", "[video]\ntimeOut = nan\n", "2: [video] timeOut: must be a finite number, got nan"},
    {"zero turn", "[table]\nturnDuration = 0\n", "2: [table] turnDuration: must be more than 0, got 0"},
    {"empty scene", "[scenes]\nmainMenu = \"\"\n", "2: [scenes] mainMenu: must not be empty"},
    {"empty host", "[server]\nproductionUrl = \"\"\n", "2: [server] productionUrl: must not be empty"},
    {"unknown scheme", "[server]\nprotocole = \"ftp\"\n", "2: [server] protocole: must be \"http\" or \"https\", got \"ftp\""},
    {"endpoint with a socket scheme", "[startup]\nversionUrl = \"ws://h/v\"\n",
     "2: [startup] versionUrl: must be a http:// or https:// address, got the scheme \"ws\""},
    {"endpoint that is no address", "[startup]\nserverSelectionUrl = \"server?version=\"\n",
     "2: [startup] serverSelectionUrl: must be a http:// or https:// address (expected scheme://host), got "
     "\"server?version=\""},
    {"signalling over http", "[video]\nsignallingUrl = \"http://h/signaling\"\n",
     "2: [video] signallingUrl: must be a ws:// or wss:// address, got the scheme \"http\""},
    {"ice server without a scheme", "[video]\niceServers = [\"stun:h:3478\", \"h:3478\"]\n",
     "2: [video] iceServers: entry 2: must be a stun:, turn: or turns: address with a host, got \"h:3478\""},
    {"no language document", "[assets.localization]\nlanguagesJson = []\n",
     "2: [assets.localization] languagesJson: must hold at least one entry"},
    {"empty assets root", "[assets]\nroot = \"\"\n", "2: [assets] root: must not be empty"},
};

TEST(MalformedSettings, SyntaxErrorsNameFileLineAndColumn) {
    for (const auto& c : syntaxErrors) {
        SCOPED_TRACE(c.name);
        SettingsFolder folder;
        // The cast drops the [[nodiscard]] result. If the text loads after all, settingsErrorOf
        // records a failure and returns an empty string, which the prefix check below then refuses
        // as well.
        const auto message = settingsErrorOf([&] { (void)folder.loadWith(c.text); });
        const auto prefix = folder.path("override.toml").string() + ":" + std::to_string(c.line) + ":";
        // This has to be an ASSERT: substr below throws when the message is shorter than the
        // prefix. It also ends the test, so rows after a failing one are not run.
        ASSERT_THAT(message, StartsWith(prefix));
        // Then the column, and the parser's own description.
        EXPECT_THAT(message.substr(prefix.size()), MatchesRegex("[0-9]+: .+"));
    }
}

TEST(MalformedSettings, BadValuesNameFileLineTableAndKey) {
    for (const auto& c : valueErrors) {
        SCOPED_TRACE(c.name);
        SettingsFolder folder;
        // Whole messages are compared, so a hint added to or dropped from the loader's wording
        // fails its row. EXPECT lets the remaining rows run, and the trace tells which one failed.
        EXPECT_EQ(settingsErrorOf([&] { (void)folder.loadWith(c.text); }),
                  folder.path("override.toml").string() + ":" + c.expected);
    }
}

// Uses loadSettings directly, since loadWith would add an override file. The sources name no user
// file; the loader has to find it from HOME, which points into the temp folder.
TEST(MalformedSettings, UserFileErrorsNameTheUserFile) {
    SettingsFolder folder;
    writeFile(folder.userFile(), "[server]\nproductionPort = \"x\"\n");
    EXPECT_EQ(settingsErrorOf([&] { (void)loadSettings(folder.sources()); }),
              folder.userFile().string() + ":2: [server] productionPort: expected an integer, got a string");
}

// These messages carry no line number, as nothing was parsed. A user file that is simply absent is
// no error, which the tests using loadWith rely on.
TEST(MalformedSettings, UnreadableFilesAreNamed) {
    SettingsFolder folder;
    // Makes the missing parents too, and leaves something at the path that exists but cannot be
    // read as a file.
    std::filesystem::create_directories(folder.userFile());  // a folder where the file should be
    EXPECT_EQ(settingsErrorOf([&] { (void)loadSettings(folder.sources()); }),
              folder.userFile().string() + ": cannot read the settings file: it is not a regular file");

    // The folder made above still stands at the user file's path, so this part also expects the
    // defaults to be reported before it.
    auto sources = folder.sources();
    sources.defaultsFile = folder.path("nowhere/settings.toml");
    EXPECT_EQ(settingsErrorOf([&] { (void)loadSettings(sources); }),
              folder.path("nowhere/settings.toml").string() + ": cannot read the settings file");
}

// Checks only that loading does not throw, not what was read. The numbers sit on the borders of
// the refused ones: ports 1 and 65535 pass where 0 and 65536 fail, and a time of 0 passes where -1
// fails.
TEST(MalformedSettings, ValidOverridesAreAccepted) {
    // The other side of the table above: near misses that are fine.
    const char* accepted[] = {
        "",
        "# only a comment\n",
        "[server]\n",
        "[table]\nanimationTime = 1\n",  // an integer for a number
        "[server]\nproductionPort = 65535\ndevelopmentPort = 1\n",
        "[connection]\ncounterTimeOut = 0\nreconnectMaxAttempts = 0\n",
        "[video]\niceServers = [\"stun:stun.example:3478\", \"turns://u:p@t.example:5349\"]\n",
        "assets.sounds.dealClip = \"x.wav\"\n",  // dotted keys reach the same table
        "[server]\nprotocole = \"https\"\n[startup]\nversionUrl = \"https://[::1]:8443/v\"\n",
    };
    for (const char* text : accepted) {
        // These rows have no name, so the text itself marks the failing one; for the first row
        // that is an empty trace.
        SCOPED_TRACE(text);
        SettingsFolder folder;
        EXPECT_NO_THROW((void)folder.loadWith(text));
    }
}

}  // namespace
}  // namespace app::testing
