/*
 * Offers the player a way to continue a level that is about to be lost: by coins, advert, pass or
 * package, or to give up. `Display` silences the music, locks the board and fills in the gift, and
 * `Init` fills in the price, the advert button and the goals. Each continue grants its reward and
 * sends the finish message of a game that goes on. `isGameOver` ties the paths together: it starts
 * true, and a path that does not end the level must clear it before closing, because `CloseUIForm`
 * reports the loss while it is still set.
 */
#include "meta/levelflow/screens/level_resurrecl_ui_form.h"

#include <algorithm>
#include <string>

#include "app/core/analytics/game_track_data.h"
#include "app/core/analytics/tracker.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/sound_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/core/time_mgr.h"
#include "app/ui/format_text.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "core/controller/eliminate.h"
#include "engine/render/sprite_renderer.h"
#include "meta/home/failure_collect_tips.h"
#include "meta/home/home_screen_process_services.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/eliminate_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/level_resurrecl_services.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/screens/difficulty_panel.h"
#include "meta/levelflow/screens/level_quit_ui_forms.h"
#include "meta/levelflow/screens/result_popups.h"

namespace meta::levelflow {

ENGINE_COMPONENT(LevelResurreclUIForm);

namespace {

using Kind = app::GameDataEnum;

core::Eliminate& OfferCore() {
    return core::Eliminate::Instance();
}

app::TemporaryData& OfferPlay() {
    return app::TemporaryData::Instance();
}

const app::tables::Common::Sheet1* CommonRow(std::string_view id) {
    return app::ExcelMgr::GetInstance().Require<app::tables::Common::Sheet1>(id);
}

// Gives null when the row is null or the gift service is not registered, so callers test the
// result before use.
const app::GiftData* GiftOf(const app::tables::Common::Sheet1* row) {
    const app::GiftConfigureData* gifts = app::GetService<app::GiftConfigureData>();
    return row && gifts ? gifts->GetShopExcelData(row->Reward) : nullptr;
}

/// The picture of a goal icon of the board, whether it is drawn in the world or on the screen.
engine::Sprite GoalSprite(const engine::Ref<engine::Node>& icon) {
    // A goal icon may be a world object or a screen element; the world renderer is asked first,
    // and an icon with neither gives an empty sprite.
    if (!icon) return {};
    if (const auto renderer = icon->GetComponent<engine::SpriteRenderer>()) return renderer->sprite;
    if (const auto image = icon->GetComponent<engine::Image>()) return image->sprite;
    return {};
}

std::string TrueFalse(bool value) {
    return value ? "True" : "False";
}

// Without the level service the result is 0.
int HighestLevel() {
    AllLevelData* levels = app::GetService<AllLevelData>();
    return levels ? levels->CurrentMaxLevel() : 0;
}

// The last flag is what differs from the finish message in `CloseUIForm`: false here for a game
// that goes on, true there for one that is lost.
EliminateGameFinishData ContinuedPlay() {
    return {OfferPlay().InLevel, false, false, false};
}

}  // namespace

// Picks the price row from the number of coin continues. Once the count passes `kLastPriceRow`,
// further continues stay at that row.
int LevelResurreclUIForm::PriceRow() {
    // The entry makes the count 1; an offer seen before any entry costs as the first.
    return std::clamp(OfferPlay().CoinResurrec, 1, kLastPriceRow);
}

// The row is clamped here as well, because `AddStepsReward` limits its number only from above: a
// count of 0 still reads row 1.
const app::GiftData* LevelResurreclUIForm::PriceGift(int row) {
    return GiftOf(CommonRow(std::string(kPriceRowPrefix) + std::to_string(std::clamp(row, 1, kLastPriceRow))));
}

void LevelResurreclUIForm::OnCreate() {
    RigisterButtonObjectEvent(_Close, app::Handle(this, &LevelResurreclUIForm::OnGiveUpGame));
    RigisterButtonObjectEvent(_PlayOnAD, app::Handle(this, &LevelResurreclUIForm::OnAdvertContinue));
    RigisterButtonObjectEvent(_PlayOnCoin, app::Handle(this, &LevelResurreclUIForm::OnCoinContinue));
}

// Takes the loss as the outcome until a continue says otherwise. The sound and input settings made
// here are undone in `CloseUIForm`, so the two have to stay in step.
void LevelResurreclUIForm::Display() {
    BaseUIForm::Display();
    isGameOver = true;
    app::ui_links::PlayUISound("UI_fail");
    // Voice keeps the player's setting and only the music is turned off.
    OfferCore().SetMusicAndSound(app::SoundMgr::GetInstance()->GetVoice(), false);
    OfferCore().SetInteraction(false);

    const app::GiftData* gift = PriceGift(PriceRow());
    ShowRewards(gift);
    const engine::Ref<LevelResurreclUIForm> self = this;
    // The page items get callbacks that may run much later, after a purchase, so each tests `self`
    // first.
    if (_LevelResurreclScrollView) {
        _LevelResurreclScrollView->Init(
            gift, [self] { if (self) self->OnPassContinue(); }, [self] { if (self) self->OnPackageContinue(); });
    }
}

// Slot 0 is reserved for the extra moves, and other items fill the slots from 1 in the gift's
// order. A gift of 5 moves and two single boosters shows "+5" in slot 0 and "X1" in slots 1 and 2.
// All slots are hidden first, so nothing of an earlier gift remains and an empty gift shows none.
void LevelResurreclUIForm::ShowRewards(const app::GiftData* gift) {
    for (const auto& view : _PoprItem)
        if (view) view->GetNode()->SetActive(false);
    if (!gift || !gift->Content) return;
    if (!_PoprItem.empty() && _PoprItem[0]) {
        // The moves are drawn at full size when they are the gift's only entry and at
        // `kSharedMovesScale` when they share the row.
        const float scale = gift->Content->Count() == 1 ? 1.0f : kSharedMovesScale;
        _PoprItem[0]->GetNode()->SetLocalScale({scale, scale, 1});
        if (_PoprItem[0]->text) _PoprItem[0]->text->GetNode()->SetLocalScale({1, 1, 1});
    }
    std::size_t next = 1;
    for (const auto& [typeID, item] : *gift->Content) {
        if (typeID == static_cast<int>(Kind::AddSteps)) {
            if (_PoprItem.empty() || !_PoprItem[0]) continue;
            _PoprItem[0]->GetNode()->SetActive(true);
            if (_PoprItem[0]->text) _PoprItem[0]->text->text = "+" + std::to_string(item.num);
            if (_ShowSetpDescribe) {
                _ShowSetpDescribe->text = app::FormatText(
                    app::LanguageMgr::GetInstance().GetLanguageStr(kMovesCaptionText), std::to_string(item.num));
            }
            continue;
        }
        // Items beyond the last slot are left out of the display. The loop goes on rather than
        // stopping, since the moves may come later in the gift and have their own slot.
        if (next >= _PoprItem.size()) continue;
        const engine::Ref<app::ItemData>& view = _PoprItem[next++];
        if (!view) continue;
        view->GetNode()->SetActive(true);
        if (view->text) view->text->text = "X" + std::to_string(item.num);
        if (view->image) view->image->sprite = app::ui_links::LoadSprite(item.Path);
    }
}

void LevelResurreclUIForm::Init() {
    _ResurreclCoinNum = 0;
    // Reads the row through `PriceRow`, as `Display` does for the gift, so the price and the
    // reward shown belong to the same row.
    if (const auto* row = CommonRow(std::string(kPriceRowPrefix) + std::to_string(PriceRow())))
        _ResurreclCoinNum = row->Consume;
    if (_ResurreclCoinText) _ResurreclCoinText->text = std::to_string(_ResurreclCoinNum);

    const LevelResurreclServices* limits = app::GetService<LevelResurreclServices>();
    // The advert needs both a video ready for this placement and the permission of the limits
    // service; without that service the button is hidden. The showing is tracked only when the
    // button is really there.
    const bool advert = Neighbours().ContinueHasVideo(kAdvertPlacement) && limits && limits->IsAD();
    app::SetShown(_PlayOnAD, advert);
    app::SetShown(_VideoBtn, advert);
    if (advert) app::ui_links::TrackAdShowButton(kAdvertPlacement);

    app::SetShown(_handPos1, false);
    app::SetShown(_handPos2, false);
    Skin();
    ShowGoals();
}

void LevelResurreclUIForm::Skin() {
    engine::Ref<DifficultyPanel> panel = GetNode()->GetComponent<DifficultyPanel>();
    // The skins belong to the level popups' code; the offer wears one when the game holds them.
    if (!panel && engine::ComponentType::Find(kSkinType)) panel = GetNode()->AddComponent<DifficultyPanel>();
    if (!panel) return;
    // The title serves as both outline and shadow.
    panel->SetDifficulty({.outline = _Title, .shadow = _Title, .bg = _BG, .common = _Common, .close = _Close,
                          .playBtn = _PlayBtn, .videoBtn = _VideoBtn},
                         OfferPlay().LevelEnum);
}

// Fills one slot for each goal icon and hides the rest; with no goal info every slot is hidden.
void LevelResurreclUIForm::ShowGoals() {
    const std::optional<core::TargetCurrentInfo> goals = OfferCore().GetCurrentTargetInfo();
    const int icons = goals ? static_cast<int>(goals->targetIcons.size()) : 0;
    for (int index = 0; index < static_cast<int>(_ItemList.size()); ++index) {
        const engine::Ref<app::LevelItemData>& slot = _ItemList[index];
        if (!slot) continue;
        slot->GetNode()->SetActive(index < icons);
        if (index >= icons) continue;
        if (slot->image) {
            slot->image->sprite = GoalSprite(goals->targetIcons[index]);
            results::LayGoalParts(goals->targetIcons[index], slot->image->GetNode());
        }
        // An icon without a count is treated as reached. A count of 3 shows the text "3" and no
        // hook, a count of 0 hides the text and shows the hook.
        const int left = index < static_cast<int>(goals->targetCounts.size()) ? goals->targetCounts[index] : 0;
        if (slot->text) {
            slot->text->GetNode()->SetActive(left > 0);
            slot->text->text = std::to_string(left);
        }
        app::SetShown(slot->hook, left <= 0);
    }
}

void LevelResurreclUIForm::OnCoinContinue() {
    app::ui_links::PlayUISound("UI_Btn");
    // The coins are taken before anything is granted. When the payment is refused the shop opens
    // and the offer stays as it was, with the count and the board untouched.
    if (!app::GameData::GetInstance()->AddData(Kind::CION, -_ResurreclCoinNum, kFormName, true)) {
        app::ui_links::ShowShopUI(kFormName, true);
        return;
    }
    SendMessage(kResurrectionMessage, false);
    app::TemporaryData& play = OfferPlay();
    // The gift is placed before the count goes up, because the count names the row just paid. With
    // a count of 2 the player pays for and receives row 2, and the raised count of 3 prices the
    // next offer.
    AddStepsReward(play.CoinResurrec);
    ++play.CoinResurrec;
    app::GameTrackData::ResurrecTimes.Add(1);
    // Has to run before the close: it clears `isGameOver`, without which `CloseUIForm` would
    // report the level as lost.
    OnResurrectGame(0);
    CloseUIForm(nullptr);
    SendContinued();
}

void LevelResurreclUIForm::OnAdvertContinue() {
    app::ui_links::PlayUISound("UI_Btn");
    app::ui_links::TrackAdClickButton(kAdvertPlacement);
    const engine::Ref<LevelResurreclUIForm> self = this;
    // The reward hangs on the callback, so a press alone grants nothing and the offer stays open
    // meanwhile.
    app::ui_links::ShowVideo(kAdvertPlacement, [self] {
        if (self) self->OnVideoRewarded();
    });
}

// Counts the advert against its limit and in the play's own count, but leaves `CoinResurrec`
// alone, so an advert does not raise the coin price. The finish message may go out before the
// close here, since `OnResurrectGame` has already cleared `isGameOver`.
void LevelResurreclUIForm::OnVideoRewarded() {
    SendMessage(kResurrectionMessage, true);
    if (LevelResurreclServices* limits = app::GetService<LevelResurreclServices>()) limits->AddAD();
    ++OfferPlay().ADResurrec;
    app::GameTrackData::ResurrecTimes.Add(1);
    OnResurrectGame(1);
    AddADStepsReward();
    SendContinued();
    CloseUIForm(nullptr);
}

// `num` is the count of coin continues. It is capped at the last row, so the gift matches the
// price row that `PriceRow` picks.
void LevelResurreclUIForm::AddStepsReward(int num) {
    const app::GiftData* gift = PriceGift(std::min(num, kLastPriceRow));
    // Items of a price row's gift other than boosters and moves are not granted by a continue.
    if (gift && gift->Content) PlaceContinueGift(*gift->Content, nullptr);
}

void LevelResurreclUIForm::AddADStepsReward() {
    const auto* row = CommonRow(kAdvertRow);
    if (!row) return;
    // In the advert's row `Consume` is a number of days, not a price: a value of 3 stores a due
    // time three days from now.
    const app::DateTime due = app::TimeMgr::GetInstance()->GetDateTime().AddDays(row->Consume);
    app::DataMgr::SaveObjectData(kAdvertDueKey, due);
    // Sent before the gift is looked up, so the strategy is used up even when the row has no gift.
    SendMessage(kStrategyConsumeMessage, LevelStrategyEndEnum::resurrection);
    const app::GiftData* gift = GiftOf(row);
    if (!gift || !gift->Content) return;
    // Whatever the advert's gift holds is counted as moves.
    for (const auto& [typeID, item] : *gift->Content) OfferCore().AddSteps(item.num, false);
}

// Marks the level as continued and tracks it; `resurrectType` is 0 for coins and 1 for an advert.
// The pass and the package do not come through here and clear `isGameOver` themselves.
void LevelResurreclUIForm::OnResurrectGame(int resurrectType) {
    constexpr int kCoins = 0;
    constexpr int kAdvert = 1;
    isGameOver = false;
    app::Tracker& tracker = app::Tracker::This();
    // Both callers raise this counter first, so the number sent includes the present continue.
    const std::string times = std::to_string(app::GameTrackData::ResurrecTimes.Get());
    if (resurrectType == kCoins) {
        if (app::GameTrackData::InstallWithin24Hours()) tracker.TrackEvent("cost_coins_revive_day0", {times});
        tracker.TrackEvent("cost_coins_revive_daily");
    }
    if (app::GameTrackData::InstallFirstDay()) tracker.TrackEvent("level_revive_day0");
    tracker.TrackEvent("continue_tool_ck", {times});

    const app::TemporaryData& play = OfferPlay();
    const core::Eliminate& eliminate = OfferCore();
    const core::LevelBasicInfor basic = eliminate.GetLevelBasicInfor();
    const auto difficulty = core::EnumNames(basic.difficulty);
    // A difficulty value without a name is sent as an empty string instead of reading past the end
    // of the names.
    const std::size_t difficultyIndex = static_cast<std::size_t>(basic.difficulty);
    // The details are positional, so the empty strings hold their places; dropping one would shift
    // every value after it. The price is filled in only for a coin continue.
    app::TrackDetails details{
        std::to_string(play.InLevel),
        difficultyIndex < difficulty.size() ? std::string(difficulty[difficultyIndex]) : std::string(),
        "",
        "",
        std::to_string(eliminate.GetDynamicStratrgyInfo().level),
        "",
        "",
        "",
        "",
        TrueFalse(play.IsUsePrePro(core::PrePropType::Bomb)),
        TrueFalse(play.IsUsePrePro(core::PrePropType::Missle)),
        TrueFalse(play.IsUsePrePro(core::PrePropType::Exchange)),
        std::to_string(play.GetUseInProCount(core::PropType::Hammer)),
        std::to_string(play.GetUseInProCount(core::PropType::Horizon)),
        std::to_string(play.GetUseInProCount(core::PropType::Vertical)),
        std::to_string(play.GetUseInProCount(core::PropType::Shuffle)),
        std::to_string(play.CoinResurrec + play.ADResurrec),
        resurrectType == kCoins ? std::to_string(_ResurreclCoinNum) : std::string(),
        std::to_string(basic.retryTimes),
        resurrectType == kCoins ? "coins" : resurrectType == kAdvert ? "advert" : "",
    };
    tracker.TrackEvent("dungeon_revive", details);
}

// Giving up ends the level at once only when no event progress is at stake. The tips are set up
// first because their count decides the path: at 0 the loss is reported and the way home begins,
// otherwise the warning form opens and the player can still play on.
void LevelResurreclUIForm::OnGiveUpGame() {
    app::ui_links::PlayUISound("UI_Btn");
    home::FailureCollectTips* tips = app::GetService<home::FailureCollectTips>();
    if (tips) tips->InitPopUp();
    const app::TemporaryData& play = OfferPlay();
    // This form closes before the next one opens, so that its close does not switch the board's input on under it.
    if (!tips || tips->GetShowCount() == 0) {
        // The failure goes out before the close, so its listeners hear it ahead of the finish
        // message that the close sends. `ClearanceNewLevel` is true at the player's furthest
        // level: with a highest level of 12, losing 12 gives true and losing 8 gives false.
        SendMessage(kFailMessage, EliminateFailData{.Level = play.InLevel, .FailureType = EliminateFailData::kGaveUp,
                                                    .ClearanceNewLevel = HighestLevel() == play.InLevel});
        isGameOver = true;
        CloseUIForm(nullptr);
        if (auto* process = app::GetService<home::HomeScreenProcessServices>()) process->FailProcess(play.InNewLevel);
        return;
    }
    // The loss is not settled while the warning is open, so the flag is cleared to keep this close
    // from reporting it.
    isGameOver = false;
    CloseUIForm(nullptr);
    if (const auto warning = app::UIMgr::GetInstance()->ShowUIForms<ThirdOrderFillUIForm>()) warning->Init();
}

// Gives the board back its input and both sound settings, whichever way the offer ended. Only a
// close with `isGameOver` still set also finishes the game as lost.
void LevelResurreclUIForm::CloseUIForm(std::string_view name, engine::Ref<app::BaseUIForm> baseUIForm) {
    BaseUIForm::CloseUIForm(name, baseUIForm);
    Neighbours().ContinueEmailQuery();
    OfferCore().SetInteraction(true);
    const engine::Ref<app::SoundMgr> sound = app::SoundMgr::GetInstance();
    OfferCore().SetMusicAndSound(sound->GetVoice(), sound->GetMusic());
    if (isGameOver) SendMessage(kFinishGameMessage, EliminateGameFinishData{OfferPlay().InLevel, false, false, true});
}

// Grants the gift of the current price row without raising `CoinResurrec`, so a later offer in
// this level still costs the same. `isGameOver` is cleared before the close, as on the other
// paths.
void LevelResurreclUIForm::OnPassContinue() {
    SendMessage(kStrategyConsumeMessage, LevelStrategyEndEnum::resurrection);
    isGameOver = false;
    AddStepsReward(OfferPlay().CoinResurrec);
    CloseUIForm(nullptr);
    SendContinued();
}

// Places no gift, since the package has granted its own by the time this runs. What remains is to
// close without a loss and let the game go on.
void LevelResurreclUIForm::OnPackageContinue() {
    isGameOver = false;
    CloseUIForm(nullptr);
    SendContinued();
}

void LevelResurreclUIForm::SendContinued() {
    SendMessage(kFinishGameMessage, ContinuedPlay());
}

}  // namespace meta::levelflow
