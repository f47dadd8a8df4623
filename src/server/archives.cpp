/*
 * Stores and hands out one archive per user, guarded by upload codes that are each recorded with a
 * user and a version. An upload looks up its code, compares that version with the stored one,
 * replaces the archive and issues a code for the new version; a download issues one for the
 * version it returns. Each works inside one Transact call, so check and write cannot be split by
 * another request. Refusals leave the callback as a plain code variable, since Transact itself
 * throws when the work fails.
 */
#include "server/archives.h"

#include "server/codes.h"
#include "server/users.h"

namespace server {
namespace {

/// Beyond this size an archive is refused.
constexpr std::size_t kLargestArchive = 8 << 20;

std::string IssueUploadCode(Context& context, std::string_view userId, std::int64_t version) {
    const std::string code = NewId();
    context.db.Run("INSERT INTO archive_codes(code, user_id, version) VALUES(?, ?, ?)", {code, userId, version});
    return code;
}

// Zero stands for no archive, which is how an upload recognises the first one.
std::int64_t ArchiveVersion(Context& context, std::string_view userId) {
    return context.db.Int("SELECT version FROM archives WHERE user_id = ?", {userId}).value_or(0);
}

}  // namespace

std::string UploadArchive(Backend& backend, const ArchiveUpload& upload) {
    int code = Code::kOk;
    std::string newCode;
    backend.Transact([&](Context& context) {
        if (upload.projectId != backend.GetSettings().projectId) {
            code = Code::kNoSuchProject;
        } else if (!FindUser(context.db, upload.userId)) {
            code = Code::kNoSuchUser;
        } else if (upload.content.size() > kLargestArchive) {
            code = Code::kBadRequest;
        } else {
            const std::int64_t version = ArchiveVersion(context, upload.userId);
            // Looked up together with the user, so a code issued to someone else counts as
            // unknown.
            const std::optional<std::int64_t> codeVersion = context.db.Int(
                "SELECT version FROM archive_codes WHERE code = ? AND user_id = ?", {upload.uploadCode, upload.userId});
            // The first archive needs no code; later ones the code of the version that they replace.
            const bool current = codeVersion ? *codeVersion == version : version == 0 && upload.uploadCode.empty();
            if (!current) {
                // If two clients download the same version and one uploads, the other's code is
                // still found but names the old version: kNewerArchive. A code that is not found
                // gives kNoArchive.
                code = codeVersion ? Code::kNewerArchive : Code::kNoArchive;
                return;
            }
            context.db.Run(
                "INSERT INTO archives(user_id, version, data, updated) VALUES(?, ?, ?, ?) ON CONFLICT(user_id)"
                " DO UPDATE SET version = excluded.version, data = excluded.data, updated = excluded.updated",
                {upload.userId, NextVersion(version), upload.content, context.now});
            newCode = IssueUploadCode(context, upload.userId, NextVersion(version));
        }
    });
    // Transact returns only after the commit is synced, so the new code never precedes the archive
    // it belongs to.
    return code == Code::kOk ? fmt::format("{}#{}", code, newCode) : std::to_string(code);
}

ArchiveDownload DownloadArchive(Backend& backend, std::string_view request) {
    const Json asked = ParseJson(request);
    // A missing key yields a null Json, which is no string, so it is refused like a wrong type.
    if (!asked.is_object() || !asked.value("projectId", Json()).is_string() ||
        !asked.value("userId", Json()).is_string())
        return {Code::kBadRequest};
    const std::string userId = asked["userId"];
    if (asked["projectId"] != backend.GetSettings().projectId) return {Code::kNoSuchProject};
    ArchiveDownload download{Code::kOk};
    backend.Transact([&](Context& context) {
        Statement archive = context.db.Query("SELECT version, data FROM archives WHERE user_id = ?", {userId});
        // An unknown user and a user without an archive get the same answer.
        if (!FindUser(context.db, userId) || !archive.Step()) {
            download.code = Code::kNoArchive;
            return;
        }
        const std::int64_t version = archive.Int(0);
        download.content = archive.Text(1);
        // A download writes too: the code must be stored before a later upload can present it.
        download.uploadCode = IssueUploadCode(context, userId, version);
    });
    return download;
}

}  // namespace server
