/*
 * Keeps a table of named commands and runs the one that the arguments pick. Commands enter the
 * table through RegisterCommand, which TOOL_COMMAND calls while static variables are initialised,
 * so it is filled before RunTool walks it. RunTool gives each command a subcommand and lets it
 * bind its own variables as options; parsing then writes into those variables, and Run reads them.
 * Failures on the way travel as exceptions to the handlers at the end of RunTool.
 */
#include "tools/commands.h"

#include <cstdio>
#include <map>
#include <new>

#include <CLI/CLI.hpp>

#include "engine/host/out_of_memory.h"
#include "engine/render/renderer_choice.h"

namespace tools {
namespace {

constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 4096;

struct Entry {
    std::string summary;
    Command* command;
};

// Built on the first call, so a command registered from another source file finds the table ready,
// whatever order the files are initialised in.
std::map<std::string, Entry>& Commands() {
    static std::map<std::string, Entry> commands;
    return commands;
}

// A name without dashes is positional and becomes required; one such as "--seed" may be left out
// and keeps its variable's initial value.
void RequireIfArgument(CLI::Option* option) {
    if (option->get_positional()) option->required();
}

engine::Vec2 ParseSize(const std::string& name, const std::string& text) {
    int width = 0, height = 0;
    char rest = 0;
    // The last %c catches trailing text: "720x1280" fills two fields and passes, "720x1280p" fills
    // three and is refused. Five digits at most keep each number within an int.
    const bool parsed = std::sscanf(text.c_str(), "%5dx%5d%c", &width, &height, &rest) == 2;
    if (!parsed || std::min(width, height) < kSmallestSide || std::max(width, height) > kLargestSide) {
        throw CLI::ValidationError(name, fmt::format("expected WxH, each from {} to {}", kSmallestSide, kLargestSide));
    }
    return {width, height};
}

int Fail(const char* message) {
    fmt::print(stderr, "zodoz-tool: {}\n", message);
    return 1;
}

}  // namespace

void CommandLine::Add(const std::string& name, int& value, const std::string& help) {
    RequireIfArgument(app.add_option(name, value, help));
}

void CommandLine::Add(const std::string& name, float& value, const std::string& help) {
    RequireIfArgument(app.add_option(name, value, help));
}

void CommandLine::Add(const std::string& name, std::string& value, const std::string& help) {
    RequireIfArgument(app.add_option(name, value, help));
}

void CommandLine::Add(const std::string& name, std::vector<std::string>& values, const std::string& help) {
    RequireIfArgument(app.add_option(name, values, help));
}

void CommandLine::Add(const std::string& name, bool& value, const std::string& help) {
    app.add_flag(name, value, help);
}

void CommandLine::Add(const std::string& name, engine::Vec2& size, const std::string& help) {
    // The lambda runs at parse time, so it owns a copy of the name but refers to the caller's
    // size, which must still exist then.
    const auto store = [name, &size](const std::string& text) { size = ParseSize(name, text); };
    app.add_option_function<std::string>(name, store, help)->type_name("WxH");
}

/// Every command that draws takes the renderer to draw with.
void AddRendererOption(CLI::App& command) {
    // Runs while the arguments are parsed, so the renderer is chosen before the command's Run.
    const auto choose = [](const std::string& name) {
        const std::optional<engine::RendererKind> renderer = engine::RendererNamed(name);
        if (!renderer) throw CLI::ValidationError("--renderer", "expected gl, cpu or auto");
        engine::ChooseRenderer(*renderer);
    };
    command.add_option_function<std::string>("--renderer", choose, "Draw with GL or on the CPU (gl, cpu, auto)")
        ->type_name("gl|cpu|auto");
}

bool RegisterCommand(std::string name, std::string summary, Command& command) {
    // A name already in the table keeps its first command, and the result is false. Only the
    // address is stored, so the command must outlive RunTool.
    return Commands().emplace(std::move(name), Entry{std::move(summary), &command}).second;
}

int RunTool(int argc, char** argv) {
    CLI::App app("The developers' tools of Zodoz Ivid.", "zodoz-tool");
    app.require_subcommand(1);
    for (const auto& [name, entry] : Commands()) {
        CLI::App& command = *app.add_subcommand(name, entry.summary);
        CommandLine line(command);
        entry.command->Declare(line);
        if (entry.command->Draws()) AddRendererOption(command);
    }

    try {
        app.parse(argc, argv);
        // Exactly one subcommand is required and the subcommands come from the table, so both
        // front and at find something.
        Commands().at(app.get_subcommands().front()->get_name()).command->Run();
        return 0;
    } catch (const CLI::Success& help) {
        // A request for help arrives as an exception too. It derives from std::exception, so it
        // has to be caught first to be printed with exit code 0 and not reported as an error.
        return app.exit(help);
    } catch (const std::exception& error) {
        return Fail(engine::IsOutOfMemory(error) ? "out of memory" : error.what());
    }
}

}  // namespace tools
