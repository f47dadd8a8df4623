#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/base_ui_form.h"
#include "engine/scene/node.h"

namespace meta::levelflow {

/// What the level flow and the home screen ask of services in other parts of the game, which those parts fill when
/// they start. Until then, and in tests that have neither, the answers are those of a player who never paid.
struct NeighbourHooks {
    /// `VipServices.GetVip`.
    std::function<bool()> isVip;
    /// `GameTrackData.PayAmount`, the total paid, and `GameTrackData.PayTimes`, the purchases made.
    std::function<float()> payAmount;
    std::function<int()> payTimes;

    bool IsVip() const { return isVip && isVip(); }
    float PayAmount() const { return payAmount ? payAmount() : 0.0f; }
    int PayTimes() const { return payTimes ? payTimes() : 0; }

    // What each part of the level flow and the home screen asks of the services of the shop, the adverts, the online
    // services, the teams, the competitions and the events. A hook left empty answers as a game without that service
    // would: nothing runs, nothing is open, no advert is available. Each block belongs to one part of the game.

    // -- core bridge and booster popup --
    /// `EliminateLevelLoader.LevelsFolder`: where the downloaded level files are kept.
    std::function<void(const std::filesystem::path& folder)> setLevelsFolder;
    /// `EliminateLevelLoader.Load`: a downloaded level file's text by its relative path, empty when there is none.
    std::function<std::string(const std::string& path)> loadLevel;
    /// `CollectActivityServices` current data: the event's item id while the event is open (state 1).
    std::function<std::optional<int>()> openCollectItem;
    /// `ThirdOrderActivityServices.Victory(pd)`: true for a new level won, false for a replay (or a play undone).
    std::function<void(bool pd)> thirdOrderVictory;
    /// `StarChestServices.AddLevelChestNum(initNum, endNum)`: the level's stars before and after the win.
    std::function<void(int initNum, int endNum)> starChestAdd;
    /// `LevelChestServices.AddLevelChestNum()`.
    std::function<void()> levelChestAdd;
    /// `AdvertisingServices.SetLevel(level)`: the new highest level.
    std::function<void(int level)> advertisingSetLevel;
    /// `LeaderboardServices.UpdateSelf()`.
    std::function<void()> leaderboardUpdateSelf;
    /// `EmailServices.EmailQuery()`.
    std::function<void()> emailQuery;

    void SetLevelsFolder(const std::filesystem::path& folder) const {
        if (setLevelsFolder) setLevelsFolder(folder);
    }
    /// Without a loader no file was downloaded, and the core reads its shipped levels.
    std::string LoadLevel(const std::string& path) const { return loadLevel ? loadLevel(path) : std::string(); }
    std::optional<int> OpenCollectItem() const { return openCollectItem ? openCollectItem() : std::nullopt; }
    void ThirdOrderVictory(bool pd) const {
        if (thirdOrderVictory) thirdOrderVictory(pd);
    }
    void StarChestAdd(int initNum, int endNum) const {
        if (starChestAdd) starChestAdd(initNum, endNum);
    }
    void LevelChestAdd() const {
        if (levelChestAdd) levelChestAdd();
    }
    void AdvertisingSetLevel(int level) const {
        if (advertisingSetLevel) advertisingSetLevel(level);
    }
    void LeaderboardUpdateSelf() const {
        if (leaderboardUpdateSelf) leaderboardUpdateSelf();
    }
    void EmailQuery() const {
        if (emailQuery) emailQuery();
    }
    // -- end core bridge --

