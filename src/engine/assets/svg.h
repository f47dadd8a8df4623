#pragma once

#include <map>
#include <string>
#include <string_view>

/// The additions that our pictures make to SVG: parameters, conditions and shared definitions (docs/content.md).
/// Every function throws on malformed input.
namespace engine::svg {

using Values = std::map<std::string, std::string, std::less<>>;

/// Reads "life=3;fill=red".
Values ParseParameters(std::string_view text);

/// The attributes of the root element.
Values RootAttributes(std::string_view document);

/// The children of the document's `<defs>`, by id.
Values Definitions(std::string_view document);

/// Plain SVG: elements whose `data-when` is false are dropped, every `$(name)` is filled in, and the `definitions` that
/// the rest refers to are added. A value that the palette names stands for that colour.
std::string Expand(std::string_view document, const Values& parameters, const Values& palette,
                   const Values& definitions);

/// Fills in every `$(name)` and `$(name.shade)`.
std::string Substitute(std::string_view text, const Values& parameters, const Values& palette);

}  // namespace engine::svg
