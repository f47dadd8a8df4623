/*
 * Reads, changes and stores player records, each a JSON document in a row of users. A write from a
 * client typically runs from RequireUser, which loads the row, through MergeWrite, which changes
 * the record in memory, to StoreUser, which saves it; nothing is saved before that last step.
 * Requests that cannot be met leave as a Refusal with a code. Values inside the user data come
 * from clients and may have any JSON type, so they are read through the lenient helpers here.
 */
#include "server/users.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "server/codes.h"

namespace server {
namespace {

// Gives ids of 32 characters, as Hex writes two digits for each byte.
constexpr int kIdBytes = 16;
constexpr std::string_view kUserData = "userData";
/// What a write may not change: the record's identity and what the server keeps itself.
constexpr std::string_view kServerMembers[] = {"projectId", "userId", "uidData", "registerTime", "lastLoginTime",
                                               "sumLoginDays"};

// The high half of each byte comes first and zeros are kept, so 0x0f gives "0f" and the length is
// always twice the input's.
std::string Hex(std::span<const unsigned char> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xf];
    }
    return text;
}

// Reads a number leniently and never refuses: a missing member, a boolean or an object counts as
// 0.
std::int64_t NumberOf(const Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // A client may write any number here: one beyond the integers is the nearest of them.
        const double number = value.get<double>();
        // Written as a negation so that NaN, which fails every comparison, also lands here and
        // becomes 0.
        if (!(number > -0x1p63)) return number < 0 ? std::numeric_limits<std::int64_t>::min() : 0;
        // The cast below is undefined outside the range of the integer. The bound is 2^63 because
        // a double holds it exactly, unlike the largest integer, 2^63 - 1.
        if (number >= 0x1p63) return std::numeric_limits<std::int64_t>::max();
        return static_cast<std::int64_t>(number);
    }
    if (value.is_string()) {
        std::int64_t number = 0;
        const std::string& text = value.get_ref<const std::string&>();
        // Reads the leading digits, so "12abc" gives 12. Text without a number at its start, or
        // with one too large, leaves the 0 set above.
        std::from_chars(text.data(), text.data() + text.size(), number);
        return number;
    }
    return 0;
}

// A sum can only overflow when both numbers have the same sign, so the sign of b alone tells which
// limit to return.
std::int64_t SaturatedSum(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

/// A count as a column that is summed over a team or a ranking holds it: within 32 bits, as the replies carry it, so
/// that no sum over the players can overflow whatever their saves claim.
std::int64_t SummedColumn(std::int64_t value) {
    return std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
}

// Text that is not JSON, or is JSON but no object, is refused as a bad request, so callers can go
// through the members at once.
Json ParseObject(std::string_view text, int deepest = engine::kDeepestJson) {
    Json parsed = ParseJson(text, deepest);
    if (parsed.is_discarded() || !parsed.is_object()) throw Refusal{Code::kBadRequest};
    return parsed;
}

}  // namespace

std::string Md5Hex(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_md5(), nullptr);
    // The buffer has room for the largest digest; only the bytes that were written, 16 for MD5,
    // are turned into text.
    return Hex(std::span(digest.data(), size));
}

std::string NewId() {
    std::array<unsigned char, kIdBytes> bytes{};
    if (RAND_bytes(bytes.data(), kIdBytes) != 1) throw std::runtime_error("no secure random bytes");
    return Hex(bytes);
}

void RequireProject(Context& context, std::string_view projectId) {
    if (projectId != context.backend.GetSettings().projectId) throw Refusal{Code::kNoSuchProject};
}

// Gives nothing only when the row does not exist.
std::optional<UserRow> FindUser(Database& db, std::string_view userId) {
    Statement row = db.Query("SELECT record, version, writer FROM users WHERE id = ?", {userId});
    if (!row.Step()) return std::nullopt;
    Json record = ParseJson(row.Text(0));
    // A stored record that cannot be read counts as an empty object, because the lookups and
    // merges that follow need an object.
    if (!record.is_object()) record = Json::object();
    return UserRow{std::string(userId), std::move(record), row.Int(1), row.Text(2)};
}