    // -- pre-level and lives screens --
    /// `AdvertisingServices.HasVideo(placement)`: a rewarded video may play now for that placement.
    std::function<bool(std::string_view placement)> hasVideo;
    /// `ThirdOrderActivityServices.IsStart`: the win-streak event runs.
    std::function<bool()> thirdOrderIsStart;
    /// `ThirdOrderActivityServices.GetStage`: its stage, 0 to 3.
    std::function<int()> thirdOrderStage;
    /// `ThirdOrderActivityServices.GetReward`: the kinds of the stage's boosters, one entry per booster.
    std::function<std::vector<app::GameDataEnum>()> thirdOrderReward;
    /// `ThirdOrderActivityServices.Fail`: the stage is set aside for the play and drops to 0.
    std::function<void()> thirdOrderFail;
    // `ThirdOrderActivityServices.Victory(pd)` is the core bridge's `thirdOrderVictory` above.
    /// `CollegeDoubleLabel.Init(lv, levelType)`: the collection event's multiplier for the pre-level label, 0 when
    /// the label stays hidden.
    std::function<int(int lv, int levelType)> collectDoubleMultiplier;
    /// `HotAirBalloonLevelFrontItem.Init(close)`: fills the balloon-race panel and answers whether it shows; close
    /// closes the pre-level screen.
    std::function<bool(engine::Ref<engine::Node> panel, std::function<void()> close)> hotAirBalloonLevelFront;
    /// `Account.IsServerLogin`: a backend user is signed in.
    std::function<bool()> isServerLogin;
    /// `TeamServices.GetUserEmailsList().size()`: lives that team mates sent, one a mail.
    std::function<int()> teamLifeMails;
    /// `TeamServices.EmailComplete(n, done)`: claims the first n life mails; done hears whether it worked.
    std::function<void(int n, std::function<void(bool)> done)> claimTeamLives;
    /// Opens `FreeLivesUIForm` and calls its `Init`; answers the form, which the lives popup hands over to.
    std::function<engine::Ref<app::BaseUIForm>()> openFreeLives;

    bool HasVideo(std::string_view placement) const { return hasVideo && hasVideo(placement); }
    bool ThirdOrderIsStart() const { return thirdOrderIsStart && thirdOrderIsStart(); }
    int ThirdOrderStage() const { return thirdOrderStage ? thirdOrderStage() : 0; }
    std::vector<app::GameDataEnum> ThirdOrderReward() const {
        return thirdOrderReward ? thirdOrderReward() : std::vector<app::GameDataEnum>{};
    }
    void ThirdOrderFail() const {
        if (thirdOrderFail) thirdOrderFail();
    }
    int CollectDoubleMultiplier(int lv, int levelType) const {
        return collectDoubleMultiplier ? collectDoubleMultiplier(lv, levelType) : 0;
    }
    bool HotAirBalloonLevelFront(engine::Ref<engine::Node> panel, std::function<void()> close) const {
        return hotAirBalloonLevelFront && hotAirBalloonLevelFront(std::move(panel), std::move(close));
    }
    bool IsServerLogin() const { return isServerLogin && isServerLogin(); }
    int TeamLifeMails() const { return teamLifeMails ? teamLifeMails() : 0; }
    /// Without a team service nothing can be claimed: done hears false at once.
    void ClaimTeamLives(int n, std::function<void(bool)> done) const {
        if (claimTeamLives)
            claimTeamLives(n, std::move(done));
        else if (done)
            done(false);
    }
    engine::Ref<app::BaseUIForm> OpenFreeLives() const { return openFreeLives ? openFreeLives() : nullptr; }
    // -- end pre-level --

