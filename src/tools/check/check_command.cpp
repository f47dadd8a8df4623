/*
 * Runs the content check as a tool command: several faults go to stderr line by line, and any
 * fault at all ends the run with an exception.
 */
#include <stdexcept>

#include <fmt/core.h>

#include "tools/check/content_check.h"
#include "tools/commands.h"

namespace tools {
namespace {

class CheckCommand : public Command {
    void Declare(CommandLine&) override {}

    void Run() override {
        const engine::List<std::string> faults = CheckContent();
        // A lone fault becomes the message itself.
        if (faults.Count() == 1) throw std::runtime_error(faults[0]);
        for (const std::string& fault : faults) fmt::print(stderr, "{}\n", fault);
        if (!faults.empty()) throw std::runtime_error(fmt::format("the content has {} faults", faults.Count()));
        fmt::print("The content is sound.\n");
    }
};

}  // namespace

TOOL_COMMAND(CheckCommand, "check", "Validate all content");

}  // namespace tools
