// Registration, sign-in, the user record and the sign-in accounts bound to it.

#include "server/codes.h"
#include "server/operations/operations.h"
#include "server/users.h"

namespace server {
namespace {

/// Where a new user comes from, as registration and sign-in by account send it.
struct Origin {
    std::string country;
    int platform = 0;
    int channel = 0;
    std::string version;
    std::string userCategory;
    std::string origin;
    std::string campaign;
};

// The new user starts at version 0 with the registering client as its writer, and both time fields
// hold the same `context.now`. A caller that wants an account bound must do that afterwards, since
// `uidData` starts empty.
UserRow CreateUser(Context& context, const Origin& from) {
    UserRow user{NewId(), Json::object(), 0, Backend::ClientOf(from.platform)};
    user.record = {{"projectId", context.backend.GetSettings().projectId},
                   {"userId", user.id},
                   {"country", from.country},
                   {"platform", from.platform},
                   {"channel", from.channel},
                   {"version", from.version},
                   {"uidData", Json::object()},
                   {"userCategory", from.userCategory},
                   {"origin", from.origin},
                   {"campaign", from.campaign},
                   {"registerTime", context.now},
                   {"lastLoginTime", context.now},
                   {"sumLoginDays", 1},
                   {"lastPayTime", 0},
                   {"sumPay", 0},
                   {"payCount", 0},
                   {"maxPay", 0},
                   {"lastWatchAdTime", 0},
                   {"sumWatchAd", 0},
                   {"userData", Json::object()}};
    // The row goes in with the placeholder record '{}', and the `StoreUser` call below follows
    // with the record built above. The digest column is derived from the id, the same digest by
    // which group and competition replies name a member.
    context.db.Run("INSERT INTO users(id, md5, record, created) VALUES(?, ?, '{}', ?)",
                   {user.id, Md5Hex(user.id), context.now});
    StoreUser(context.db, user);
    return user;
}

/// Counts a new day of signing in, and notes what this client has now seen of the record.
void SignIn(Context& context, UserRow& user, std::int32_t platform) {
    constexpr std::int64_t kDay = 24 * 60 * 60 * 1000;
    // The old time has to be read before it is overwritten below; a record without one counts as
    // 0.
    const std::int64_t last = user.record.value("lastLoginTime", std::int64_t{0});
    // Whole-number division gives the UTC day, so the calendar day counts and not 24 hours gone
    // by: 86,399,999 is day 0 and 86,400,000, one millisecond later, is day 1. A user created in
    // the same request has `lastLoginTime` equal to now and keeps its count of 1. A clock moved
    // back to another day also adds one.
    if (last / kDay != context.now / kDay) user.record["sumLoginDays"] = user.record.value("sumLoginDays", 0) + 1;
    user.record["lastLoginTime"] = context.now;
    StoreUser(context.db, user);
    context.backend.MarkSeen(Backend::ClientOf(platform), user.id, user.version);
}

// The code need not mean success: a stale write and an account bound to someone else also answer
// with a full record, in the second case that of the other user.
Reply WithUser(int code, const UserRow& user) {
    Reply reply(code);
    PackUserInfo(reply.Add(), user);
    return reply;
}

// The reads follow the order of the fields in the request, so they cannot be rearranged. Sign-in
// by account carries its uid between the version and the user category; registration has no such
// field and passes no pointer.
Origin ReadOrigin(RequestReader& in, std::string* uid = nullptr) {
    Origin from;
    from.country = in.Text();
    from.platform = in.Int32();
    from.channel = in.Int32();
    from.version = in.Text();
    if (uid) *uid = in.Text();
    from.userCategory = in.Text();
    from.origin = in.Text();
    from.campaign = in.Text();
    return from;
}

// The accounts row is written at once, but `uidData` changes only in memory, so the caller has to
// store the user afterwards. Callers also look up the account's owner first.
void Bind(Context& context, UserRow& user, std::string_view category, std::string_view uid) {
    context.db.Run("INSERT INTO accounts(category, uid, user_id) VALUES(?, ?, ?)", {category, uid, user.id});
    user.record["uidData"][std::string(category)] = uid;
}

Reply Register(Context& context) {
    const std::string project = context.in.Text();
    const Origin from = ReadOrigin(context.in);
    // Checked before `CreateUser`, so that a refused project leaves no user behind.
    RequireProject(context, project);
    UserRow user = CreateUser(context, from);
    context.backend.MarkSeen(Backend::ClientOf(from.platform), user.id, user.version);
    return WithUser(Code::kOk, user);
}

/// Signs in by an account, and registers a user for an account that has none yet.
Reply SignInByAccount(Context& context) {
    const std::string project = context.in.Text();
    std::string uid;
    const Origin from = ReadOrigin(context.in, &uid);
    const std::string category = context.in.Text();
    RequireProject(context, project);
    // An empty uid would make one shared account of every client that sends none.
    if (uid.empty()) throw Refusal{Code::kBadRequest};
    const std::optional<std::string> owner =
        context.db.Text("SELECT user_id FROM accounts WHERE category = ? AND uid = ?", {category, uid});
    UserRow user = owner ? RequireUser(context, *owner) : CreateUser(context, from);
    if (!owner) Bind(context, user, category, uid);
    SignIn(context, user, from.platform);
    return WithUser(Code::kOk, user);
}

Reply SignInById(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string version = context.in.Text();
    const std::int32_t platform = context.in.Int32();
    UserRow user = RequireProjectUser(context, project, userId);
    // Set before `SignIn`, which stores the record.
    user.record["version"] = version;
    SignIn(context, user, platform);
    return WithUser(Code::kOk, user);
}

/// A save and an override. A client whose last sight of the record is older than another client's write gets the
/// stored record back with 100 and nothing is written; its resend then counts.
Reply Write(Context& context, bool override) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string data = context.in.JsonText();
    const std::string client = Backend::ClientOf(context.in.Int32());
    UserRow user = RequireProjectUser(context, project, userId);
    const std::optional<std::int64_t> seen = context.backend.SeenVersion(client, user.id);
    // With 5 seen, 7 stored and another client as writer, the save is refused and 7 is noted as
    // seen; the resend compares 7 with 7 and goes through. A client with no noted version, or one
    // that wrote last itself, is not held back.
    if (seen && *seen < user.version && user.writer != client) {
        context.backend.MarkSeen(client, user.id, user.version);
        return WithUser(Code::kStale, user);
    }
    // Merging changes the record and yields the deltas that later become competition points. A
    // stale save returns before this, so its medals count once, with the resend.
    const Deltas deltas = MergeWrite(user.record, data, override);
    user.version = NextVersion(user.version);
    user.writer = client;
    StoreUser(context.db, user);
    AddCompetitionPoints(context, user, deltas);
    context.backend.MarkSeen(client, user.id, user.version);
    return Reply(Code::kOk);
}

Reply Save(Context& context) {
    return Write(context, false);
}

Reply Override(Context& context) {
    return Write(context, true);
}

Reply QueryUser(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::int32_t platform = context.in.Int32();
    const UserRow user = RequireProjectUser(context, project, userId);
    // Having received the current record, this client can save without a stale answer until
    // another client writes.
    context.backend.MarkSeen(Backend::ClientOf(platform), user.id, user.version);
    return WithUser(Code::kOk, user);
}

Reply BindAccount(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string category = context.in.Text();
    const std::string uid = context.in.Text();
    context.in.Text();   // the version
    context.in.Int32();  // the platform
    context.in.Int32();  // the channel
    RequireProject(context, project);
    if (category.empty() || uid.empty()) throw Refusal{Code::kBadRequest};
    UserRow user = RequireUser(context, userId);
    const std::optional<std::string> owner =
        context.db.Text("SELECT user_id FROM accounts WHERE category = ? AND uid = ?", {category, uid});
    // Another user's account is answered first, with that owner's record. What remains is refused
    // if this very account is already bound, or if the user has a different uid in the same
    // category: one account per category.
    if (owner && *owner != user.id) return WithUser(Code::kBoundElsewhere, RequireUser(context, *owner));
    const bool hasOne =
        context.db.Int("SELECT 1 FROM accounts WHERE user_id = ? AND category = ?", {user.id, category}).has_value();
    if (owner || hasOne) return Reply(Code::kAlreadyBound);
    Bind(context, user, category, uid);
    StoreUser(context.db, user);
    return Reply(Code::kOk);
}

Reply DeleteUser(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    context.in.Int32();  // the platform
    const UserRow user = RequireProjectUser(context, project, userId);
    // Leaving the team comes while the user's row still exists.
    LeaveTeamOf(context, user);
    context.db.Run("DELETE FROM users WHERE id = ?", {user.id});
    return Reply(Code::kOk);
}

}  // namespace

// The version prefix is part of each operation's name, and v1 and v2 stand side by side here.
void AddAccountOperations(OperationTable& table) {
    table.emplace("v1/userRegister", &Register);
    table.emplace("v1/userUidLogin", &SignInByAccount);
    table.emplace("v2/userLogin", &SignInById);
    table.emplace("v2/userSaveData", &Save);
    table.emplace("v1/userOverrideData", &Override);
    table.emplace("v2/queryUserData", &QueryUser);
    table.emplace("v1/userBind", &BindAccount);
    table.emplace("v2/deleteUser", &DeleteUser);
}

}  // namespace server
