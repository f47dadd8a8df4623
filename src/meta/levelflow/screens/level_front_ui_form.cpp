/*
 * Prepares the pre-level popup for one level and carries the player from it into play. Init
 * records the level in the shared TemporaryData, shows the goals or the streak panel and wires the
 * buttons; Display resets the booster cards. Both ways to play settle the life in TakeLife and
 * meet in LoadAndShow, which waits for the core's resources before ShowLevel spends the boosters
 * and enters the game. If entry fails, GiveBack undoes the spending from DepositLife and the list
 * of boosters taken. The loading card picks its picture and tip with one random draw.
 */
#include "meta/levelflow/screens/level_front_ui_form.h"

#include <fmt/format.h>

#include "app/core/service_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_levels.h"
#include "app/core/time_mgr.h"
#include "app/ui/format_text.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "core/controller/eliminate.h"
#include "engine/base/random.h"
#include "engine/host/log.h"
#include "engine/ui/rect_transform.h"
#include "meta/home/guide_mrg.h"
#include "meta/home/main_ui_form.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/eliminate_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/screens/difficulty_panel.h"
#include "meta/levelflow/screens/lives_screens.h"
#include "meta/levelflow/screens/prelevel_rules.h"

namespace meta::levelflow {

ENGINE_COMPONENT(LevelFrontUIForm);
ENGINE_COMPONENT(LevelLoagingUIForm);

namespace {

using app::GameDataEnum;

/// The difficulty that the core plays a kind of level at; nothing for a kind outside the table.
std::optional<core::LevelDifficulty> FrontDifficultyOfKind(int levelType) {
    // There is no default case: a number that matches no enumerator drops out of the switch to the
    // empty result, and Init then keeps the difficulty it had.
    switch (static_cast<app::LevelBtnEnum>(levelType)) {
        case app::LevelBtnEnum::Normal:
        case app::LevelBtnEnum::GoldLevels:
            return core::LevelDifficulty::Normal;
        case app::LevelBtnEnum::Hard:
            return core::LevelDifficulty::Hard;
        case app::LevelBtnEnum::SuperHard:
            return core::LevelDifficulty::SuperHard;
    }
    return std::nullopt;
}

void FrontSetWidth(const engine::Ref<engine::Node>& node, float width) {
    if (!node) return;
    if (const auto rect = node->GetComponent<engine::RectTransform>()) {
        const engine::Vec2 size = rect->SizeDelta();
        rect->SetSizeDelta({width, size.y});
    }
}

}  // namespace

void LevelFrontUIForm::Init(int lv, Action action) {
    _Action = std::move(action);
    if (auto* guide = app::GetService<home::GuideMrg>()) guide->IsStartGuide("LevelFrontUIForm");

    _Lv = lv;
    const auto* row = app::ExcelMgr::GetInstance().Require<app::tables::Level::Sheet1>(lv);
    // A level without a row counts as type 0, and the popup still opens.
    const int levelType = row ? row->Type : 0;
    auto& play = app::TemporaryData::Instance();
    // Other code reads these later: an empty booster card passes InLevel to its shop popup, and
    // ShowLevel sends InNewLevel with the enter message.
    play.InLevel = lv;
    play.LevelEnum = static_cast<app::LevelBtnEnum>(levelType);
    // True only for the highest level, so replaying an earlier one gives false.
    play.InNewLevel = lv == prelevel::HighestLevel();
    if (const auto difficulty = FrontDifficultyOfKind(levelType)) levelEnum = *difficulty;

    const NeighbourHooks& hooks = Neighbours();
    const bool streak = hooks.ThirdOrderIsStart();
    // The goals and the streak panel exclude each other, and the goal slots are filled only when
    // they are the part on show.
    app::SetShown(_Target, !streak);
    app::SetShown(_LevelFrontThirdOrderActivity, streak);
    // The streak's own panel, with its jar and its explanation, fills up from the stage before the last win.
    if (streak)
        hooks.results.ThirdOrderShowStage(_LevelFrontThirdOrderActivity, hooks.ThirdOrderStage(), true);
    else
        InitElements(lv);

    // Needs _Lv, which is set above, because the title ends with the level number.
    Difficulty(static_cast<app::LevelBtnEnum>(levelType));

    RigisterButtonObjectEvent(_Close, app::Handle(this, &LevelFrontUIForm::OnClose));
    RigisterButtonObjectEvent(_Play, app::Handle(this, &LevelFrontUIForm::PressPlay));

    // Gold levels offer no advert even when a video is ready, and the offer is tracked only when
    // the button really appears.
    const bool advert = hooks.HasVideo(kAdvertPlacement) && levelType != static_cast<int>(app::LevelBtnEnum::GoldLevels);
    if (advert) app::ui_links::TrackAdShowButton(kAdvertPlacement);
    app::SetShown(_ADPlay, advert);
    SetPlayWidth(advert ? kPlayWidthBesideAdvert : kPlayWidth);
    // The bed carries the button, which is what the player taps.
    const engine::Ref<engine::Node> advertButton = _ADPlay ? _ADPlay->Find("button") : nullptr;
    // A bed without a child named "button" takes the tap itself.
    RigisterButtonObjectEvent(advertButton ? advertButton : _ADPlay, app::Handle(this, &LevelFrontUIForm::AdvertPlay));

    app::SetShown(_Close, !prelevel::WithinMandatoryLevels());
    ShowCollectDouble(lv, levelType);
    ShowHotAirBalloon();
}

void LevelFrontUIForm::SetPlayWidth(float width) {
    FrontSetWidth(_PlayBtn, width);
    FrontSetWidth(_Play, width);
    if (_Play)
        if (const auto label = _Play->Find("label")) FrontSetWidth(label, width - prelevel::kButtonLabelMargin);
    // Alone, the play button takes the middle; beside the advert it leaves the advert the right half.
    if (_PlayBtn) {
        const engine::Vec3 at = _PlayBtn->LocalPosition();
        const bool alone = width >= kPlayWidth;
        // Width 350 counts as alone and gives x = 0; width 285 gives -(142.5 + half the gap), so
        // the button's right edge stops half a gap left of the middle.
        _PlayBtn->SetLocalPosition({alone ? 0 : -(width / 2 + prelevel::kButtonGap / 2), at.y, at.z});
    }
}

void LevelFrontUIForm::ShowCollectDouble(int lv, int levelType) {
    if (!_CollegeDoubleLabel) return;
    // Zero or less means that no multiplier applies, and the label is hidden.
    const int multiplier = Neighbours().CollectDoubleMultiplier(lv, levelType);
    _CollegeDoubleLabel->SetActive(multiplier > 0);
    if (multiplier <= 0) return;
    if (const auto text = _CollegeDoubleLabel->GetComponentInChildren<engine::Text>(true)) {
        // ShowText has to come first: it puts the translated pattern in the label, and the
        // multiplier is then formatted into that pattern. Starting from the pattern also keeps a
        // second Init from formatting an already filled text.
        app::ui_links::ShowText(kCollectDoubleText, text);
        text->text = app::FormatText(text->text, std::to_string(multiplier));
    }
}

void LevelFrontUIForm::ShowHotAirBalloon() {
    bool shown = false;
    if (_HotAirBalloonLevelFrontItem) {
        const engine::Ref<LevelFrontUIForm> self(this);
        // The panel may call back long after this method returns, so the callback tests the form
        // before closing it.
        shown = Neighbours().HotAirBalloonLevelFront(_HotAirBalloonLevelFrontItem, [self] {
            if (self) self->OnClose();
        });
        _HotAirBalloonLevelFrontItem->SetActive(shown);
    }
    // The whole popup rises to make room for the balloon panel beneath it.
    if (_Panel)
        if (const auto window = _Panel->Parent()) {
            const engine::Vec3 at = window->LocalPosition();
            // The height is set outright to 100 or 0 and not added to the old one, so repeated
            // Inits do not push the popup higher.
            window->SetLocalPosition({at.x, shown ? kBalloonLift : 0, at.z});
        }
}

void LevelFrontUIForm::Display() {
    BaseUIForm::Display();
    app::ui_links::PlayUISound("UI_PopUp");
    // Each card's Init clears its choice, so the popup appears with no booster chosen.
    for (const auto& prop : PropList)
        if (prop) prop->Init();
}

void LevelFrontUIForm::OnClose() {
    // Runs before the mandatory-level check, so in those levels the action is called although the
    // form stays open.
    if (_Action) _Action();
    if (prelevel::WithinMandatoryLevels()) return;
    app::ui_links::PlayUISound("UI_Btn");
    CloseUIForm(nullptr);
}

engine::Ref<app::BaseUIForm> LevelFrontUIForm::OnBack() {
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<LevelFrontUIForm>();
    // The reopened form gets the same level and action, so it behaves like the one that was left.
    if (form) form->Init(_Lv, _Action);
    return form;
}

bool LevelFrontUIForm::AdvertPlayShown() const {
    return _ADPlay && _ADPlay->ActiveSelf();
}

void LevelFrontUIForm::PressPlay() {
    app::ui_links::PlayUISound("UI_Btn");
    Play({});
}

void LevelFrontUIForm::OpenMoreLives() {
    const auto lives = app::UIMgr::GetInstance()->ShowUIForms<MoreLivesUIForm>();
    if (lives) lives->Init(true, true);
    CloseUIForm(lives);
}

// DepositLife records what GiveBack has to return: 0 when an unlimited period made the play free,
// 1 when a life was taken. Without a life it keeps its old value, and the caller must stop.
bool LevelFrontUIForm::TakeLife() {
    auto& play = app::TemporaryData::Instance();
    if (prelevel::UnlimitedLivesRun()) {
        play.DepositLife = 0;
        return true;
    }
    if (!app::GameData::GetInstance()->AddData(GameDataEnum::LIFE, -1, kLifeReason, true)) {
        OpenMoreLives();
        return false;
    }
    play.DepositLife = 1;
    return true;
}

void LevelFrontUIForm::Play(std::vector<core::PrePropType> prePropTypes) {
    // On false the lives popup has already replaced this form, so there is nothing more to do
    // here.
    if (!TakeLife()) return;
    LoadAndShow(std::move(prePropTypes));
}

void LevelFrontUIForm::AdvertPlay() {
    app::ui_links::PlayUISound("UI_Btn");
    app::ui_links::TrackAdClickButton(kAdvertPlacement);
    // The life is only looked at here and taken in the reward, so that an advert that is not shown or not watched
    // costs nothing.
    if (!prelevel::HasLifeToPlay()) {
        OpenMoreLives();
        return;
    }
    const engine::Ref<LevelFrontUIForm> self(this);
    app::ui_links::ShowVideo(kAdvertPlacement, [self] {
        if (self) self->OnVideoRewarded();
    });
}

void LevelFrontUIForm::OnVideoRewarded() {
    if (!TakeLife()) return;
    // These two come on top of the cards' boosters, since ShowLevel hands both lists to
    // TakeBoosters.
    LoadAndShow({core::PrePropType::Bomb, core::PrePropType::Missle});
}

void LevelFrontUIForm::LoadAndShow(std::vector<core::PrePropType> prePropTypes) {
    app::UIMgr::GetInstance()->ShowForm("LevelLoagingUIForm");
    const engine::Ref<LevelFrontUIForm> self(this);
    const int lv = _Lv;
    // Level and boosters are captured by value, because the load may finish after this call has
    // returned and its locals are gone.
    const auto enter = [self, lv, prePropTypes] {
        if (!self) return;
        self->CloseALLUIForms();
        self->ShowLevel(lv, prePropTypes);
    };
    // Progress calls are ignored until done is true. When LoadLastHalfResource returns false there
    // is no load to wait for, and the level is entered directly below.
    const bool loading = core::Eliminate::Instance().LoadLastHalfResource(Bind([enter](float, bool done) {
        if (done) enter();
    }));
    if (!loading) enter();
}

void LevelFrontUIForm::ShowLevel(int lv, std::vector<core::PrePropType> prePropTypesList) {
    std::vector<GameDataEnum> cards;
    for (const auto& prop : PropList)
        if (prop) cards.push_back(prop->GetProp());
    const prelevel::BoosterEntry boosters = prelevel::TakeBoosters(std::move(prePropTypesList), cards, kBoosterReason);

    const NeighbourHooks& hooks = Neighbours();
    const bool streak = hooks.ThirdOrderIsStart();
    // Stage and reward are read before ThirdOrderFail, so this attempt still gets what the streak
    // had earned. At stage 0 there are no event boosters.
    const int stage = hooks.ThirdOrderStage();
    std::vector<core::PrePropType> eventProps;
    if (streak && stage != 0) eventProps = prelevel::EventBoosters(hooks.ThirdOrderReward());
    hooks.ThirdOrderFail();

    SendMessage(kEnterGameMessage, app::TemporaryData::Instance().InNewLevel);
    auto* bridge = app::GetService<EliminateServices>();
    // A missing service counts as a level data error and so takes the same path of giving back as
    // a failed entry.
    const core::LoadingState result =
        bridge ? bridge->EnterGame(lv, levelEnum, boosters.props, prelevel::StyleOfStage(stage), eventProps)
               : core::LoadingState::LEVEL_DATA_ERROR;
    if (result == core::LoadingState::OK) return;
    engine::Log::Warning("Level {} could not be shown ({}); the life and boosters go back", lv, static_cast<int>(result));
    GiveBack(boosters.taken);
}

void LevelFrontUIForm::GiveBack(const std::vector<GameDataEnum>& taken) {
    auto& play = app::TemporaryData::Instance();
    auto& inventory = *app::GameData::GetInstance();
    if (play.DepositLife > 0) inventory.AddData(GameDataEnum::LIFE, play.DepositLife, kLifeReason, true);
    // Cleared once the life is back, so the same life cannot be returned twice.
    play.DepositLife = 0;
    // One unit goes back for each entry, so a kind listed twice returns two.
    for (const GameDataEnum booster : taken) inventory.AddData(booster, 1, kBoosterReason, true);
    // Answers the ThirdOrderFail of ShowLevel, so that a level that never appeared does not cost
    // the streak.
    Neighbours().ThirdOrderVictory(false);
    app::UIMgr::GetInstance()->ShowUIForms<home::MainUIForm>();
}

void LevelFrontUIForm::InitElements(int lv) {
    const std::optional<core::TargetsInfo> info = core::Eliminate::Instance().GetPreShowInfo(lv, 0);
    // Without target information the count is 0 and all goal slots are hidden.
    const std::size_t count = info ? info->icons.size() : 0;
    for (std::size_t index = 0; index < elementObjs.size(); ++index) {
        const auto& slot = elementObjs[index];
        if (!slot) continue;
        slot->SetActive(index < count);
        // This also protects the arithmetic below: with a count of 0 the unsigned count - 1 would
        // wrap round to a huge number.
        if (index >= count) continue;
        // The goals that there are share the plate evenly, from its middle.
        const float column = static_cast<float>(index) - static_cast<float>(count - 1) / 2;
        const engine::Vec3 at = slot->LocalPosition();
        // One goal sits at 0, two at -86 and 86, three at -172, 0 and 172. Only x changes, so the
        // slot keeps its own height.
        slot->SetLocalPosition({column * kGoalSpacing, at.y, at.z});
        if (const auto target = slot->GetComponent<CollectionTarget>()) {
            // Icons and counts are parallel lists: the same index means the same goal.
            target->SetImage(info->icons[index]);
            target->SetText(std::to_string(info->counts[index]));
        }
    }
}

void LevelFrontUIForm::Difficulty(app::LevelBtnEnum btnEnum) {
    DifficultyPanel::SetDifficultyPopup({.outline = _Title, .shadow = _Title, .bg = _Panel, .common = _Common,
                                         .close = _Close, .playBtn = _PlayBtn, .videoBtn = _VideoBtn},
                                        btnEnum);
    // Normal and gold levels share this caption; only the two hard kinds replace it.
    int caption = kCaptionText;
    switch (btnEnum) {
        case app::LevelBtnEnum::Normal:
        case app::LevelBtnEnum::GoldLevels:
            break;
        case app::LevelBtnEnum::Hard:
            caption = kHardCaptionText;
            break;
        case app::LevelBtnEnum::SuperHard:
            caption = kSuperHardCaptionText;
            break;
        default:
            // An unknown kind has been passed to the panel's dressing above, but its plate,
            // caption and title stay as they were.
            return;
    }
    const bool gold = btnEnum == app::LevelBtnEnum::GoldLevels;
    app::SetShown(_CommonLevel, !gold);
    app::SetShown(_CoinLevel, gold);
    if (_SelectBoosters)
        if (const auto label = _SelectBoosters->GetComponent<app::Lauguage>()) label->SetLauguageID(caption);
    if (_Title)
        if (const auto text = _Title->GetComponent<engine::Text>()) {
            app::ui_links::ShowText(kTitleText, text);
            // The number is appended to the text that ShowText has just put in, so level 12 reads
            // as the title followed by " 12".
            text->text += " " + std::to_string(_Lv);
        }
}

void LevelLoagingUIForm::Display() {
    BaseUIForm::Display();
    // Without pictures nothing is drawn, and shown keeps its earlier value, which is -1 at first.
    if (_shapeLise.empty()) return;
    // Only the look depends on the draw, so it takes the looks' generator and leaves the game's alone.
    shown = engine::Random::Looks().Range(0, static_cast<int>(_shapeLise.size()));
    // One draw indexes all three lists, so picture, second picture and tip at the same position
    // belong together. A shorter second or third list leaves its part of the card unchanged.
    const auto index = static_cast<std::size_t>(shown);
    const auto natural = [](const engine::Ref<engine::Image>& image, const engine::Sprite& sprite) {
        if (!image) return;
        image->sprite = sprite;
        // An empty sprite is still assigned, but it has no size to take over, so the old size
        // stays.
        if (const auto rect = image->GetNode()->GetComponent<engine::RectTransform>(); rect && sprite)
            rect->SetSizeDelta(sprite.Size());
    };
    natural(_shape, _shapeLise[index]);
    if (index < _poperLise.size()) natural(_poper, _poperLise[index]);
    if (_lauguage && index < _lauguageLise.size()) _lauguage->SetLauguageID(_lauguageLise[index]);
}

}  // namespace meta::levelflow
