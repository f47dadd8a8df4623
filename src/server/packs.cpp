#include "server/packs.h"

#include <filesystem>
#include <fstream>

#include <httplib.h>

namespace server {
namespace {

constexpr int kNotFound = 404;

/// Only plain names below the folder: no way up, no hidden files, nothing that the shell or a URL would read.
bool IsSafePackPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty() || part.front() == '.') return false;
        for (const char letter : part)
            if (!std::isalnum(static_cast<unsigned char>(letter)) && letter != '.' && letter != '_' && letter != '-')
                return false;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return true;
}

}  // namespace

void ServePackFile(const std::string& folder, const std::string& path, httplib::Response& response) {
    const std::filesystem::path file = std::filesystem::path(folder) / "levelupdate" / path;
    std::error_code error;
    if (folder.empty() || !IsSafePackPath(path) || !std::filesystem::is_regular_file(file, error)) {
        response.status = kNotFound;
        return;
    }
    std::ifstream stream(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(stream), {}};
    if (!stream && !stream.eof()) {
        response.status = kNotFound;
        return;
    }
    // With the status left open, the server cuts the range that the request asks for and answers 206 with only
    // those bytes.
    response.set_content(std::move(bytes), path.ends_with(".json") ? "application/json" : "application/octet-stream");
}

}  // namespace server
