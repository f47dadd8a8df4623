/*
 * Dresses and animates the baby for the level's targets, then brings each gift made on the board
 * to it. GenerateAndFly starts Deliver, which awaits one stage after another: Gather draws the
 * pieces together, Fly carries a copy to the baby, and React and a last wait let the reaction play
 * out. The waiting and moving loops set isBusy again on every frame, and IsBusy clears it on
 * reading, so the flag drops by itself once no loop is running. Board interaction is off from the
 * start of Deliver to its end.
 */
#include "core/presentation/mini_game.h"

#include "core/board/animator.h"
#include "core/board/constant.h"
#include "core/board/grid.h"
#include "core/board/utility.h"
#include "core/controller/manager.h"
#include "engine/animation/animator.h"
#include "engine/animation/skeleton.h"
#include "engine/audio/audio_source.h"
#include "engine/host/input.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace core {

ENGINE_COMPONENT(EliminateMiniGame);

namespace {

using enum EliminateItemType;

// A gather takes 1 / 5 = 0.2 seconds, however far the pieces have to go.
constexpr float kGatherSpeed = 5;

void PlayOnCopy(Ref<Node> copy, std::string_view state) {
    EliminateAnimator::Play(copy->Find("show")->GetComponent<engine::Animator>(), state);
}

// Only chooses the flying sound. The range test relies on the bear's clothes lying together in the
// enum, from the hat to the socks.
bool IsWorn(ItemType type) {
    return type == MiniGameCloth || type == MiniGameDiaper ||
           IsBetween(type, MiniGameClothBearHat, MiniGameClothBearSocks);
}

}  // namespace

// The first matching target wins, so a level with both soap and a diaper starts with the stain.
// Clothes and the fallback differ only in skin, and neither sobs.
void EliminateMiniGame::Initialize(Ref<EliminateManager> owner) {
    manager = owner;
    if (manager->IsTarget(MiniGameSoap)) {
        ShowStart("stain", "nervous", true);
    } else if (manager->IsTarget(MiniGameDiaper)) {
        ShowStart("clean2", "unhappy", true);
        effects.diaperGas->SetActive(true);
    } else if (manager->IsTarget(MiniGameToyBear)) {
        ShowStart("bear3", "bear_unhappy", true);
    } else {
        ShowStart(manager->IsTarget(MiniGameClothBearBody) ? "clothing" : "clean", "idle_normal1", false);
    }
}

// The skin comes first because ChangeSkin resets the skeleton, which could undo a clip that was
// already set.
void EliminateMiniGame::ShowStart(std::string_view skin, std::string_view clip, bool sobbing) {
    ChangeSkin(skin);
    babySpine->Play(0, clip, true);
    if (sobbing) PlayAudio(audio.babySob);
}

void EliminateMiniGame::StartPage() {
    if (!manager->IsCurrentPageTarget(MiniGameBottle)) return;
    effects.bottlePopHint->SetActive(true);
    effects.wantToDrinkMilkTears->SetActive(true);
    babySpine->Play(0, "cry", true);
    PlayAudio(audio.babyCry, true);
}

// Reading consumes the flag. A second call in the same frame gets false unless a routine has set
// it again in between.
bool EliminateMiniGame::IsBusy() {
    return std::exchange(isBusy, false);
}

// Each item type is delivered once: it is recorded before the routine starts, so a repeated call
// returns early even while the first is still flying. The grid positions are copied now, and later
// changes to the grids don't move the starting points.
void EliminateMiniGame::GenerateAndFly(ItemType itemType, Vec3 position, const List<Ref<EliminateGrid>>& itemGrids,
                                       float delay) {
    if (!gifts.Contains(itemType) || generatedItemType.Contains(itemType)) return;
    generatedItemType.push_back(itemType);
    List<Vec3> starts;
    for (const auto& grid : itemGrids) starts.push_back(grid->Position());
    Start(Deliver(itemType, position, std::move(starts), delay));
}

