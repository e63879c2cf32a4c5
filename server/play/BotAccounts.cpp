/*
 * Turns a serial into a bot's user by inserting the row if it is absent and then reading it back,
 * so an existing row's stored name and avatar win over the defaults offered here.
 */
#include "server/play/BotAccounts.h"

#include <array>
#include <string_view>

namespace server {

namespace {
constexpr std::array<std::string_view, 12> kBotNames = {"Layla", "Omar", "Nour", "Karim", "Yara", "Sami",
                                                        "Dina", "Fadi", "Rania", "Tarek", "Hala", "Ziad"};
}  // namespace

std::optional<game::PlayerInfo> botAccount(Database& db, const ServerClock& clock, int serial) {
    if (serial < 1) return std::nullopt;
    const std::string id = "bot-" + std::to_string(serial);
    try {
        const auto now = clock.unixSeconds();
        // Serial 1 picks index 1, Omar; 12 wraps to index 0, Layla; 13 is Omar again, so only the
        // id tells bots apart.
        db.prepare("INSERT INTO users (id, username, display_name, platform, balance, created_at, updated_at) "
                   "VALUES (?, ?, ?, 'bot', ?, ?, ?) ON CONFLICT (id) DO NOTHING")
            .bindAll(id, id, std::string(kBotNames[static_cast<std::size_t>(serial) % kBotNames.size()]),
                     0, now, now)
            .run();
        Statement row = db.prepare("SELECT display_name, avatar_url, country_code, gender FROM users WHERE id = ?");
        row.bind(1, id);
        if (!row.step()) return std::nullopt;
        game::PlayerInfo bot;
        bot.id = id;
        bot.name = row.text(0);
        bot.avatarUrl = row.text(1);
        bot.countryCode = row.text(2);
        bot.gender = row.text(3);
        bot.isBot = true;
        return bot;
    } catch (const DatabaseError&) {
        // GameService caches only the bots it gets, so its next request for this serial tries the
        // store again.
        return std::nullopt;
    }
}

}  // namespace server
