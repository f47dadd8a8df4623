#pragma once

#include <string>
#include <vector>

#include "engine/base/math.h"

namespace CLI {
class App;
}

namespace tools {

/// The options of one command of `zodoz-tool`. A name with dashes is an option, a plain one a required argument.
/// This thin front keeps the command-line library, which is slow to compile, in one source file.
class CommandLine {
public:
    explicit CommandLine(CLI::App& app) : app(app) {}

    void Add(const std::string& name, int& value, const std::string& help);
    void Add(const std::string& name, float& value, const std::string& help);
    void Add(const std::string& name, std::string& value, const std::string& help);
    void Add(const std::string& name, std::vector<std::string>& values, const std::string& help);
    /// A switch without a value.
    void Add(const std::string& name, bool& value, const std::string& help);
    /// A size in pixels, written WxH.
    void Add(const std::string& name, engine::Vec2& size, const std::string& help);

private:
    CLI::App& app;
};

/// A command fails by throwing; the exception's message is the one line that the user sees.
class Command {
public:
    virtual ~Command() = default;
    virtual void Declare(CommandLine& line) = 0;
    virtual void Run() = 0;
    /// Whether it draws, and so takes the renderer to draw with.
    virtual bool Draws() const { return false; }
};

bool RegisterCommand(std::string name, std::string summary, Command& command);

/// Parses the arguments, runs the command that they name and returns the exit code.
int RunTool(int argc, char** argv);

}  // namespace tools

/// Adds a `Command` class to the tool. Write it in the command's source file.
#define TOOL_COMMAND(Type, name, summary) \
    static Type the##Type;                \
    [[maybe_unused]] static const bool kRegistered##Type = ::tools::RegisterCommand(name, summary, the##Type)
