/*
 * Runs two warnings: one offers to continue a failing level for coins or an advert, the other asks
 * before quitting. Both fill the same event panels, which show what the player stands to lose and
 * take their choice of warnings from the tips service. On the continue form, a paid or watched
 * continue raises the counters, clears isGameOver and adds moves or boosters to the board before
 * closing; giving up leaves the flag set. Closing either form gives input back to the board, and
 * the continue form also sends the flag in its finish message.
 */
#include <algorithm>
#include <string>

#include "app/core/analytics/game_track_data.h"
#include "app/core/analytics/tracker.h"
#include "app/core/analytics/tracker_extension.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/service_mgr.h"
#include "app/core/sound_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_events.h"
#include "app/core/tables/rows_settings.h"
#include "app/core/time_mgr.h"
#include "app/ui/format_text.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "engine/ui/image.h"
#include "meta/home/failure_collect_tips.h"
#include "meta/home/home_screen_process_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/level_resurrecl_services.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/screens/level_quit_ui_forms.h"
#include "meta/levelflow/screens/result_popups.h"

namespace meta::levelflow {

ENGINE_COMPONENT(ThirdOrderFillUIForm);
ENGINE_COMPONENT(ThirdOrderQuitUIForm);

namespace {

app::TemporaryData& Attempt() {
    return app::TemporaryData::Instance();
}

home::FailureCollectTips* Tips() {
    return app::GetService<home::FailureCollectTips>();
}

const app::tables::Common::Sheet1* WarningCommonRow(const std::string& id) {
    return app::ExcelMgr::GetInstance().Require<app::tables::Common::Sheet1>(id);
}

/// The price row of the next coin continue: "ContinuousFail" and the continue's number, the seventh for any later.
const app::tables::Common::Sheet1* PriceRow(int continueNumber) {
    return WarningCommonRow("ContinuousFail" + std::to_string(std::min(continueNumber, ThirdOrderFillUIForm::kLastPriceRow)));
}

// Null when the row, the gift service, the gift or its content is missing, so callers need a
// single test. The pointer leads into the service's own data and is only borrowed.
const app::GiftContent* WarningGiftOf(const app::tables::Common::Sheet1* row) {
    const auto* gifts = app::GetService<app::GiftConfigureData>();
    const app::GiftData* gift = row && gifts ? gifts->GetShopExcelData(row->Reward) : nullptr;
    return gift && gift->Content ? &*gift->Content : nullptr;
}

bool IsLevelInPlayTheHighest() {
    return results::HighestLevel() == Attempt().InLevel;
}

}  // namespace

// ---- the warning panels ----

void EventWarningPanels::Show(engine::Ref<app::BaseUIForm> owner, bool balloonPicture) {
    // The methods below only turn panels on, so all four are hidden first, or a form shown again
    // would keep panels from its last showing.
    for (const auto& panel : {_Magma, _Balloon, _Stage, _Collect}) app::SetShown(panel, false);
    home::FailureCollectTips* tips = Tips();
    if (!tips) return;
    // Read once, because the same count picks the sentence and, captured by the collect action,
    // the size of that panel.
    const int count = tips->GetShowCount();
    // Each warning's panel by its priority. The tips keep them as the warnings' turn-on actions; the panels belong to
    // the form, so each asks whether it is still there.
    const std::pair<int, std::function<void()>> turnOns[] = {
        {kMagmaPriority,
         [this, owner] {
             if (owner) ShowMagma();
         }},
        {kBalloonPriority,
         [this, owner, balloonPicture] {
             if (owner) ShowBalloon(balloonPicture);
         }},
        {kStreakPriority,
         [this, owner] {
             if (owner) ShowStreak();
         }},
        {kCollectPriority,
         [this, owner, count] {
             if (owner) ShowCollect(count);
         }},
    };
    // Done before the test for zero, so the tips hold this form's actions even when no warning
    // shows now.
    for (const auto& [priority, turnOn] : turnOns) tips->SetTurnOn(priority, turnOn);
    if (count == 0) return;
    // Copied first: the tips may choose again while a panel shows.
    const std::vector<home::FailureCollectTips::QuitData> chosen = tips->GetShow();
    std::vector<std::string> warnings;
    // A warning without a Language function falls back to text 0, which keeps the list as long as
    // the chosen warnings.
    for (const auto& warning : chosen) warnings.push_back(results::Text(warning.Language ? warning.Language() : 0));
    results::Write(_BubbleLauguage,
                   app::FormatText(results::Text(count == 1 ? kOneWarningText : kTwoWarningsText), warnings));
    // Panels are matched by priority alone: a chosen warning outside the four in the table still
    // adds its words to the bubble but opens no panel.
    for (const auto& warning : chosen)
        for (const auto& [priority, turnOn] : turnOns)
            if (priority == warning.Priority) turnOn();
}

void EventWarningPanels::ShowBalloon(bool picture) {
    const auto& neighbours = Neighbours().results;
    // The stage counts from 0 and the table rows from 1: stage 2 reads row "stage3" for its goal,
    // yet takes the sprite at index 2.
    const int stage = neighbours.HotAirBalloonStage();
    const auto* row = app::ExcelMgr::GetInstance().Require<app::tables::HotAirBalloonActivity::common>(
        "stage" + std::to_string(stage + 1));
    app::SetShown(_Balloon, true);
    results::Write(_BalloonText,
                   std::to_string(neighbours.HotAirBalloonLevel()) + "/" + std::to_string(row ? row->Num : 0));
    // The progress text is already written here, so a stage outside the sprite list only leaves
    // the picture as it was.
    if (!picture || !_BalloonImage || stage < 0 || stage >= static_cast<int>(_BalloonSprite.size())) return;
    if (const auto image = _BalloonImage->GetComponent<engine::Image>()) image->sprite = _BalloonSprite[stage];
}

void EventWarningPanels::ShowMagma() {
    // The goal is a fixed constant here, unlike the balloon's, which depends on the stage.
    app::SetShown(_Magma, true);
    results::Write(_MagmaText, std::to_string(Neighbours().results.MagmaLevel()) + "/" + std::to_string(kMagmaWins));
}

/// The stage that this attempt began with, which the loss would take away.
void EventWarningPanels::ShowStreak() {
    app::SetShown(_Stage, true);
    const std::optional<int> recorded = Neighbours().results.ThirdOrderRecordStage();
    // Recorded stages count from 1 and the nodes from 0, so a recorded 2 shows only the node at
    // index 1. With nothing recorded, all of them are hidden.
    for (std::size_t i = 0; i < _ActivityStage.size(); ++i)
        app::SetShown(_ActivityStage[i], recorded && *recorded == static_cast<int>(i) + 1);
}

void EventWarningPanels::ShowCollect(int shownCount) {
    // The size follows the number of warnings chosen, not the panels that end up visible.
    if (_Collect) _Collect->SetLocalScale(engine::Vec3(shownCount == 1 ? kCollectAlone : kCollectBeside));
    const auto& neighbours = Neighbours().results;
    const int collected = neighbours.CollectNowNum();
    // The panel stays hidden when the activity is closed or nothing has been collected, even if
    // the tips chose this warning.
    if (!neighbours.CollectActivityOpen() || collected <= 0) return;
    app::SetShown(_Collect, true);
    if (_CollectImage)
        if (const auto image = _CollectImage->GetComponent<engine::Image>())
            image->sprite =
                app::ui_links::LoadSprite(kCollectPicture + std::to_string(neighbours.CollectActivityItem()));
    results::Write(_CollectText, std::to_string(collected));
}

// ---- the continue warning ----

void ThirdOrderFillUIForm::OnCreate() {
    RigisterButtonObjectEvent(_Close, app::Handle(this, &ThirdOrderFillUIForm::GiveUp));
    RigisterButtonObjectEvent(_PlayOnAD, app::Handle(this, &ThirdOrderFillUIForm::AdvertContinue));
    RigisterButtonObjectEvent(_PlayOnCoin, app::Handle(this, &ThirdOrderFillUIForm::CoinContinue));
}

void ThirdOrderFillUIForm::Init() {
    const auto* price = PriceRow(Attempt().CoinResurrec);
    // Kept in a field so that CoinContinue charges the very price written on the button.
    _ResurreclCoinNum = price ? price->Consume : 0;
    results::Write(_ResurreclCoinText, std::to_string(_ResurreclCoinNum));
    const auto* limits = app::GetService<LevelResurreclServices>();
    // The advert button needs both a video for the placement and the continue service's consent;
    // without the service it stays hidden.
    const bool advert = Neighbours().results.HasVideo(kAdPlacement) && limits && limits->IsAD();
    app::SetShown(_PlayOnAD, advert);
    if (advert) app::ui_links::TrackAdShowButton(kAdPlacement);
    results::Dress(*this, results::PopupParts(_Title, _BG, _Common, _Close, _PlayOnCoin, _PlayOnAD),
                   Attempt().LevelEnum, true);
    ActivityStage();
}

void ThirdOrderFillUIForm::ActivityStage() {
    // False leaves the balloon picture alone and updates only its progress text.
    panels.Show(this, false);
}

void ThirdOrderFillUIForm::Display() {
    BaseUIForm::Display();
    // A loss is assumed until OnResurrectGame clears this, so any other way of closing reports the
    // game as over.
    isGameOver = true;
    app::ui_links::PlayUISound("UI_fail");
    results::BoardSoundAsSet(false);
    // CloseUIForm gives back both the sound and the input, so every way out has to pass through
    // it.
    results::BoardInput(false);
}

void ThirdOrderFillUIForm::GiveUp() {
    app::ui_links::PlayUISound("UI_Btn");
    // Closing comes first, so the finish message goes out, with isGameOver still true, before the
    // fail message and FailProcess.
    CloseUIForm(nullptr);
    SendMessage(kFailMessage, EliminateFailData{.Level = Attempt().InLevel,
                                                .FailureType = EliminateFailData::kGaveUp,
                                                .ClearanceNewLevel = IsLevelInPlayTheHighest()});
    if (auto* process = app::GetService<home::HomeScreenProcessServices>()) process->FailProcess(Attempt().InNewLevel);
}

void ThirdOrderFillUIForm::AdvertContinue() {
    app::ui_links::PlayUISound("UI_Btn");
    app::ui_links::TrackAdClickButton(kAdPlacement);
    // The video's callback can come after the form has gone, so it holds a reference and tests it.
    const engine::Ref<ThirdOrderFillUIForm> self = this;
    app::ui_links::ShowVideo(kAdPlacement, [self] {
        if (self) self->OnVideoRewarded();
    });
}

void ThirdOrderFillUIForm::OnVideoRewarded() {
    // Init asks this same service whether an advert may be offered, so each rewarded one is
    // reported to it.
    if (auto* limits = app::GetService<LevelResurreclServices>()) limits->AddAD();
    // Both counters must rise before OnResurrectGame, which puts them in its tracking events. The
    // close comes last, as it sends the flag that OnResurrectGame clears.
    ++Attempt().ADResurrec;
    app::GameTrackData::ResurrecTimes.Add(1);
    AddADStepsReward();
    OnResurrectGame(1);
    CloseUIForm(nullptr);
}

void ThirdOrderFillUIForm::CoinContinue() {
    app::ui_links::PlayUISound("UI_Btn");
    // When the coins cannot be taken, the shop opens and the form stays, with no continue counted
    // and nothing placed.
    if (!app::GameData::GetInstance()->AddData(app::GameDataEnum::CION, -_ResurreclCoinNum, "ThirdOrderFillUIForm",
                                               true)) {
        app::ui_links::ShowShopUI("ThirdOrderFillUIForm", true);
        return;
    }
    // Takes the number before raising it, so the reward comes from the row that set the price.
    // With CoinResurrec at 2, the reward uses row "ContinuousFail2" and the counter becomes 3.
    const int paidContinue = Attempt().CoinResurrec++;
    app::GameTrackData::ResurrecTimes.Add(1);
    OnResurrectGame(0);
    AddStepsReward(paidContinue);
    CloseUIForm(nullptr);
}

void ThirdOrderFillUIForm::AddStepsReward(int num) {
    const app::GiftContent* gift = WarningGiftOf(PriceRow(num));
    if (!gift) return;
    // Boosters are gathered and placed in one call after the loop, while moves are added at once.
    // Two bombs and one line become Bomb, Bomb, Line if the bombs come first in the gift; kinds
    // not listed below are skipped.
    std::vector<core::PrePropType> boosters;
    for (const auto& [id, item] : *gift) {
        const auto add = [&](core::PrePropType type) { boosters.insert(boosters.end(), item.num, type); };
        switch (static_cast<app::GameDataEnum>(item.typeID)) {
            case app::GameDataEnum::BOMB: add(core::PrePropType::Bomb); break;
            case app::GameDataEnum::CUBE: add(core::PrePropType::Exchange); break;
            case app::GameDataEnum::PLANES: add(core::PrePropType::Missle); break;
            case app::GameDataEnum::LINE: add(core::PrePropType::Line); break;
            case app::GameDataEnum::AddSteps: results::Board().AddSteps(item.num, false); break;
            default: break;
        }
    }
    // Placed straight on the board, so that they do not count as boosters taken into the level.
    results::Board().SetPreProps(boosters, false, core::ActivityPropSendShowStyle::None, {});
}

void ThirdOrderFillUIForm::AddADStepsReward() {
    const auto* row = WarningCommonRow("ADStep");
    if (!row) return;
    // Saves a date, not a number of days: a Consume of 3 stores the moment three days from now.
    // This happens before the gift is looked up, so it does not depend on one.
    app::DataMgr::SaveObjectData(kAdStepsKey, app::TimeMgr::GetInstance()->GetDateTime().AddDays(row->Consume));
    // Each item's number is added as moves without a look at its type, so this gift should hold
    // nothing but moves.
    if (const app::GiftContent* gift = WarningGiftOf(row))
        for (const auto& [id, item] : *gift) results::Board().AddSteps(item.num, false);
}

// The callers pass 0 for coins and 1 for an advert. Apart from clearing the flag this only tracks;
// the rewards are given by the callers.
void ThirdOrderFillUIForm::OnResurrectGame(int resurrectType) {
    using app::TrackerExtension::Text;
    constexpr int kCoins = 0;
    isGameOver = false;
    app::Tracker& tracker = app::Tracker::This();
    const std::string times = Text(app::GameTrackData::ResurrecTimes.Get());
    if (resurrectType == kCoins) {
        if (app::GameTrackData::InstallWithin24Hours()) tracker.TrackEvent("cost_coins_revive_day0", {times});
        tracker.TrackEvent("cost_coins_revive_daily");
    }
    if (app::GameTrackData::InstallFirstDay()) tracker.TrackEvent("level_revive_day0");
    tracker.TrackEvent("continue_tool_ck", {times});
    std::vector<std::string> details = results::PlayDetails();
    // The values are told apart by position, so their order must hold. This one sums both kinds of
    // continue and already includes the current one.
    details.push_back(Text(Attempt().CoinResurrec + Attempt().ADResurrec));
    // An advert sends an empty text rather than leaving the price out, which keeps the later
    // values in place.
    details.push_back(resurrectType == kCoins ? Text(_ResurreclCoinNum) : "");
    details.push_back(Text(results::Board().GetLevelBasicInfor().retryTimes));
    details.push_back(resurrectType == kCoins ? "coins" : "advert");
    tracker.TrackEvent("dungeon_revive", details);
}

void ThirdOrderFillUIForm::CloseUIForm(engine::Ref<app::BaseUIForm> baseUIForm) {
    BaseUIForm::CloseUIForm(baseUIForm);
    results::BoardInput(true);
    results::BoardSoundAsSet(true);
    // Sent on every close: isGameOver is false after a continue and true after giving up.
    SendMessage(kFinishGameMessage, EliminateGameFinishData(Attempt().InLevel, false, false, isGameOver));
}

// ---- the quit warning ----

void ThirdOrderQuitUIForm::Init(int lv) {
    _Lv = lv;
    // The look follows the level passed in, whereas the continue form takes it from the current
    // attempt.
    results::Dress(*this, results::PopupParts(_Title, _Panel, _Common, _Close), results::LevelKind(lv));
    ActivityStage();
}

void ThirdOrderQuitUIForm::ActivityStage() {
    // True also swaps the balloon picture for the one of its stage.
    panels.Show(this, true);
}

void ThirdOrderQuitUIForm::Display() {
    BaseUIForm::Display();
    results::BoardInput(false);
    app::ui_links::PlayUISound("UI_PopUp");
    RigisterButtonObjectEvent(_Play, app::Handle(this, &ThirdOrderQuitUIForm::Quit));
    RigisterButtonObjectEvent(_Close, app::Handle(this, &ThirdOrderQuitUIForm::OnClose));
}

// Only closes, so the player goes back to the board and FinishQuit does not run.
void ThirdOrderQuitUIForm::OnClose() {
    app::ui_links::PlayUISound("UI_Btn");
    CloseUIForm(nullptr);
}

void ThirdOrderQuitUIForm::Quit() {
    app::ui_links::PlayUISound("UI_Btn");
    // The form closes and board input returns before FinishQuit carries out the quit.
    CloseUIForm(nullptr);
    FinishQuit();
}

// Sends no finish message, unlike the continue form, because closing this one may simply mean
// playing on.
void ThirdOrderQuitUIForm::CloseUIForm(engine::Ref<app::BaseUIForm> baseUIForm) {
    BaseUIForm::CloseUIForm(baseUIForm);
    results::BoardInput(true);
}

}  // namespace meta::levelflow
