#pragma once

#include <string>
#include <string_view>

namespace server {

class Backend;

/// A player's save archive, moved whole. Each upload and each download hands out an upload code that belongs to the
/// version of the archive that the client then holds; an upload counts only with a code of the newest version, so a
/// client that has not seen another's upload must download first.
struct ArchiveUpload {
    std::string userId;
    std::string projectId;
    std::string uploadCode;
    std::string content;
};

/// The reply line: the code, "#" and, after a success, the new upload code.
std::string UploadArchive(Backend& backend, const ArchiveUpload& upload);

struct ArchiveDownload {
    int code = 0;
    std::string uploadCode{};
    std::string content{};
};

/// `request` is the JSON object that the client sends: the project and the user.
ArchiveDownload DownloadArchive(Backend& backend, std::string_view request);

}  // namespace server
