#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/gift_configure_data.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"
#include "app/core/tables/rows_events.h"

namespace meta::events {

/// The run's state. The names read backwards in places, and stay: saved records carry the numbers.
enum class PassCheckServicesEnum { None = 0, Tutorial = 1, ActivityStart = 2, ActivityEnd = 3 };

/// The two tracks of a stage: the free one on the left, the VIP one on the right.
enum class PassCheckEnum { L = 0, R = 1 };

using PassStage = app::tables::PassCheck::Sheet1;

/// A service that the pass works with, or null, without a word in the log, in a game that has none.
template <class T>
T* PassPeer() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<T>() ? services.Get<T>() : nullptr;
}

/// What the server's strategy says of a run: the level it opens from, and its end, which the dispatcher gives.
struct PassCheckStrategyInfoData {
    int level = 0;
    app::DateTime Time;
};

/// The run as saved under "Data_Pass_Check".
struct PassCheckServicesData {
    PassCheckServicesEnum passCheckServicesEnum = PassCheckServicesEnum::None;
    app::DateTime endDateTime;
    /// Badges the pass screen has shown; `obtainBadge` counts those still to show as well.
    int badge = 0;
    int obtainBadge = 0;
    /// The stage last told to the analytics.
    int stage = 0;
    /// Rewards claimed, by stage index: free, then VIP.
    std::vector<bool> claim;
    std::vector<bool> claimVIP;
    /// The next run is the player's first, and opens with the tutorial.
    bool first = true;
    /// The VIP track was bought during this run.
    bool vip = false;

    void Fields(auto& field) {
        field("passCheckServicesEnum", passCheckServicesEnum);
        field("endDateTime", endDateTime);
        field("badge", badge);
        field("obtainBadge", obtainBadge);
        field("stage", stage);
        field("claim", claim);
        field("claimVIP", claimVIP);
        field("first", first);
        field("vip", vip);
    }
};

/// One step of a fill: from `min` to `max` badges of stage `index` (-1 for the bonus bank) in `time` seconds.
struct PassCheckProgressBar {
    float min = 0;
    float max = 0;
    float time = 0;
    int index = 0;
};

/// Where a badge count stands: the stage being filled (-1 in the bank), its fill and the bank's coins.
struct PassStagePlace {
    int index = -1;
    float sliderValue = 0;
    int coin = 0;
    int sliderMin = 0;
    int sliderMax = 0;
};

/// The pass: a timed run of stages that new wins fill with badges, each stage paying a free reward and, once the VIP
/// track is bought, a VIP reward; badges past the last stage fill a bank of coins. The server opens runs through the
/// strategy "PassCheck"; the end popup pays what was reached and not claimed.
class PassCheckServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Data_Pass_Check";
    static constexpr std::string_view kStrategyId = "PassCheck";
    static constexpr std::string_view kUpdateMessage = "Messag_PassCheck_UpDate";
    static constexpr std::string_view kReceiveMessage = "Message_PassCheck_Receive";
    static constexpr std::string_view kLeaderboardMessage = "Message_Update_Leaderboard";
    static constexpr std::string_view kAnimationMessage = "Messag_PassCheck_Animation";
    /// The bank's step, "-1" after the animation message.
    static constexpr std::string_view kBankAnimationMessage = "Messag_PassCheck_Animation-1";
    static constexpr std::string_view kRefreshMessage = "Messag_PassCheck_RefreshData";
    static constexpr std::string_view kCollectMessage = "Message_PassCheck_Item_collect";
    /// The gift whose store product is the VIP track.
    static constexpr int kVipGift = 348;
    /// The gift whose coin entry the bank's payout copies.
    static constexpr int kCoinGift = 1;
    static constexpr int kCoinItem = 1;
    /// Badges past the last stage the collection still takes.
    static constexpr int kBankBadges = 500;
    /// Ten badges in the bank make 100 coins, up to 5000.
    static constexpr int kBankStep = 10;
    static constexpr int kBankStepCoins = 100;
    static constexpr int kBankCoinCap = 5000;
    /// A VIP run's payout gives this many coins for each badge past the last stage.
    static constexpr int kEndCoinsPerBadge = 10;
    static constexpr float kStepSeconds = 0.5f;
    /// A strategy's run is offered again while the saved run ends no later than this after the strategy's end.
    static constexpr int kReofferSeconds = 600;

    void Init() override;
    /// The server's strategy: its content, and the run's end as the dispatcher works it out.
    void StrategyInfoAction(const std::string& content, app::DateTime end);
    bool IsPopUp() const;
    void OpenPopUp();
    void TutorialEnd();
    bool IsEndPopUp() const { return State() == PassCheckServicesEnum::ActivityEnd; }
    bool IsEnd() const { return IsEndPopUp(); }
    bool IsOpen() const;
    /// The run is on and the player is not VIP, so the VIP offers may show.
    bool IsVipShow() const;
    /// Seconds left of the run, 0 once it has ended.
    float GetTime() const;
    PassCheckServicesData& GetPassCheckServicesData() { return m_passCheckServicesData; }
    const PassCheckServicesData& GetPassCheckServicesData() const { return m_passCheckServicesData; }
    PassCheckServicesEnum State() const { return m_passCheckServicesData.passCheckServicesEnum; }
    const std::optional<PassCheckStrategyInfoData>& Strategy() const { return passCheck; }

    void MessageUpdateVictory(const app::Payload& obj);
    /// The stage that the shown badges are filling, -1 when all are passed.
    int GetObtainStage() const;
    /// Where `badge` stands; the bank's coins add onto `coin`.
    PassStagePlace GetStage(int badge, int coin = 0) const;
    std::vector<PassCheckProgressBar> GetStageProgressBar(int badge, int index, int num, int coin) const;
    void RecordBadge(int num);
    void Receive(int index, PassCheckEnum side);
    void PurchaseVip();
    void SetEnd();
    /// Every reward reached and not paid, merged; the gift table stays as it is.
    app::GiftContent EndAllReward();
    int AllBadgeNum() const;
    bool AllRewardsOpen() const;
    void SetItemCollect(int num);
    /// Hands out the badges still to fly into the home icon and whether they were doubled, and clears them.
    std::pair<int, bool> GetItemCollect();
    void EndNow();

    /// The stage rows in table order.
    static std::vector<const PassStage*> Stages();
    /// The same rows as they lie in the table, for what counts them in every frame.
    static const std::deque<PassStage>& StageRows();
    static int StageCount() { return static_cast<int>(Stages().size()); }
    /// What a fill of stage `index` counts up to: its badges, or a bank step's ten (index -1 or past the stages).
    static float StageDivisor(int index);
    /// The store product of the VIP track.
    static std::string VipProduct();

    int m_ItemCollectNum = 0;
    bool m_ItemCollectNumDouble = false;

private:
    void Save() const;
    void ArmExpiry();
    /// Claim lists as long as the stage table, whatever length they were saved at.
    void FitClaimLists();
    /// Badge counts within none and all that the stages and the bank hold, whatever was saved.
    void FitBadges();
    void WireHooks();

    PassCheckServicesData m_passCheckServicesData;
    std::optional<PassCheckStrategyInfoData> passCheck;
    int expiryTimer = 0;
    app::Subscriptions subscriptions;
};

}  // namespace meta::events
