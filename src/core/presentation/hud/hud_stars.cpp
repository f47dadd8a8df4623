/*
 * Turns the score into a growing progress bar and lights three star marks, each with an unlit, a
 * first and a second look. OnScoreChanged works out a target rate from 0 to 2, and GrowProgress
 * moves stars.currentRate towards it frame by frame; the part above 1 fills the second bar.
 * Because currentRate outlives the routine, a new score takes over where the stopped growth left
 * off.
 */
#include "core/controller/manager.h"
#include "core/presentation/gaming_ui.h"
#include "engine/ui/rect_transform.h"

namespace core {
namespace {

constexpr int kStarsPerTier = 3;

void PlaceBar(Ref<engine::RectTransform> bar, float rate) {
    // The x shift is half the gain in width, so a bar with a centred pivot keeps its left edge
    // near -101.16 and grows to the right.
    bar->SetAnchoredPosition({-94.46f + 88.91f * rate, 0.3f});
    bar->SetSizeDelta({13.4f + 177.81f * rate, 26});
}

}  // namespace

void hud::StarMark::LightFirst() const {
    // Without this check, a mark already showing its second look would get its first look back as
    // well.
    if (!unlit->ActiveSelf()) return;
    unlit->SetActive(false);
    first->SetActive(true);
}

void hud::StarMark::LightSecond() const {
    unlit->SetActive(false);
    first->SetActive(false);
    second->SetActive(true);
}

// star counts the stars already earned, so scores[star] is the next threshold and has to be above
// the one before it. With star 4, score 700 and thresholds 600 and 1000, the way is 0.25; star
// rates of 0.3 and 0.6 then give 1 + 0.375 = 1.375.
float hud::StarBar::RateFor(const List<int>& scores, int score, int star, bool hasSecondTier) const {
    if (star < 0 || star > 2 * kStarsPerTier) return 0;
    if (star >= kStarsPerTier && !hasSecondTier) return 1;
    if (star == 2 * kStarsPerTier) return 2;

    const Array<float, kStarsPerTier + 1> stops = {0, star1rate, star2rate, 1};
    const int tier = star / kStarsPerTier;
    const int stop = star % kStarsPerTier;
    const int reached = star > 0 ? scores[star - 1] : 0;
    const float towardsNext = static_cast<float>(score - reached) / static_cast<float>(scores[star] - reached);
    return static_cast<float>(tier) + engine::Lerp(stops[stop], stops[stop + 1], towardsNext);
}

void EliminateGamingUI::InitializeStar() {
    stars.root->SetActive(!existCoinTarget);
    if (existCoinTarget) return;

    ShowByDifficulty(stars.root, {"progress_bar_background_normal", "progress_bar_background_hard",
                                  "progress_bar_background_super_hard"});
    for (int i = 0; i < kStarsPerTier; ++i) {
        const auto image = [&](int state) {
            // The name joins the star's number and its state, so "star10" is the unlit look of the
            // first star.
            const Ref<Node> node = stars.root->Find(fmt::format("star{}{}", i + 1, state));
            node->SetActive(state == 0);
            return node;
        };
        stars.marks[i] = {image(0), image(1), image(2)};
    }
    const auto emptyBar = [&](std::string_view name, bool shown) {
        const auto bar = stars.root->Find(name)->GetComponent<engine::RectTransform>();
        bar->GetNode()->SetActive(shown);
        PlaceBar(bar, 0);
        return bar;
    };
    stars.progressNormal = emptyBar("progress_bar_normal", true);
    stars.progressHard = emptyBar("progress_bar_hard", false);
    stars.currentRate = 0;
}

void EliminateGamingUI::OnScoreChanged(const List<int>& scores, int score, int star) {
    const bool hasSecondTier = manager->levelDifficulty != LevelDifficulty::Normal;
    const hud::StarMark& last = stars.marks[2];
    stars.growing.Stop();
    // This look of the last mark is lit after the growth loop has ended, so by then the bar has
    // nothing left to grow.
    if ((hasSecondTier ? last.second : last.first)->ActiveSelf()) return;
    stars.growing = Start(GrowProgress(stars.RateFor(scores, score, star, hasSecondTier), star));
}

Routine EliminateGamingUI::GrowProgress(float rate, int star) {
    const bool hasSecondTier = manager->levelDifficulty != LevelDifficulty::Normal;
    while (stars.currentRate < rate) {
        const float shown = stars.currentRate = std::min(rate, stars.currentRate + stars.rateGrowSpeed * Time::Delta());
        PlaceBar(stars.progressNormal, std::min(shown, 1.0f));
        if (shown < 1) {
            if (shown >= stars.star1rate && star >= 1) stars.marks[0].LightFirst();
            if (shown >= stars.star2rate && star >= 2) stars.marks[1].LightFirst();
        } else if (hasSecondTier) {
            stars.progressHard->GetNode()->SetActive(true);
            PlaceBar(stars.progressHard, shown - 1);
            // The second tier's marks do not wait for its bar to reach them.
            if (star >= 3) stars.marks[2].LightFirst();
            if (star >= 4) stars.marks[0].LightSecond();
            if (star >= 5) stars.marks[1].LightSecond();
        }
        // The last step does not wait, so the closing marks light in the same frame in which the
        // bar arrives.
        if (shown < rate) co_await NextFrame();
    }
    if (star >= 3) stars.marks[2].LightFirst();
    if (star >= 6) stars.marks[2].LightSecond();
}

}  // namespace core
