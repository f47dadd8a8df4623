// The steps around the core's `Show`, the analytics of a play, and a won level turned into progress.

#include "app/core/analytics/abcd_tag_services.h"
#include "app/core/analytics/analytics_hooks.h"
#include "app/core/analytics/game_track_data.h"
#include "app/core/analytics/tracker.h"
#include "app/core/analytics/tracker_extension.h"
#include "app/core/app_settings.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/eliminate_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/level_strategy_services.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/screens/level_win_ui_form.h"

namespace meta::levelflow {

namespace {

using app::TrackerExtension::Text;

// The last "enter_dungeon" value written is at index 13, hence 14. Indices 2, 3 and 5 to 7 are
// sent blank so that the later values keep their places.
constexpr int kEnterDungeonValues = 14;
// The goods end at index 35 (29 plus 7 entries), and index 36 is sent blank.
constexpr int kDungeonCompletedValues = 37;
/// From this level on a win on the day of the install is reported.
constexpr int kReach20Level = 20;
constexpr std::string_view kEnterVersionKey = "Data_Enter_Version";
constexpr std::string_view kFirstEnterVersion = "1.0";

/// The pre-level boosters that the analytics report, in their order.
constexpr core::PrePropType kReportedPreProps[] = {core::PrePropType::Bomb, core::PrePropType::Missle,
                                                   core::PrePropType::Exchange};
// The reports write these arrays at fixed offsets: pre-level boosters from 13, in-level ones from
// 16, goods from 29. A fourth pre-level booster would land on index 16 and be overwritten by the
// hammer count, so a longer array needs the offsets behind it moved and the list size checked.
constexpr core::PropType kReportedInLevelProps[] = {core::PropType::Hammer, core::PropType::Horizon,
                                                    core::PropType::Vertical, core::PropType::Shuffle};
/// The inventory that a completed level reports, in its order.
constexpr app::GameDataEnum kReportedGoods[] = {
    app::GameDataEnum::BOMB,  app::GameDataEnum::PLANES, app::GameDataEnum::CUBE, app::GameDataEnum::HAMMER,
    app::GameDataEnum::HORIZ, app::GameDataEnum::VERT,   app::GameDataEnum::DICE};

// Gives the enum's name, or its number as text when no name exists at that index. A negative value
// becomes a huge index in the cast and so also ends up as a number.
template <class Enum>
std::string NameOfValue(Enum value) {
    const auto names = core::EnumNames(value);
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? std::string(names[index]) : Text(static_cast<int>(value));
}

app::TemporaryData& Play() {
    return app::TemporaryData::Instance();
}

AllLevelData& Progress() {
    return *app::GetService<AllLevelData>();
}

/// A service that a game without it plays on without: no error is logged for it.
template <class T>
T* Optional() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<T>() ? services.Get<T>() : nullptr;
}

app::Tracker& Analytics() {
    return app::Tracker::This();
}

int Owned(app::GameDataEnum kind) {
    return app::GameData::GetInstance()->GetData(kind);
}

/// Values that a list of the analytics leaves empty are written as these.
app::TrackDetails Blank(int count) {
    return app::TrackDetails(static_cast<std::size_t>(count));
}

// Must run after the strategy is applied and this play's boosters are stored in the temporary
// data, since it reads both from there and takes only the level and its difficulty as arguments.
void ReportEnteredLevel(const core::Eliminate& eliminate, int level, core::LevelDifficulty levelDifficulty) {
    const core::DynamicStrategyInfo strategy = eliminate.GetDynamicStratrgyInfo();
    const core::LevelBasicInfor basic = eliminate.GetLevelBasicInfor();
    const app::TemporaryData& play = Play();
    app::TrackDetails values = Blank(kEnterDungeonValues);
    values[0] = Text(level);
    values[1] = NameOfValue(levelDifficulty);
    values[4] = Text(strategy.level);
    for (std::size_t index = 0; index < std::size(kReportedPreProps); ++index)
        values[8 + index] = Text(play.IsUsePrePro(kReportedPreProps[index]));
    values[11] = Text(basic.failTimes);
    values[12] = Text(basic.retryTimes);
    values[13] = Text(play.IsWatchPreProVideo);
    Analytics().TrackEvent("enter_dungeon", values);
}

// Reads the play's counters and the inventory at the time of the call, so it has to run before
// GameWinned resets the continue counters. The coins are passed in because GameWinned reads them
// earlier, at the start of the win.
void ReportCompletedLevel(const core::Eliminate& eliminate, int bonusCount, int star, const std::string& coins) {
    const core::DynamicStrategyInfo strategy = eliminate.GetDynamicStratrgyInfo();
    const core::LevelBasicInfor basic = eliminate.GetLevelBasicInfor();
    const app::TemporaryData& play = Play();
    app::TrackDetails values = Blank(kDungeonCompletedValues);
    values[0] = Text(play.InLevel);
    values[1] = NameOfValue(basic.difficulty);
    values[4] = EliminateExtension::StrategyText(strategy);
    values[9] = Text(eliminate.GetInteractionUsedCount());
    values[10] = Text(eliminate.GetInteractionLeftCount());
    values[12] = Text(bonusCount);
    for (std::size_t index = 0; index < std::size(kReportedPreProps); ++index)
        values[13 + index] = Text(play.IsUsePrePro(kReportedPreProps[index]));
    for (std::size_t index = 0; index < std::size(kReportedInLevelProps); ++index)
        values[16 + index] = Text(play.GetUseInProCount(kReportedInLevelProps[index]));
    values[20] = coins;
    // EnterGame starts these at 1 and 0, so a play that changed neither reports 1.
    values[24] = Text(play.CoinResurrec + play.ADResurrec);
    values[25] = Text(basic.failTimes);
    values[26] = Text(basic.retryTimes);
    values[27] = Text(star);
    values[28] = Text(play.IsWatchPreProVideo);
    for (std::size_t index = 0; index < std::size(kReportedGoods); ++index)
        values[29 + index] = Text(Owned(kReportedGoods[index]));
    Analytics().TrackEvent("dungeon_completed", values);
}

// Without a UI manager or a form the screen is skipped and the caller carries on; GameWinned has
// already stored the win by then.
template <class Form, class... Args>
void OpenResult(Args... args) {
    const engine::Ref<app::UIMgr> forms = app::UIMgr::GetInstance();
    if (const engine::Ref<Form> form = forms ? forms->ShowUIForms<Form>() : nullptr) form->Init(args...);
}

}  // namespace

