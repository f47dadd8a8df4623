#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The files under content/, and those that the build derives from them into content/ beside the program.
/// Paths are relative with forward slashes; one with ".." or a leading "/" finds nothing.
namespace engine::Content {

/// False for a path with ".." or a leading "/", which finds nothing here or anywhere that resource paths are used.
bool StaysInside(std::string_view path);

std::optional<std::string> Read(std::string_view path);
bool Exists(std::string_view path);
/// Every file below a folder whose name ends in `suffix`, as sorted paths.
std::vector<std::string> Files(std::string_view folder, std::string_view suffix);

/// The text resource at a resource path: "text/PATH.txt", "text/PATH.json" or "tables/PATH.csv".
std::optional<std::string> LoadText(std::string_view resourcePath);

}  // namespace engine::Content
