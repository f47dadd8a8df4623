// The levels' tutorials speak the player's language, and the tools that run the core alone speak English.

#include <set>

#include <gtest/gtest.h>

#include "engine/assets/content.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "tools/check/table_check.h"
#include "tools/driver/game.h"
#include "tools/host_texts.h"
#include "tools/level/sketch.h"
#include "tools/parse_integer.h"

namespace {

/// Lines that the hint bubble holds before it covers too much of the board that it talks about.
constexpr float kMostBubbleLines = 4;

/// The text ids that the shipped tutorials say.
std::set<int> TutorialTextIds() {
    std::set<int> ids;
    for (const std::string& file : engine::Content::Files("levels", ".yaml"))
        for (const auto& level : tools::ReadSketch(engine::Content::Read(file).value(), file).subLevels)
            for (const auto& page : level.pages)
                for (const auto& step : page.tutoralData.waves)
                    if (const auto id = tools::ParseInteger(step.info)) ids.insert(*id);
    return ids;
}

TEST(TutorialTexts, TheToolsShowTheGamesEnglishForAnyId) {
    EXPECT_EQ(tools::HostText(172), "Moves");
    EXPECT_EQ(tools::HostText(541), "Tap to continue");
    EXPECT_EQ(tools::HostText(60001), "Welcome! Slide the heart down to line up three.");
    EXPECT_EQ(tools::HostText(59999), "59999") << "an id without a text shows its digits";
}

TEST(TutorialTexts, EveryLineFitsTheBubbleInEveryLanguage) {
    const engine::World world({.draws = false});
    tools::Game game;
    ASSERT_EQ(game.Show(tools::LevelChoice{1}), core::LoadingState::OK);
    game.Settle();
    game.Step(120);
    const auto contain =
        engine::Node::FindInScene("eliminate/eui/cover/canvas/middle/hint/contain")->GetComponent<engine::Text>();
    ASSERT_EQ(contain->text, "Welcome! Slide the heart down to line up three.") << "the bubble speaks English here";

    const std::set<int> ids = TutorialTextIds();
    EXPECT_GE(ids.size(), 100u);
    contain->text = "A";
    const float line = contain->PreferredHeight();
    for (const tools::LanguageFile& language : tools::LanguageFiles()) {
        for (const int id : ids) {
            const auto found = language.texts.find(id);
            if (found == language.texts.end()) continue;  // the check names it
            contain->text = found->second.language;
            EXPECT_LE(contain->PreferredHeight() / line, kMostBubbleLines + 0.5f)
                << language.file << ": " << id << " " << contain->text.Get();
        }
    }
}

}  // namespace