    // -- win, quit, retry and warning screens --
    /// What the result popups ask of the adverts, the win-coin offer, the win streak and the competitions.
    struct ResultScreenHooks {
        /// `AdvertisingServices.HasVideo`: a rewarded video is ready for the placement.
        std::function<bool(std::string_view placement)> hasVideo;
        /// `WinCoinADSServices.IsShow`: the win screen may offer coins for an advert.
        std::function<bool()> winCoinAdsIsShow;
        /// `WinCoinADSServices.RewardsID`: the gift that the advert would pay, drawn by weight.
        std::function<int()> winCoinAdsRewardsId;
        /// `WinCoinADSServices.EarnRewards`: grants the gift, counts it and opens the reward popup, which runs `then`.
        std::function<void(int giftId, std::function<void()> then)> winCoinAdsEarnRewards;
        /// `ThirdOrderActivityServices.IsStart`, `GetStage`, `GetReward`, `Fail`: the win streak.
        std::function<bool()> thirdOrderIsStart;
        std::function<int()> thirdOrderGetStage;
        std::function<std::vector<app::GameDataEnum>()> thirdOrderGetReward;
        std::function<void()> thirdOrderFail;
        /// `ThirdOrderActivityServices.Victory`: restores the streak kept before this attempt; true counts a win.
        std::function<void(bool pd)> thirdOrderVictory;
        /// `ThirdOrderActivityServices._RecordThirdOrderActivityData.Stage`: the streak kept from before this attempt.
        std::function<std::optional<int>()> thirdOrderRecordStage;
        /// `LevelFrontThirdOrderActivity.Stage`: the streak bar on a popup at the stage's fill.
        std::function<void(engine::Ref<engine::Node> bar, int stage, bool animated)> thirdOrderShowStage;
        /// `CollegeDoubleLabel.Init`: the collect event's multiplier label of a level popup; it hides itself otherwise.
        std::function<void(engine::Ref<engine::Node> label, int lv, app::LevelBtnEnum kind)> collegeDoubleLabelInit;
        /// `CollectActivityServices`: open, the collected item's piece type, and what this play collected.
        std::function<bool()> collectActivityOpen;
        std::function<int()> collectActivityItem;
        std::function<int()> collectNowNum;
        /// `HotAirBalloonScervices`: the race stage (0..2) and the signed-in player's balloon level.
        std::function<int()> hotAirBalloonStage;
        std::function<int()> hotAirBalloonLevel;
        /// `MagmaActivityServices.GetMagmaActivityData().level`: wins of the magma run so far.
        std::function<int()> magmaLevel;

        bool HasVideo(std::string_view placement) const { return hasVideo && hasVideo(placement); }
        bool WinCoinAdsIsShow() const { return winCoinAdsIsShow && winCoinAdsIsShow(); }
        int WinCoinAdsRewardsId() const { return winCoinAdsRewardsId ? winCoinAdsRewardsId() : 0; }
        void WinCoinAdsEarnRewards(int giftId, std::function<void()> then) const {
            if (winCoinAdsEarnRewards) winCoinAdsEarnRewards(giftId, std::move(then));
        }
        bool ThirdOrderIsStart() const { return thirdOrderIsStart && thirdOrderIsStart(); }
        int ThirdOrderGetStage() const { return thirdOrderGetStage ? thirdOrderGetStage() : 0; }
        std::vector<app::GameDataEnum> ThirdOrderGetReward() const {
            return thirdOrderGetReward ? thirdOrderGetReward() : std::vector<app::GameDataEnum>{};
        }
        void ThirdOrderFail() const {
            if (thirdOrderFail) thirdOrderFail();
        }
        void ThirdOrderVictory(bool pd) const {
            if (thirdOrderVictory) thirdOrderVictory(pd);
        }
        std::optional<int> ThirdOrderRecordStage() const {
            return thirdOrderRecordStage ? thirdOrderRecordStage() : std::nullopt;
        }
        void ThirdOrderShowStage(engine::Ref<engine::Node> bar, int stage, bool animated) const {
            if (thirdOrderShowStage) thirdOrderShowStage(bar, stage, animated);
        }
        /// Without the collect event the label stays hidden, as the label itself would hide.
        void CollegeDoubleLabelInit(engine::Ref<engine::Node> label, int lv, app::LevelBtnEnum kind) const {
            if (collegeDoubleLabelInit) collegeDoubleLabelInit(label, lv, kind);
            else if (label) label->SetActive(false);
        }
        bool CollectActivityOpen() const { return collectActivityOpen && collectActivityOpen(); }
        int CollectActivityItem() const { return collectActivityItem ? collectActivityItem() : 0; }
        int CollectNowNum() const { return collectNowNum ? collectNowNum() : 0; }
        int HotAirBalloonStage() const { return hotAirBalloonStage ? hotAirBalloonStage() : 0; }
        int HotAirBalloonLevel() const { return hotAirBalloonLevel ? hotAirBalloonLevel() : 0; }
        int MagmaLevel() const { return magmaLevel ? magmaLevel() : 0; }
    } results;
    // -- end win --

