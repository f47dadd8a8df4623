/*
 * Drives the home page and the five-page screen that holds it. MainUIForm::OnFirstFrame wires the
 * pager to the tab bar, opens the home page and calls LogonUIForm::Init; after that the two
 * classes are steered mostly by messages. On a return from a level, MoveAvatar picks a path by
 * level kind and by whether a scene step is waiting, and the chain of fills, column moves and
 * build steps ends in ContinueReturnHome. Progress is not stored here but read from BgItemMgr
 * whenever it is needed. MainUIForm::Update refills the popup queue while the screen is on top and
 * the queue is empty.
 */
#include "meta/home/main_ui_form.h"

#include <fmt/format.h>

#include "app/core/analytics/tracker.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/language/lauguage.h"
#include "app/core/service_mgr.h"
#include "app/core/sound_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/animation.h"
#include "app/ui/head_item.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/visual_helpers.h"
#include "engine/host/device.h"
#include "engine/ui/rect_transform.h"
#include "meta/home/bg_item_mgr.h"
#include "meta/home/guide_mrg.h"
#include "meta/home/home_messages.h"
#include "meta/home/home_screen_process_services.h"
#include "meta/home/home_services.h"
#include "meta/home/navigation.h"
#include "meta/home/pop_up_services.h"
#include "meta/home/scroll_rect_base.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/screens/level_front_ui_form.h"
#include "meta/levelflow/strategy_info_services.h"

