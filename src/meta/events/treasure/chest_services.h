#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/service_mgr.h"
#include "app/ui/animation.h"
#include "app/ui/base_item.h"
#include "engine/animation/animator.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace meta::events {

/// A chest's saved count and its last two draws.
struct ChestData {
    int num = 0;
    int recordReward1 = 0;
    int recordReward2 = 0;
    void Fields(auto& field) {
        field("num", num);
        field("recordReward1", recordReward1);
        field("recordReward2", recordReward2);
    }
};
using LevelChestData = ChestData;
using StarChestData = ChestData;

/// The draws of the chests and the mystery box over numbered rows of the common table.
namespace chest_draw {
/// The weights (`Consume`) of "Pattern1" ... "PatternN".
std::vector<int> Weights(std::string_view pattern, int count);
/// The gift (`Reward`) of row `pick` of the family.
int GiftOf(std::string_view pattern, int pick);
/// A draw b uniform in [0, W) (0 when W is 0), and the first reward, from 1, whose running sum is at least b.
int Draw(std::span<const int> weights);
/// The rewards that a draw can give at all.
std::vector<int> Reachable(std::span<const int> weights);
/// Plays the states one after another, each for its clip's length, then `then`; killing the sequence stops it.
std::shared_ptr<app::SequenceAnimation> PlayStates(engine::Ref<engine::Animator> animator,
                                                   std::vector<std::string> states, std::function<void()> then);
}  // namespace chest_draw

/// The level chest: a count of new levels toward a chest of five weighted rewards. Switched off: it never opens, and
/// its count never grows.
class LevelChestServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Level_Chest_Services_Data";
    static constexpr std::string_view kMaxRow = "LevelChestMaxLevel";
    static constexpr std::string_view kRewardRow = "LevelChestReward{}";
    static constexpr std::string_view kGiftReason = "LevelChestServices";
    static constexpr std::string_view kPlacement = "levelrewards";
    static constexpr int kRewards = 5;

    void Init() override;
    bool IsOpen() const { return false; }
    int GetLevelChestNum() const { return _LevelChestData.num; }
    void AddLevelChestNum() {}
    void ReceiveReward();
    int Random() const;
    const LevelChestData& Record() const { return _LevelChestData; }

private:
    void WireHooks();
    LevelChestData _LevelChestData;
};

/// The star chest: a count of stars toward a chest of five weighted rewards. Switched off like the level chest; it
/// only remembers the stars of the last win.
class StarChestServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Star_Chest_Services_Data";
    static constexpr std::string_view kMaxRow = "StarChestMaxLevel";
    static constexpr std::string_view kRewardRow = "StarChestReward{}";
    static constexpr std::string_view kGiftReason = "StarChestServices";
    static constexpr std::string_view kPlacement = "starrewards";
    static constexpr int kRewards = 5;

    void Init() override;
    bool IsOpen() const { return false; }
    int GetLevelChestNum() const { return _StarChestData.num; }
    void AddLevelChestNum(int initNum, int endNum);
    void ReceiveReward();
    int Random() const;
    const StarChestData& Record() const { return _StarChestData; }

    int initNum = 0;
    int endNum = 0;

private:
    void WireHooks();
    StarChestData _StarChestData;
};

/// What the two chest icons share: the fill, the count, the badge and the chest's animation.
class ChestEntrance : public app::BaseItem {
public:
    static constexpr float kFillSeconds = 0.5f;
    static constexpr const char* kReadyState = "effect_ui_star";
    static constexpr const char* kEmptyState = "empty";

    void SetText(int n);

    void Fields(auto& field) {
        field("_Schedule", _Schedule);
        field("_Text", _Text);
        field("_Entrance", _Entrance);
        field("_Image", _Image);
        field("_Dot", _Dot);
        field("_DotText", _DotText);
        field("_SkeletonGraphicGiftbox", _SkeletonGraphicGiftbox);
    }

    engine::Ref<engine::Image> _Schedule;
    engine::Ref<engine::Text> _Text;
    engine::Ref<engine::Node> _Entrance;
    engine::Ref<engine::Node> _Image;
    engine::Ref<engine::Node> _Dot;
    engine::Ref<engine::Text> _DotText;
    engine::Ref<engine::Animator> _SkeletonGraphicGiftbox;
    float _MaxLevel = 0;

protected:
    float Fill() const;
    void SetFill(float value);
    /// Fills from where it stands to `target` in half a second, then `then`.
    void AnimateFill(float from, float target, std::function<void()> then);
    void Pulse();
    /// Stops the chest animations and fills started earlier.
    void UnsubscribeAnimations();
    void OnDestroy() override;

    std::vector<std::function<void()>> unsubscribes;
};

/// The level chest's icon, hidden for as long as the chest is switched off.
class LevelChestEntrance : public ChestEntrance {
protected:
    void OnFirstFrame() override;

private:
    void OnOpen();
    void OnEntrance();
    void MessageUpdate();
};

/// The star chest's icon; after a win it plays the stars going in before its bar fills.
class StarChestEntrance : public ChestEntrance {
public:
    int _CrrNum = 0;

protected:
    void OnFirstFrame() override;

private:
    void OnOpen();
    void OnEntrance();
    void MessageUpdate();
};

}  // namespace meta::events