Routine EliminateMiniGame::Deliver(ItemType itemType, Vec3 position, List<Vec3> starts, float delay) {
    // This reference is used after several waits, so the entry in gifts must stay in place until
    // the routine ends.
    const Gift& gift = gifts.At(itemType);
    manager->enableInteraction = false;
    Routine gather = Gather(gift.gatherEffect, position, std::move(starts), delay);
    co_await std::move(gather);

    const std::string_view coreCopy = EliminateConstant::GetFlyItemName(itemType, None, FlyType::Target);
    // The board's own flying copy is preferred; the gift's copy serves only when that name is
    // empty.
    const Ref<Node> copy = manager->GetInstance(coreCopy.empty() ? gift.flyingCopy : coreCopy, false);
    copy->SetParent(GetNode());
    copy->SetPosition(position);
    PlayAudio(audio.matchSynthetic);
    co_await BusyFor(shakeToFlyTime);

    PlayAudio(IsWorn(itemType) ? audio.itemFly : audio.itemFly1);
    PlayOnCopy(copy, "fly");
    co_await Fly(copy, gift.flyTarget->Position());

    PlayOnCopy(copy, itemType == MiniGameSoap || itemType == MiniGameTowel ? "wipe" : "hide");
    co_await React(itemType);
    // The last page adds endDelayTime: with a gift time of 1 and an end delay of 2, interaction
    // returns after 3 seconds instead of 1.
    co_await BusyFor(gift.time + (manager->IsLastPage() ? endDelayTime : 0));
    manager->enableInteraction = true;
}

// The name and the list are taken by value because the routine outlives the call that started it.
// Pieces wait at their starts for the delay, then move in straight lines, and go back to the
// manager on arrival. With no starts it still takes the same time.
Routine EliminateMiniGame::Gather(std::string effectName, Vec3 position, List<Vec3> starts, float delay) {
    List<Ref<Node>> pieces;
    for (const Vec3 start : starts) {
        const Ref<Node> piece = pieces.emplace_back(manager->GetEffect(effectName, false));
        piece->SetPosition(start);
        piece->SetActive(true);
    }
    co_await BusyFor(delay);
    for (float rate = 0; rate < 1; rate += Time::Delta() * kGatherSpeed) {
        isBusy = true;
        for (int i = 0; i < pieces.Count(); ++i) pieces[i]->SetPosition(engine::Lerp(starts[i], position, rate));
        co_await NextFrame();
    }
    for (const auto& piece : pieces) manager->ReleaseEffect(piece);
}

Routine EliminateMiniGame::Fly(Ref<Node> copy, Vec3 end) {
    const Vec2 start = copy->Position();
    // The middle point bends the path upwards near the start. From (0, 0) to (10, 4) it is (3,
    // 1.52).
    const List<Vec2> points = {start, {engine::Lerp(start.x, end.x, 0.3f), start.y + 1.52f}, end};
    const List<int> weights = EliminateUtility::CountPascalTriangle(points.Count());
    for (float rate = 0; rate < 1; rate += Time::Delta() * flySpeed) {
        isBusy = true;
        copy->SetPosition({EliminateUtility::GetBesierPoint(weights, points, flyPositionRateCurve.Evaluate(rate)), 0});
        co_await NextFrame();
    }
}

// Counts whole frames: 0.05 seconds at 0.02 a frame takes three. Zero or less finishes without
// waiting for a frame.
Routine EliminateMiniGame::BusyFor(float seconds) {
    for (; seconds > 0; seconds -= Time::Delta()) {
        isBusy = true;
        co_await NextFrame();
    }
}

bool EliminateMiniGame::GetInteractInfo(Ref<Node> clickGO) const {
    const auto area = clickGO->GetComponent<engine::RectTransform>();
    if (!area || !clickGO->ActiveInHierarchy() || clickGO->Layer() != engine::LayerBit(EliminateConstant::LAYER_UI)) {
        return false;
    }
    // Only a touch that began in this frame counts, so a held finger triggers once. The point goes
    // from screen to world to the node's local space, where the rectangle is defined.
    return std::ranges::any_of(engine::Input::Touches(), [&](const engine::Touch& touch) {
        const Vec3 point = manager->baseCamera->ScreenToWorldPoint(touch.position);
        return touch.phase == engine::TouchPhase::Began &&
               area->LocalRect().Contains(clickGO->InverseTransformPoint(point));
    });
}

void EliminateMiniGame::ChangeSkin(std::string_view skinName) {
    babySpine->skin = skinName;
    babySpine->Reset();
    // Poses the skeleton at once with the new skin, without waiting for its next update.
    babySpine->Advance(Time::Delta());
    babySpine->Apply();
}

void EliminateMiniGame::PlayAudio(Ref<engine::AudioSource> source, bool loop) {
    // A source that is already playing keeps its loop setting too, so asking for a loop has no
    // effect until it has stopped.
    if (source->IsPlaying()) return;
    source->loop = loop;
    source->Play();
}

void EliminateMiniGame::StopAudio(Ref<engine::AudioSource> source) {
    source->Stop();
}

Routine EliminateMiniGame::DelayPlayAudio(Ref<engine::AudioSource> source, float delay) {
    co_await Delay(delay);
    PlayAudio(source);
}

Routine EliminateMiniGame::DelayStopAudio(Ref<engine::AudioSource> source, float delay) {
    co_await Seconds(delay);
    StopAudio(source);
}

}  // namespace core
