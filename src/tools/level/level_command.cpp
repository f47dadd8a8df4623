/*
 * Compiles one sketch to standard output, or a whole folder of them to text files in a mirrored
 * tree. Run chooses by whether a destination was given, and both ways go through CompileFile.
 * Errors are thrown, so a folder run stops at the first bad sketch and keeps the files written
 * before it.
 */
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/commands.h"
#include "tools/level/sketch.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

std::string CompileFile(const fs::path& path) {
    if (fs::is_directory(path)) throw std::runtime_error("cannot read " + path.string());
    return CompileSketch(ReadLevelFile(path.string()), path.string());
}

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    // The flush belongs inside the test, as a failed write of buffered text would otherwise go
    // unnoticed until the file closes.
    if (!(file << text << std::flush)) throw std::runtime_error("cannot write " + path.string());
}

class LevelCommand : public Command {
public:
    void Declare(CommandLine& line) override {
        line.Add("SKETCH", source, "The sketch; with --into, a folder of sketches");
        line.Add("--into", destination, "Write each NAME.yaml below the folder as NAME.txt below this one");
    }

    void Run() override {
        if (destination.empty()) {
            if (!(std::cout << CompileFile(source) << std::endl))
                throw std::runtime_error("cannot write the level text");
            return;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
            if (entry.path().extension() != ".yaml") continue;
            const fs::path name = entry.path().lexically_relative(source).replace_extension(".txt");
            // The sketch is compiled before WriteFile opens its target, so a faulty sketch leaves
            // an earlier result untouched.
            WriteFile(destination / name, CompileFile(entry.path()));
        }
    }

private:
    std::string source;
    std::string destination;
};

TOOL_COMMAND(LevelCommand, "level", "Compile a level sketch and print its level text");

}  // namespace
}  // namespace tools
