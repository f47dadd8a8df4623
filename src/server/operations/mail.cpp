// The player's mail box.

#include <charconv>

#include "server/codes.h"
#include "server/operations/operations.h"

namespace server {
namespace {

// Keeps the mail boxes in the mails table: SendMail adds a row, PackMails writes the newest
// uncompleted rows to a reply, and the operations here list mails or change their status. Those
// that change a status check the project, then the user, and leave the update and the ownership
// test to SetStatus. The status numbers are stored, and the queries spell kCompleted as a literal
// 1, so the enum and the SQL must change together.
enum MailStatus { kUncompleted = 0, kCompleted = 1, kRead = 2 };
/// A box shows this many of the newest mails that are not completed.
constexpr int kMailsShown = 100;

// PackMails sends ids as text, so they come back as text. Text that does not begin with a number,
// or a number beyond 64 bits, is refused with the same code as a mail that does not exist.
std::int64_t MailIdOf(std::string_view text) {
    std::int64_t id = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), id).ec != std::errc()) throw Refusal{Code::kNoSuchRecord};
    return id;
}

/// Moves the player's own mails to a status; a mail of someone else, or none at all, refuses the whole request.
void SetStatus(Context& context, const UserRow& user, const std::vector<std::string>& ids, int status) {
    // Without this check an empty list would skip the loop and be answered as a success.
    if (ids.empty()) throw Refusal{Code::kBadRequest};
    for (const std::string& id : ids) {
        // Reading a completed mail leaves it completed.
        const int changed = context.db.Run(
            "UPDATE mails SET status = CASE WHEN status = 1 THEN 1 ELSE ? END WHERE id = ? AND user_id = ?",
            {std::int64_t{status}, MailIdOf(id), user.id});
        // The row is matched by id and owner, not by status, so completing a completed mail again
        // still counts as a change and succeeds.
        if (changed == 0) throw Refusal{Code::kNoSuchRecord};
    }
}

Reply Query(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    context.in.Text();  // the language
    const UserRow user = RequireProjectUser(context, project, userId);
    Reply reply(Code::kOk);
    PackMails(context, reply.Add(), user.id);
    return reply;
}

Reply Read(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string id = context.in.Text();
    RequireProject(context, project);
    SetStatus(context, RequireUser(context, userId), {id}, kRead);
    return Reply(Code::kOk);
}

Reply Complete(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string id = context.in.Text();
    // Nothing keeps this value: completing a mail changes only its status.
    context.in.JsonText();  // what the client took from it
    RequireProject(context, project);
    SetStatus(context, RequireUser(context, userId), {id}, kCompleted);
    return Reply(Code::kOk);
}

Reply CompleteSeveral(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::vector<std::string> ids = context.in.Texts();
    context.in.JsonText();  // what the client took from them
    RequireProject(context, project);
    SetStatus(context, RequireUser(context, userId), ids, kCompleted);
    return Reply(Code::kOk);
}

}  // namespace

// The insert names neither id nor status, so both come from the table's own defaults.
void SendMail(Database& db, std::string_view userId, int category, const Json& content, std::int64_t now) {
    db.Run("INSERT INTO mails(user_id, category, content, created) VALUES(?, ?, ?, ?)",
           {userId, std::int64_t{category}, RecordText(content), now});
}

void PackMails(Context& context, Packer& pack, std::string_view userId) {
    struct Mail {
        std::int64_t id, category, status, created;
        std::string content;
    };
    // The rows are gathered first because the array header needs their number before the first
    // mail is written.
    std::vector<Mail> mails;
    for (Statement row = context.db.Query(
             "SELECT id, category, content, status, created FROM mails WHERE user_id = ? AND status != 1"
             " ORDER BY id DESC LIMIT ?",
             {userId, std::int64_t{kMailsShown}});
         row.Step();)
        mails.push_back({row.Int(0), row.Int(1), row.Int(3), row.Int(4), row.Text(2)});
    pack.Array(mails.size());
    for (const Mail& mail : mails) {
        // The five values are spread over this statement and the next: id, category, content,
        // status, created. A value added to either must raise the count.
        pack.Array(5).Text(std::to_string(mail.id)).Int32(static_cast<std::int32_t>(mail.category)).Text(mail.content);
        pack.Int32(static_cast<std::int32_t>(mail.status)).Int64(mail.created);
    }
}

void AddMailOperations(OperationTable& table) {
    table.emplace("v2/queryUserEmail", &Query);
    table.emplace("v1/readUserEmail", &Read);
    table.emplace("v1/completeUserEmail", &Complete);
    table.emplace("v1/multiCompleteUserEmail", &CompleteSeveral);
}

}  // namespace server
