#pragma once

#include "engine/base/containers.h"

namespace tools {

/// The moves that the won runs of one level took. Averages are rounded down, and are 0 without a run.
class LevelStatistics {
public:
    void AddRun(int usedSteps, int allowedSteps);

    int Runs() const { return stepsList.Count(); }
    /// The share of runs that needed more moves than the level allows.
    float DefaultRate() const;
    int AverageStep() const { return Average(0, Runs() - 1); }
    /// The average of the better half of the runs, of the middle third, and of the worse half.
    int GetTowOfOneStep() const { return Average(0, Runs() / 2); }
    int GetThreeOfOneStep() const;
    int GetLastOfStep() const { return Average(Runs() / 2, Runs() - 1); }
    /// How often people are expected to lose with so many moves.
    float GetFaildRate(int allowedSteps) const;

private:
    int Average(int first, int last) const;

    engine::List<int> stepsList;  ///< Ascending.
    int overruns = 0;
};

}  // namespace tools
