// The automatic player's finger. Its touches enter the game exactly where real ones do.

#include "core/controller/eliminate.h"
#include "core/controller/manager.h"
#include "engine/render/camera.h"
#include "tools/player/ai_matching.h"

namespace tools {

using namespace core;

namespace {

// Shared by both gestures. A drag covers at most 10 * 10 = 100 pixels, the distance at which
// GetTowardPos puts its target, so changing either constant moves both.
constexpr int kGestureSteps = 10;
constexpr float kDragStepPixels = 10;
constexpr float kColorSeconds = 3;

Vec2 ToScreen(Vec2 world) {
    return Eliminate::Instance().GetManager()->baseCamera->WorldToScreenPoint(Vec3(world, 0));
}

// The table is indexed by the enum's value and must keep its order. DOUBLE adds nothing, so the
// finger stays in place.
Vec2 GetTowardPos(Vec2 screenPoint, AIMatching::MoveToward toward) {
    const Array<Vec2, 5> directions{Vec2(0, 1), Vec2(0, -1), Vec2(-1, 0), Vec2(1, 0), Vec2(0, 0)};
    return screenPoint + directions[static_cast<int>(toward)] * (kGestureSteps * kDragStepPixels);
}

// The last step returns the goal itself, which prevents overshooting, and a division by zero when
// the finger is already there. A gap of 25 pixels closes in moves of 10, 10 and 5.
Vec2 StepToward(Vec2 from, Vec2 to) {
    const float distance = glm::distance(from, to);
    return distance <= kDragStepPixels ? to : from + (to - from) / distance * kDragStepPixels;
}

float SecondsToPlayOut(CombinationType kind) {
    switch (kind) {
        case CombinationType::COLOR: return kColorSeconds;
        case CombinationType::MISSILE: return 1.5f;
        case CombinationType::BOOSTERANDBOOSTER: return 0.4f;
        default: return 0.3f;
    }
}

Routine Pause(float seconds) {
    co_await Seconds(seconds);
}

}  // namespace

// Leaves the caller's touch as it is unless a gesture is running and nothing holds the finger
// back. The gesture's clock runs on meanwhile, so a drag held back past its first step delivers
// only moves, and wasPressSeen stays false.
void AIMatching::MyInteractInfo(InteractInfo& touch) {
    if (!finger.isMoving || isColorTime || IsBoosterCombaAndSwitchTime() || isTestStopping) return;
    Eliminate::Instance().EnableLog(showOtherLog);
    touch = finger.touch;
    finger.wasPressSeen |= touch.interType == TouchStep::Start;
}

void AIMatching::WaitToMove(Vec2 start, Vec2 target) {
    Start(Drag(ToScreen(start), ToScreen(target), 0.2f));
}

void AIMatching::WaitToMove(Vec2 start, MoveToward toward) {
    Start(Drag(ToScreen(start), GetTowardPos(ToScreen(start), toward), 0.15f));
}

void AIMatching::WaitToClick(Vec2 position) {
    Start(DoubleClick(ToScreen(position)));
}

// Replaces the whole finger, which also clears wasPressSeen for the new gesture.
void AIMatching::Press(Vec2 screenPoint) {
    finger = {.touch = {TouchStep::Start, screenPoint}, .isMoving = true};
}

/// The game swaps as soon as the finger leaves the cell, and so needs no release.
Routine AIMatching::Drag(Vec2 start, Vec2 end, float holdSeconds) {
    constexpr float kStepSeconds = 0.05f;
    Press(start);
    for (int step = 0; step < kGestureSteps; ++step) {
        co_await Seconds(kStepSeconds);
        finger.touch = {TouchStep::Move, StepToward(finger.touch.position, end)};
    }
    co_await Seconds(holdSeconds);
    finger.isMoving = false;
}

// Start is reported for 10 * 0.03 + 0.22 = 0.52 seconds, then End for 0.04. isMoving must stay set
// during that last pause, or MyInteractInfo would not pass the release on.
Routine AIMatching::DoubleClick(Vec2 screenPoint) {
    constexpr float kStepSeconds = 0.03f;
    constexpr float kHoldSeconds = 0.22f;
    constexpr float kReleaseSeconds = 0.04f;
    Press(screenPoint);
    for (int step = 0; step < kGestureSteps; ++step) co_await Seconds(kStepSeconds);
    co_await Seconds(kHoldSeconds);
    finger.touch.interType = TouchStep::End;
    co_await Seconds(kReleaseSeconds);
    finger.isMoving = false;
}

void AIMatching::ParticleSet(std::string_view effectName) {
    static constexpr std::pair<std::string_view, CombinationType> kLongEffects[] = {
        {"effect_bomb", CombinationType::MISSILE},          {"effect_line_horizon", CombinationType::MISSILE},
        {"effect_line_vertical", CombinationType::MISSILE}, {"effect_missle", CombinationType::MISSILE},
        {"effect_exchange", CombinationType::COLOR},        {"effect_exchange_two", CombinationType::COLOR},
    };
    if (!isAutoMatching || effectName.find("effect") == std::string_view::npos) return;
    for (const auto& [name, kind] : kLongEffects)
        if (name == effectName) return SetDelayTime(kind);
    SetDelayTime(CombinationType::MATCH);
}

// The new wait replaces the one still running, even if it is shorter. NONE leaves the running one
// alone.
void AIMatching::SetDelayTime(CombinationType kind) {
    if (kind == CombinationType::NONE) return;
    waitToEndTime.Stop();
    waitToEndTime = Start(Pause(SecondsToPlayOut(kind)));
}

// This hold is kept apart from waitToEndTime, so a shorter SetDelayTime that follows cannot cut
// it.
void AIMatching::SetColorTime(bool value) {
    isColorTime = value;
    if (value) Start(EndColorTime());
}

Routine AIMatching::EndColorTime() {
    co_await Seconds(kColorSeconds);
    isColorTime = false;
}

}  // namespace tools
