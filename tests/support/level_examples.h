#pragma once

#include <fstream>
#include <string>
#include <vector>

/// The sketches in the guide to levels, which between them use every feature of the format. Tests run from the root of
/// the source tree.
inline std::vector<std::string> LevelExamples() {
    std::vector<std::string> examples;
    std::ifstream guide("docs/levels.md");
    bool inExample = false;
    for (std::string line; std::getline(guide, line);) {
        if (line.starts_with("```")) {
            inExample = line == "```yaml";
            if (inExample) examples.emplace_back();
        } else if (inExample) {
            examples.back() += line + "\n";
        }
    }
    return examples;
}
