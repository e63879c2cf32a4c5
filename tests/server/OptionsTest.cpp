// The command line and the query strings.

#include "server/module/ServerOptions.h"
#include "server/net/Http.h"
#include "protocol/encoding/Percent.h"

#include <gtest/gtest.h>

namespace server {
namespace {

TEST(ServerOptions, DefaultsAndEveryOption) {
    const auto defaults = parseOptions({}, {});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->host, "127.0.0.1");
    EXPECT_EQ(defaults.options->port, 7350);
    EXPECT_EQ(defaults.options->serverKey, "defaultkey");
    EXPECT_FALSE(defaults.options->testHooks);
    EXPECT_FALSE(defaults.options->standIns);
    EXPECT_FALSE(defaults.options->seed);
    EXPECT_EQ(defaults.options->maxConnections, 1024u);
    EXPECT_EQ(defaults.options->maxConnectionsPerAddress, 128u);
    EXPECT_FALSE(defaults.options->ioThreads);
    EXPECT_EQ(defaults.options->turnTimeout, std::chrono::seconds(20));
    EXPECT_FALSE(defaults.options->botIdle) << "six turn time-outs";
    EXPECT_EQ(defaults.options->rateLimits.newAccounts, 20u);
    EXPECT_EQ(defaults.options->rateLimits.tableMisses, 30u);
    EXPECT_EQ(defaults.options->rateLimits.standInCalls, 120u);
    const auto& limits = defaults.options->rateLimits;
    EXPECT_EQ(limits.accountTableMisses, 10u);
    EXPECT_EQ(limits.invitations, 30u);
    EXPECT_EQ(limits.invitationsReceived, 10u);
    EXPECT_EQ(limits.friendRequests, 30u);
    EXPECT_EQ(limits.friendRequestsReceived, 10u);
    EXPECT_EQ(limits.reports, 10u);
    EXPECT_EQ(limits.botRequests, 10u);
    EXPECT_EQ(limits.listens, 12u);
    EXPECT_EQ(defaults.options->listenTimeout, std::chrono::seconds(5));

