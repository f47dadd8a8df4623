#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/message_center.h"
#include "app/core/service_mgr.h"

namespace meta::home {

/// Where a queue of home-screen popups is built.
inline constexpr std::string_view kInitLongMap = "InitLongMap";
inline constexpr std::string_view kLongMap = "LongMap";
inline constexpr std::string_view kReplay = "Replay";
inline constexpr std::string_view kUpdateLongMap = "UpdateLongMap";

struct PopUpData {
    int Priority = 0;
    std::string Position;
    std::function<bool(const std::string& position)> Judge;
    std::function<void(const std::string& position)> TurnOn;
    bool MustPoPUp = false;
};

/// The home screen's popups of events and offers: each is registered once with its positions, priority, judge and
/// opening; a queue is built for a position and taken one popup at a time, each popup calling `NextPopUp` when done.
class PopUpServices : public app::Service {
public:
    void Init() override;
    void AddPopUp(const std::vector<std::string>& positions, int priority,
                  std::function<bool(const std::string&)> judge, std::function<void(const std::string&)> turnOn,
                  bool mustPoPUp);
    void InitPopUp(const std::string& position);
    void NextPopUp();
    int GetPrepareList() const;
    bool IsPopUp() const;
    void ClearPopUp();

    /// The registrations, in order, and the queue of the current position.
    const std::vector<PopUpData>& List() const { return _List; }
    const std::vector<PopUpData>& PrepareList() const { return _PrepareList; }
    /// True while a popup has sent the player away from the home page and the queue waits for its return.
    bool IsHeldAway() const { return _HeldAway; }
    /// True while the next popup waits for a reward screen, or its flight of items, to finish.
    bool IsWaitingForReward() const { return _WaitingForReward; }

    /// The reward screens and their flights, behind which the next popup waits, and how often it looks again.
    static constexpr std::string_view kRewardScreens[] = {"RewardUIForm",          "SceneRewardUIForm",
                                                          "RewardUIForm2",         "RewardOptimizationUIForm",
                                                          "RewardAnimationUIForm", "RewardAnimationUIForm2"};
    static constexpr float kRewardLookSeconds = 0.1f;

    /// Priorities that the cap never counts: the third-order start, and the entries that close a queue.
    static constexpr int kUncappedPriorities[] = {0, 999, 998};
    /// How many capped entries a queue may take after a won level, and elsewhere.
    static constexpr int kLongMapCap = 1;
    static constexpr int kOtherCap = 2;

    /// The blocker name and the wait before the home page's tutorial starts.
    static constexpr std::string_view kMainGuideBlocker = "主界面教程触发";
    static constexpr float kMainGuideDelaySeconds = 1.0f;
    /// The wait before the pass's tutorial starts, and that tutorial's guide.
    static constexpr float kPassGuideDelaySeconds = 0.1f;
    static constexpr int kPassGuide = 10;
    /// The sign-in notice: title, text and its one button.
    static constexpr int kSignInTitle = 221;
    static constexpr int kSignInText = 222;
    static constexpr int kSignInButton = 223;
    /// The launch counter of the loading screen; 1 during the very first run.
    static constexpr std::string_view kEnterGameNumKey = "EnterGameNum";
    static constexpr int kFirstRun = 1;
    /// Tab index of the page that the main screen reports chosen.
    static constexpr std::string_view kMainEndDragItemMessage = "Update_Main_End_Drag_Item";
    static constexpr std::string_view kLevelChestMessage = "Message_Update_Level_Chest";
    /// The form whose tutorials the start's queue ends with.
    static constexpr std::string_view kMainUIFormName = "MainUIForm";

private:
    /// The 25 registrations, grouped by what they offer.
    void AddActivityStarts();
    void AddOffers();
    void AddEventPopUps();
    void AddCompetitionPopUps();
    void AddQueueEnds();

    /// A popup's form, or, when the game has none, the next popup at once.
    void ShowOrPass(const std::function<void()>& show);
    void ShowOrPass(const std::function<void(std::function<void()>)>& show);
    std::function<void()> NextAction();
    static bool RewardShown();
    void WaitForReward();

    bool SignInNoticeDue() const;
    void ShowSignInNotice();
    bool TurntableDue() const;
    bool EndlessTreasureDue() const;
    bool RateUsDue() const;
    bool PassDue() const;
    void OpenPass();
    void ShowBalloonRace();
    void SettleClubRace();
    bool NewLevelWon() const;
    bool MainGuideDue() const;
    void StartMainGuide();

    /// The queue waits while a popup sends the player to another page, and goes on once the home page is back.
    void ListenForPages();
    void OnNavigationSetPage(const app::Payload& payload);
    void OnPageChosen(const app::Payload& payload);

    std::vector<PopUpData> _List;
    /// Counts the changes to `_List`, so that the entries found for a position are found again after one.
    int _ListChanges = 0;
    /// The entries of `_List` registered for `_ListedPosition`, in their order, as of `_ListedChanges`: the home page
    /// builds the same queue in every frame while nothing waits in it.
    std::vector<size_t> _Listed;
    std::string _ListedPosition;
    int _ListedChanges = -1;
    std::vector<PopUpData> _PrepareList;
    std::string _Position;
    int _PopupNum = 0;
    bool _HeldAway = false;
    bool _HeldCall = false;
    int _HeldCallFrame = 0;
    bool _WaitingForReward = false;
    /// Counts the queues built, so that a wait left from an earlier queue never moves a new one.
    int _Queue = 0;
    app::Subscriptions subscriptions;
};

}  // namespace meta::home
