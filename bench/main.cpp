// The benchmarks' program: the benchmark library's own options, and `--renderer gl|cpu|auto`, which the benchmarks
// that open a display draw with, as on the game and the tools.
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/render/renderer_choice.h"

int main(int argc, char** argv) {
    // Collects what the benchmark library should see, starting with the program's name at index 0.
    std::vector<char*> rest;
    for (int i = 0; i < argc; i++) {
        const std::string_view argument = argv[i];
        std::optional<std::string_view> named;
        if (argument == "--renderer") {
            if (i + 1 == argc) {
                std::fprintf(stderr, "--renderer needs a value: gl, cpu or auto\n");
                return 2;
            }
            // Stepping `i` here consumes the value, so it isn't passed on to the library as an
            // argument of its own.
            named = argv[++i];
        } else if (argument.starts_with("--renderer=")) {
            // For `--renderer=cpu` this leaves `cpu`; with nothing after the sign, the name is
            // empty but still set, so it is looked up too.
            named = argument.substr(argument.find('=') + 1);
        }
        if (!named) {
            rest.push_back(argv[i]);
            continue;
        }
        const std::optional<engine::RendererKind> renderer = engine::RendererNamed(*named);
        if (!renderer) {
            std::fprintf(stderr, "--renderer: expected gl, cpu or auto, not \"%.*s\"\n",
                         static_cast<int>(named->size()), named->data());
            return 2;
        }
        engine::ChooseRenderer(*renderer);
    }
    int count = static_cast<int>(rest.size());
    // The closing null mirrors `argv[argc]` and is left out of `count`. `Initialize` then removes
    // the options it knows and lowers `count`, so whatever remains is reported as unrecognised.
    rest.push_back(nullptr);
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