    // -- continue offer --
    /// `AdvertisingServices.HasVideo`: a rewarded video is ready for the placement and its strategy allows it.
    std::function<bool(std::string_view placement)> continueHasVideo;
    /// `ResurrectionActivityServices.IsStartActivity`: the continue package is on offer to this player now.
    std::function<bool()> continuePackageOpen;
    /// `PassCheckResurrectionItem.Init`: dresses the pass page's item under `page` with the moves of a continue, binds
    /// its button to buy the pass and then call `onBought`; answers whether the item shows (the pass runs for a player
    /// without VIP).
    std::function<bool(engine::Ref<engine::Node> page, int steps, std::function<void()> onBought)> continuePassItem;
    /// `InAppPurchaseServices.BuyProduct`: buys the store product and calls `onPurchased` only once it is bought.
    std::function<void(std::string_view productId, std::function<void()> onPurchased)> continueBuyProduct;
    /// `EmailServices.EmailQuery`: asks the mail service for new mail.
    std::function<void()> continueEmailQuery;

    bool ContinueHasVideo(std::string_view placement) const { return continueHasVideo && continueHasVideo(placement); }
    bool ContinuePackageOpen() const { return continuePackageOpen && continuePackageOpen(); }
    bool ContinuePassItem(engine::Ref<engine::Node> page, int steps, std::function<void()> onBought) const {
        return continuePassItem && continuePassItem(std::move(page), steps, std::move(onBought));
    }
    /// Without a purchase service nothing is bought, so nothing is granted.
    void ContinueBuyProduct(std::string_view productId, std::function<void()> onPurchased) const {
        if (continueBuyProduct) continueBuyProduct(productId, std::move(onPurchased));
    }
    void ContinueEmailQuery() const {
        if (continueEmailQuery) continueEmailQuery();
    }
    // -- end continue --

    // -- loading, main screen and home page --
    /// `Application.internetReachability` other than none.
    std::function<bool()> networkReachable;
    /// `LevelUpdater.CheckLevelUpdate`: done(error, pending packs, -1 for no list); no error and packs > 0: a download.
    std::function<void(std::function<void(const std::string& error, int packs)> done)> checkLevelUpdate;
    /// `LevelUpdater.StartLevelUpdate`: progress 0..1 (0.5 when downloaded), then finished(error).
    std::function<void(std::function<void(float)> progress, std::function<void(const std::string& error)> finished)>
        startLevelUpdate;
    /// `LevelUpdater.PauseDownload`.
    std::function<void()> pauseLevelDownload;
    /// `LevelConfigServices.levelUpdateData = LevelUpdater.GetLevelUpdateData()`: keeps what was downloaded.
    std::function<void()> takeLevelUpdateData;
    /// `LevelConfigServices.levelUpdateData`: the downloaded levels that the level table takes in.
    std::function<std::vector<app::tables::PackLevel>()> downloadedLevels;
    /// `LevelConfigServices.GetLevelCount`: the levels that can be played, shipped and downloaded.
    std::function<int()> levelCount;
    /// `Account.MakeTheFirstLogin`: done(result code, the signed-in user's `UserData` text).
    std::function<void(std::function<void(int code, const std::string& userData)> done)> makeTheFirstLogin;
    // `Account.IsServerLogin` is `isServerLogin` above.
    /// `ServerService.UserSaveCategory`, with a completion or none.
    std::function<void(std::function<void()> done)> userSaveCategory;
    /// `ServerService.FirstStartLaunch`; done runs whatever the reply.
    std::function<void(std::function<void()> done)> firstStartLaunch;
    /// `LeaderboardInterfaceService.CacheQueryTopInfo`.
    std::function<void()> cacheQueryTopInfo;
    /// `SpecialGiftBagServices.IsStart` and `StartActivct`.
    std::function<bool()> specialGiftBagIsStart;
    std::function<void()> specialGiftBagStartActivct;
    /// `TeamServices.GetUserEmailsList().Count`: team mates' life mails.
    std::function<int()> teamFreeLives;
    /// `TeamServices.GetRedDotNum`, `SetRedDotNum`: unread team chat messages.
    std::function<int()> teamRedDotNum;
    std::function<void(int)> setTeamRedDotNum;
    /// `TeamServices.GetTeamUnlockEnum() == Unlocked`.
    std::function<bool()> teamUnlocked;
    /// `TeamServices.is_club_activity_skip`.
    std::function<void(bool)> setClubActivitySkip;
    /// `TeamServices`: the player's team id ("" without one), and whether the last team query listed any team.
    std::function<std::string()> teamId;
    std::function<bool()> teamQueryListsTeams;
    /// `TeamUIForm.Display`, the team page shown again.
    std::function<void()> teamPageDisplay;
    /// `CollectActivityServices` state `collectActivityEnum == 1`: the collect event is open.
    std::function<bool()> collectActivityOpen;

