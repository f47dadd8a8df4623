#pragma once

#include <string>

#include "core/controller/planning/prop_segment.h"
#include "core/controller/types.h"

namespace core {

/// How far a level has got.
struct LevelProgress {
    int movesTotal = 0;
    int movesUsed = 0;
    int movesLeft = 0;
    int targetsTotal = 0;  ///< The sum of the goals at the start; 0 when unknown.
    int targetsLeft = 0;
};

/// How the game leans on luck: when spawners repeat their colour, which makes matches likelier, and when special pieces
/// are planned. The core's own record is the template "e_dynamic"; the host may hand in another.
struct EliminateDynamicStrategy {
    static constexpr float kNoBias = -1;

    /// A stretch of a level, chosen by moves left, else by their share, else as every so many moves.
    struct Segment {
        bool HoldsAt(const LevelProgress& progress) const;

        void Fields(auto& field) {
            field("name", name);
            field("useStepRate", useStepRate);
            field("stepRateStart", stepRateStart);
            field("stepRateEnd", stepRateEnd);
            field("useStepGap", useStepGap);
            field("stepGap", stepGap);
            field("useStepLeft", useStepLeft);
            field("stepLeft", stepLeft);
            field("radius", radius);
            field("rate", rate);
        }

        std::string name;
        bool useStepRate = false;
        float stepRateStart = 1;
        float stepRateEnd = 0;
        bool useStepGap = false;  ///< Only a note for the designer: the gap applies when neither other switch is on.
        int stepGap = 1;          ///< The moves between two in which it holds.
        bool useStepLeft = false;
        int stepLeft = 0;
        int radius = 10;  ///< Spawners further than this from the last move are left alone.
        float rate = 0;   ///< The chance of repeating the last colour. Otherwise that colour is left out.
    };

    /// Holds only while the share of the goals that is left lies in a band.
    struct AlmostWinSegment : Segment {
        bool HoldsAt(const LevelProgress& progress) const;

        void Fields(auto& field) {
            Segment::Fields(field);
            field("targetRateStart", targetRateStart);
            field("targetRateEnd", targetRateEnd);
        }

        float targetRateStart = 1;
        float targetRateEnd = 0;
    };

    /// One strength of a strategy. The first segment that holds decides.
    template <class S>
    struct Strength {
        void Fields(auto& field) {
            field("name", name);
            field("segments", segments);
        }

        std::string name;
        List<S> segments;
    };

    using Item = Strength<Segment>;
    using AlmostWinItem = Strength<AlmostWinSegment>;

    /// The names of a strategy's strengths, from level 0.
    List<std::string> LevelNames(DynamicStrategy type) const;
    /// The chance that a spawner, `distance` lanes from the last move, repeats its colour; or `kNoBias`.
    float SpawnSameTypeRate(DynamicStrategyInfo strategy, const LevelProgress& progress, int distance) const;

    void Fields(auto& field) {
        field("hard", hard);
        field("easy", easy);
        field("almostWin", almostWin);
        field("props", props);
    }

    List<Item> hard;
    List<Item> easy;
    List<AlmostWinItem> almostWin;
    List<PropSegment> props;
};

/// Lets a template hold a strategy record.
class DynamicStrategyAsset : public Component {
public:
    void Fields(auto& field) { strategy.Fields(field); }

    EliminateDynamicStrategy strategy;
};

}  // namespace core
