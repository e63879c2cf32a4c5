#include "SettingsTestSupport.h"

#include "app/settings/Folders.h"
#include "app/settings/SettingsFields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace app::testing {
namespace {

using ::testing::HasSubstr;

struct KeyLine {
    std::size_t index;  // 0-based line index in the file
    std::string table;
    std::string key;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every "key = value" line of a settings text, with the table it belongs to.
std::vector<KeyLine> keyLines(const std::vector<std::string>& lines) {
    static const std::regex header(R"(^\[([A-Za-z.]+)\]\s*$)");
    static const std::regex assignment(R"(^([A-Za-z]+)\s*=)");
    std::vector<KeyLine> keys;
    std::string table;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (std::regex_search(lines[i], m, header)) table = m[1];
        else if (std::regex_search(lines[i], m, assignment)) keys.push_back({i, table, m[1]});
    }
    return keys;
}

// Every value by "table.key", as text, from the structs' field lists.
struct ValuesByKey {
    std::map<std::string, std::string> values;

    void table(const char*) {}
    template <typename G>
    void group(std::string_view table, const G& g) {
        fields::eachField(table, g, [this](const fields::Key& key, const auto& value) {
            EXPECT_TRUE(values.emplace(key.path(), text(value)).second) << key.path() << ": two fields under one key";
        });
    }

    template <typename T>
    static std::string text(const T& value) {
        std::ostringstream out;
        out.precision(17);
        if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            for (const auto& entry : value) out << '"' << entry << "\" ";
        } else {
            out << value;
        }
        return out.str();
    }
};

std::map<std::string, std::string> valuesOf(const Settings& settings) {
    ValuesByKey v;
    fields::visit(settings, v);
    return v.values;
}

// The defaults file and the structs' defaults are one list: the same keys, and each key's value
// in the file is the default its struct declares.
TEST(SettingsDefaults, FileWritesExactlyTheStructsDefaults) {
    SettingsFolder folder;
    const auto loaded = valuesOf(loadSettings(folder.sources()));

    Settings declared;
    // A folder is resolved from the file's own folder when read.
    declared.assets.root = (std::filesystem::path(ZEMBRIK_TEST_CONFIG_DIR) / declared.assets.root).lexically_normal().string();
    const auto expected = valuesOf(declared);

    std::set<std::string> inFile;
    for (const auto& k : keyLines(linesOf(readFile(repositoryDefaults())))) inFile.insert(k.table + "." + k.key);
    std::set<std::string> fieldKeys;
    for (const auto& [key, value] : expected) fieldKeys.insert(key);
    EXPECT_EQ(inFile, fieldKeys);

    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(loaded.contains(key));
        EXPECT_EQ(loaded.at(key), value) << "the file's default differs from the struct's";
    }
    EXPECT_EQ(loadSettings(folder.sources()), declared);
}

TEST(SettingsDefaults, ChosenValuesAreUsable) {
    const Settings s;
    EXPECT_GT(s.connection.counterTimeOut, 0);
    EXPECT_GT(s.connection.reconnectTimer, 0);
    EXPECT_GT(s.table.animation.animationTime, 0.0f);
    EXPECT_GT(s.video.timeOut, 0.0);
    EXPECT_GT(s.wheel.baseSpeed, 1.0);
    EXPECT_EQ(s.assets.localization.languagesJson.size(), 2u);
}

TEST(SettingsDefaults, AssetsRootIsTheRepositorysAssetsFolder) {
    SettingsFolder folder;
    const Settings s = loadSettings(folder.sources());
    const auto expected = (std::filesystem::path(ZEMBRIK_TEST_CONFIG_DIR) / ".." / "assets").lexically_normal();
    EXPECT_EQ(s.assets.root, expected.string());
    EXPECT_EQ(assetPath(s.assets, s.assets.table.clips.dealClip), expected / "sounds/deal.wav");
    EXPECT_EQ(assetPath(s.assets, "/abs/x.png"), std::filesystem::path("/abs/x.png"));
}

// The defaults file is the documentation of every setting: each key must be in it, with a
// comment, and a defaults file that lacks one is refused.
TEST(SettingsDefaults, FileSetsAndDocumentsEveryKey) {
    const auto lines = linesOf(readFile(repositoryDefaults()));
    const auto keys = keyLines(lines);
    ASSERT_GT(keys.size(), 50u);

    const std::regex assignment(R"(^[A-Za-z]+\s*=)");
    SettingsFolder folder;
    const auto defaultsCopy = folder.path("defaults/settings.toml");
    for (const auto& k : keys) {
        SCOPED_TRACE("[" + k.table + "] " + k.key);

        std::size_t above = k.index;
        while (above > 0 && std::regex_search(lines[above - 1], assignment)) --above;
        ASSERT_GT(above, 0u);
        EXPECT_TRUE(lines[above - 1].starts_with("# ")) << "no comment above the key";

        std::string without;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i != k.index) without += lines[i] + "\n";
        }
        writeFile(defaultsCopy, without);
        auto sources = folder.sources();
        sources.defaultsFile = defaultsCopy;
        EXPECT_EQ(settingsErrorOf([&] { (void)loadSettings(sources); }),
                  defaultsCopy.string() + ": [" + k.table + "] " + k.key +
                      ": missing; the defaults file must set every key");
    }
}

TEST(SettingsDefaults, DescribeShowsExactlyTheKeysOfTheDefaultsFile) {
    SettingsFolder folder;
    const auto described = keyLines(linesOf(loadSettings(folder.sources()).describe()));
    const auto documented = keyLines(linesOf(readFile(repositoryDefaults())));
    std::vector<std::string> a, b;
    for (const auto& k : described) a.push_back(k.table + "." + k.key);
    for (const auto& k : documented) b.push_back(k.table + "." + k.key);
    EXPECT_EQ(a, b);
}

TEST(SettingsDefaults, ConfigFolderIsFoundBesideAnInstalledProgramElseInTheSourceTree) {
    // The tests run from the build tree, which has no share/ folder beside it.
    const auto fromBuildTree = findConfigFolder(currentExecutable());
    ASSERT_TRUE(fromBuildTree.has_value());
    EXPECT_EQ(*fromBuildTree, std::filesystem::path(ZEMBRIK_TEST_CONFIG_DIR).lexically_normal());

    SettingsFolder folder;
    folder.write("prefix/share/zembrik/config/settings.toml", "");
    const auto installed = findConfigFolder(folder.path("prefix/bin/zembrik"));
    ASSERT_TRUE(installed.has_value());
    EXPECT_EQ(*installed, folder.path("prefix/share/zembrik/config").lexically_normal());
}

}  // namespace
}  // namespace app::testing
