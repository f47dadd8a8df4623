#pragma once

#include <string>

namespace httplib {
struct Response;
}

namespace server {

/// Serves a file of the level packs below `folder`, with ranges: a request for the bytes from an offset gets 206 and
/// only those. Errors have empty bodies, because the game's downloader appends whatever body comes.
void ServePackFile(const std::string& folder, const std::string& path, httplib::Response& response);

}  // namespace server
