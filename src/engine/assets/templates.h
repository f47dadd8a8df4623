#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/value.h"
#include "engine/scene/ref.h"

namespace engine {
class Node;
}

/// The named definitions in content/templates/ (docs/content.md). Each is read on first use and kept for the process.
namespace engine::Templates {

/// The template at a resource path, as a tree outside the scene for `Instantiate` to copy. Never change it.
/// Null when there is none; a faulty one logs an error and is null too.
Ref<Node> Load(std::string_view path);
/// As `Load`, but a fault or a missing name throws `ContentError`.
Ref<Node> Require(std::string_view path);

bool Exists(std::string_view path);
/// Any definition, with its inheritance, parameters and repetitions worked out. Throws `ContentError`.
const Value& Definition(std::string_view name);
/// The names of all templates: every definition whose name does not begin with "_".
std::vector<std::string> Names();

/// Reads the definitions of content/templates/ now, unless something already has: the first use of the templates
/// otherwise does. Safe from any thread; a use on another thread meanwhile waits for it.
void ReadDefinitions();

/// Adds the definitions of a document that is not a content file, replacing any of the same names.
void Define(std::string_view yaml, std::string_view file);

/// Builds the template `name` of a document that the program holds, apart from content/templates/ and untouched by
/// its faults: for what must show when the content cannot. The tree is the caller's to `Instantiate` and let go.
std::unique_ptr<Node> BuildApart(std::string_view yaml, std::string_view name);

}  // namespace engine::Templates
