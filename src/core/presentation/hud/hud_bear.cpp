/*
 * Picks the bear's clips from the moves left and from whether the level is won. InitializeBear
 * must come first, as it finds the skeleton that React plays on. A reaction runs one clip and
 * queues its loop, and BearIdle counts a timer down between idles.
 */
#include "core/controller/manager.h"
#include "core/presentation/gaming_ui.h"
#include "engine/animation/skeleton.h"

namespace core {
namespace {

/// A clip, and the loop that takes over from it.
struct Reaction {
    std::string_view clip;
    std::string_view loop;
    float loopDelay;
};

constexpr Reaction kLongIdle{"idle2", "idle1", 6.5f};
constexpr Reaction kShortIdle{"idle3", "idle1", 2};
constexpr Reaction kNervous{"nervous1", "nervous2", 1};
constexpr Reaction kLose{"lose1", "lose2", 0.833f};
constexpr Reaction kWin{"win1", "win2", 2.233f};

constexpr hud::ByDifficulty<std::string_view> kSkins = {"01", "02", "03"};

/// Leaves the idle timer run out, so that the bear calms down as soon as there are moves again.
void React(hud::Bear& bear, const Reaction& reaction) {
    bear.spine->Reset();
    bear.spine->Play(0, reaction.clip, false);
    bear.spine->Queue(1, reaction.loop, true, reaction.loopDelay);
    bear.idleRandomTime = -1;
}

}  // namespace

void EliminateGamingUI::InitializeBear() {
    bear.spine = bear.root->Find("scale")->GetComponentInChildren<engine::Skeleton>();
    if (const auto difficulty = DifficultyIndex()) bear.spine->skin = kSkins[*difficulty];
    bear.spine->Reset();
    bear.spine->Apply();
}

void EliminateGamingUI::BearIdle() {
    // With 3 moves or fewer the timer stands still, so an idle does not cut off the nervous or
    // losing loop.
    if (interactionCountDown <= kInteractionPromptThreshold || manager->isWin) return;
    bear.idleRandomTime -= Time::Delta();
    if (bear.idleRandomTime >= 0) return;
    React(bear, Random::Looks().Range(0.0f, 1.0f) < 0.5f ? kLongIdle : kShortIdle);
    // Set after React, which leaves the timer at -1; the other way round, a new idle would start
    // at each call.
    bear.idleRandomTime = static_cast<float>(28 + 4 * Random::Looks().Range(0, 5));
}

void EliminateGamingUI::BearLessSteps() {
    // Tests for exactly 3, so going on from 3 to 2 does not restart the clip.
    if (interactionCountDown == kInteractionPromptThreshold && !existCoinTarget && !manager->isWin)
        React(bear, kNervous);
}

void EliminateGamingUI::BearLose() {
    if (interactionCountDown == 0 && !manager->isWin) React(bear, kLose);
}

void EliminateGamingUI::BearWin() {
    React(bear, kWin);
}

}  // namespace core