// Shows the level and, only when the core accepts it, applies the strategy, marks the play as
// running and sends the entry analytics. A refused show returns early with no listener added and
// no event sent, though the use counts are already reset.
core::LoadingState EliminateExtension::ShowZodozIvid(core::Eliminate& eliminate, int level, int times,
                                                     core::LevelDifficulty levelDifficulty) {
    app::TemporaryData& play = Play();
    // The counts of the previous play end here. ReopenGame therefore has to read them before it
    // enters the level again.
    play.ResetUseInProCount();
    // The core gets the player's type and subtype before it loads the level.
    PlayerSubType();
    const core::LoadingState result = eliminate.Show(level, times, levelDifficulty);
    if (result != core::LoadingState::OK) return result;

    ApplyLevelStrategy(eliminate, level);
    // The level is read at each interaction, not captured at the show. The lambda holds the core
    // by reference, so the core has to outlive the listener.
    eliminate.AddOnOneInteractionDoneListener(core::Callback::Unowned([&eliminate] {
        const app::TemporaryData& now = Play();
        if (now.InLevel <= EliminateServices::kTutorialLevels)
            Analytics().TrackEvent("use_steps", {Text(now.InLevel), Text(eliminate.GetInteractionUsedCount())});
    }));
    play.IsInLevel = true;
    if (level == 1) Analytics().TrackEvent("loadingtime_more_act", {Text(engine::Time::RealNow())});
    Analytics().TrackEvent("EnterLevel", {Text(level)});
    // Comes after ApplyLevelStrategy so that the reported strategy level is the one this play runs
    // with.
    ReportEnteredLevel(eliminate, level, levelDifficulty);
    return core::LoadingState::OK;
}

// Gives the boosters to the core and notes the same list in the temporary data, which is where the
// completed level's report looks them up. Calling the core's SetPreProps directly would leave that
// report out of step with the board.
void EliminateExtension::SetZodozIvidPreProps(core::Eliminate& eliminate,
                                              const std::vector<core::PrePropType>& preProps, bool watched,
                                              core::ActivityPropSendShowStyle activityPropSendStyle,
                                              const std::vector<core::PrePropType>& activityProps) {
    eliminate.SetPreProps(preProps, watched, activityPropSendStyle, activityProps);
    app::TemporaryData& play = Play();
    play.IsWatchPreProVideo = watched;
    play.UpdatePreProState(preProps);
}

