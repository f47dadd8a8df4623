// Feeds arbitrary text to the game as a downloaded level. The text must be refused in one line, or be shown and run
// without a logged error. docs/levels.md says how to run this.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/board/level_data.h"
#include "tools/driver/game.h"

namespace {

/// Long enough for the opening pause to end and the first pieces to fall.
constexpr int kFrames = 120;

void Require(bool holds, const char* what, const std::vector<std::string>& errors = {}) {
    if (holds) return;
    std::fprintf(stderr, "%s\n", what);
    for (const std::string& error : errors) std::fprintf(stderr, "  %s\n", error.c_str());
    std::abort();
}

/// Most inputs fail here, which spares them the cost of a world.
bool Loads(std::string_view text) {
    try {
        const auto cover = core::EliminateLevelCoverData::ToCoverData(text);
        if (cover) cover->Validate();
        return cover.has_value();
    } catch (const core::LevelDataError& error) {
        Require(std::string_view(error.what()).find('\n') == std::string_view::npos,
                "a fault takes more than one line");
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!Loads(text)) return 0;

    std::vector<std::string> errors;
    auto previous = engine::Log::SetListener([&](engine::Log::Level level, std::string_view line) {
        if (level == engine::Log::Level::Error) errors.emplace_back(line);
    });
    {
        const engine::World world({.draws = false});
        tools::Game game;
        const auto state = game.Show({tools::LevelChoice::kGuestNumber, text});
        Require(state == core::LoadingState::OK, "a valid level was not shown", errors);
        game.Step(kFrames);
    }
    engine::Log::SetListener(std::move(previous));
    Require(errors.empty(), "a valid level logged errors", errors);
    return 0;
}
