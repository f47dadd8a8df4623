/*
 * Keeps the step counts of a level's runs in ascending order, so that the better or worse part of
 * them is a plain index range to average, and derives failure rates from them.
 */
#include "tools/player/level_statistics.h"

#include <numeric>

namespace tools {

void LevelStatistics::AddRun(int usedSteps, int allowedSteps) {
    stepsList.insert(std::ranges::upper_bound(stepsList, usedSteps), usedSteps);
    overruns += usedSteps > allowedSteps;
}

float LevelStatistics::DefaultRate() const {
    return stepsList.empty() ? 0 : static_cast<float>(overruns) / static_cast<float>(Runs());
}

int LevelStatistics::GetThreeOfOneStep() const {
    const auto runs = static_cast<float>(Runs());
    return Average(static_cast<int>(runs * 0.333f), static_cast<int>(runs * 0.666f));
}

float LevelStatistics::GetFaildRate(int allowedSteps) const {
    // By the moves that the better half has to spare, from six down to fifteen too few.
    constexpr int kMostSpare = 6;
    constexpr engine::Array<float, 22> kRates{0.10f, 0.25f, 0.30f, 0.35f, 0.40f, 0.45f, 0.48f, 0.50f,
                                              0.55f, 0.60f, 0.70f, 0.75f, 0.80f, 0.85f, 0.88f, 0.89f,
                                              0.90f, 0.91f, 0.92f, 0.93f, 0.94f, 0.95f};
    const int spare = allowedSteps - GetTowOfOneStep();
    // With 20 moves allowed and a better half that averages 18, the spare is 2 and index 4 gives
    // 0.40. Beyond either end the clamp holds the outermost rate.
    return kRates[std::clamp(kMostSpare - spare, 0, kRates.Count() - 1)];
}

int LevelStatistics::Average(int first, int last) const {
    // Without runs AverageStep passes -1 as `last`, and the division would be by zero.
    if (stepsList.empty()) return 0;
    return std::accumulate(stepsList.begin() + first, stepsList.begin() + last + 1, 0) / (last - first + 1);
}

}  // namespace tools