namespace meta::home {

ENGINE_COMPONENT(LogonUIForm);
ENGINE_COMPONENT(MainUIForm);

namespace {

using engine::Ref;
using engine::Vec2;

constexpr float kGreyStrength = 0.5f;
/// The last level whose pre-level form opens by itself from home.
constexpr std::string_view kLevelFrontNotPop = "LevelFrontNotPop";
constexpr std::string_view kMysteryBoxMessage = "Message_Mystery_Box";
constexpr std::string_view kCollectCloseMessage = "Data_Collect_Close";
constexpr std::string_view kCollectInitMessage = "Message_Main_Collect_Init";
constexpr std::string_view kLanguageChangedMessage = "Update_Lauguage";
/// The start-up screen, which lies under the main screen for its last half second.
constexpr std::string_view kLoadingForm = "LoagingUIForm";

// Gives null for a null node, which is why the helpers below and the direct callers test the
// result before using it.
Ref<engine::RectTransform> RectOf(const Ref<engine::Node>& node) {
    return node ? node->GetComponent<engine::RectTransform>() : nullptr;
}

/// Moves one coordinate of a node's anchored position, the other kept.
void SetAnchoredX(const Ref<engine::Node>& node, float x) {
    if (const auto rect = RectOf(node)) rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
}
void SetAnchoredY(const Ref<engine::Node>& node, float y) {
    if (const auto rect = RectOf(node)) rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
}
void MoveAnchoredX(const Ref<engine::Node>& node, float x, float seconds) {
    // DOAnchoredMove takes a whole position, so the coordinate to be kept is read here, when the
    // move is set up, and passed back as part of the target.
    if (const auto rect = RectOf(node))
        app::ToolsAnimation::DOAnchoredMove(node, {x, rect->AnchoredPosition().y}, seconds);
}
void MoveAnchoredY(const Ref<engine::Node>& node, float y, float seconds) {
    if (const auto rect = RectOf(node))
        app::ToolsAnimation::DOAnchoredMove(node, {rect->AnchoredPosition().x, y}, seconds);
}

/// The return home goes on: the coins of a coin level, the collect strip, the event icons, the popups.
void ContinueReturnHome() {
    if (HomeScreenProcessServices* process = OptionalService<HomeScreenProcessServices>()) process->CoinWin();
}

// Looked up afresh at each use and may be null, so callers test it, also inside callbacks that run
// later.
BgItemMgr* Scenes() { return OptionalService<BgItemMgr>(); }

/// The bar goes once the last scene's last step is built; while that scene is built it counts its levels as the
/// others do.
bool AllBuilt(const BgItemMgr* scenes) {
    // With no scene manager this is false, so the progress bar stays shown, reading "0/0".
    return scenes && scenes->GetLast() && scenes->Finished();
}
levelflow::AllLevelData* Records() { return OptionalService<levelflow::AllLevelData>(); }

int HomeHighestLevel() {
    levelflow::AllLevelData* records = Records();
    // Without the level records the player counts as being on level 1.
    return records ? records->CurrentMaxLevel() : 1;
}

int LevelTableCount() {
    // A negative count is raised to 0, which is below the fallback level 1: ShowLevel then greys
    // the button and LevelButtonClick returns at once.
    return std::max(0, app::ExcelMgr::GetInstance().GetCount<app::tables::Level::Sheet1>());
}

void PlayButtonSound() {
    if (const auto sound = app::SoundMgr::GetInstance()) sound->PlayAudioEffect("UI_Btn", 0, 1, 0.1f);
}

}  // namespace

// ---- the home page ----

void LogonUIForm::Init() {
    ReceiveMessage(kTeamFreeLivesMessage, app::Listen(this, &LogonUIForm::MessageUpdateTeamFreeLives));
    BgItemMgr* scenes = Scenes();
    // Only one of the two progress columns is visible. Texts and bars exist for both, and the code
    // below writes to both alike, so this is the one place that chooses between them.
    const bool thirdBook = scenes && scenes->GetExcelMgrName() == 3;
    app::SetShown(_ProgressColumn1, !thirdBook);
    app::SetShown(_ProgressColumn2, thirdBook);
    if (AllBuilt(scenes)) {
        MoveAnchoredX(_LeftButton, 0, kColumnSeconds);
        app::SetShown(_Progress, false);
    } else {
        // The bars are put at the present progress without animation; the next FillBars starts
        // from the value left here.
        UpdateProgressText();
        SetFill(ProgressFill());
        app::SetShown(_Progress, true);
    }
    if (scenes) {
        scenes->CreateBG(_BG, _BGMask);
        scenes->InitToolsAni(_ProgressImage);
        scenes->Idle();
    }
    // A mask of a fixed height that is not the screen's is scaled to the design height. A mask that stretches with
    // the page has no height of its own and is left alone: scaling it by nothing would hide the scene.
    if (const auto mask = RectOf(_BGMask)) {
        const float height = mask->SizeDelta().y;
        // A mask 1600 high on a screen of another height gets 1600 / 1280 = 1.25 on both axes. A
        // mask as high as the screen keeps its scale.
        if (height > 0 && height != engine::Screen::Size().y) {
            const float scale = height / kDesignHeight;
            _BGMask->SetLocalScale({scale, scale, 1});
        }
    }
    // Called once directly, so that the lives badge is right before the first message arrives.
    MessageUpdateTeamFreeLives();
    CollectActivitye();
    // Sent after CollectActivitye has subscribed, so this page's own listener for the message is
    // already in place.
    SendMessage(kCollectInitMessage);
    if (_HeadPortrait) {
        _HeadPortrait->Init(true);
        // The avatar opens nothing itself: it sends the message that MainUIForm answers by turning
        // to the settings page.
        RigisterButtonObjectEvent(_HeadPortrait->GetNode(), app::HandleAs(this, "avatar", [](Ref<engine::Node>) {
                                      app::MessageCenter::SendMessage(kMapSettingMessage);
                                  }));
    }
}

void LogonUIForm::OnFirstFrame() {
    RigisterButtonObjectEvent(_levelBtn, app::Handle(this, &LogonUIForm::LevelButtonClick));
    ReceiveMessage(kMoveAvatarMessage, app::Listen(this, &LogonUIForm::MoveAvatar));
    ReceiveMessage(kPopUpLevelMessage, app::Listen(this, &LogonUIForm::PopUpLevel));
    ReceiveMessage(kStartSceneMessage, app::Listen(this, &LogonUIForm::StartScene));
    // The button's word follows the language; the number stays.
    ReceiveMessage(kLanguageChangedMessage, app::Listen(this, &LogonUIForm::WriteLevelText));
    ShowLevel(levelflow::Neighbours().LevelCount(LevelTableCount()));
    if (BgItemMgr* scenes = Scenes(); scenes && scenes->IsReward()) scenes->Reward(true);
}

// With 100 levels and 101 as the player's highest, the button shows 100 in grey. With 57 it shows
// 57 in normal colours, and at exactly 100 it is still normal, since that level remains to be
// played.
void LogonUIForm::ShowLevel(int levelCount) {
    const int highest = HomeHighestLevel();
    if (levelCount < highest) {
        shownLevel = levelCount;
        if (_levelBtn) app::PutGrey::SetImagesToGray(kGreyStrength, _levelBtn, true);
    } else {
        shownLevel = highest;
        if (_levelBtn) app::PutGrey::SetImagesToNormal(_levelBtn, true);
    }
    WriteLevelText();
}

// The word is written first and the number appended to it. The order matters because this runs
// again on each language change and each ShowLevel: appending to the old text would turn " 12"
// into " 12 12".
void LogonUIForm::WriteLevelText() {
    if (!_levelText) return;
    if (const auto words = _levelText->GetNode()->GetComponent<app::Lauguage>())
        words->SetLauguageID(kLevelTextId);
    else
        Show(kLevelTextId, _levelText);
    _levelText->text += fmt::format(" {}", shownLevel);
}

void LogonUIForm::LevelButtonClick() {
    const int highest = HomeHighestLevel();
    // Past the end of the level table a click does nothing, not even the sound.
    if (LevelTableCount() < highest) return;
    PlayButtonSound();
    // Stands in when the records hold nothing for this level. NotUnlock then stops a gold level
    // below, while other kinds of level open regardless of their record.
    levelflow::LevelData record{.Score = 0, .Star = 0, .Type = levelflow::LevelBtnType::NotUnlock};
    if (levelflow::AllLevelData* records = Records())
        if (const auto found = records->GetLevelDic(highest)) record = *found;
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Level::Sheet1>(highest);
    const bool gold = row && row->Type == static_cast<int>(app::LevelBtnEnum::GoldLevels);
    if (gold && record.Type != levelflow::LevelBtnType::Unlock) return;
    // Opened by hand, the form gets no callback, unlike in ShowLevelFrontUIForm, where the mystery
    // box message has to follow.
    if (const auto front = app::UIMgr::GetInstance()->ShowUIForms<levelflow::LevelFrontUIForm>("LevelFrontUIForm"))
        front->Init(highest, nullptr);
}

void LogonUIForm::StartScene() {
    if (PopUpServices* popUps = OptionalService<PopUpServices>()) {
        popUps->InitPopUp(std::string(kInitLongMap));
        popUps->NextPopUp();
    }
}

// Runs the level form through the guide if one is due for the main screen, otherwise at once. The
// level is fixed here, so a guide that runs the action later still opens the level that was on the
// button at this moment.
void LogonUIForm::PopUpLevel() {
    ShowLevel(LevelTableCount());
    const int lv = shownLevel;
    GuideMrg* guide = OptionalService<GuideMrg>();
    const Ref<LogonUIForm> self(this);
    auto open = [self, lv] {
        if (self) self->ShowLevelFrontUIForm(lv);
    };
    if (!guide || !guide->IsGuide("MainUIForm")) {
        open();
        return;
    }
    // The action is handed over before the guide is asked to start, so that it is there when the
    // guide needs it.
    guide->AddActionDic("MainUIForm", open);
    guide->IsStartGuide("MainUIForm");
}

void LogonUIForm::ShowLevelFrontUIForm(int lv) {
    const auto* notPop = app::ExcelMgr::GetInstance().Require<app::tables::Common::Sheet1>(kLevelFrontNotPop);
    // The row's Consume is the last level that still opens the form: with 30, highest level 30
    // opens it and 31 goes straight to the mystery box message. If the row is missing there is no
    // limit.
    if (notPop && notPop->Consume < HomeHighestLevel()) {
        app::MessageCenter::SendMessage(kMysteryBoxMessage);
        return;
    }
    // The message skipped here is given to the form as its callback, so the popups after it wait
    // for the form instead of opening with it.
    if (const auto front = app::UIMgr::GetInstance()->ShowUIForms<levelflow::LevelFrontUIForm>("LevelFrontUIForm"))
        front->Init(lv, [] { app::MessageCenter::SendMessage(kMysteryBoxMessage); });
}

// The return from a level. A waiting scene step takes precedence for every level kind; without
// one, a gold level only fills the bars, while other levels bring the columns back first and then
// fill them. The columns are thrown out before the branch, so each path for a level that isn't
// gold has to call EnterMoveColumn, and each path has to end in ContinueReturnHome.
void LogonUIForm::MoveAvatar() {
    const int levelBtnEnum = static_cast<int>(app::TemporaryData::Instance().LevelEnum);
    const bool gold = levelBtnEnum == static_cast<int>(app::LevelBtnEnum::GoldLevels);
    if (!gold) OutColumn();
    ShowLevel(LevelTableCount());
    BgItemMgr* scenes = Scenes();
    const Ref<LogonUIForm> self(this);
    // The level kind is read once above and captured by value, so the whole chain sees the same
    // kind even if TemporaryData changes while it waits.
    if (scenes && scenes->IsScene()) {
        scenes->Wait([self, levelBtnEnum] {
            if (self) self->StartSceneAnimation(levelBtnEnum);
        });
    } else if (gold) {
        FillBars([self] {
            if (self) self->ProgressDone();
        });
    } else {
        EnterMoveColumn([self] {
            if (self)
                self->FillBars([self] {
                    if (self) self->ProgressDone();
                });
        });
    }
}

// The end of the two paths without a scene step. The text changes only now, when the bars have
// reached their new value.
void LogonUIForm::ProgressDone() {
    UpdateProgressText();
    BgItemMgr* scenes = Scenes();
    app::SetShown(_Progress, !AllBuilt(scenes));
    ContinueReturnHome();
}

// Sets the positions at once, without a move; EnterMoveColumn is the counterpart and must cover
// the same nodes.
void LogonUIForm::OutColumn() {
    SetAnchoredY(_UpColumn, kColumnOutUp);
    SetAnchoredY(_MainCollect, kColumnOutUp);
    SetAnchoredY(_DownColumn, kColumnOutDown);
    SetAnchoredX(_LeftColumn, -kColumnOutSide);
    SetAnchoredX(_RightColumn, kColumnOutSide);
    // The side buttons are moved by their own width plus half the screen: at a width of 720, a
    // button 100 wide goes to 460 on the left node and -460 on the right one.
    const int halfScreen = static_cast<int>(engine::Screen::Size().x) / 2;
    if (const auto left = RectOf(_LeftButton)) SetAnchoredX(_LeftButton, left->SizeDelta().x + halfScreen);
    if (const auto right = RectOf(_RightButton)) SetAnchoredX(_RightButton, -right->SizeDelta().x - halfScreen);
}

void LogonUIForm::EnterMoveColumn(std::function<void()> action) {
    MoveAnchoredY(_UpColumn, 0, kColumnSeconds);
    MoveAnchoredY(_MainCollect, kCollectIn, kColumnSeconds);
    MoveAnchoredY(_DownColumn, 0, kColumnSeconds);
    MoveAnchoredX(_LeftColumn, 0, kColumnSeconds);
    MoveAnchoredX(_RightColumn, 0, kColumnSeconds);
    // With both buttons active they stand 181.3775 either side of the anchor; a left button
    // without its partner goes to 0 instead.
    if (_RightButton && _RightButton->ActiveSelf()) {
        MoveAnchoredX(_LeftButton, kSideButtonIn, kColumnSeconds);
        MoveAnchoredX(_RightButton, -kSideButtonIn, kColumnSeconds);
    } else {
        MoveAnchoredX(_LeftButton, 0, kColumnSeconds);
    }
    // The action hangs on a timer as long as the moves, not on a move itself, so it still runs
    // when some of the nodes are absent.
    app::SequenceAnimation::New()->AppendInterval(kColumnSeconds).AppendCallback([action = std::move(action)] {
        if (action) action();
    });
}

// The scene manager decides the order: either the bars fill first and the build step follows, or
// both run side by side. SceneDone closes both cases, and is called by the build step, not by the
// fill.
void LogonUIForm::StartSceneAnimation(int levelBtnEnum) {
    BgItemMgr* scenes = Scenes();
    const Ref<LogonUIForm> self(this);
    auto sceneDone = [self, levelBtnEnum] {
        if (self) self->SceneDone(levelBtnEnum);
    };
    if (scenes && scenes->IsWaitProgressBar()) {
        FillBars([self, sceneDone] {
            if (!self) return;
            self->UpdateProgressText();
            // The manager is fetched again because the fill has taken a second since the first
            // lookup.
            if (BgItemMgr* later = Scenes()) later->Scene(self->_ProgressImage, sceneDone);
        });
        return;
    }
    FillBars([self] {
        if (self) self->UpdateProgressText();
    });
    if (scenes) scenes->Scene(_ProgressImage, sceneDone);
}

void LogonUIForm::SceneDone(int levelBtnEnum) {
    UpdateProgressText();
    // Set outright, so that bars and text agree on the progress the scene manager reports after
    // the step.
    SetFill(ProgressFill());
    BgItemMgr* scenes = Scenes();
    app::SetShown(_Progress, !AllBuilt(scenes));
    if (scenes) scenes->InitToolsAni(_ProgressImage);
    // MoveAvatar left the columns in place for a gold level, so there is nothing to bring back and
    // the return goes on at once.
    if (levelBtnEnum == static_cast<int>(app::LevelBtnEnum::GoldLevels)) {
        ContinueReturnHome();
        return;
    }
    EnterMoveColumn([] { ContinueReturnHome(); });
}

void LogonUIForm::UpdateProgressText() {
    BgItemMgr* scenes = Scenes();
    const std::string text = scenes ? fmt::format("{}/{}", scenes->GetIndex(), scenes->GetMaxIndex()) : "0/0";
    if (_ProgressBarText) _ProgressBarText->text = text;
    if (_ProgressBarText2) _ProgressBarText2->text = text;
}

float LogonUIForm::ProgressFill() const {
    BgItemMgr* scenes = Scenes();
    // Guards the division: no manager or no steps gives an empty bar. Index 3 of 12 gives 0.25,
    // beside the text "3/12".
    if (!scenes || scenes->GetMaxIndex() <= 0) return 0;
    return static_cast<float>(scenes->GetIndex()) / static_cast<float>(scenes->GetMaxIndex());
}

void LogonUIForm::SetFill(float value) {
    if (_ProgressBar) _ProgressBar->fillAmount = value;
    if (_ProgressBar2) _ProgressBar2->fillAmount = value;
}

// The start is read from the first bar alone, which is enough because SetFill gives both the same
// value. The target is worked out at the call, so progress made during the second of filling is
// not followed.
void LogonUIForm::FillBars(std::function<void()> then) {
    const float from = _ProgressBar ? _ProgressBar->fillAmount.Get() : 0;
    const Ref<LogonUIForm> self(this);
    app::SequenceAnimation::New()
        ->Append(app::ToolsAnimation::DO(
            GetNode(), [self](float value) { if (self) self->SetFill(value); }, from, ProgressFill(), kFillSeconds))
        .AppendCallback([then = std::move(then)] {
            if (then) then();
        });
}

// Exactly one of the two nodes is chosen: 2 shows the badge with "2", while 0 or less shows
// _LiveAddImage and leaves the old number in the hidden text.
void LogonUIForm::MessageUpdateTeamFreeLives() {
    const int mails = levelflow::Neighbours().TeamFreeLives();
    app::SetShown(_LiveAddImage, mails <= 0);
    app::SetShown(_TeamFreeLives, mails > 0);
    if (mails > 0 && _TeamFreeLivesText) _TeamFreeLivesText->text = std::to_string(mails);
}

void LogonUIForm::SetIconsHeight(float y) {
    SetAnchoredY(_Left, y);
    SetAnchoredY(_Right, y);
}

// The icons stand 129 units lower (-249 against -120) while the collect strip is open. The close
// message moves them up without asking, whereas the init message asks the hook again, as it can
// arrive with the strip open or not.
void LogonUIForm::CollectActivitye() {
    SetIconsHeight(levelflow::Neighbours().CollectActivityOpen() ? kIconsWithCollect : kIconsWithoutCollect);
    const Ref<LogonUIForm> self(this);
    ReceiveMessage(kCollectCloseMessage, app::ListenAs(this, "collect closed", [self](const app::Payload&) {
                       if (self) self->SetIconsHeight(kIconsWithoutCollect);
                   }));
    ReceiveMessage(kCollectInitMessage, app::ListenAs(this, "collect init", [self](const app::Payload&) {
                       if (self)
                           self->SetIconsHeight(levelflow::Neighbours().CollectActivityOpen() ? kIconsWithCollect
                                                                                              : kIconsWithoutCollect);
                   }));
}

// ---- the main screen ----

engine::Ref<LogonUIForm> MainUIForm::HomePage() const { return _LogonUIForm; }
engine::Ref<ScrollRectBase> MainUIForm::Pager() const { return _scrollRectBase; }

void MainUIForm::OnFirstFrame() {
    if (_scrollRectBase) {
        const Ref<Navigation> tabs = _Navigation;
        _scrollRectBase->SetDragEvent([tabs](const engine::PointerEvent& event) {
            if (tabs) tabs->Drag(event);
        });
        _scrollRectBase->SetEndDragItem([this](int page, bool chosen) { PageChosen(page, chosen); });
        // The drag handlers are set before the grid and the first page, so they are in place for
        // whatever those calls trigger.
        _scrollRectBase->SetPageGrid(_content, kPageSlots, kFirstPage, kLastPage);
        _scrollRectBase->SetPage(kHomePage, false);
    }
    if (_LogonUIForm) _LogonUIForm->Init();
    ReceiveMessage(kMapShopMessage, app::Listen(this, &MainUIForm::MapShop));
    ReceiveMessage(kMapTeamMessage, app::Listen(this, &MainUIForm::Team));
    ReceiveMessage(kMapSettingMessage, app::Listen(this, &MainUIForm::Setting));
    ReceiveMessage(kReviseSortOrderMessage, app::Listen(this, &MainUIForm::ReviseSortOrder));
    ReceiveMessage(kTeamRedDotMessage, app::Listen(this, &MainUIForm::TeamRedDot));
    // The starting count takes the same path as later messages. It has to arrive as an int, since
    // TeamRedDot ignores a payload of another type.
    TeamRedDot(levelflow::Neighbours().TeamRedDotNum());
    ReceiveMessage(kEndDragSelectedMessage, app::Listen(this, &MainUIForm::EndDragSelected));
}

void MainUIForm::PageChosen(int page, bool) {
    if (_Navigation) _Navigation->EndDragItem(page);
    const levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    // The hooks tested this way are optional functions: calling an empty std::function would
    // throw.
    if (page == kLeaderboardPage && hooks.cacheQueryTopInfo) hooks.cacheQueryTopInfo();
    if (page == kTeamPage) {
        const std::string team = hooks.TeamId();
        // The values go by position: highest level, whether the player has a team, the team's id
        // (empty without one), and whether the team query lists teams.
        app::Tracker::This().TrackEvent("enter_club_main", {std::to_string(HomeHighestLevel()), team.empty() ? "False" : "True",
                                                            team, hooks.TeamQueryListsTeams() ? "True" : "False"});
    }
}

void MainUIForm::MapShop() {
    if (_scrollRectBase) _scrollRectBase->SetPage(kShopPage, false);
}
void MainUIForm::Team() {
    if (_scrollRectBase) _scrollRectBase->SetPage(kTeamPage, false);
}
void MainUIForm::Setting() {
    if (_scrollRectBase) _scrollRectBase->SetPage(kSettingsPage, false);
}
void MainUIForm::ReviseSortOrder() { UpdateSortingLayer(); }

void MainUIForm::Display() {
    BaseUIForm::Display();
    if (const auto sound = app::SoundMgr::GetInstance()) sound->PlayBGAudio("sound_main");
    if (auto* strategies = OptionalService<levelflow::StrategyInfoServices>()) strategies->SendUserStrategies();
    const levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    if (hooks.SpecialGiftBagIsStart() && hooks.specialGiftBagStartActivct) hooks.specialGiftBagStartActivct();
    if (hooks.teamPageDisplay) hooks.teamPageDisplay();
    SendMessage("MainUIForm_Display");
    SendMessage("Message_Update_Leaderboard");
}

void MainUIForm::OnClose() {
    app::UIMgr::GetInstance()->ShowForm("GameQuitUIForm");
}

void MainUIForm::Update() {
    const Ref<app::UIMgr> forms = app::UIMgr::GetInstance();
    PopUpServices* popUps = OptionalService<PopUpServices>();
    // Checked every frame. A queue that still holds popups is left alone, so it is never rebuilt
    // halfway through.
    if (!popUps || !forms->IsCurrentShowUIFormsTop(Type().name) || popUps->GetPrepareList() != 0) return;
    // Until the start-up screen has gone the start's own queue is still to come, and it holds every popup of this
    // one: shown now, such a popup would have the start's first one open over it, as a new pass over the end of the
    // last.
    if (forms->GetCurrentShowUIForm(kLoadingForm)) return;
    popUps->InitPopUp(std::string(kUpdateLongMap));
    // The fresh queue may be empty, and then nothing is shown and the next frame tries again. Once
    // it holds something, the test at the top stops further rebuilding until it has run out.
    if (popUps->GetPrepareList() != 0) popUps->NextPopUp();
}

void MainUIForm::TeamRedDot(const app::Payload& payload) {
    // The pointer form of any_cast gives null instead of throwing, so an empty payload or one that
    // holds no int changes nothing.
    const int* unread = std::any_cast<int>(&payload);
    if (!unread) return;
    // Unread messages alone are not enough: 3 unread with teams still locked keeps the dot hidden.
    const bool shown = *unread > 0 && levelflow::Neighbours().TeamUnlocked();
    app::SetShown(_TeamRedDot, shown);
    if (shown && _TeamRedDotText) _TeamRedDotText->text = std::to_string(*unread);
}

void MainUIForm::EndDragSelected(const app::Payload& payload) {
    const int* tab = std::any_cast<int>(&payload);
    if (!tab) return;
    const levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    // _record still holds the tab being left. The count is cleared on leaving the team tab as well
    // as on entering it, so whatever was counted during the visit doesn't bring the dot back. It
    // starts at -1, which matches no tab, so the first selection leaves nothing.
    if (_record == kTeamTab && hooks.setTeamRedDotNum) hooks.setTeamRedDotNum(0);
    _record = *tab;
    // The payload is a tab number, not one of the page numbers PageChosen gets, so it must be
    // compared with kTeamTab.
    if (*tab == kTeamTab) {
        if (hooks.setTeamRedDotNum) hooks.setTeamRedDotNum(0);
        app::SetShown(_TeamRedDot, false);
    }
}

}  // namespace meta::home
