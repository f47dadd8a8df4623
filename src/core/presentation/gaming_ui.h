#pragma once

#include <optional>
#include <string_view>

#include "core/presentation/hud/hud_parts.h"
#include "core/presentation/sound_type.h"
#include "core/presentation/target_type.h"

namespace core {

struct EliminateTargetData;

/// The screen of a running level: goals, moves, boosters, the star bar, the bear and the settings. It is also the one
/// owner of the moves left and of each goal's count. Its concerns are spread over the files in hud/.
class EliminateGamingUI : public Component {
public:
    /// Stretches the parts of an effect to a length given in pixels. Each part is optional.
    struct FixTextLengthObject {
        void FixLength(float length) const;

        void Fields(auto& field) {
            field("lengthOf1Pixel", lengthOf1Pixel);
            field("particleWithStartSize", particleWithStartSize);
            field("particleWithShapeSize", particleWithShapeSize);
            field("imageWithWidth", imageWithWidth);
            field("spriteWithXScale", spriteWithXScale);
        }

        float lengthOf1Pixel = 1;
        Ref<engine::ParticleSystem> particleWithStartSize;
        Ref<engine::ParticleSystem> particleWithShapeSize;
        Ref<engine::RectTransform> imageWithWidth;
        Ref<Node> spriteWithXScale;
    };

    /// Sets the screen up and slides it in. Throws for more than `kMaxTargets` goals.
    void Initialize(const List<EliminateTargetData>& targetData, int moveCount, Ref<EliminateManager> owner,
                    Ref<engine::Camera> camera, Ref<EliminateCoverUI> cover);
    /// Switches the buttons on or off.
    void EnableInteraction(bool enable);
    void HideUI();
    // Moments of the level at which the screen has nothing to do.
    void HideUIOnBonusEnd() {}
    void OnRelease() {}
    void OnAnimationDone(Ref<engine::Animator>) {}

    // Goals. Every type is first folded into the goal that it counts for.

    static ItemType MergeNoNecessaryType(ItemType originType) { return core::MergeNoNecessaryType(originType); }
    /// Adds `count` to what is left of a goal, or with `isPreFresh` to what pieces in flight have promised.
    void FreshTarget(ItemType itemType, int count, bool isPreFresh);
    /// Whether the type is a goal that still needs pieces. Coins always do.
    bool IsTarget(ItemType itemType) const;
    /// What is left of a goal. Unless `includePreCount`, pieces in flight count as collected.
    int TargetCount(ItemType itemType, bool includePreCount) const;
    /// What is left of all goals once the pieces in flight have landed.
    int TargetCurrentCount() const;
    int TargetTotalCount() const { return targetTotalCount; }
    std::optional<TargetPose> GetTargetInfo(ItemType itemType) const;
    TargetCurrentInfo GetTargetCurrentInfo() const;
    const List<ItemType>& GetTargetItemTypes() const { return targetItemType; }
    bool ExistCoinTarget() const { return existCoinTarget; }

    // Moves, winning and losing

    int InteractionCountDown() const { return interactionCountDown; }
    /// Fewer moves show at once; more are counted up, unless `isSilentAddInteration` is set.
    void SetInteractionCountDown(int value);
    void SetSilentAddInteraction(bool silent) { isSilentAddInteration = silent; }
    bool IsLosed() const { return interactionCountDown <= 0 && !existCoinTarget; }
    /// With `isJustState` pieces in flight count as collected, and a win is not shown.
    bool IsWinned(bool isJustState);
    int BonusCount() const { return bonusNumber; }
    void SetBonusCount(int value);

    // Places on the screen, in the board's world

    Vec3 GetInteractionShowPosition() const;
    Vec3 GetBonusShowPosition() const;
    Vec3 GetCornerPosition(EliminateSceneCorner corner) const;

    // Boosters

    void SetUIPropUsable(bool enableHammer, bool enableHorizon, bool enableVertical, bool enableShuffle);
    void ChangePropCount(PropType propType, int count, int freeSeconds);
    /// Lights the hammer or the horizontal booster when it would finish a level that is nearly out of moves.
    void CheckUIPropPromptState();
    /// Whether a booster is selected.
    bool IsFunctionButtonClicked() const { return props.selected != PropType::None; }
    void ClearFunctionButtonState();
    /// Uses the selected booster on a cell.
    void OnOneGridClicked(Ref<EliminateGrid> clickedGrid);
    Vec3 GetPropScreenPosition(PropType propType) const;
    bool IsPropReacting() const { return isPropReacting; }
    void OnHammerClicked() { OnPropClicked(PropType::Hammer); }
    void OnHorizonClicked() { OnPropClicked(PropType::Horizon); }
    void OnVerticalClicked() { OnPropClicked(PropType::Vertical); }
    void OnShuffleClicked() { OnPropClicked(PropType::Shuffle); }

    // The star bar

    bool ShouldListenScoreChangeEvent() const { return !existCoinTarget; }
    /// `scores` holds the six thresholds, of which `star` have been reached.
    void OnScoreChanged(const List<int>& scores, int score, int star);

