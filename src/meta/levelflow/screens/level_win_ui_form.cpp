/*
 * Runs the two screens shown after a won level: one with stars and score, one that pays out coins.
 * The star screen is filled by Init and left through Next, which either goes home or, within the
 * mandatory first levels, takes a life and opens the next board at once. The coin screen pays in
 * Init and goes home through Close. Both switch board input off in Display and on again when they
 * are left. The level and its flags travel through the shared TemporaryData record, so the order
 * in which they are read and written matters.
 */
#include "meta/levelflow/screens/level_win_ui_form.h"

#include <string>

#include "app/core/analytics/tracker.h"
#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/service_mgr.h"
#include "app/ui/animation.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "meta/home/home_screen_process_services.h"
#include "meta/levelflow/eliminate_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/screens/result_popups.h"

namespace meta::levelflow {

ENGINE_COMPONENT(LevelWinUIForm);
ENGINE_COMPONENT(LevelCoinWinUIForm);

namespace {

constexpr std::string_view kMainForm = "MainUIForm";
constexpr std::string_view kRewardFlightsForm = "RewardAnimationUIForm";
constexpr std::string_view kSpecifiedLevelAvatarMessage = "Message_Map_Specified_Level_Avatar";
/// The item type of coins in a gift.
constexpr int kCoinItem = static_cast<int>(app::GameDataEnum::CION);

// One shared record, handed out by reference: what is written here is what other code reads
// afterwards.
app::TemporaryData& Play() {
    return app::TemporaryData::Instance();
}

// Null when the service is not registered, so callers test it before StartProcess.
home::HomeScreenProcessServices* HomeProcess() {
    return app::GetService<home::HomeScreenProcessServices>();
}

/// A goal icon of the board copied into a popup's holder: its picture at its size.
void CopyIcon(const engine::Ref<engine::Node>& from, const engine::Ref<engine::Node>& to) {
    const auto source = from ? from->GetComponent<engine::Image>() : nullptr;
    const auto target = to ? to->GetComponent<engine::Image>() : nullptr;
    // A missing node or image ends the copy here, with the holder left as it was.
    if (!source || !target) return;
    target->sprite = source->sprite;
    const auto sourceRect = from->GetComponent<engine::RectTransform>();
    const auto targetRect = to->GetComponent<engine::RectTransform>();
    if (sourceRect && targetRect) targetRect->SetSizeDelta(sourceRect->SizeDelta());
    results::LayGoalParts(from, to);
}

}  // namespace

// ---- the win screen ----

void LevelWinUIForm::Display() {
    BaseUIForm::Display();
    results::BoardInput(false);
}

// The result is stored first because ShowStars and the button handlers read it from the fields.
void LevelWinUIForm::Init(int starNum, int Score, bool unlockLevel) {
    app::ui_links::PlayUISound("UI_star1");
    _StarNum = starNum;
    _Score = Score;
    // OnClose tests the same condition, so the button is never shown where pressing it would do
    // nothing.
    app::SetShown(_close, results::BeyondMandatoryLevels());
    const std::string title = results::TextAndNumber(kTitleText, Play().InLevel);
    results::Write(_Title, title);
    results::Write(_TitleShadow, title);
    results::Dress(*this, results::PopupParts(_Title, _Panel, _Common, _close, _PlayBtn), Play().LevelEnum);
    // ShowStars lights the earned ones again.
    for (const auto& glow : _StarListBG) app::SetShown(glow, false);
    // Handlers left from an earlier Init are dropped before the buttons are registered anew below.
    for (const auto& button : {_Btn, _close, _ADSBtn}) RemoveButtonObjectEvent(button);
    ShowAdvertOffer(unlockLevel);
    ShowTargets();
    ShowStars();
    RigisterButtonObjectEvent(_Btn, app::Handle(this, &LevelWinUIForm::ContinuePressed));
    RigisterButtonObjectEvent(_ADSBtn, app::Handle(this, &LevelWinUIForm::AdvertPressed));
    RigisterButtonObjectEvent(_close, app::Handle(this, &LevelWinUIForm::OnClose));
}

/// Coins for an advert, on a first win of the highest level only.
void LevelWinUIForm::ShowAdvertOffer(bool unlockLevel) {
    const auto& neighbours = Neighbours().results;
    // Reset first, so OfferedGift answers 0 whenever one of the conditions below turns the offer
    // down.
    _AdGift = 0;
    if (!unlockLevel || !neighbours.WinCoinAdsIsShow() || !neighbours.HasVideo(kAdPlacement)) {
        results::SetWidth(_Btn, kWideButton);
        app::SetShown(_ADSBtn, false);
        return;
    }
    app::ui_links::TrackAdShowButton(kAdPlacement);
    results::SetWidth(_Btn, kNarrowButton);
    app::SetShown(_ADSBtn, true);
    _AdGift = neighbours.WinCoinAdsRewardsId();
    // Stays 0 when the service, the gift or its content is missing.
    int coins = 0;
    if (const auto* gifts = app::GetService<app::GiftConfigureData>())
        if (const app::GiftData* gift = gifts->GetShopExcelData(_AdGift); gift && gift->Content)
            for (const auto& [id, item] : *gift->Content)
                if (item.typeID == kCoinItem) coins = item.num;
    results::Write(_ADSBtnText, std::to_string(coins));
}

void LevelWinUIForm::ShowTargets() {
    const auto info = results::Board().GetCurrentTargetInfo();
    for (std::size_t i = 0; i < _targetIcons.size(); ++i) {
        const engine::Ref<engine::Node>& icon = _targetIcons[i];
        const engine::Ref<engine::Node> holder = icon ? icon->Parent() : nullptr;
        // With two goals and four slots, slots 0 and 1 are shown and 2 and 3 hidden. Without
        // target info every slot is hidden, and goals beyond the last slot are not shown.
        const bool shown = info && i < info->targetIcons.size();
        app::SetShown(holder, shown);
        if (shown) CopyIcon(info->targetIcons[i], icon);
    }
}

/// The stars of this win pop in one after another, each with a burst behind it, and the score counts up.
void LevelWinUIForm::ShowStars() {
    for (std::size_t i = 0; i < _Star.size(); ++i) {
        // Two stars light the places 0 and 1 and hide place 2.
        const bool earned = static_cast<int>(i) < _StarNum;
        app::SetShown(_Star[i], earned);
        // The list of glows may be shorter than the list of stars.
        if (i < _StarListBG.size()) app::SetShown(_StarListBG[i], earned);
    }
    if (!_ScoreText) return;
    results::Write(_ScoreText, "0");
    app::ToolsAnimation::DOScrollText(_ScoreText, static_cast<float>(_Score), kScoreCountSeconds);
}

void LevelWinUIForm::ContinuePressed() {
    Next(_StarNum, _Score);
}

void LevelWinUIForm::AdvertPressed() {
    app::ui_links::PlayUISound("UI_Btn");
    // The gift is fixed at the press, so the reward is the one offered then, even if _AdGift
    // changes while the video plays.
    const int gift = _AdGift;
    const engine::Ref<LevelWinUIForm> self = this;
    app::ui_links::ShowVideo(kAdPlacement, [self, gift] {
        // The reward is claimed whether or not the form still exists; only the step to Next needs
        // it, hence the test of self.
        Neighbours().results.WinCoinAdsEarnRewards(gift, [self] {
            if (self) self->Next(self->_StarNum, self->_Score);
        });
    });
}

// Board input is restored here, so both branches of Next get it back by closing the form.
void LevelWinUIForm::CloseUIForm(engine::Ref<app::BaseUIForm> baseUIForm) {
    BaseUIForm::CloseUIForm(baseUIForm);
    results::BoardInput(true);
}

// Within the mandatory levels this does nothing, and the player goes on by the continue or advert
// button.
void LevelWinUIForm::OnClose() {
    if (results::BeyondMandatoryLevels()) Next(_StarNum, _Score);
}

// Neither argument is read: the way on depends on the player's progress and the shared record
// alone.
void LevelWinUIForm::Next(int, int) {
    app::ui_links::PlayUISound("UI_Btn");
    if (results::BeyondMandatoryLevels()) {
        results::Board().Close();
        app::UIMgr::GetInstance()->ShowForm(kMainForm);
        CloseUIForm(nullptr);
        if (auto* process = HomeProcess()) process->StartProcess(Play().InNewLevel, 0, false);
        return;
    }
    // Within the first levels the next one follows at once: the map moves on beneath, and no life is counted.
    SendMessage(kSpecifiedLevelAvatarMessage);
    // The flag is passed on as this win left it. Further down it is set to true for the next
    // level, so this call has to come first.
    if (auto* process = HomeProcess()) process->StartProcess(Play().InNewLevel, 0, true);
    Play().InLevel = results::HighestLevel();
    Play().LevelEnum = app::LevelBtnEnum::Normal;
    // The level entered is the highest one, which the return home reads as it comes back.
    Play().InNewLevel = true;
    // The life is taken before the board opens and noted as a deposit, which lets EnterNextLevel
    // give it back if the entry fails.
    app::GameData::GetInstance()->AddData(app::GameDataEnum::LIFE, -1, "LevelWinUIForm", true);
    Play().DepositLife = 1;
    CloseUIForm(nullptr);
    results::Board().Close();
    // A true answer means a load is under way, and the callback enters the level on its last call.
    // Otherwise nothing is left to wait for and the line below enters directly.
    const bool loading = results::Board().LoadLastHalfResource(Bind([](float, bool done) {
        if (done) EnterNextLevel();
    }));
    if (!loading) EnterNextLevel();
}

// Static, because the form that led here has been closed before this runs.
void LevelWinUIForm::EnterNextLevel() {
    app::UIMgr::GetInstance()->CloseALLUIForms(false);
    app::MessageCenter::SendMessage(kEnterGameMessage, Play().InNewLevel);
    auto* bridge = app::GetService<EliminateServices>();
    if (!bridge) return;
    const int level = results::HighestLevel();
    const core::LoadingState shown =
        bridge->EnterGame(level, core::LevelDifficulty::Normal, {}, core::ActivityPropSendShowStyle::None, {});
    // After a successful entry the deposit stays noted.
    if (shown == core::LoadingState::OK) return;
    // The board could not be shown: the deposited life goes back and the player lands at home, not on an empty screen.
    engine::Log::Warning("关卡 {} 无法进入, 返回主界面", level);
    if (Play().DepositLife > 0)
        app::GameData::GetInstance()->AddData(app::GameDataEnum::LIFE, 1, "LevelWinUIForm", true);
    // Cleared with the refund, so the same life cannot be given back twice.
    Play().DepositLife = 0;
    app::UIMgr::GetInstance()->ShowForm(kMainForm);
}

// ---- the coin win ----

void LevelCoinWinUIForm::Display() {
    BaseUIForm::Display();
    results::BoardInput(false);
}

// Stars and score are ignored here; only the coins count.
void LevelCoinWinUIForm::Init(int, int, int coinNum) {
    results::Write(_LevelText, results::TextAndNumber(kLevelText, app::TemporaryData::Instance().InLevel));
    // Kept for Close, which uses it for the flights and the home process and does not pay it
    // again.
    _CoinNum = coinNum;
    // Paid as the screen opens, however the player leaves it.
    app::GameData::GetInstance()->AddData(app::GameDataEnum::CION, coinNum, "LevelCoinWinUIForm", false);
    if (_CoinText) {
        results::Write(_CoinText, "0");
        app::ToolsAnimation::DOScrollText(_CoinText, static_cast<float>(coinNum), kCoinCountSeconds);
    }
    RigisterButtonObjectEvent(_PlayBtn, app::Handle(this, &LevelCoinWinUIForm::OnClose));
    RigisterButtonObjectEvent(_CloseBtn, app::Handle(this, &LevelCoinWinUIForm::OnClose));
}

void LevelCoinWinUIForm::OnClose() {
    Close(_CoinNum);
    // Comes after Close, so the board is already closed when its input returns.
    results::BoardInput(true);
}

// The main form is shown before the flights, which are then opened over it.
void LevelCoinWinUIForm::Close(int coinNum) {
    app::ui_links::PlayUISound("UI_Btn");
    results::Board().Close();
    CloseUIForm(nullptr);
    const auto manager = app::UIMgr::GetInstance();
    manager->ShowForm(kMainForm);
    // The flights close themselves when their last coin lands; with no coin to fly they would lie over the home screen
    // for good, taking every touch.
    if (coinNum > 0) manager->ShowForm(kRewardFlightsForm);
    if (auto* process = HomeProcess()) process->StartProcess(app::TemporaryData::Instance().InNewLevel, coinNum, false);
}

}  // namespace meta::levelflow
