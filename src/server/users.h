#pragma once

#include <limits>

#include "server/backend.h"

namespace server {

/// The MD5 digest of a text as 32 lower-case hexadecimal digits: how one player sees another.
std::string Md5Hex(std::string_view text);
/// 128 random bits from the system's secure generator, in hexadecimal. User ids are the only credential, so
/// they must not be guessable.
std::string NewId();

/// Refuses a request for another project than this server's.
void RequireProject(Context& context, std::string_view projectId);

/// A user and the record that the client reads: a JSON object with its "userData" object of save keys.
struct UserRow {
    std::string id;
    Json record;
    std::int64_t version = 0;
    std::string writer;
};

/// The version of a record after one more write. Counted from 0, a version never reaches the top of 64 bits by
/// writes; one stored there came from a damaged database, and stays there rather than overflow.
inline std::int64_t NextVersion(std::int64_t version) {
    return version < std::numeric_limits<std::int64_t>::max() ? version + 1 : version;
}

std::optional<UserRow> FindUser(Database& db, std::string_view userId);
/// The user, or a refusal with the code for an unknown one.
UserRow RequireUser(Context& context, std::string_view userId);
/// The user of a request for this server's project.
UserRow RequireProjectUser(Context& context, std::string_view projectId, std::string_view userId);
/// The id of a user known by its digest, if there is one.
std::optional<std::string> UserIdOfMd5(Database& db, std::string_view md5);
/// Writes the record back, with the columns that rankings sort by.
void StoreUser(Database& db, const UserRow& user);
/// The member of "userData", or null.
const Json& UserDataMember(const UserRow& user, std::string_view key);
std::string UserDataText(const UserRow& user, std::string_view key);
std::int64_t UserDataNumber(const UserRow& user, std::string_view key);

/// The user's record as the client reads it: the id and the record's JSON text.
void PackUserInfo(Packer& pack, const UserRow& user);
std::string RecordText(const Json& record);

/// The members of user data that are counts of items not yet sent: each write adds to them.
inline constexpr std::string_view kDeltaMembers[] = {"RacingActivityDataNum", "RegimentalWarfareNum"};

/// What a write added to the delta members.
using Deltas = std::vector<std::pair<std::string, std::int64_t>>;

/// Merges a client's write (a JSON object text, plain or with "userData" wrapped as a text) into a record, member by
/// member. An override replaces the user data where a save merges it. Refuses what is not a JSON object.
Deltas MergeWrite(Json& record, std::string_view write, bool override);

}  // namespace server