// Sets the type and subtype on the core's shared instance. Without a tag service the subtype is
// that of ABCDTagEnum::None.
void EliminateExtension::PlayerSubType() {
    core::Eliminate& eliminate = core::Eliminate::Instance();
    const app::ABCDTagServices* tags = Optional<app::ABCDTagServices>();
    eliminate.SetPlayerSubType(static_cast<int>(tags ? tags->GetTagEnum() : app::ABCDTagEnum::None));
    // The meta game always plays the main line of levels.
    eliminate.SetPlayerType(static_cast<int>(core::PlayerType::None));
    // A save without this key counts as first entered at 1.0. The value is only compared and
    // logged here; nothing is written back.
    const std::string entered =
        app::DataMgr::GetObjectData<std::string>(kEnterVersionKey, std::string(kFirstEnterVersion));
    if (entered != app::Settings().version)
        engine::Log::Info("首次进入版本:{} 当前版本:{}", entered, app::Settings().version);
}

void EliminateExtension::OnStrategyGame(const std::string& rise_fall, int stragety) {
    Analytics().TrackEvent("dungeon_strategy", {Text(Play().InLevel), rise_fall, Text(stragety)});
}

void EliminateServices::OnStrategyGame(const std::string& rise_fall, int stragety) {
    EliminateExtension::OnStrategyGame(rise_fall, stragety);
}

// Puts the direction in front of the level: Easy with level 2 gives "j2", Hard with level 3 gives
// "s3", and any other type gives the bare number.
std::string EliminateExtension::StrategyText(const core::DynamicStrategyInfo& strategy) {
    const char* prefix = strategy.type == core::DynamicStrategy::Easy   ? "j"
                         : strategy.type == core::DynamicStrategy::Hard ? "s"
                                                                        : "";
    return prefix + Text(strategy.level);
}

// Strategies act on the player's highest level only. A replayed older level, or a game without the
// strategy service, gets None with 0 and sends neither the analytics event nor the consume
// message.
void EliminateExtension::ApplyLevelStrategy(core::Eliminate& eliminate, int level) {
    LevelStrategyServices* strategies = Optional<LevelStrategyServices>();
    if (level != Progress().CurrentMaxLevel() || !strategies) {
        eliminate.SetDynamicStrategy(core::DynamicStrategy::None, 0);
        return;
    }
    const LevelStrategyEnd& record = strategies->LevelStrategy();
    // A num below 1 means that no adjustment is in force. The entry is still reported, with an
    // empty direction and 0, and the message below still goes out.
    if (record.num >= 1) {
        const auto type = static_cast<core::DynamicStrategy>(record.dynamicStrategy);
        eliminate.SetDynamicStrategy(type, record.difficulty);
        // An easier level is reported as "fall" and a harder one as "rise". A stored number that
        // is neither leaves the direction empty.
        const char* riseFall = type == core::DynamicStrategy::Easy   ? "fall"
                               : type == core::DynamicStrategy::Hard ? "rise"
                                                                     : "";
        OnStrategyGame(riseFall, record.difficulty);
    } else {
        eliminate.SetDynamicStrategy(core::DynamicStrategy::None, 0);
        OnStrategyGame("", 0);
    }
    // Sent last, when the record has been read and applied, so a listener that changes the record
    // cannot alter what this call set.
    app::MessageCenter::SendMessage(kStrategyConsumeMessage, LevelStrategyEndEnum::enter);
}

void EliminateServices::AddPropGroupTriggerListener(core::ItemType eliminateItemType1,
                                                    core::ItemType eliminateItemType2) {
    const core::Eliminate& eliminate = core::Eliminate::Instance();
    Analytics().TrackEvent(
        "exchange_preitem",
        {Text(Play().InLevel), EliminateExtension::StrategyText(eliminate.GetDynamicStratrgyInfo()),
         std::string(core::NameOf(eliminateItemType1)), std::string(core::NameOf(eliminateItemType2)),
         Text(eliminate.GetInteractionUsedCount()), Text(eliminate.GetInteractionLeftCount())});
}

