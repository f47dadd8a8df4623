#pragma once

#include <functional>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/ui/base_ui_form.h"
#include "engine/base/random.h"

namespace app {

/// The names of the reward pools and their templates; the loading screen registers them, and the reward screens
/// again in case they open first.
namespace ProConst {
inline constexpr const char* Reward_Item = "RewardItem";
inline constexpr const char* Fly_Coin = "fly_coin";
inline constexpr const char* Prompt_Text = "PromptText";
inline constexpr const char* REWARD_ANIMATION_UI_FROMS = "RewardAnimationUIForm";
inline constexpr const char* kRewardItemPath = "UIPrefabs/UIReward/RewardItem";
inline constexpr const char* kFlyCoinPath = "UIPrefabs/Item/fly_coin";
inline constexpr const char* kPromptTextPath = "UIPrefabs/Item/PromptText";
}  // namespace ProConst

/// The flights after a reward screen: boosters, then coins, then lives fly from the middle of the screen to the
/// counters tagged "prop", "coin" and "life" of whatever screen lies below, and each landing tells its counter the new
/// amount. The inventory changed before; the flights only show it. When all is done the form closes and the callback
/// runs.
class RewardAnimationUIForm : public BaseUIForm {
public:
    using Items = std::vector<GiftItemType>;

    /// The whole flight: boosters, coins, lives.
    void InitPorp(const Items& giftItemTypeLise, std::function<void()> action);
    /// Coins, then lives.
    void InitCion(const Items& giftItemTypeLise, std::function<void()> action);
    /// Lives only.
    void InitLife(const Items& giftItemTypeLise, std::function<void()> action);

    /// The last object with the tag that lies on the screen; null when none does.
    static engine::Ref<engine::Node> FindGameObjectsWithTag(std::string_view str);
    static bool IsInScreen(const engine::Node& transform);

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_BG", _BG);
    }

    static constexpr int kFlyingCoins = 15;
    /// The timings of a phase whose items fly as a column.
    struct PhaseTiming;

    /// Bursts `kFlyingCoins` coins from the pool out around the middle of `parent`, each then flying on to `to` in a
    /// time of its own drawn from `random`. A coin that lands sounds and goes back to the pool; every coin, landed or
    /// one the pool could not give, tells the coin counter and calls `landed`.
    static void BurstCoins(const engine::Ref<engine::Node>& parent, engine::Vec3 to, engine::Generator& random,
                           std::function<void()> landed);
    /// The "+amount" that rises from the middle of `parent` to where `restOf` puts it, then goes back to the pool.
    static void RisePrompt(const engine::Ref<engine::Node>& parent, int amount,
                           const std::function<engine::Vec3(const engine::Node& prompt)>& restOf);

protected:
    void OnCreate() override;

private:
    /// The point of a target in `_BG`'s space.
    engine::Vec3 PositionOf(const engine::Node& target) const;
    /// An item's view that waits hidden at its place in the column of `count` views.
    engine::Ref<engine::Node> ColumnView(const GiftItemType& item, int index, int count);
    /// Flies a column of views to `target`, each announcing its kind as it lands; gives the column's length.
    int FlyColumn(const Items& items, engine::Ref<engine::Node> target, const PhaseTiming& timing,
                  const char* appearSound);
    void End(std::function<void()> action);
    /// Where the "+amount" over the coin counter comes to rest.
    engine::Vec3 PromptRest(const engine::Node& prompt) const;

    engine::Ref<engine::Node> _BG;
    engine::Ref<engine::Node> _CoinObj, _LifeObj, _PropObj;
};

}  // namespace app