    bool NetworkReachable() const { return networkReachable && networkReachable(); }
    /// Without the downloaded levels, the shipped ones are all there is.
    int LevelCount(int shipped) const { return levelCount ? levelCount() : shipped; }
    std::vector<app::tables::PackLevel> DownloadedLevels() const {
        return downloadedLevels ? downloadedLevels() : std::vector<app::tables::PackLevel>{};
    }
    bool SpecialGiftBagIsStart() const { return specialGiftBagIsStart && specialGiftBagIsStart(); }
    int TeamFreeLives() const { return teamFreeLives ? teamFreeLives() : 0; }
    int TeamRedDotNum() const { return teamRedDotNum ? teamRedDotNum() : 0; }
    bool TeamUnlocked() const { return teamUnlocked && teamUnlocked(); }
    std::string TeamId() const { return teamId ? teamId() : std::string(); }
    bool TeamQueryListsTeams() const { return teamQueryListsTeams && teamQueryListsTeams(); }
    bool CollectActivityOpen() const { return collectActivityOpen && collectActivityOpen(); }
    // -- end home page --

    // -- popup queue, return home, give-up warnings, guide --
    /// What the home screen's popup queue, the return home and the give-up warnings ask of the events, offers,
    /// competitions and teams. Every judge left empty says "not due", every state "not running", every opening does
    /// nothing; a popup whose opening is empty moves the queue on, as a game without that popup would.
    struct HomeQueueHooks {
        /// A record of the club race, as the settlement reports it (`RacingActivityServices` data).
        struct RacingMember {
            std::string md5UserId;
            int RacingActivityDataNum = 0;
        };
        struct RacingRecord {
            int racingActivityEnum = 0;
            std::string teamID;
            int racingActivityNum = 0;
            int sumItemCount = 0;
            int level = 0;
            std::vector<RacingMember> teamMemberList;
            int racingBoxCount = 0;
        };
        using Action = std::function<void()>;
        using Judge = std::function<bool()>;
        using Opening = std::function<void(Action closeAction)>;

