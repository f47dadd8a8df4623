/*
 * Draws the phonograph's disk, staff and notes. The disk turns and the notes bob every frame,
 * while the staff's length and the notes' alpha follow the number of covered cells.
 * LineChangeAlpha and NoteChangeCount start a routine for each change and stop the one it
 * replaces, so a new slide or fade carries on from wherever the old one got to.
 */
#include "core/mechanisms/phonograph/phonograph.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"

namespace core {
namespace {

// How much a note may exceed the common range and speed.
constexpr float kRangeVariety = 0.3f;
constexpr float kSpeedVariety = 0.2f;

constexpr float kSameRate = 1e-6f;

/// Opaque up to `rate`, with an edge of length `fade` at the start and another beyond it.
List<engine::Gradient::AlphaKey> StaffAlphaKeys(float rate, float fade) {
    List<engine::Gradient::AlphaKey> keys{{0, 0}};
    // Keys are alpha, then place. With a fade of 0.1, a rate of 0.05 peaks at alpha 0.5 and is
    // clear again at 0.15, while a rate of 0.5 is opaque from 0.1 to 0.5 and clear at 0.6. The
    // inner test avoids dividing by a fade of 0.
    if (rate <= fade) {
        keys.push_back({fade > 0 ? rate / fade : 0, rate});
    } else {
        keys.push_back({1, fade});
        keys.push_back({1, rate});
    }
    if (rate + fade < 1) keys.push_back({0, rate + fade});
    keys.push_back({0, 1});
    return keys;
}

}  // namespace

void EliminatePhonograph::DiskRotate() {
    disk->SetLocalAngle(std::fmod(disk->LocalEulerAngles().z + Time::Delta() * diskRotateSpeed, 360.0f));
}

void EliminatePhonograph::LineChangeAlpha(int index, bool playSpreadAnimation) {
    const float target = lineAlphaRates[index];
    lineAlphaChangingCoroutine.Stop();
    if (playSpreadAnimation && std::abs(target - lineRate) > kSameRate) {
        lineAlphaChangingCoroutine = Start(SlideLineRate(target));
    } else {
        lineRate = target;
        LineSetAlphaRate();
    }
}

Routine EliminatePhonograph::SlideLineRate(float target) {
    const float speed = target > lineRate ? lineAlphaChangeSpeed : -lineAlphaHideSpeed;
    float lastDistance = std::numeric_limits<float>::max();
    // Runs for as long as each step gets closer, so overshooting ends it. From 0.2 towards 0.5 in
    // steps of 0.25 the rate becomes 0.45, then 0.7, which is farther off; the loop ends and the
    // rate is set to exactly 0.5.
    while (std::abs(target - lineRate) < lastDistance) {
        lastDistance = std::abs(target - lineRate);
        LineSetAlphaRate();
        lineRate += speed * Time::Delta();
        co_await NextFrame();
    }
    lineRate = target;
    LineSetAlphaRate();
}

void EliminatePhonograph::LineSetAlphaRate() {
    const auto keys = StaffAlphaKeys(engine::Clamp01(lineRate), lineEdgeFadeRate);
    for (const Ref<engine::LineRenderer>& line : lines) line->colorGradient.Edit().alphaKeys = keys;
}

void EliminatePhonograph::NoteInitialize() {
    // A repeated call keeps the notes as they are, including those already shown.
    if (!noteMotions.empty()) return;
    noteMotions.resize(notes.size());

    engine::Generator& random = Random::Looks();
    for (NoteMotion& motion : noteMotions)
        motion.range = noteWaveRange * (1 + kRangeVariety * random.Range(0.0f, 1.0f));
    for (NoteMotion& motion : noteMotions)
        motion.speed = noteWaveSpeed * (1 + kSpeedVariety * random.Range(0.0f, 1.0f));
    for (int i = 0; i < notes.Count(); ++i) {
        // The height is drawn within the note's own range, so the ranges must be filled in first.
        const float height = random.Range(-noteMotions[i].range, noteMotions[i].range);
        notes[i]->GetNode()->SetLocalPosition({0, height, 0});
        notes[i]->GetNode()->SetActive(false);
        notes[i]->color = engine::kWhite.WithAlpha(0);
    }
    for (NoteMotion& motion : noteMotions) motion.direction = random.Range(-1.0f, 1.0f) < 0 ? -1 : 1;
}

void EliminatePhonograph::NoteWave() {
    for (int i = 0; i < notes.Count(); ++i) {
        NoteMotion& motion = noteMotions[i];
        Node& note = *notes[i]->GetNode();
        const float height = note.LocalPosition().y + motion.speed * motion.direction * Time::Delta();
        note.SetLocalPosition({0, height, 0});
        // Only the edge ahead is tested. With a range of 0.1, a rising note at 0.11 turns round,
        // and at 0.105 on its way down it is not turned again.
        if (height * motion.direction > motion.range) motion.direction = -motion.direction;
    }
}

void EliminatePhonograph::NoteChangeCount(int index) {
    for (int i = 0; i < notes.Count(); ++i) {
        NoteMotion& motion = noteMotions[i];
        const bool wanted = i <= GRIDtoNOTE[index];
        // A note already heading the right way keeps its fade. If GRIDtoNOTE goes from 1 to 3,
        // only notes 2 and 3 start one.
        if (wanted == motion.wanted) continue;
        motion.wanted = wanted;
        motion.fade.Stop();
        motion.fade = Start(FadeNote(i, wanted));
    }
}

Routine EliminatePhonograph::FadeNote(int index, bool fadeIn) {
    const Ref<engine::SpriteRenderer> note = notes[index];
    const float target = fadeIn ? 1 : 0;
    note->GetNode()->SetActive(true);
    // The exact comparison works because Clamp01 ends on precisely 0 or 1.
    while (note->color->a != target) {
        const float change = (fadeIn ? noteAlphaChangeSpeed : -noteAlphaChangeSpeed) * Time::Delta();
        note->color = note->color->WithAlpha(engine::Clamp01(note->color->a + change));
        co_await NextFrame();
    }
    note->GetNode()->SetActive(fadeIn);
}

}  // namespace core