    // The settings

    void SetMusicAndSoundState();
    void SettingPanelForceHide();
    void SettingButtonClicked();
    void SetMusic();
    void SetSound();
    void BackButtonClicked();

    void Fields(auto& field) {
        field("layout", layout);
        field("theme", theme);
        field("startShow", startShow);
        field("targets", targets);
        field("moves", moves);
        field("bonus", bonus);
        field("props", props);
        field("stars", stars);
        field("bear", bear);
        field("settings", settings);
    }

    void Methods(auto& method) {
        method("OnHammerClicked", &EliminateGamingUI::OnHammerClicked);
        method("OnHorizonClicked", &EliminateGamingUI::OnHorizonClicked);
        method("OnVerticalClicked", &EliminateGamingUI::OnVerticalClicked);
        method("OnShuffleClicked", &EliminateGamingUI::OnShuffleClicked);
        method("SettingButtonClicked", &EliminateGamingUI::SettingButtonClicked);
        method("SetMusic", &EliminateGamingUI::SetMusic);
        method("SetSound", &EliminateGamingUI::SetSound);
        method("BackButtonClicked", &EliminateGamingUI::BackButtonClicked);
    }

    int interactionCountDown = 0;  ///< The moves left.
    bool isSilentAddInteration = false;
    List<ItemType> targetItemType;
    int targetTotalCount = 0;
    bool existCoinTarget = false;
    int bonusNumber = 0;
    bool isPropReacting = false;  ///< A booster is at work on the board.

private:
    /// From this many moves down the counter breathes, the bear frets and boosters offer themselves.
    static constexpr int kInteractionPromptThreshold = 3;

    void Update() override;

    // hud_setup.cpp
    void FitScreen();
    void ApplyDifficultyColor();
    Routine SlideIn();
    void ReportToAutoPlayer();
    Vec3 ToBoard(Ref<Node> node) const;
    void PlaySoundAt(SoundType type, Ref<Node> node) const;
    void ShowByDifficulty(const hud::ByDifficulty<Ref<Node>>& looks) const;
    void ShowByDifficulty(Ref<Node> parent, const hud::ByDifficulty<std::string_view>& paths) const;
    /// 0 to 2; none while the level's difficulty is not set.
    std::optional<int> DifficultyIndex() const;

    // hud_targets.cpp
    void InitialTargets(const List<EliminateTargetData>& targetData);
    void InitializeBonus();
    const hud::TargetSlot* FindSlot(ItemType itemType) const;
    void CountTarget(hud::TargetSlot& slot, int count);
    void ShowCollected(const hud::TargetSlot& slot) const;
    void TargetCountTextChanging();
    void ShowWin();

    // hud_moves.cpp
    void InitializeInteraction(int count);
    void ShowMoves(int count);
    Routine CountUpMoves();
    void InteractionMinusHeartBeat(int count);

    // hud_props.cpp
    void InitialUIProps(Ref<EliminateCoverUI> cover);
    void ChangeUIPropLockState(PropType type);
    void ChangePropCountShow(PropType type);
    void UpdatePropFreeSeconds();
    void ShowPropFreeTime(PropType type);
    void OnPropClicked(PropType type);
    void ToggleProp(PropType type);

    // hud_prop_use.cpp
    void UseHammer(Ref<EliminateGrid> grid);
    void UseHorizon(Ref<EliminateGrid> grid);
    void UseVertical(Ref<EliminateGrid> grid);
    void UseShuffle(Ref<EliminateGrid> grid);
    Routine OnHammerAnimationDone(Ref<EliminateGrid> grid);
    Routine OnCrossAnimationDone(Ref<EliminateGrid> grid);
    Routine DelayShuffle(bool shouldSpend);
    Routine UIPropVerticalHideAndShow();
    void BeginStrike(Routine strike);
    void FinishStrike(PropType type);
    void HandOverToBoard(PropType type, Ref<EliminateGrid> grid);
    void ContinueTutoralAtRest();
    void SpendProp(PropType type);

    // hud_stars.cpp
    void InitializeStar();
    Routine GrowProgress(float rate, int star);

    // hud_bear.cpp
    void InitializeBear();
    void BearIdle();
    void BearLessSteps();
    void BearLose();
    void BearWin();

    // hud_settings.cpp
    void InitializeSetting();
    void SlideSettings(bool show);
    Routine ShowSettingPanel();
    Routine HideSettingPanel();
    void SetSwitches(bool shouldPlaySound, bool shouldPlayMusic, Ref<Node> clicked);

    Ref<EliminateManager> manager;
    Ref<engine::Camera> uiCamera;
    Ref<EliminateCoverUI> coverUI;
    bool enableInteraction = true;

    hud::Layout layout;
    hud::Theme theme;
    hud::StartShow startShow;
    hud::TargetPanel targets;
    hud::MovesCounter moves;
    hud::Bonus bonus;
    hud::PropBar props;
    hud::StarBar stars;
    hud::Bear bear;
    hud::Settings settings;
};

}  // namespace core