        /// `ThirdOrderActivityServices.OpenStart`, `SetOpenActivity`.
        Judge thirdOrderOpenStart;
        Action thirdOrderSetOpenActivity;
        /// `ThirdOrderActivityServices._RecordThirdOrderActivityData.Stage`; nothing when there is no record.
        std::function<std::optional<int>()> thirdOrderRecordStage;
        /// `DailyBonusServices.IsOpen`; `DailyBonusUIForm.Init` on the opened form.
        Judge dailyBonusIsOpen;
        Action showDailyBonus;
        /// `FreeAdvertisingServices.IsTurnOn`, `Open`, `TurnOn`; `FreeAdvertisingUIForm.Init`.
        Judge freeAdvertisingIsTurnOn;
        Action freeAdvertisingOpen, freeAdvertisingTurnOn, showFreeAdvertising;
        /// `TurntableActivityServices.IsPopUp`, `PopUp`; `TurntableActivityUIForm.Init`.
        Judge turntableIsPopUp;
        Action turntablePopUp, showTurntable;
        /// `MysteryBoxServices.IsOpen`; setting `_Popup` false and `_OneLogin` true; `MysteryBoxUIForm.Init`.
        Judge mysteryBoxIsOpen;
        Action mysteryBoxMarkShown, showMysteryBox;
        /// `BeginnerPackServices.IsOpen`, `OpenActivity`; `BeginnerPackUIForm.Init`.
        Judge beginnerPackIsOpen;
        Action beginnerPackOpenActivity, showBeginnerPack;
        /// `EndlessTreasureServices.IsOpenActivity`, `Init`, `IsOpen`, `IsRemainingRewards`, `IsPopUp`,
        /// `OpenActivity`, `SetPopUpTime`, `ShowUIFrom`.
        Judge endlessIsOpenActivity, endlessIsOpen, endlessIsRemainingRewards, endlessIsPopUp;
        Action endlessInit, endlessOpenActivity;
        std::function<void(app::DateTime)> endlessSetPopUpTime;
        std::function<void(const std::string&)> endlessShowUIFrom;
        /// `RemoveAdsServices._RemoveAdsData` (`removeAdsEnum`, `num`), `IsTurnOn`, `PopUp`.
        std::function<int()> removeAdsState, removeAdsNum;
        Judge removeAdsIsTurnOn;
        Action removeAdsPopUp;
        /// `SpecialGiftBagServices.IsFirshPopUp`, `IsPopUp`, `PopUp`; `SpecialGiftBagUIForm.Init`.
        Judge specialGiftIsFirshPopUp, specialGiftIsPopUp;
        Action specialGiftPopUp, showSpecialGift;
        /// `CollectActivityServices.IsPopUp`, `OpenPopUp`; `CollectIntroduceUIForm.Init(1)`.
        Judge collectIsPopUp;
        Action collectOpenPopUp;
        std::function<void(int)> showCollectIntroduce;
        /// `CollectActivityServices` data `collectActivityEnum` and `id`; `NowCollectNum`.
        std::function<int()> collectState, collectId, collectNowNum;
        /// `PassCheckServices.IsPopUp`, `IsOpen`, `OpenPopUp`, `TutorialEnd`, `IsEndPopUp`; the record's `first` and
        /// `passCheckServicesEnum`; `PassCheckStartUIForm.Init`, `PassCheckEndUIForm.Init`.
        Judge passIsPopUp, passIsOpen, passIsEndPopUp, passFirst;
        std::function<int()> passState;
        Action passOpenPopUp, passTutorialEnd, showPassStart, showPassEnd;
        /// `HotAirBalloonScervices.IsOpen`, `Open`, `IsEndPopUp`, `EndPopUp`, `End`; the record's
        /// `hotAirBalloonEnum` and `hotAirBalloonResultEnum`; `HotAirBalloonStartUIForm.Init`,
        /// `HotAirBalloonUIForm.Init` followed by `Animation`.
        Judge balloonIsOpen, balloonIsEndPopUp;
        Action balloonOpen, balloonEndPopUp, balloonEnd;
        std::function<int()> balloonState, balloonResult;
        Opening showBalloonStart, showBalloonRace;
        /// `PersonHotAirBalloonData[key].HotAirBalloonLevel`, keyed by the MD5 hex of the user id; nothing when
        /// the player has no entry.
        std::function<std::optional<int>(const std::string& key)> balloonPersonLevel;
        /// `MagmaActivityServices.IsOpen`, `Open`; `GetMagmaActivityData` (`magmaActivityEnum`, `level`) and
        /// `GetOldMagmaActivityData().magmaActivityEnum`; `MagmaStartUIForm.Init`; `MagmaUIForm.Init` for
        /// Victory (1) or Fail (2).
        Judge magmaIsOpen;
        Action magmaOpen;
        std::function<int()> magmaState, magmaLevel, magmaOldState;
        Opening showMagmaStart;
        std::function<void(Action closeAction, int victoryOrFail)> showMagmaProgress;
        /// `IndividualCompetitionServices.IsOpenActivity`, `OpenActivity`, `IsEndOfActivity`, the record's
        /// `individualCompetitionEnum`; `IndividualCompetitionStartUIForm.Init(1, none)`,
        /// `IndividualCompetitionUIForm.Init`.
        Judge crownIsOpenActivity, crownIsEndOfActivity;
        Action crownOpenActivity, showCrownStart, showCrownResult;
        std::function<int()> crownState;
        /// `RegimentalWarfareActivityServices.IsOpen`, `Open`, the record's `regimentalWarfareEnum`;
        /// `RegimentalWarfareStartUIForm.Init`, `RegimentalWarfareUIForm.Init(tab, close action)`.
        Judge battleIsOpen;
        Action battleOpen;
        std::function<int()> battleState;
        Opening showBattleStart;
        std::function<void(int tab, Action closeAction)> showBattleBoard;
        /// `RacingActivityServices.IsOpen`, `OpenActivity`, `IsEnd`, `CompleteTeamTreasure`, `End`, its record;
        /// `RacingStartUIForm.Init`.
        Judge racingIsOpen, racingIsEnd;
        Action racingOpenActivity, racingEnd;
        std::function<std::optional<app::GiftContent>()> racingCompleteTeamTreasure;
        std::function<std::optional<RacingRecord>()> racingRecord;
        Opening showRacingStart;
        /// `StarChestServices.IsOpen`.
        Judge starChestIsOpen;
        /// `MainCollect` on the home page: it answers "Message_Main_Collect_Animation_Start" and goes on with the
        /// icons itself once its strip has played.
        Judge mainCollectAnswers;
        /// `ServerService.GetUserInfo`: the signed-in backend user's id; nothing when nobody is signed in.
        std::function<std::optional<std::string>()> signedInUserId;

