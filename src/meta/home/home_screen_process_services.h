#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/message_center.h"
#include "app/core/service_mgr.h"

namespace app {
class SequenceAnimation;
}

namespace meta::home {

/// The way back to the home screen after a level: the columns, the decoration progress, the coins and event icons
/// flying, then the popups; after a loss, the retry popup.
class HomeScreenProcessServices : public app::Service {
public:
    void Init() override;
    /// The win road, with `TemporaryData.InNewLevel`; pd: the caller goes straight into the next level, so the chain
    /// stops after the level button is refreshed.
    void StartProcess(bool ClearanceNewLevel, int coinNum, bool pd);
    /// The loss road: home, then the retry popup.
    void FailProcess(bool ClearanceNewLevel);

    /// The retry popup for the level in play.
    void ShowLevelRestart();
    /// The home page's animation has ended: refresh the level buttons, then the coins fly.
    void CoinWin();
    /// The collect event's strip plays its gain, and goes on with the icons.
    void CollectAnimation();
    /// One flight per running event's icon.
    void IconAanimation();
    /// Every icon has landed: the blocker goes and the queue of a won level starts.
    void OnPopUp(const app::Payload& payload);

    static constexpr std::string_view kBlockerName = "HomeScreenProcessServices";
    static constexpr std::string_view kRefreshButtonMessage = "Message_Map_Refresh_Butten";
    static constexpr std::string_view kReturnCurrentLevelMessage = "Message_Map_return_current_level";
    static constexpr std::string_view kCollectAnimationStartMessage = "Message_Main_Collect_Animation_Start";
    /// The magma challenge's progress screen shows a win or a loss.
    static constexpr int kMagmaVictory = 1;
    static constexpr int kMagmaFail = 2;
    /// The item type of coins, which fly to the coin counter.
    static constexpr int kCoinItem = 1;

    int _CoinNum = 0;
    bool _pd = false;

private:
    void ReleaseBlocker();

    /// Whether this road still holds the blocker; it lets go once, whoever ends the road.
    bool holdsBlocker = false;
    app::Subscriptions subscriptions;
};

/// Counts the event icons whose flights must land before the popups may start.
class MainIconServices : public app::Service {
public:
    void Init() override;
    void InitIndex();
    void AddIcon(bool pd, const std::string& message);
    void StartIcon();
    void RemoveIcon(const app::Payload& payload);
    int GetIcon() const;

    /// The icon flights, in the order they are registered, and the message that starts each.
    static constexpr std::string_view kStarChestMessage = "Message_Update_Star_Chest";
    static constexpr std::string_view kPassMessage = "Message_PassCheck_Item_collect";
    static constexpr std::string_view kCrownMessage = "Message_Individual_Competition_Collect";
    static constexpr std::string_view kRacingMessage = "Message_Racing_Competition_Collect";
    static constexpr std::string_view kBattleMessage = "Message_Regimental_Warfare_Competition_Collect";
    static constexpr std::string_view kBalloonMessage = "Message_Hot_Air_Balloon_Collect";
    /// The longest an icon's flight may take to land; an icon silent beyond it ends the chain, so that the blocker
    /// never stays up for good.
    static constexpr float kLandingTimeoutSeconds = 5.0f;

    std::vector<std::string> sendMessageList;
    int index = 0;

private:
    void StopWaiting();
    void LandingTimedOut();

    std::shared_ptr<app::SequenceAnimation> landingTimeout;
    int lateLandings = 0;
    app::Subscriptions subscriptions;
};

/// The main screen's control state; kept for the registry, nothing reads it.
class MainUIServices : public app::Service {
public:
    enum class MainUIEnum { UnableControl = 0, CanControl = 1 };

    MainUIEnum mainUIEnum = MainUIEnum::UnableControl;
};

}  // namespace meta::home
