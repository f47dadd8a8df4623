/*
 * Holds the whole database layout as one SQL text and runs it in a single call. Most tables hang
 * on users or on a team or group, through references that delete the dependent rows along with
 * their parent. Composite primary keys state what may exist once, such as one claim for each
 * treasure and player. The indexes match lookups by owner, by time window or by rank. Some columns
 * of users repeat values from the JSON in record, so that they can be sorted and indexed, and have
 * to be written together with it.
 */
#include "server/schema.h"

namespace server {

// May be called on a new or an existing database, since each statement skips what is already
// there. For the same reason a column or constraint added to the text below does not reach a table
// that exists: such a change also needs a migration of its own. SQLite by default enforces the
// references, and so the cascades, only on a connection that has foreign keys switched on, which
// is a setting of the connection and not part of this layout.
void CreateSchema(Database& db) {
    // Deleting a team removes its members and messages, but its competition_points stay, because
    // team_id has no reference there; data_events likewise outlive their user. The key of members
    // is the user alone, so a player is in one team at most, whereas points are kept for each team
    // a player scored in. AUTOINCREMENT never hands out an id again: after message 7 is deleted
    // the next is still 8 or higher.
    db.Execute(R"sql(
CREATE TABLE IF NOT EXISTS users(
    id TEXT PRIMARY KEY,
    md5 TEXT NOT NULL UNIQUE,
    record TEXT NOT NULL,
    version INTEGER NOT NULL DEFAULT 0,
    writer TEXT NOT NULL DEFAULT '',
    stars INTEGER NOT NULL DEFAULT 0,
    level INTEGER NOT NULL DEFAULT 0,
    country TEXT NOT NULL DEFAULT '',
    bot INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS users_by_rank ON users(stars DESC, level DESC);
CREATE INDEX IF NOT EXISTS users_by_country ON users(country, stars DESC, level DESC);

CREATE TABLE IF NOT EXISTS accounts(
    category TEXT NOT NULL,
    uid TEXT NOT NULL,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    PRIMARY KEY(category, uid));
CREATE INDEX IF NOT EXISTS accounts_by_user ON accounts(user_id);

CREATE TABLE IF NOT EXISTS teams(
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    logo TEXT NOT NULL,
    description TEXT NOT NULL,
    max_members INTEGER NOT NULL,
    min_level INTEGER NOT NULL,
    status INTEGER NOT NULL,
    leader TEXT NOT NULL,
    data TEXT NOT NULL,
    week_helps INTEGER NOT NULL DEFAULT 0,
    helps_week INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS members(
    user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    team_id TEXT NOT NULL REFERENCES teams(id) ON DELETE CASCADE,
    joined INTEGER NOT NULL,
    weekly_helps INTEGER NOT NULL DEFAULT 0,
    helps_week INTEGER NOT NULL DEFAULT 0,
    admin INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS members_by_team ON members(team_id, joined);

CREATE TABLE IF NOT EXISTS team_messages(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    team_id TEXT NOT NULL REFERENCES teams(id) ON DELETE CASCADE,
    category INTEGER NOT NULL,
    sender TEXT NOT NULL,
    nickname TEXT NOT NULL,
    content TEXT NOT NULL,
    created INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS team_messages_by_team ON team_messages(team_id, id);

CREATE TABLE IF NOT EXISTS mails(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    category INTEGER NOT NULL,
    content TEXT NOT NULL,
    status INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS mails_by_user ON mails(user_id, status);

CREATE TABLE IF NOT EXISTS player_groups(
    id TEXT PRIMARY KEY,
    category INTEGER NOT NULL,
    level INTEGER NOT NULL,
    start INTEGER NOT NULL,
    end INTEGER NOT NULL,
    created INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS groups_by_window ON player_groups(category, start, end, level);

CREATE TABLE IF NOT EXISTS group_members(
    group_id TEXT NOT NULL REFERENCES player_groups(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    data TEXT NOT NULL,
    joined INTEGER NOT NULL,
    PRIMARY KEY(group_id, user_id));
CREATE INDEX IF NOT EXISTS group_members_by_user ON group_members(user_id);

CREATE TABLE IF NOT EXISTS competition_points(
    kind INTEGER NOT NULL,
    period INTEGER NOT NULL,
    team_id TEXT NOT NULL,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    points INTEGER NOT NULL,
    PRIMARY KEY(kind, period, team_id, user_id));

CREATE TABLE IF NOT EXISTS treasure_claims(
    treasure_id TEXT NOT NULL,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    claimed INTEGER NOT NULL,
    PRIMARY KEY(treasure_id, user_id));

CREATE TABLE IF NOT EXISTS archives(
    user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    version INTEGER NOT NULL,
    data BLOB NOT NULL,
    updated INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS archive_codes(
    code TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    version INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS senior_groups(
    id TEXT PRIMARY KEY,
    code TEXT NOT NULL,
    category INTEGER NOT NULL,
    level INTEGER NOT NULL,
    start INTEGER NOT NULL,
    end INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS senior_groups_by_category ON senior_groups(category, end);

CREATE TABLE IF NOT EXISTS senior_members(
    group_id TEXT NOT NULL REFERENCES senior_groups(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    data TEXT NOT NULL,
    joined INTEGER NOT NULL,
    awarded INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY(group_id, user_id));
CREATE INDEX IF NOT EXISTS senior_members_by_user ON senior_members(user_id);

CREATE TABLE IF NOT EXISTS transactions(
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    product TEXT NOT NULL,
    pay_type INTEGER NOT NULL,
    status INTEGER NOT NULL,
    created INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS data_events(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    project TEXT NOT NULL,
    user_id TEXT NOT NULL,
    base TEXT NOT NULL,
    event TEXT NOT NULL,
    received INTEGER NOT NULL);
)sql");
}

}  // namespace server
