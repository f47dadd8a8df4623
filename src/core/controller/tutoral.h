#pragma once

#include <memory>
#include <optional>

#include "core/board/level_data.h"
#include "core/board/react_info.h"
#include "core/board/table.h"

namespace engine {
class RenderTexture;
}

namespace core {

/// Teaches a page's first moves, one step ("wave") at a time: it darkens all but the cells that matter, points at what
/// to do, and refuses anything else. The cover screen draws what it asks for.
class EliminateTutoral : public Component {
public:
    /// Runs at the start of every page.
    void InitialTutoral(const EliminateTutoralData& tutoralData, Ref<EliminateManager> owner,
                        Ref<EliminateCoverUI> cover);
    void SetTutoralEnable(bool enable) { enableTutoral = enable; }
    void CloseTutoral();

    /// Whether a step is pending.
    bool ShouldTutoral() const { return enableTutoral && waveCount < waves.Count(); }
    void NextTutoral();
    /// Shows the pending step after a delay, and says whether there is one.
    bool ShowTutoral(float delay);
    void HideTutoral();
    void TutoralInteractionDone();

    // What the step allows. Without a pending step, everything.

    /// Whether a step has been waiting to show since this was last asked.
    bool ShouldForbidInteraction() { return std::exchange(tutoralForbidInteraction, false); }
    /// `order` is 1 for the cell that a swap goes to, and 0 otherwise.
    bool IsInteractGrid(Ref<EliminateGrid> grid, int order, bool isTap) const;
    bool IsInteractUIProp(PropType propType) const { return !ShouldTutoral() || Wave().uiProp == propType; }

    /// Whether the step only has something to read, so that any touch ends it.
    bool IsNoInteractTutoral() const;
    /// Whether this step or a later one teaches the booster.
    bool ExistUIProp(PropType propType) const;
    std::optional<EliminateHintInfo> TutoralHintInfo() const;
    List<Ref<EliminateGrid>> ShowGrids() const;
    const Board<bool>* TutoralAllShowGrids() const { return ShouldTutoral() ? &allShowGrids : nullptr; }
    const Board<bool>* TutoralMissleGrids() const { return ShouldTutoral() ? &missleGrids : nullptr; }

    void Fields(auto& field) { field("maskBGGrid", maskBGGrid); }

private:
    const TutoralWave& Wave() const { return waves[waveCount]; }
    void FreshTutotalGrids();
    Routine ShowStep(float delay);
    void ShowMask();
    void ShowPointer();
    List<Ref<Node>> InitialMaskBackgroundGrids() const;
    Vec2 ToScreen(Vec3 position) const;

    Ref<Node> maskBGGrid;  ///< The tile that is copied to cut each hole.

    Ref<EliminateManager> manager;
    Ref<EliminateCoverUI> coverUI;
    List<TutoralWave> waves;
    int waveCount = 0;
    bool enableTutoral = true;
    bool tutoralForbidInteraction = false;

    List<Ref<EliminateGrid>> interGrids;  ///< The cells to touch in this step.
    List<Ref<EliminateGrid>> showGrids;   ///< Those left bright.
    Board<bool> allShowGrids{};           ///< Those left bright in any step of the pages so far.
    Board<bool> missleGrids{};            ///< Those that missiles must not aim at in this step.
    std::shared_ptr<engine::RenderTexture> tutoralMask;
};

}  // namespace core