// Turns the win of the level in play into progress: counters and messages first, then the record
// and the next level's unlock, then the upload, the result screen and the report. The order
// matters, because several steps need the record as it was before the win and later ones need it
// updated. The bonus count reaches only the gold level's screen and the report.
void EliminateServices::GameWinned(int bonusCount, int receiveStar) {
    app::TemporaryData& play = Play();
    const int level = play.InLevel;
    // This is a copy. The changes below reach the player's progress only through the SetLevel call
    // further down.
    std::optional<LevelData> data = Progress().GetLevelDic(level);
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Level::Sheet1>(level);
    if (!data || !row) {
        // Recording it would make up a record, and so a highest level, that the player never reached.
        engine::Log::Error("GameWinned: level {} has no record or no row", level);
        return;
    }
    core::Eliminate& eliminate = core::Eliminate::Instance();
    // Read before any message or hook of this win runs, so the report gives the coins held at the
    // moment of winning.
    const std::string coins = Text(Owned(app::GameDataEnum::CION));

    using app::GameTrackData;
    GameTrackData::ContinueFailTimes.Set(0);
    GameTrackData::ContinueWinTimes.Add(1);
    GameTrackData::PassLevelTimesDaily.Add(1);
    GameTrackData::PassLevelTimes.Add(1);
    app::TrackerExtension::TrackFinishLevelEvent(Analytics());
    // The install day is asked about only from level 20 on; a win on level 19 sends nothing.
    if (level >= kReach20Level && GameTrackData::InstallFirstDay())
        Analytics().TrackEvent("level_success_reach20_day0", {Text(level)});

    const core::ScoreInfo scored = eliminate.Score();
    const int score = scored.score;
    const int star = receiveStar != kCoreStars ? receiveStar : scored.star;
    // Has to be read before the next level is unlocked. The highest level is the number of
    // records, so after the unlock this level would no longer equal it.
    const bool highest = Progress().CurrentMaxLevel() == level;
    const bool goldLevel = row->Type == AllLevelData::kGoldLevelType;

    EliminateData victory;
    victory.Level = level;
    victory.Score = score;
    victory.Star = star;
    // Only the gain over the old record counts: 3 stars over a stored 2 add 1, and 1 star over a
    // stored 2 adds 0.
    victory.AddStar = std::max(star - data->Star, 0);
    victory.AddScore = std::max(score - data->Score, 0);
    victory.ClearanceNewLevel = highest;
    victory.Type = static_cast<app::LevelBtnEnum>(row->Type);
    // Goes out while the stored record still holds its values from before this win; listeners get
    // the gain from the message itself.
    app::MessageCenter::SendMessage(kVictoryMessage, victory);
    if (highest) app::MessageCenter::SendMessage(kStrategyConsumeMessage, LevelStrategyEndEnum::passThrough);

    data->Score = std::max(data->Score, score);
    // The chest needs the old stars beside the new ones, so this stands before the maximum is
    // stored. Gold levels pass 0 and 0, in line with GetTotalStars, which leaves them out as well.
    if (goldLevel)
        Neighbours().StarChestAdd(0, 0);
    else
        Neighbours().StarChestAdd(data->Star, star);
    data->Star = std::max(data->Star, star);
    data->Type = LevelBtnType::Pass;
    data->WinNum = CountPlus(data->WinNum);

    bool unlockLevel = false;
    // A missing next record marks the first win of this level. Winning level 30 for the first time
    // creates record 31; a later win finds it, so the remaining steps keep their first value and
    // nothing is unlocked again.
    if (Progress().GetLevelDic(level + 1)) {
        Neighbours().ThirdOrderVictory(false);
    } else {
        data->RemainingSteps = eliminate.GetCurrentStepCount();
        // The other fields keep their defaults, so the new record starts with no score, stars or
        // wins and with kNoWinYet as its remaining steps.
        Progress().SetLevel(level + 1, LevelData{.Type = LevelBtnType::Unlock});
        Neighbours().AdvertisingSetLevel(level + 1);
        Neighbours().ThirdOrderVictory(true);
        Neighbours().LevelChestAdd();
        unlockLevel = true;
    }
    // Stored before the upload below, whose star total is worked out from the records. The
    // uploaded level already includes an unlock made above.
    Progress().SetLevel(level, *data);

    engine::Log::Info("通关上传关卡:{}", level);
    if (const auto& upload = app::AnalyticsHooks::Current().userSaveData) {
        app::json::Json values;
        values["PlayerLevel"] = Progress().CurrentMaxLevel();
        values["PlayerStars"] = Progress().GetTotalStars();
        upload(values, true);
    }
    Neighbours().LeaderboardUpdateSelf();

    // One life is added whatever the size of the deposit.
    if (play.DepositLife > 0) app::GameData::GetInstance()->AddData(app::GameDataEnum::LIFE, 1, "GameWinned", true);

    if (goldLevel)
        OpenResult<LevelCoinWinUIForm>(star, score, bonusCount);
    else
        OpenResult<LevelWinUIForm>(star, score, unlockLevel);
    // Has to stay ahead of the two resets below, as the report adds up both continue counters.
    ReportCompletedLevel(eliminate, bonusCount, star, coins);
    app::MessageCenter::SendMessage(kFinishGameMessage, EliminateGameFinishData(level, true, false, false));
    play.CoinResurrec = 1;
    play.ADResurrec = 0;
    Neighbours().EmailQuery();
}

}  // namespace meta::levelflow
