/*
 * Keeps two numbers apart: the moves left, which change at once, and the number shown, which
 * climbs one by one when moves are added. SetInteractionCountDown is the way in once
 * InitializeInteraction has picked the counter's look, and CountUpMoves brings the shown number
 * level over several frames.
 */
#include "core/board/animator.h"
#include "core/controller/manager.h"
#include "core/presentation/gaming_ui.h"
#include "engine/animation/animator.h"
#include "engine/ui/text.h"

namespace core {
namespace {

constexpr int kMovesCaptionText = 172;
constexpr float kAddBeatSeconds = 0.15f;

}  // namespace

void hud::CounterLook::SetShown(bool shown) const {
    show->SetActive(shown);
    heartBeat->SetActive(shown);
    for (const auto& background : backgrounds) background->SetActive(shown);
}

void EliminateGamingUI::InitializeInteraction(int count) {
    moves.normal.SetShown(!existCoinTarget);
    moves.coin.SetShown(existCoinTarget);

    const hud::CounterLook& look = existCoinTarget ? moves.coin : moves.normal;
    moves.text = look.show->Find("interactionCount/normal")->GetComponent<engine::Text>();
    moves.animator = look.show->GetComponent<engine::Animator>();
    moves.heartBeatRoot = look.heartBeat;
    moves.heartBeatAnimators = look.heartBeat->GetComponentsInChildren<engine::Animator>(true);
    moves.heartBeatTexts = look.heartBeat->GetComponentsInChildren<engine::Text>(true);
    for (const auto& text : moves.nameTexts) text->text = manager->GetLocalizationTextByID(kMovesCaptionText);

    // Assigned directly, since SetInteractionCountDown would count up from the old value instead
    // of showing the opening number at once.
    interactionCountDown = count;
    ShowMoves(count);
    moves.text->GetNode()->SetActive(true);
}

void EliminateGamingUI::ShowMoves(int count) {
    moves.shown = count;
    moves.text->text = std::to_string(count);
}

void EliminateGamingUI::SetInteractionCountDown(int value) {
    const int before = std::exchange(interactionCountDown, value);
    if (value <= before) {
        ShowMoves(value);
        BearLessSteps();
        BearLose();
    } else if (std::exchange(isSilentAddInteration, false)) {
        ShowMoves(value);
    } else if (!moves.adding) {
        // The loop rereads the moves left, so a further gain while it runs needs no second
        // routine, and a loss ends it early.
        moves.adding = Start(CountUpMoves());
    }

    if (manager->isWin) {
        InteractionMinusHeartBeat(value);
    } else if (IsLosed()) {
        EliminateAnimator::Play(moves.animator, "idle");
    } else if (value <= kInteractionPromptThreshold && !moves.adding) {
        EliminateAnimator::Play(moves.animator, "breath");
    }
}

Routine EliminateGamingUI::CountUpMoves() {
    moves.heartBeatRoot->SetActive(true);
    float untilBeat = 0;
    while (moves.shown < interactionCountDown) {
        untilBeat -= Time::Delta();
        if (untilBeat < 0) {
            // Adding to the remainder keeps the average pace at 0.15 seconds: going from 5 to 8
            // beats at about 0, 0.15 and 0.3 seconds.
            untilBeat += kAddBeatSeconds;
            manager->PlaySound(SoundType::AddStep, GetInteractionShowPosition(), false, 0);
            ShowMoves(moves.shown + 1);
            InteractionMinusHeartBeat(moves.shown);
        }
        co_await NextFrame();
    }
    ShowMoves(interactionCountDown);
    EliminateAnimator::Play(moves.animator, "addEnd");
    if (!manager->isWin) moves.heartBeatRoot->SetActive(false);
}

void EliminateGamingUI::InteractionMinusHeartBeat(int count) {
    const int index = moves.heartBeatIndex;
    if (!moves.heartBeatAnimators[index]->GetNode()->ActiveInHierarchy()) return;
    // One index serves both lists, so each copy needs its animator and its text at the same place
    // in them.
    moves.heartBeatTexts[index]->text = std::to_string(count);
    moves.heartBeatAnimators[index]->SetTrigger("beat");
    // The copies take turns, so a quick new beat leaves the last one to finish; with three the
    // order is 0, 1, 2, 0.
    moves.heartBeatIndex = (index + 1) % moves.heartBeatAnimators.Count();
}

}  // namespace core
