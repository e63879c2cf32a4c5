/*
 * Holds the SQLite schema as an array of scripts, where the script at index i takes a database
 * from version i to i + 1. Later scripts must cope with rows that already exist: added columns are
 * nullable or have a default, and the stake and reward tables are created only if absent.
 * Statement order counts too. In the last script the house is inserted with the sum of the bots'
 * balances before these are set to 0: bots holding 300 and 200 give it 100000500, so only its own
 * fund is new money. Without bots, COALESCE turns the empty sum into 0.
 */
#include "server/store/SqliteConnection.h"

#include <iterator>

namespace server::detail {

namespace {

// Money is kept in whole coins (INTEGER); times in Unix seconds.
constexpr const char* kMigrations[] = {
    // 1: server settings, accounts, devices, friends, the social-network stand-in.
    R"sql(
CREATE TABLE server_settings (
    key   TEXT PRIMARY KEY,
    value BLOB NOT NULL
);
CREATE TABLE users (
    id             TEXT PRIMARY KEY,
    username       TEXT NOT NULL UNIQUE,
    display_name   TEXT NOT NULL,
    avatar_url     TEXT NOT NULL DEFAULT '',
    gender         TEXT NOT NULL DEFAULT '',
    country_code   TEXT NOT NULL DEFAULT '',
    timezone       TEXT NOT NULL DEFAULT '',
    platform       TEXT NOT NULL DEFAULT '',
    custom_id      TEXT UNIQUE,
    facebook_id    TEXT UNIQUE,
    push_player_id TEXT NOT NULL DEFAULT '',
    gems           REAL NOT NULL DEFAULT 0,
    level          INTEGER NOT NULL DEFAULT 1,
    xp             REAL NOT NULL DEFAULT 0,
    xp_to_next     REAL NOT NULL DEFAULT 100,
    balance        INTEGER NOT NULL DEFAULT 50000 CHECK (balance >= 0),
    last_report    TEXT NOT NULL DEFAULT '',
    created_at     INTEGER NOT NULL,
    updated_at     INTEGER NOT NULL,
    last_online    INTEGER NOT NULL DEFAULT 0
);
-- A device is kept as the SHA-256 of its id: the id alone signs its user in.
CREATE TABLE devices (
    id         TEXT PRIMARY KEY,
    user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at INTEGER NOT NULL
);
CREATE INDEX devices_by_user ON devices(user_id);
-- One row per direction: state 0 friends (both rows), 1 request sent, 2 request received.
CREATE TABLE friendships (
    user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    friend_id  TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    state      INTEGER NOT NULL CHECK (state IN (0, 1, 2)),
    updated_at INTEGER NOT NULL,
    PRIMARY KEY (user_id, friend_id),
    CHECK (user_id <> friend_id)
);
CREATE INDEX friendships_by_state ON friendships(user_id, state, updated_at);
CREATE INDEX friendships_by_friend ON friendships(friend_id);
-- The local stand-in of the social network: its accounts, their friends and access tokens
-- (only a hash of each token is kept).
CREATE TABLE social_accounts (
    social_id TEXT PRIMARY KEY,
    name      TEXT NOT NULL
);
CREATE TABLE social_friends (
    social_id        TEXT NOT NULL REFERENCES social_accounts(social_id) ON DELETE CASCADE,
    friend_social_id TEXT NOT NULL,
    PRIMARY KEY (social_id, friend_social_id)
);
CREATE TABLE social_tokens (
    token_hash TEXT PRIMARY KEY,
    social_id  TEXT NOT NULL REFERENCES social_accounts(social_id) ON DELETE CASCADE,
    expires_at INTEGER NOT NULL
);
CREATE INDEX social_tokens_by_expiry ON social_tokens(expires_at);
)sql",
    // 2: reports of players by players.
    R"sql(
CREATE TABLE reports (
    id          INTEGER PRIMARY KEY,
    reporter_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    reported_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    reason      TEXT NOT NULL,
    created_at  INTEGER NOT NULL
);
CREATE INDEX reports_by_pair ON reports(reporter_id, reported_id, created_at);
)sql",
    // 3: the game's stakes on tables and each user's reward clocks. Before they were migrations
    // the ledger created them itself, so a version-2 file may already hold them, with money in.
    R"sql(
CREATE TABLE IF NOT EXISTS game_stakes (
    table_id TEXT NOT NULL,
    user_id  TEXT NOT NULL,
    amount   INTEGER NOT NULL CHECK (amount > 0),
    PRIMARY KEY (table_id, user_id)
);
CREATE TABLE IF NOT EXISTS reward_state (
    user_id            TEXT PRIMARY KEY,
    countdown_claims   INTEGER NOT NULL,
    countdown_ready_at INTEGER NOT NULL,
    daily_day          INTEGER NOT NULL,
    daily_last_day     INTEGER NOT NULL
);
)sql",
    // 4: sessions end when a user's devices move away; stand-in accounts have secrets.
    R"sql(
-- A session token carries the generation it was issued under; moving a user's devices to
-- another user raises it, so the sessions issued before stop working.
ALTER TABLE users ADD COLUMN session_generation INTEGER NOT NULL DEFAULT 0;
-- A stand-in account issues tokens only to whoever presents the secret it was made with (kept
-- as a SHA-256). Accounts made before secrets existed have none and issue no more tokens, and
-- every token issued without a secret is void.
ALTER TABLE social_accounts ADD COLUMN secret_hash TEXT;
DELETE FROM social_tokens;
CREATE TABLE platform_accounts (
    platform    TEXT NOT NULL,
    player_id   TEXT NOT NULL,
    secret_hash TEXT NOT NULL,
    PRIMARY KEY (platform, player_id)
);
)sql",
    // 5: the house, whose coins bots play with.
    R"sql(
-- A bot sits down with coins of the house and gives back what it holds when it stands up, so
-- seating bots makes no coins. The house starts with a fund of its own and what bots held.
INSERT INTO users (id, username, display_name, platform, balance, created_at, updated_at)
    SELECT 'house', 'house', 'House', 'house', 100000000 + COALESCE(SUM(balance), 0), 0, 0
    FROM users WHERE platform = 'bot';
UPDATE users SET balance = 0 WHERE platform = 'bot';
)sql",
};

}  // namespace

std::span<const char* const> sqliteMigrations() { return kMigrations; }

}  // namespace server::detail