        static bool Ask(const Judge& judge) { return judge && judge(); }
        static int Read(const std::function<int()>& value) { return value ? value() : 0; }
        static void Run(const Action& action) {
            if (action) action();
        }
    };
    HomeQueueHooks homeQueue;
    // -- end popup queue --

    // -- decoration scenes --
    // -- end decoration --

    // -- settings, privacy, level map --
    /// `Account.IsLogin`: the player is signed in to the social account.
    std::function<bool()> isLogin;
    /// `Account.LoginWithFacebook`: signs in and then calls back with the result code and the user record (JSON text,
    /// empty when none came back).
    std::function<void(std::function<void(int code, const std::string& user)>)> loginWithFacebook;
    /// `Account.LogoutFacebook`.
    std::function<void()> logoutFacebook;
    /// `Account.Logout`: uploads the cloud save when signed in and switches back to the device's first user.
    std::function<void()> logout;
    /// `Account.OverrideCloudArchive`: switches the save store to the user that signed in.
    std::function<void(const std::string& user)> overrideCloudArchive;
    /// The user id of the player signed in to the backend (`Account`'s signed-in user); empty when none.
    std::function<std::string()> signedInUserId;
    /// `Account.LastLoggedInUserInfo.userId`; empty when none.
    std::function<std::string()> lastLoggedInUserId;
    /// `Account.GetUserNickName(true)`: the stored nickname, decoded.
    std::function<std::string()> userNickName;
    /// `EmailServices.SendEmail(address, subject, body)`.
    std::function<void(const std::string& address, const std::string& subject, const std::string& body)> sendEmail;
    /// `EnterNameUIForm.Init(false, callback)`: the nickname form, whose callback runs once the new name is uploaded.
    std::function<void(std::function<void()> uploaded)> openEnterName;

    bool IsLogin() const { return isLogin && isLogin(); }
    bool CanSignIn() const { return static_cast<bool>(loginWithFacebook); }
    std::string SignedInUserId() const { return signedInUserId ? signedInUserId() : std::string(); }
    std::string LastLoggedInUserId() const { return lastLoggedInUserId ? lastLoggedInUserId() : std::string(); }
    // -- end settings --

    // -- shop --
    /// `PassCheckServices.IsVipShow`: the pass runs and the player is not VIP, so the shop may list the VIP cell.
    std::function<bool()> passIsVipShow;
    /// `PassCheckShopItem.Init`: fills the pass VIP cell that the shop took from its pool.
    std::function<void(engine::Ref<engine::Node> cell)> passCheckShopItemInit;

    bool PassIsVipShow() const { return passIsVipShow && passIsVipShow(); }
    void PassCheckShopItemInit(engine::Ref<engine::Node> cell) const {
        if (passCheckShopItemInit) passCheckShopItemInit(std::move(cell));
    }
    // -- end shop --

    // -- sign-in --
    /// `RacingActivityServices.QueryMessage(callback)`: asks the server for the club race's team treasure; the
    /// callback, which may be empty, hears whether that worked. The launch calls it while the race runs without members.
    std::function<void(std::function<void(bool success)> done)> racingQueryMessage;
    // -- end sign-in --
};

/// The world's hooks.
NeighbourHooks& Neighbours();

/// Sets a hook where none is set yet: one that is already there, such as a test's stand-in, stays.
template <class Hook>
void Offer(Hook& current, std::type_identity_t<Hook> offered) {
    if (!current) current = std::move(offered);
}

}  // namespace meta::levelflow