UserRow RequireUser(Context& context, std::string_view userId) {
    std::optional<UserRow> user = FindUser(context.db, userId);
    if (!user) throw Refusal{Code::kNoSuchUser};
    return std::move(*user);
}

// The project is checked first, so a wrong project is reported even when the user is unknown too.
UserRow RequireProjectUser(Context& context, std::string_view projectId, std::string_view userId) {
    RequireProject(context, projectId);
    return RequireUser(context, userId);
}

std::optional<std::string> UserIdOfMd5(Database& db, std::string_view md5) {
    return db.Text("SELECT id FROM users WHERE md5 = ?", {md5});
}

// The result refers into the record, or to one shared null when there is no such member. It must
// not be used after the record is changed or gone.
const Json& UserDataMember(const UserRow& user, std::string_view key) {
    static const Json kNull;
    const auto data = user.record.find(kUserData);
    if (data == user.record.end() || !data->is_object()) return kNull;
    const auto member = data->find(key);
    return member == data->end() ? kNull : *member;
}

// Text comes without quotes and other values as JSON: 12 gives "12", and null or a missing member
// gives an empty string.
std::string UserDataText(const UserRow& user, std::string_view key) {
    const Json& value = UserDataMember(user, key);
    return value.is_string() ? value.get<std::string>() : value.is_null() ? std::string() : value.dump();
}

std::int64_t UserDataNumber(const UserRow& user, std::string_view key) {
    return NumberOf(UserDataMember(user, key));
}

// The default handler throws on bytes that are not valid UTF-8; this one writes a replacement
// character instead, so a client's odd text cannot stop a save.
std::string RecordText(const Json& record) {
    return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Writes the ranking columns in the same statement as the record they are taken from, so the two
// cannot drift apart. The version is stored as the caller set it, and an id without a row changes
// nothing.
void StoreUser(Database& db, const UserRow& user) {
    const std::string text = RecordText(user.record);
    const std::string country = user.record.value("country", std::string());
    db.Run("UPDATE users SET record = ?, version = ?, writer = ?, stars = ?, level = ?, country = ? WHERE id = ?",
           {text, user.version, user.writer, SummedColumn(UserDataNumber(user, "PlayerStars")),
            SummedColumn(UserDataNumber(user, "PlayerLevel")), country, user.id});
}

void PackUserInfo(Packer& pack, const UserRow& user) {
    pack.Array(2).Text(user.id).Text(RecordText(user.record));
}

// Merges in place: members that the write leaves out stay, and override empties only the user data
// first. A Refusal midway leaves part of the write in the record, so store it only after a normal
// return.
Deltas MergeWrite(Json& record, std::string_view write, bool override) {
    const Json members = ParseObject(write);
    Deltas deltas;
    for (const auto& [key, value] : members.items()) {
        if (std::ranges::find(kServerMembers, key) != std::end(kServerMembers)) continue;
        if (key != kUserData) {
            record[key] = value;
            continue;
        }
        // The user data comes as an object, or wrapped once more as the text of one, which becomes the record's
        // member: the record that holds it must still be readable.
        const Json data =
            value.is_string() ? ParseObject(value.get_ref<const std::string&>(), engine::kDeepestJson - 1) : value;
        if (!data.is_object()) throw Refusal{Code::kBadRequest};
        Json& stored = record[kUserData];
        // A first write finds null here, which also has to become an object before members can be
        // set.
        if (override || !stored.is_object()) stored = Json::object();
        for (const auto& [name, member] : data.items()) {
            if (std::ranges::find(kDeltaMembers, name) != std::end(kDeltaMembers)) {
                const std::int64_t added = NumberOf(member);
                // Delta members are added, not replaced: 10 stored and -3 written give 7, and the
                // returned list holds the -3. After an override the sum starts from 0.
                stored[name] = SaturatedSum(NumberOf(stored.value(name, Json(0))), added);
                deltas.emplace_back(name, added);
            } else {
                stored[name] = member;
            }
        }
    }
    return deltas;
}

}  // namespace server
