// The local backend writes profiles that the client reads: every field must survive the trip.

#include "WireTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace QuorvexUtilities::ServerLink {
namespace {

TableInfo tableWith(std::int32_t code, std::string ownerId) {
    // The started flag follows the code: 846 is even and gives true, 845 is odd and gives false,
    // so the two invitations of fullUser carry different values.
    TableInfo table{.lobby_code = code, .lobby_id = "lobby-" + std::to_string(code), .max_bet = 5000,
                    .min_bet = 50, .owner_id = ownerId, .started = code % 2 == 0, .state = 3};
    // The values are picked to be hard to write: quotes need escaping, -1 needs a sign, and 0.1F
    // and 123456.7F have no exact binary form, so too few digits would read back as another float.
    table.list_players.push_back({.name = "Owner \"O\"",
                                  .avatar_url = "https://cdn.example/a?x=1&y=2",
                                  .in_game = true,
                                  .winner = true,
                                  .hand = {{"King", "Diamonds", 13}, {"Jack", "Clubs", 11}, {"Nine", "Hearts", 9}},
                                  .bet_action = 4,
                                  .bet = 0.1F,
                                  .id = ownerId,
                                  .status = -1,
                                  .ready = true,
                                  .dealer = true,
                                  .balance = 123456.7F,
                                  .is_bot = false,
                                  .country_code = "EG",
                                  .gender = "Male",
                                  .seat = 5});
    // The tiny balance tests a float far below one, and the fields not named here send default
    // values through the trip.
    table.list_players.push_back({.name = "Bot", .id = "bot-1", .balance = 7.038531e-26F, .is_bot = true});
    return table;
}

// A profile with nested records, lists and strings filled in. A field added to User should get a
// non-default value here, since a lost field that was at its default would still compare equal.
// The display name mixes multi-byte UTF-8 with a quote and a backslash, and the table's code is
// the largest 32-bit integer.
User fullUser() {
    return User{
        .id = "user-42",
        .Gems = 12.5F,
        .Level = 17,
        .Xp = 333.25F,
        .XpToNext = 1000,
        .Balance = 98765.43F,
        .CountryCode = "JO",
        .DisplayName = "\xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa9 \"S\"\\",
        .AvatarURL = "https://cdn.example/u/42.png",
        .Username = "sara42",
        .Gender = "Female",
        .Platform = "android",
        .CustomID = "google1234",
        .FacebookID = "fb-1",
        .LastOnline = "2024-05-01T10:00:00Z",
        .LastReport = "",
        .Online = true,
        .RewardCountdown = {.state = 5, .rest = 3599, .reward = 0, .status = 2},
        .Timezone = "Asia/Amman",
        .DailyReward = {.date = "2024-05-01", .day = 3, .ready = true},
        .Invites = {{.From = "owner-1", .To = "user-42", .Table = "t1", .LobbyInfo = tableWith(845, "owner-1")},
                    {.From = "owner-2", .To = "user-42", .Table = "", .LobbyInfo = tableWith(846, "owner-2")}},
        .TableInfo = tableWith(std::numeric_limits<std::int32_t>::max(), "user-42"),
    };
}

TEST(UserRoundTrip, EveryFieldReadsBackAsWritten) {
    const User user = fullUser();
    const std::string text = wire::toJson(user);
    const User back = wire::fromJson<User>(text);
    EXPECT_EQ(back, user);
    // Writing the copy again must give identical text, which also shows differences that == lets
    // through, such as the sign of a zero.
    EXPECT_EQ(wire::toJson(back), text);
}

TEST(UserRoundTrip, ReadingReplacesNothingButWhatTheTextHolds) {
    // A profile answer is a whole new record: fields absent from it are zero, not kept.
    const User back = wire::fromJson<User>(R"({"id":"user-42","Balance":10})");
    // Comparing the whole record checks the absent fields too: those not named in the expected
    // value are at their defaults. The integer 10 also has to fill a float.
    EXPECT_EQ(back, (User{.id = "user-42", .Balance = 10}));
}

}  // namespace
}  // namespace QuorvexUtilities::ServerLink