    const auto all = parseOptions({"--listen", "[::1]:0", "--db", "/tmp/x.db", "--server-key", "k", "--time-scale",
                                   "12.5", "--seed", "42", "--test-hooks", "--token-secret", "0123456789abcdef",
                                   "--token-ttl", "60", "--idle-timeout", "2", "--max-connections", "50",
                                   "--max-connections-per-address", "5", "--rate-new-accounts", "3",
                                   "--rate-table-misses", "0", "--rate-stand-ins", "7", "--stand-ins", "--bot-pool", "400",
                                   "--io-threads", "0", "--turn-timeout", "600", "--rate-account-table-misses", "1",
                                   "--rate-invitations", "2", "--rate-invitations-received", "3",
                                   "--rate-friend-requests", "4", "--rate-friend-requests-received", "5",
                                   "--rate-reports", "6", "--rate-bot-requests", "7", "--rate-listens", "8",
                                   "--listen-timeout", "9", "--bot-idle", "45"},
                                  {});
    ASSERT_TRUE(all.options) << all.error;
    // The brackets keep the colons of the address apart from the one before the port: "[::1]:0"
    // gives host "::1" and port 0.
    EXPECT_EQ(all.options->host, "::1");
    EXPECT_EQ(all.options->port, 0);
    EXPECT_EQ(all.options->database, "/tmp/x.db");
    EXPECT_EQ(all.options->serverKey, "k");
    EXPECT_DOUBLE_EQ(all.options->timeScale, 12.5);
    EXPECT_EQ(all.options->seed, 42u);
    EXPECT_TRUE(all.options->testHooks);
    EXPECT_TRUE(all.options->standIns);
    EXPECT_EQ(all.options->tokenSecret, "0123456789abcdef");
    EXPECT_EQ(all.options->tokenLifetime, std::chrono::seconds(60));
    EXPECT_EQ(all.options->socketIdle, std::chrono::seconds(2));
    EXPECT_EQ(all.options->maxConnections, 50u);
    EXPECT_EQ(all.options->maxConnectionsPerAddress, 5u);
    EXPECT_EQ(all.options->rateLimits.newAccounts, 3u);
    EXPECT_EQ(all.options->rateLimits.tableMisses, 0u);
    EXPECT_EQ(all.options->rateLimits.standInCalls, 7u);
    EXPECT_EQ(all.options->botPool, 400);
    // Zero threads is a choice of its own: the optional holds 0 here, while without the option it
    // stays empty.
    EXPECT_EQ(all.options->ioThreads, 0u);
    EXPECT_EQ(all.options->turnTimeout, std::chrono::seconds(600));
    EXPECT_EQ(all.options->botIdle, std::chrono::seconds(45));
    // The eight limits were given 1 to 8 in this order, so two options that store into each
    // other's field show up as swapped numbers, such as 3 and 2 for invitations and
    // invitationsReceived.
    const auto& given = all.options->rateLimits;
    EXPECT_EQ(std::vector<std::uint32_t>({given.accountTableMisses, given.invitations, given.invitationsReceived,
                                          given.friendRequests, given.friendRequestsReceived, given.reports,
                                          given.botRequests, given.listens}),
              std::vector<std::uint32_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(all.options->listenTimeout, std::chrono::seconds(9));
}

TEST(ServerOptions, TheEnvironmentGivesTheKeyAndTheCommandLineWins) {
    // The environment's first value is the server key. It replaces the built-in "defaultkey", and
    // a --server-key on the command line replaces it in turn.
    const Environment environment{std::string("from-env"), std::nullopt};
    EXPECT_EQ(parseOptions({}, environment).options->serverKey, "from-env");
    EXPECT_EQ(parseOptions({"--server-key", "given"}, environment).options->serverKey, "given");
}

TEST(ServerOptions, RefusesWhatItCannotUse) {
    const std::vector<std::vector<std::string>> bad = {
        {"--listen"},
        {"--listen", "127.0.0.1"},
        {"--listen", "127.0.0.1:70000"},
        {"--listen", "127.0.0.1:port"},
        {"--listen", ":7350"},
        {"--time-scale", "0"},
        {"--time-scale", "-2"},
        {"--time-scale", "fast"},
        {"--seed", "-1"},
        {"--bot-pool", "-1"},
        {"--bot-pool", "lots"},
        {"--turn-timeout", "0"},
        {"--turn-timeout", "86401"},
        {"--bot-idle", "0"},
        {"--bot-idle", "86401"},
        {"--token-secret", "short"},
        {"--token-ttl", "0"},
        {"--listen-timeout", "0"},
        {"--listen-timeout", "3601"},
        {"--rate-listens", "-1"},
        {"--server-key", ""},
        {"--db", ""},
        {"--bogus", "1"},
        {"--listen", "0.0.0.0:7350", "--stand-ins"},
        {"--stand-ins", "--listen", "[::]:0"},
        {"--stand-ins", "--listen", "192.168.1.4:7350"},
        {"--max-connections", "0"},
        {"--max-connections", "many"},
        {"--max-connections-per-address", "-3"},
        {"--rate-new-accounts", "-1"},
        {"--rate-table-misses", "2.5"},
        {"--rate-stand-ins", "1000001"},
        {"--io-threads", "65"},
        {"--io-threads", "-1"},
    };
    for (const auto& arguments : bad) {
        const auto parsed = parseOptions(arguments, {});
        EXPECT_FALSE(parsed.options) << arguments.front();
        EXPECT_FALSE(parsed.error.empty()) << arguments.front();
    }
    EXPECT_TRUE(parseOptions({"--help"}, {}).help);
    EXPECT_TRUE(parseOptions({"--stand-ins", "--listen", "localhost:0"}, {}).options);
}

TEST(ServerOptions, ARefusalNamesTheWordAtFault) {
    // Each row pairs a command line with words its error must contain. In the second, --db takes
    // x.db as its value, which leaves stray as the word at fault.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus", "1"}, "unknown option --bogus"},
        {{"--db", "x.db", "stray"}, "unexpected argument stray"},
        {{"--time-scale", "0"}, "--time-scale wants a number above 0"},
        {{"--listen"}, "--listen"},
        {{"--rate-reports", "-1"}, "--rate-reports wants calls per minute"},
        {{"--turn-timeout", "86401"}, "--turn-timeout wants a number of seconds from 1 to 86400"},
    };
    for (const auto& [arguments, message] : cases) {
        const auto parsed = parseOptions(arguments, {});
        EXPECT_FALSE(parsed.options) << arguments.front();
        // The words are looked for anywhere in the error, so the text around them may change
        // without breaking the test, but the quoted words may not.
        EXPECT_NE(parsed.error.find(message), std::string::npos) << parsed.error;
    }
    EXPECT_NE(usage().find("--rate-friend-requests-received"), std::string::npos) << "the help lists the options";
}

TEST(QueryParams, DecodesRepeatsAndRefusesBrokenEscapes) {
    // %2C becomes a comma inside the first ids value, which stays one value, so "ids" has two
    // entries and not three. The + becomes a space, and %C3%A9 becomes the two bytes of one UTF-8
    // letter.
    const auto query = QueryParams::parse("ids=a%2Cb&ids=c&name=J+D%C3%A9&empty=&flag");
    ASSERT_TRUE(query);
    EXPECT_EQ(query->all("ids"), (std::vector<std::string>{"a,b", "c"}));
    EXPECT_EQ(query->get("name"), "J D\xc3\xa9");
    EXPECT_EQ(query->get("empty"), "");
    // A name without = counts as present with an empty value, the same as "empty=", while a name
    // that is not there gives no value at all.
    EXPECT_EQ(query->get("flag"), "");
    EXPECT_FALSE(query->get("missing"));
    // An escape needs two hex digits. These have none, one, or a letter past f, the last of them
    // in the name and not in the value. One bad escape refuses the whole query.
    for (const char* broken : {"a=%", "a=%4", "a=%zz", "%g1=b"}) EXPECT_FALSE(QueryParams::parse(broken)) << broken;
    // With false as the second argument a + stays a plus; in the query above it became a space.
    EXPECT_EQ(QuorvexUtilities::ServerLink::encoding::percentDecode("a+b", false), "a+b");
}

}  // namespace
}  // namespace server
