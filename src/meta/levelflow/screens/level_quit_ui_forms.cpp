/*
 * Takes the player from leaving a level to a retry or back home. A confirmed quit is tracked and
 * then either finished at once by FinishQuit or handed to a warning popup first. FinishQuit
 * announces the failure, clears IsInLevel and stops the board's input. In the retry popup TakeLife
 * comes first, ShowLevel spends the boosters and asks the game service for the board, and Leave
 * closes up, opening home if the board did not appear. TemporaryData links the steps: IsInLevel
 * decides whether the board takes moves, and DepositLife whether a life goes back.
 */
#include "meta/levelflow/screens/level_quit_ui_forms.h"

#include <string>

#include "app/core/analytics/tracker.h"
#include "app/core/analytics/tracker_extension.h"
#include "app/core/game_data.h"
#include "app/core/service_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"
#include "engine/ui/rect_transform.h"
#include "meta/home/failure_collect_tips.h"
#include "meta/home/home_screen_process_services.h"
#include "meta/home/pop_up_services.h"
#include "meta/levelflow/eliminate_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/screens/lives_screens.h"
#include "meta/levelflow/screens/result_popups.h"

namespace meta::levelflow {

ENGINE_COMPONENT(LevelQuitUIForm);
ENGINE_COMPONENT(LevelRestartUIForm);

namespace {

constexpr std::string_view kMainFormName = "MainUIForm";
constexpr std::string_view kReplayPopUps = "Replay";

app::TemporaryData& ThisPlay() {
    return app::TemporaryData::Instance();
}

// Shared by a finished quit and the back key on the retry popup; without the service it does
// nothing.
void FailProcess() {
    if (auto* process = app::GetService<home::HomeScreenProcessServices>()) process->FailProcess(ThisPlay().InNewLevel);
}

/// "dungeon_quit": the play as it stood when the player left it.
void TrackQuit() {
    using app::TrackerExtension::Text;
    const core::Eliminate& board = results::Board();
    const core::LevelBasicInfor basic = board.GetLevelBasicInfor();
    const int total = board.GetTargetTotalCount();
    std::vector<std::string> details = results::PlayDetails();
    // The values carry no names, so their order is part of the event and they must stay behind the
    // general play details. With a total of 30 and a current count of 12, the first one is 18.
    for (const int value : {total - board.GetCurrentTargetCount(), basic.failTimes,
                            ThisPlay().CoinResurrec + ThisPlay().ADResurrec, basic.retryTimes, total})
        details.push_back(Text(value));
    app::Tracker::This().TrackEvent("dungeon_quit", details);
}

/// A slot's pre-level booster: what it takes from the stock and what it places.
struct SlotBooster {
    app::GameDataEnum kind;
    /// Taken from the stock; unlimited kinds cost nothing.
    bool counted;
    core::PrePropType placed;
    // Copies placed for one unit: a PLANES booster costs one from the stock and places two
    // missiles.
    int placedCount;
};

// Each kind has one row. A kind without a row, such as the NORMAL of a card that was not chosen,
// costs and places nothing.
constexpr SlotBooster kSlotBoosters[] = {
    {app::GameDataEnum::BOMB, true, core::PrePropType::Bomb, 1},
    {app::GameDataEnum::UNLIMITEDBOMB, false, core::PrePropType::Bomb, 1},
    {app::GameDataEnum::CUBE, true, core::PrePropType::Exchange, 1},
    {app::GameDataEnum::UNLIMITEDCUBE, false, core::PrePropType::Exchange, 1},
    {app::GameDataEnum::PLANES, true, core::PrePropType::Missle, 2},
    {app::GameDataEnum::UNLIMITEDPLANES, false, core::PrePropType::Missle, 2},
};

/// The win streak's gift items as the boosters that the core places.
std::optional<core::PrePropType> StreakBooster(app::GameDataEnum item) {
    // LINE can come from the streak although no slot offers it. Other gift items give nothing, and
    // the caller skips them.
    switch (item) {
        case app::GameDataEnum::BOMB: return core::PrePropType::Bomb;
        case app::GameDataEnum::LINE: return core::PrePropType::Line;
        case app::GameDataEnum::CUBE: return core::PrePropType::Exchange;
        case app::GameDataEnum::PLANES: return core::PrePropType::Missle;
        default: return std::nullopt;
    }
}

// Stages 1 to 3 are sent as the show style of the same number; any other stage, such as 0 or 4, is
// sent as style 0.
constexpr int kLastStreakStage = 3;

}  // namespace

// Each call sends the failure messages again, so one quit must reach it only once. It has to run
// after the quit confirmation has closed, because that closing switches the board's input on.
void FinishQuit() {
    app::TemporaryData& play = ThisPlay();
    app::MessageCenter::SendMessage(kFailMessage,
                                    EliminateFailData{.Level = play.InLevel,
                                                      .FailureType = EliminateFailData::kQuit,
                                                      .ClearanceNewLevel = results::HighestLevel() == play.InLevel});
    app::MessageCenter::SendMessage(kStrategyConsumeMessage, LevelStrategyEndEnum::fail);
    FailProcess();
    // The retry popup reads this flag when it closes; left true, it would let the abandoned board
    // take moves again.
    play.IsInLevel = false;
    // The board stays behind the retry popup with the moves that were left: given up, it takes none of them.
    results::BoardInput(false);
}

// ---- the quit confirmation ----

void LevelQuitUIForm::Init(int lv) {
    _Lv = lv;
    results::Dress(*this, results::PopupParts(_Title, _Panel, _Common, _Close), results::LevelKind(lv));
    results::Write(_LifeNum, results::LifeCostText());
}

void LevelQuitUIForm::Display() {
    BaseUIForm::Display();
    // The board must not react to touches while the question is open; CloseUIForm gives the input
    // back.
    results::BoardInput(false);
    app::ui_links::PlayUISound("UI_PopUp");
    RigisterButtonObjectEvent(_Play, app::Handle(this, &LevelQuitUIForm::QuitGame));
    RigisterButtonObjectEvent(_Close, app::Handle(this, &LevelQuitUIForm::OnClose));
}

void LevelQuitUIForm::OnClose() {
    app::ui_links::PlayUISound("UI_Btn");
    app::ui_links::PlayUISound("UI_PopUp");
    CloseUIForm(nullptr);
}

// The input is restored here and not in OnClose, so that confirming the quit and cancelling it
// both pass through the same place.
void LevelQuitUIForm::CloseUIForm(engine::Ref<app::BaseUIForm> baseUIForm) {
    BaseUIForm::CloseUIForm(baseUIForm);
    results::BoardInput(true);
}

void LevelQuitUIForm::QuitGame() {
    app::ui_links::PlayUISound("UI_Btn");
    // Tracked first, while the play is still untouched by the failure handling that follows.
    TrackQuit();
    CloseUIForm(nullptr);
    auto* tips = app::GetService<home::FailureCollectTips>();
    // InitPopUp runs before the count is read, so that the count belongs to this quit. Above zero
    // the warning popup takes over, and FinishQuit is not called from here.
    if (tips) tips->InitPopUp();
    if (tips && tips->GetShowCount() > 0) {
        if (const auto warning = app::UIMgr::GetInstance()->ShowUIForms<ThirdOrderQuitUIForm>())
            warning->Init(ThisPlay().InLevel);
        return;
    }
    FinishQuit();
}

// ---- the retry popup ----

void LevelRestartUIForm::Init(int lv, app::LevelBtnEnum levelBtnEnum) {
    _Lv = lv;
    _levelBtnEnum = levelBtnEnum;
    const int kind = static_cast<int>(levelBtnEnum);
    // A number outside Normal to GoldLevels keeps the earlier difficulty. This argument decides
    // what Retry is given, while the popup's look follows the level's own kind further down.
    if (kind >= static_cast<int>(app::LevelBtnEnum::Normal) && kind <= static_cast<int>(app::LevelBtnEnum::GoldLevels))
        levelEnum = results::DifficultyOf(levelBtnEnum);
    const auto& neighbours = Neighbours().results;
    const bool streak = neighbours.ThirdOrderIsStart();
    app::SetShown(_Target, !streak);
    app::SetShown(_LevelFrontThirdOrderActivity, streak);
    // The streak panel takes the place of the goal area, so the life cost is written only when
    // that area is shown.
    if (streak)
        neighbours.ThirdOrderShowStage(_LevelFrontThirdOrderActivity, neighbours.ThirdOrderGetStage(), false);
    else
        results::Write(_LifeNum, results::LifeCostText());
    const app::LevelBtnEnum type = results::LevelKind(lv);
    Difficulty(type);
    // The label has two fixed places, one for each of the panels that can be on show; a missing
    // label is skipped.
    if (const auto rect = _CollegeDoubleLabel ? _CollegeDoubleLabel->GetComponent<engine::RectTransform>() : nullptr)
        rect->SetAnchoredPosition(streak ? kDoubleUnderStreak : kDoubleOverTarget);
    neighbours.CollegeDoubleLabelInit(_CollegeDoubleLabel, lv, type);
}

void LevelRestartUIForm::Difficulty(app::LevelBtnEnum btnEnum) {
    results::Dress(*this, results::PopupParts(_Title, _Panel, _Common, _Close, _PlayBtn, _VideoBtn), btnEnum);
    struct Texts {
        app::LevelBtnEnum kind;
        int title;
        int boosters;
    };
    static constexpr Texts kTexts[] = {
        {app::LevelBtnEnum::Normal, kTitleText, kNormalBoostersText},
        {app::LevelBtnEnum::Hard, kTitleText, kHardBoostersText},
        {app::LevelBtnEnum::SuperHard, kTitleText, kSuperHardBoostersText},
        {app::LevelBtnEnum::GoldLevels, kGoldTitleText, kNormalBoostersText},
    };
    for (const Texts& texts : kTexts) {
        if (texts.kind != btnEnum) continue;
        // Only the common title takes the level number; gold levels have a title of their own
        // without one. A kind that is not in the table leaves both texts as they were.
        results::Write(
            _Title, texts.title == kTitleText ? results::TextAndNumber(texts.title, _Lv) : results::Text(texts.title));
        results::Write(_SelectBoosters, results::Text(texts.boosters));
    }
}

void LevelRestartUIForm::Display() {
    BaseUIForm::Display();
    if (auto* popUps = app::GetService<home::PopUpServices>()) {
        popUps->InitPopUp(std::string(kReplayPopUps));
        popUps->NextPopUp();
    }
    results::BoardInput(false);
    app::ui_links::PlayUISound("UI_PopUp");
    // Init clears each card's choice, so a booster picked at an earlier showing is not spent on
    // this attempt.
    for (const auto& slot : PropList)
        if (slot) slot->Init();
    const bool advert = Neighbours().results.HasVideo(kAdPlacement);
    if (advert) app::ui_links::TrackAdShowButton(kAdPlacement);
    app::SetShown(_ADPlay, advert);
    // The play button gives up width only when the advert button stands beside it.
    results::SetWidth(_Play, advert ? kNarrowButton : kWideButton);
    RigisterButtonObjectEvent(_ADPlay, app::Handle(this, &LevelRestartUIForm::AdvertPlayPressed));
    RigisterButtonObjectEvent(_Play, app::Handle(this, &LevelRestartUIForm::PlayPressed));
    RigisterButtonObjectEvent(_Close, app::Handle(this, &LevelRestartUIForm::OnClose));
    app::SetShown(_Close, results::BeyondMandatoryLevels());
}

void LevelRestartUIForm::PlayPressed() {
    app::ui_links::PlayUISound("UI_Btn");
    if (!TakeLife()) return;
    // Runs before Leave because it sets entered, which Leave reads to decide whether home has to
    // open.
    ShowLevel(_Lv, {});
    Leave();
}

void LevelRestartUIForm::AdvertPlayPressed() {
    app::ui_links::PlayUISound("UI_Btn");
    // A life is asked for before the advert and taken only once it was watched, so that an advert that never shows
    // costs nothing.
    const bool hasLife = results::UnlimitedLivesRun() || !results::BeyondMandatoryLevels() ||
                         app::GameData::GetInstance()->GetData<app::LifeData>(app::GameDataEnum::LIFE).num > 0;
    if (!hasLife) {
        // Called for its fallback: with no life to take, it opens the lives popup and closes this
        // one.
        TakeLife();
        return;
    }
    app::ui_links::TrackAdClickButton(kAdPlacement);
    const engine::Ref<LevelRestartUIForm> self = this;
    app::ui_links::ShowVideo(kAdPlacement, [self] {
        if (self) self->OnVideoRewarded();
    });
}

void LevelRestartUIForm::OnVideoRewarded() {
    // The life is really taken here, after the video, and DepositLife is set for a possible
    // return.
    if (!TakeLife()) return;
    // ShowLevel appends the cards' boosters to these two, so a chosen PLANES card makes it one
    // bomb and three missiles.
    ShowLevel(_Lv, {core::PrePropType::Bomb, core::PrePropType::Missle});
    Leave();
}

void LevelRestartUIForm::Leave() {
    CloseUIForm(nullptr);
    app::ui_links::PlayUISound("UI_PopUp");
    CloseALLUIForms();
    // Home opens after all forms were closed, since otherwise it would be closed along with them.
    if (!entered) app::UIMgr::GetInstance()->ShowForm(kMainFormName);
}

// Leaves in DepositLife what ShowLevel may have to return: 0 for a free run, 1 for a life taken.
// On false the lives popup has replaced this one, and the caller must neither load nor leave.
bool LevelRestartUIForm::TakeLife() {
    app::TemporaryData& play = ThisPlay();
    if (results::UnlimitedLivesRun()) {
        play.DepositLife = 0;
        return true;
    }
    if (app::GameData::GetInstance()->AddData(app::GameDataEnum::LIFE, -1, "LevelRestartUIForm", true)) {
        play.DepositLife = 1;
        return true;
    }
    const auto lives = app::UIMgr::GetInstance()->ShowUIForms<MoreLivesUIForm>("MoreLivesUIForm");
    if (lives) lives->Init(true, true);
    CloseUIForm(lives);
    app::ui_links::PlayUISound("UI_PopUp");
    return false;
}

void LevelRestartUIForm::ShowLevel(int lv, std::vector<core::PrePropType> prePropTypesList) {
    app::GameData& inventory = *app::GameData::GetInstance();
    std::vector<app::GameDataEnum> taken;
    for (const auto& slot : PropList) {
        if (!slot) continue;
        const app::GameDataEnum item = slot->GetProp();
        for (const SlotBooster& booster : kSlotBoosters) {
            if (booster.kind != item) continue;
            // Only what the stock gave is placed.
            if (booster.counted && !inventory.AddData(item, -1, "LevelRestartUIForm", true)) break;
            // Unlimited kinds are left out, because returning them after a failure would add stock
            // that was never spent.
            if (booster.counted) taken.push_back(item);
            prePropTypesList.insert(prePropTypesList.end(), booster.placedCount, booster.placed);
        }
    }
    const auto& neighbours = Neighbours().results;
    // The streak's boosters travel in a list of their own, apart from those of the cards. At stage
    // 0 the list stays empty.
    std::vector<core::PrePropType> activityProps;
    if (neighbours.ThirdOrderIsStart() && neighbours.ThirdOrderGetStage() != 0)
        for (const app::GameDataEnum item : neighbours.ThirdOrderGetReward())
            if (const auto booster = StreakBooster(item)) activityProps.push_back(*booster);
    // Stage and reward are both read before ThirdOrderFail, so the attempt keeps what the streak
    // had reached.
    const int stage = neighbours.ThirdOrderGetStage();
    neighbours.ThirdOrderFail();
    const auto style =
        static_cast<core::ActivityPropSendShowStyle>(stage >= 1 && stage <= kLastStreakStage ? stage : 0);
    auto* bridge = app::GetService<EliminateServices>();
    // A missing service is treated like a level that cannot be loaded, so it also leads to the
    // returns below.
    const core::LoadingState shown = bridge ? bridge->Retry(lv, levelEnum, prePropTypesList, style, activityProps)
                                            : core::LoadingState::LEVEL_DATA_ERROR;
    entered = shown == core::LoadingState::OK;
    if (entered) return;
    // The board could not be shown: what this attempt took comes back, and the player goes home as the popup leaves.
    engine::Log::Error("重试关卡 {} 无法显示：{}", lv, static_cast<int>(shown));
    // Zero means that the run was free, and then no life goes back. Clearing the value afterwards
    // keeps the same life from being returned twice.
    if (ThisPlay().DepositLife > 0) inventory.AddData(app::GameDataEnum::LIFE, 1, "LevelRestartUIForm", true);
    ThisPlay().DepositLife = 0;
    for (const app::GameDataEnum item : taken) inventory.AddData(item, 1, "LevelRestartUIForm", true);
    // Answers the ThirdOrderFail above, so that a board that never appeared does not cost the
    // streak.
    neighbours.ThirdOrderVictory(false);
}

void LevelRestartUIForm::OnClose() {
    // In the mandatory levels a request to close is ignored, which matches the hidden close
    // button.
    if (!results::BeyondMandatoryLevels()) return;
    app::ui_links::PlayUISound("UI_Btn");
    // The abandoned board still stands behind the popup, so it is closed before home opens.
    results::Board().Close();
    CloseUIForm(nullptr);
    app::ui_links::PlayUISound("UI_PopUp");
    app::UIMgr::GetInstance()->ShowForm(kMainFormName);
}

// The back key hands over to the failure process and returns null, as it opens no form of its own
// here.
engine::Ref<app::BaseUIForm> LevelRestartUIForm::OnBack() {
    FailProcess();
    return nullptr;
}

void LevelRestartUIForm::CloseUIForm(engine::Ref<app::BaseUIForm> baseUIForm) {
    BaseUIForm::CloseUIForm(baseUIForm);
    // Only a level in play takes moves again: one given up stays still under the lives popup that may take over,
    // whatever moves it had left.
    results::BoardInput(ThisPlay().IsInLevel);
}

}  // namespace meta::levelflow
