/*
 * Plays the demo from its menu through a loss, bought moves and a win, and compares the picture on
 * every frame. Press and SwapLeftwards wait through RunUntil, which advances only by Frame, so the
 * waiting is checked as well as the actions.
 */
#include <gmock/gmock.h>

#include "engine/render/display.h"
#include "support/board_gestures.h"
#include "support/frame_difference.h"
#include "tools/driver/game.h"
#include "tools/harness/demo.h"

namespace {

/// A person plays through the harness's windows and a level, on a display that draws each frame only where it
/// changed; every frame must be what drawing it whole gives.
class Redraw : public testing::Test {
protected:
    using Game = tools::Game;

    // A swap clears three reds of the six wanted, and there is one move. Sliding column 3 lines up
    // columns 0 to 2 and loses; after the purchase, column 8 lines up 5 to 7 and wins.
    Redraw() {
        const std::string text = *tools::LevelChoice::FromSketch(
                                      "moves: 1\ncolours: 4\ngoals: {red: 6}\nboard: [rrgr-rrgr]")
                                      .text;
        Core().SetLoadLevelABData([text](const std::string& path) { return path.ends_with("/5000.txt") ? "" : text; });
    }

    static core::Eliminate& Core() { return core::Eliminate::Instance(); }
    static bool IsShown(std::string_view path) { return static_cast<bool>(engine::Node::FindInScene(path)); }

    /// Draws a frame the way a window does, and checks it against the whole frame.
    void Frame() {
        engine::World::Step([this] {
            (display->Draw() ? changed : unchanged)++;
            // Compared even when Draw reports no change, so a frame that was wrongly skipped fails
            // too.
            const FrameDifference difference = CompareFrames(display->Shown(), display->Capture());
            if (difference.pixels == 0) return;
            ADD_FAILURE() << "frame " << frames << " differs from the whole frame in " << difference.pixels
                          << " pixels, the first at " << difference.first.x << ", " << difference.first.y;
            if (const char* folder = std::getenv("ZODOZ_TEST_SHOTS")) {
                display->Shown().SavePng(fmt::format("{}/redrawn_{}.png", folder, frames));
                display->Capture().SavePng(fmt::format("{}/whole_{}.png", folder, frames));
            }
        });
        frames++;
    }

    // Gives up after 3600 frames, or at the first failure, so that one bad frame does not bring
    // thousands of reports.
    void RunUntil(auto isDone) {
        for (int frame = 0; frame < 60 * 60 && !isDone() && !HasFailure(); ++frame) Frame();
        ASSERT_TRUE(isDone());
    }

    void Press(std::string_view path) {
        RunUntil([path] { return IsShown(path); });
        for (int i = 0; i < 20; i++) Frame();
        Game::Click(path);
    }

    void SwapLeftwards(int column) {
        RunUntil([] { return Core().GetManager()->IsAwaitingMove(); });
        SlideLeftwards(column);
    }

    // Declared first, so the world exists before the display and the harness and is destroyed
    // after them.
    engine::World world{{.screenSize = {360, 640}}};
    std::unique_ptr<engine::Display> display = engine::Display::OpenOffScreen();
    engine::Ref<tools::EliminateDemo> harness = tools::EliminateDemo::Open();
    int frames = 0;
    int changed = 0;
    int unchanged = 0;
};

TEST_F(Redraw, DrawsOnlyWhatChangedAndLooksAsIfDrawnWhole) {
    Press("menu/start/play");
    Press("choices/start/play");
    SwapLeftwards(3);
    RunUntil([] { return IsShown("screen/lose"); });
    Press("offer/buy");
    SwapLeftwards(8);
    RunUntil([] { return IsShown("screen/win"); });
    Press("win/panel/again");

    // Without these counts, a display that redrew everything each time would pass all the
    // comparisons.
    EXPECT_GT(changed, 0);
    EXPECT_GT(unchanged, 0) << "a still frame was drawn again";
}

}  // namespace
