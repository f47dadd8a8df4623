/*
 * Looks up content by relative path in a fixed list of root folders; the first root that holds a
 * regular file of that name wins. Reading and the existence check go through the same lookup, so
 * they agree on which file is meant. Listing instead merges what all the roots hold. A path that
 * is refused or found nowhere gives an empty optional or an empty list.
 */
#include "engine/assets/content.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

/// Where the content lies in the source tree; the build defines it.
extern const char kContentFolder[];

namespace engine::Content {
namespace {

namespace fs = std::filesystem;

/// The source tree's content, then what the build derived beside the program; or, when `ZODOZ_CONTENT` names a
/// folder, that folder alone, which then holds both (the tests start the game on damaged copies this way).
const std::vector<fs::path>& Roots() {
    // Worked out once, on the first call, so a later change of the environment has no effect. An
    // empty variable counts as unset.
    static const std::vector<fs::path> roots = [] {
        if (const char* only = std::getenv("ZODOZ_CONTENT"); only && *only) return std::vector<fs::path>{only};
        std::error_code ignored;
        const fs::path program = fs::read_symlink("/proc/self/exe", ignored);
        return std::vector<fs::path>{kContentFolder, program.parent_path() / "content"};
    }();
    return roots;
}

std::optional<fs::path> Locate(std::string_view path) {
    if (!StaysInside(path)) return std::nullopt;
    for (const fs::path& root : Roots()) {
        // With an error code, a root that is missing or cannot be searched just passes the turn to
        // the next.
        std::error_code ignored;
        if (fs::is_regular_file(root / path, ignored)) return root / path;
    }
    return std::nullopt;
}

}  // namespace

bool StaysInside(std::string_view path) {
    // The leading slash matters because joining an absolute path to a root would discard the root.
    // Two dots are refused even inside a name, as in "a..b".
    return !path.starts_with('/') && path.find("..") == path.npos && path.find('\0') == path.npos;
}

std::optional<std::string> Read(std::string_view path) {
    const std::optional<fs::path> file = Locate(path);
    if (!file) return std::nullopt;
    std::ifstream stream(*file, std::ios::binary);
    if (!stream) return std::nullopt;
    std::ostringstream text;
    text << stream.rdbuf();
    return std::move(text).str();
}

bool Exists(std::string_view path) {
    return Locate(path).has_value();
}

std::vector<std::string> Files(std::string_view folder, std::string_view suffix) {
    std::vector<std::string> files;
    if (!StaysInside(folder)) return files;
    for (const fs::path& root : Roots()) {
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder, ignored)) {
            if (entry.is_regular_file() && entry.path().native().ends_with(suffix))
                files.push_back(entry.path().lexically_relative(root).generic_string());
        }
    }
    // `unique` drops only neighbours, so the sort must come first; a file present in both roots is
    // then listed once.
    std::ranges::sort(files);
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

std::optional<std::string> LoadText(std::string_view resourcePath) {
    if (!StaysInside(resourcePath)) return std::nullopt;
    const std::string path(resourcePath);
    for (const std::string& file : {"text/" + path + ".txt", "text/" + path + ".json", "tables/" + path + ".csv"})
        if (std::optional<std::string> text = Read(file)) return text;
    return std::nullopt;
}

}  // namespace engine::Content
