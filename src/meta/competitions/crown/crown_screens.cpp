// The crown competition's home icon, its start popup and its board with the rows.
#include <fmt/format.h>

#include "app/core/host_hooks.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/dialogs/error_prompt_ui_form.h"
#include "app/ui/head_item.h"
#include "app/ui/name_item.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/peer_text.h"
#include "app/ui/previews/preview_ui_form.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/visual_helpers.h"
#include "app/ui/widgets/icon_bg_image.h"
#include "engine/host/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "meta/competitions/crown/crown_forms.h"
#include "meta/competitions/crown/crown_services.h"
#include "meta/events/icon_fly.h"
#include "meta/home/home_messages.h"
#include "meta/home/home_services.h"
#include "meta/levelflow/screens/level_front_ui_form.h"

namespace meta::competitions {

// Shows the crown competition on four surfaces that all read one shared service: the home icon,
// the start popup, the board and its player rows. The icon picks by state and crowns whether a tap
// gives a toast, the start popup or the board. The board shows either a running view with a
// countdown or a reward stage, from which a claim grants the gift and opens the gift box form.
// Changes arrive through the service's message, which repaints the icon and the board. Whoever
// shows a form must call its Init afterwards, and closing through the normal paths moves the home
// popup queue on.
ENGINE_COMPONENT(IndividualCompetitionEntrance);
ENGINE_COMPONENT(IndividualCompetitionStartUIForm);
ENGINE_COMPONENT(IndividualCompetitionUIForm);
ENGINE_COMPONENT(IndividualCompetitionItem);

namespace {

using Enum = IndividualCompetitionEnum;

constexpr std::string_view kSpecifiedLevelAvatarMessage = "Message_Map_Specified_Level_Avatar";
constexpr float kPreviewScale = 0.85f;
constexpr std::string_view kPreviewItem = "CollectRewardItem";

/// A countdown of the competition's time left in `text`, in place of the one that `tag` held.
void CrownCountdown(int& tag, const engine::Ref<engine::Text>& text, double seconds) {
    // A tag of 0 means that no countdown is held. The old timer is cleared first, since two
    // countdowns would otherwise write to the same text; the new tag is stored for the next call.
    const auto clock = app::TimeMgr::GetInstance();
    if (tag != 0) clock->ClearTimer(tag);
    tag = clock->SetCountdown(static_cast<float>(seconds), text, app::CountdownEnum::UpperLimitDay);
}

void CrownToast() {
    if (const auto toast = app::UIMgr::GetInstance()->ShowUIForms<app::ErrorPromptUIForm>())
        toast->Init(crown_looks::kWaitText, "");
}

void CrownButtonSound() {
    app::ui_links::PlayUISound(crown_looks::kButtonSound);
}

// The result can be null when the form could not be shown, and Init is skipped then.
engine::Ref<IndividualCompetitionUIForm> CrownOpenBoard() {
    const auto board = app::UIMgr::GetInstance()->ShowUIForms<IndividualCompetitionUIForm>();
    if (board) board->Init();
    return board;
}

engine::Ref<IndividualCompetitionStartUIForm> CrownOpenStart(bool first, std::function<void()> action) {
    const auto start = app::UIMgr::GetInstance()->ShowUIForms<IndividualCompetitionStartUIForm>();
    if (start) start->Init(first, std::move(action));
    return start;
}

}  // namespace

// Turns the box name of the reward table into the colour name that the gift box form paints with:
// "Box3" becomes "blue". An unknown name gives an empty string, which that form draws in gold.
std::string crown_looks::BoxSkin(std::string_view skin) {
    static constexpr std::pair<std::string_view, std::string_view> kSkins[] = {
        {"Box1", "purple"}, {"Box2", "red"}, {"Box3", "blue"}, {"Box4", "green"}};
    for (const auto& [box, colour] : kSkins)
        if (box == skin) return std::string(colour);
    return {};
}

// The service is optional, so the result may be null and callers have to check it before use.
IndividualCompetitionServices* crown_looks::Service() {
    return home::OptionalService<IndividualCompetitionServices>();
}

// ---- the home icon ----

void IndividualCompetitionEntrance::OnFirstFrame() {
    // Both listeners are registered before the first Init, so that later changes of the
    // competition repaint the icon.
    ReceiveMessage(IndividualCompetitionServices::kMessage, app::Listen(this, &IndividualCompetitionEntrance::Init));
    ReceiveMessage(IndividualCompetitionServices::kCollectMessage,
                   app::Listen(this, &IndividualCompetitionEntrance::Collect));
    Init();
}

void IndividualCompetitionEntrance::Init() {
    IndividualCompetitionServices* service = crown_looks::Service();
    // A missing service reads as None, so the icon hides. Past the early return below the state is
    // not None, which is why service is used there without another null check.
    const Enum state = service ? service->State() : Enum::None;
    if (_IconBGImage) state == Enum::Reward ? _IconBGImage->CanClaimed() : _IconBGImage->CannotClaimed();
    if (state == Enum::None) {
        app::SetShown(_Finished, true);
        GetNode()->SetActive(false);
        return;
    }
    GetNode()->SetActive(true);
    const bool running = state == Enum::Open || state == Enum::Introduce;
    app::SetShown(_Finished, !running);
    app::SetShown(_Timing, running);
    if (running) CrownCountdown(countdownId, _Timing, service->SecondsLeft());
    // Waiting covers the introduction and the time after the end while the final standings are
    // outstanding. With no LastUpdate and 3600 seconds of grace left, both waits and rewards are
    // true; the handler tests waits first, so the tap gives a toast.
    const bool waits = state == Enum::Introduce ||
                       (state == Enum::Reward && !service->Record().LastUpdate && service->GraceLeft() > 0);
    // Once the window is over the icon leads to the board's reward stage, whatever the crowns: the rank decides.
    const bool rewards = state == Enum::Reward;
    // The handler keeps copies of waits and rewards, so a tap acts on the state as of the last
    // Init, not on the state at the moment of the tap.
    RigisterButtonObjectEvent(
        _Entrance, app::HandleAs(this, "crown icon",
                                 [self = engine::Ref<IndividualCompetitionEntrance>(this), waits, rewards](auto) {
                                     if (!self) return;
                                     CrownButtonSound();
                                     if (waits)
                                         self->Toast();
                                     else if (rewards)
                                         CrownOpenBoard();
                                     else
                                         self->OnEntrance();
                                 }));
}

void IndividualCompetitionEntrance::Toast() { CrownToast(); }

void IndividualCompetitionEntrance::OnEntrance() {
    const IndividualCompetitionServices* service = crown_looks::Service();
    if (!service) return;
    // A player without crowns gets the popup's detail page, as first is false; one crown is enough
    // to go to the board.
    if (service->Record().crown <= 0)
        CrownOpenStart(false, nullptr);
    else
        CrownOpenBoard();
}

void IndividualCompetitionEntrance::Update() {
    const IndividualCompetitionServices* service = crown_looks::Service();
    // A rank of zero or below, including the -1 used without a service, hides the label.
    const int rank = service ? service->OwnRanking() : -1;
    app::SetShown(_RankingTxt, rank > 0);
    if (rank <= 0 || !_RankingTxt) return;
    // The same rank in every frame: its text is made when it changes.
    if (rank != shownRank) {
        shownRank = rank;
        rankText = fmt::format("#{}", rank);
    }
    // Comparing with the label itself also restores the text if something else changed it, and
    // leaves the component untouched in frames where nothing differs.
    if (_RankingTxt->text != rankText) _RankingTxt->text = rankText;
}

void IndividualCompetitionEntrance::Collect() {
    const IndividualCompetitionServices* service = crown_looks::Service();
    const int crowns = service ? service->CrownNum() : 0;
    engine::Log::Info("icon动画开始 位置1{} ", IndividualCompetitionServices::kCollectMessage);
    // With crowns to show, the main icon message is sent from the fly animation's callback. With
    // none, or without the animation component, it is sent at once below, so the flow that waits
    // for it does not depend on an animation.
    if (crowns != 0 && _PassCheckIconAni) {
        _PassCheckIconAni->CreatFly(std::string(home::kMainIconServicesMessage), crowns, service->ItemCollectNumDouble(),
                                    [] {
                                        engine::Log::Info("icon动画结束 位置2{} ",
                                                          IndividualCompetitionServices::kCollectMessage);
                                        app::MessageCenter::SendMessage(home::kMainIconServicesMessage);
                                    },
                                    true);
        return;
    }
    engine::Log::Info("icon动画结束 位置1{} ", IndividualCompetitionServices::kCollectMessage);
    app::MessageCenter::SendMessage(home::kMainIconServicesMessage);
}

// ---- the start popup ----

void IndividualCompetitionStartUIForm::OnEnable() { app::ui_links::PlayUISound(crown_looks::kPopUpSound); }
void IndividualCompetitionStartUIForm::OnDisable() { app::ui_links::PlayUISound(crown_looks::kPopUpSound); }

// With 100 rows in the level table, a current level of 100 still counts as left, while 101 means
// that all are won.
bool IndividualCompetitionStartUIForm::LevelLeft() {
    // The highest level is the one to play next: the last level is left until it is won.
    return app::LevelFlow().CurrentMaxLevel() <= app::ExcelMgr::GetInstance().GetCount<app::tables::Level::Sheet1>();
}

// The callback sends the map avatar message; without it the level form gets an empty function.
// Nothing happens if the form cannot be shown.
void IndividualCompetitionStartUIForm::OpenLevelFront(bool withCallback) {
    const auto front = app::UIMgr::GetInstance()->ShowUIForms<levelflow::LevelFrontUIForm>("LevelFrontUIForm");
    if (!front) return;
    front->Init(app::LevelFlow().CurrentMaxLevel(), withCallback ? std::function<void()>([] {
        app::MessageCenter::SendMessage(kSpecifiedLevelAvatarMessage);
    })
                                                                   : std::function<void()>());
}

// One form serves two uses: isFirst shows the introduction page, otherwise the detail page
// appears. The action is run by Play on the detail page alone; the first page ignores it.
void IndividualCompetitionStartUIForm::Init(bool isFirst, Action action) {
    first = isFirst;
    const IndividualCompetitionServices* service = crown_looks::Service();
    const auto clock = app::TimeMgr::GetInstance();
    // The tag is reset as well as cleared, because with no time left no new countdown replaces it
    // and a later Init would clear a stale timer.
    if (_tagCount != 0) clock->ClearTimer(_tagCount), _tagCount = 0;
    const double left = service ? service->SecondsLeft() : 0;
    app::SetShown(_Finished, left <= 0);
    app::SetShown(_Time, left > 0);
    if (left > 0) CrownCountdown(_tagCount, _Time, left);
    app::SetShown(_FirstPage, first);
    app::SetShown(_DetailPage, !first);
    app::SetShown(_Close, true);
    const engine::Ref<IndividualCompetitionStartUIForm> self(this);
    RigisterButtonObjectEvent(_Close, app::HandleAs(this, "crown start close", [self](auto) {
                                  if (!self) return;
                                  CrownButtonSound();
                                  self->OnClose();
                              }));
    RigisterButtonObjectEvent(_play, app::HandleAs(this, "crown start play", [self, action](auto) {
                                  if (!self) return;
                                  CrownButtonSound();
                                  if (self->first) {
                                      // With every level won there is nothing to play: the popup only closes.
                                      if (!LevelLeft()) return self->OnClose();
                                      OpenLevelFront(true);
                                      return;
                                  }
                                  if (action) action();
                                  self->OnClose();
                                  if (LevelLeft()) OpenLevelFront(false);
                              }));
    UpdateSortingLayer();
}

void IndividualCompetitionStartUIForm::OnClose() {
    BaseUIForm::OnClose();
    // The form closes before the queue is moved on, so the next popup does not open over this one.
    CloseUIForm(nullptr);
    app::ui_links::NextPopUp();
}

// ---- the board ----

void IndividualCompetitionUIForm::OnEnable() { app::ui_links::PlayUISound(crown_looks::kPopUpSound); }
void IndividualCompetitionUIForm::OnDisable() { app::ui_links::PlayUISound(crown_looks::kPopUpSound); }

void IndividualCompetitionUIForm::OnFirstFrame() {
    const engine::Ref<IndividualCompetitionUIForm> self(this);
    RigisterButtonObjectEvent(_detailed, app::HandleAs(this, "crown rules", [self](auto) {
                                  if (!self) return;
                                  CrownButtonSound();
                                  // The rules go on with the popup queue as they close, whichever way: a Play that
                                  // moved it on once more would open two popups at once.
                                  self->CloseUIForm(nullptr);
                                  CrownOpenStart(false, nullptr);
                              }));
    // The board repaints itself on the service's message, for example after new standings or the
    // end of the window.
    ReceiveMessage(IndividualCompetitionServices::kMessage, app::Listen(this, &IndividualCompetitionUIForm::Redraw));
}

void IndividualCompetitionUIForm::Redraw(const app::Payload&) {
    const IndividualCompetitionServices* service = crown_looks::Service();
    if (!service) return;
    if (service->State() == Enum::Open) {
        // This refreshes the rows that exist; the list of entries is built in ShowScrollView,
        // which Init calls.
        if (_ScrollView) _ScrollView->AllRefresh();
        ActiveView();
    } else if (service->State() == Enum::Reward) {
        if (_ScrollView) _ScrollView->AllRefresh();
        RewardStage();
    }
    PinOwnRow();
}

void IndividualCompetitionUIForm::Init() {
    const IndividualCompetitionServices* service = crown_looks::Service();
    const Enum state = service ? service->State() : Enum::None;
    // In any other state neither view is set up, but the rows and the pinned row are still filled
    // below.
    if (state == Enum::Reward) RewardStage();
    else if (state == Enum::Open) ActiveView();
    ShowScrollView();
    PinOwnRow();
    UpdateSortingLayer();
}

void IndividualCompetitionUIForm::PinOwnRow() {
    const IndividualCompetitionServices* service = crown_looks::Service();
    if (!_IndividualCompetitionItem || !service) return;
    // Rows are addressed from zero: rank 3 becomes index 2. The value must stay an int, because
    // RefreshData reads it with any_cast<int>.
    _IndividualCompetitionItem->obj = service->OwnRanking() - 1;
    _IndividualCompetitionItem->RefreshData();
}

void IndividualCompetitionUIForm::CloseBoard() {
    CloseUIForm(nullptr);
    app::ui_links::NextPopUp();
}

void IndividualCompetitionUIForm::ActiveView() {
    const IndividualCompetitionServices* service = crown_looks::Service();
    app::SetShown(_BG1, true);
    app::SetShown(_BG2, false);
    app::SetShown(_Play, false);
    app::SetShown(_Close, true);
    const engine::Ref<IndividualCompetitionUIForm> self(this);
    RigisterButtonObjectEvent(_Close, app::HandleAs(this, "crown board close", [self](auto) {
                                  if (!self) return;
                                  CrownButtonSound();
                                  // The close button does nothing while the claim area is visible,
                                  // so a reward cannot be skipped by a leftover handler.
                                  // ActiveView hides _Play above, so in the running view the
                                  // button closes the board.
                                  if (!self->_Play || !self->_Play->ActiveSelf()) self->CloseBoard();
                              }));
    // Without a service the countdown starts from 0.
    CrownCountdown(_tagCount, _Time, service ? service->SecondsLeft() : 0);
    app::SetShown(_Finished, false);
    app::SetShown(_TimeObj, true);
}

// Ends in one of three ways: a board that can merely be left, a board with a gift whose claim
// button replaces the close button, or a board without a gift whose close button ends the
// activity.
void IndividualCompetitionUIForm::RewardStage() {
    app::SetShown(_Finished, true);
    app::SetShown(_TimeObj, false);
    app::SetShown(_BG1, false);
    app::SetShown(_BG2, true);
    IndividualCompetitionServices* service = crown_looks::Service();
    // Without a signed-in player there is no rank to reward; the close button stays, so that the board can be left.
    // Nor is there one yet while the final standings may still come: the rank of the last poll is not the final one.
    // The icon and the popup queue offer the claim once they are in, or once the grace day is over.
    const int rank = service ? service->OwnRanking() : -1;
    // With no final update and 3600 seconds of grace the claim is held back. Once GraceLeft
    // reaches 0, or LastUpdate is set, the stage goes on with the rank it has.
    const bool awaitingFinal = service && !service->Record().LastUpdate && service->GraceLeft() > 0;
    if (!service || !service->OwnId() || awaitingFinal) {
        app::SetShown(_GiftBox, false);
        app::SetShown(_Play, false);
        app::SetShown(_Close, true);
        RigisterButtonObjectEvent(_Close, app::HandleAs(this, "crown board leave", [self = engine::Ref<IndividualCompetitionUIForm>(this)](auto) {
                                      if (!self) return;
                                      CrownButtonSound();
                                      self->CloseBoard();
                                  }));
        return;
    }
    if (_CrownText) _CrownText->text = fmt::format("#{}", rank);
    // A null row means that this rank earns no gift.
    const auto* row = IndividualCompetitionServices::RankReward(rank);
    const engine::Ref<IndividualCompetitionUIForm> self(this);
    if (row) {
        app::SetShown(_GiftBox, true);
        if (_GiftBoxImage)
            _GiftBoxImage->sprite = app::ui_links::LoadSprite(std::string(crown_looks::kBoxFolder) + row->skin);
        // Claim and close are shown in turn, never together, so a player with a gift leaves by way
        // of Claim.
        app::SetShown(_Play, true);
        app::SetShown(_Close, false);
        // The gift id and skin are copied into the handler, so the tap does not read the reward
        // row again.
        RigisterButtonObjectEvent(_PlayBtn,
                                  app::HandleAs(this, "crown claim", [self, gift = row->reward, skin = row->skin](auto) {
                                      if (!self) return;
                                      CrownButtonSound();
                                      self->Claim(gift, skin);
                                  }));
        return;
    }
    app::SetShown(_GiftBox, false);
    app::SetShown(_Play, false);
    app::SetShown(_Close, true);
    // Unlike the leave button above, this one also ends the activity, since there is nothing to
    // claim.
    RigisterButtonObjectEvent(_Close, app::HandleAs(this, "crown board end", [self](auto) {
                                  if (!self) return;
                                  CrownButtonSound();
                                  self->CloseAfterEnd();
                              }));
}

void IndividualCompetitionUIForm::Claim(int giftId, std::string skin) {
    IndividualCompetitionServices* service = crown_looks::Service();
    if (!service) return;
    // The button is disarmed before the grant, so a second tap cannot claim again.
    RemoveButtonObjectEvent(_PlayBtn);
    // Ended with the grant, in one save: a kill while the gift shows neither pays it again nor loses it.
    service->ClaimRankGift(giftId);
    const engine::Ref<IndividualCompetitionUIForm> self(this);
    // Shared ending for both outcomes: listeners repaint, the board closes if it still exists, and
    // the popup queue moves on even if it does not.
    const auto after = [self] {
        app::MessageCenter::SendMessage(IndividualCompetitionServices::kMessage);
        if (self) self->CloseUIForm(nullptr);
        app::ui_links::NextPopUp();
    };
    const auto reward = app::UIMgr::GetInstance()->ShowUIForms<RewardIndividualCompetitionUIForm>();
    // The gift is already granted here, so without the gift box form the ending simply runs at
    // once.
    if (!reward) return after();
    // The skin has to pass through BoxSkin: "Box2" becomes "red", whereas the raw name would match
    // no colour and paint the box gold.
    reward->Giftbox(giftId, crown_looks::BoxSkin(skin), after);
}

void IndividualCompetitionUIForm::CloseAfterEnd() {
    // The activity ends before the message goes out, so that listeners read the new state.
    if (IndividualCompetitionServices* service = crown_looks::Service()) service->EndOfActivity();
    app::MessageCenter::SendMessage(IndividualCompetitionServices::kMessage);
    // The message may have repainted the board; it stays open if the claim area is now visible.
    if (!_Play || !_Play->ActiveSelf()) CloseBoard();
}

void IndividualCompetitionUIForm::ShowScrollView() {
    // Scrolls the list back to its start and keeps the horizontal position.
    if (const auto content = _SlideList ? _SlideList->GetComponent<engine::RectTransform>() : nullptr)
        content->SetAnchoredPosition({content->AnchoredPosition().x, 0});
    if (!_ScrollView) return;
    // The row pool is registered before the entries that refer to it by name are given to the
    // scroll view.
    app::ObjectPoolMgr::GetInstance()->Registered(crown_looks::kRowPool, crown_looks::kRowPath);
    const IndividualCompetitionServices* service = crown_looks::Service();
    std::vector<app::RecyclingScrollView::Entry> entries;
    const int members = service ? static_cast<int>(service->Record().fakePlayer.size()) : 0;
    entries.reserve(static_cast<std::size_t>(members));
    for (int i = 0; i < members; ++i) {
        auto entry = std::make_shared<app::ScrollItemData>();
        entry->InstantiateName = crown_looks::kRowPool;
        // Entry i asks for the member at index i, the same zero-based index that PinOwnRow uses.
        entry->obj = i;
        entries.push_back(std::move(entry));
    }
    // Old entries are dropped first; otherwise a second Init would list the members twice.
    _ScrollView->ClearData();
    _ScrollView->AddData(entries);
    const engine::Ref<IndividualCompetitionUIForm> self(this);
    _ScrollView->Init([self] {
        if (self) self->UpdateSortingLayer();
    });
    _ScrollView->UpdateH();
}

void IndividualCompetitionUIForm::Update() {
    if (!_IndividualCompetitionItem || !_ScrollView || !_SlideList) return;
    const IndividualCompetitionServices* service = crown_looks::Service();
    const int rank = service ? service->OwnRanking() : -1;
    engine::Node& pinned = *_IndividualCompetitionItem->GetNode();
    // Without a place (nobody signed in, or the player not in the group) there is no row to pin.
    if (rank < 1) {
        pinned.SetActive(false);
        return;
    }
    const float a = app::CoordinateTransformation::CalPositionAt(pinned, *_SlideList).y;
    const float b = _ScrollView->AppointItemH(rank - 1);
    // The pinned row shows while the player's real row lies further down the list. With b = 900, a
    // pinned position of a = -600 passes (-600 >= -900) and the row shows; scrolled to a = -950 it
    // hides, as the real row has been reached. The check runs in the board, so a hidden row can
    // come back.
    pinned.SetActive(a >= -b);
}

// ---- a row ----

void IndividualCompetitionItem::RefreshData() {
    // The cast gives null unless obj holds exactly an int. Then, as with a missing service or
    // member, the row keeps what it last showed.
    const int* index = std::any_cast<int>(&obj);
    const IndividualCompetitionServices* service = crown_looks::Service();
    const IndividualCompetitionPlayer* member = index && service ? service->GetPlaterData(*index) : nullptr;
    if (!member) return;
    const std::optional<std::string> own = service->OwnId();
    // Without a signed-in player no row counts as the player's own.
    const bool self = own && member->id == *own;
    if (_ReplaceImageAndText) _ReplaceImageAndText->SelfOrOther(self);
    const int rank = service->GetRanking(member->id);
    const bool medal = rank >= 1 && rank <= crown_looks::kMedals;
    // Rows are reused for different members, so the medal and the number are both set on every
    // refresh; setting just one would leave the previous member's mark visible.
    app::SetShown(_RankImg, medal);
    app::SetShown(_RankTxt, !medal);
    // Rank 2 takes _Ranks[1]. The bound check leaves the sprite unchanged if fewer sprites than
    // medals are assigned.
    if (medal && _RankImg && static_cast<std::size_t>(rank - 1) < _Ranks.size())
        _RankImg->sprite = _Ranks[static_cast<std::size_t>(rank - 1)];
    if (!medal && _RankTxt) _RankTxt->text = std::to_string(rank);
    // The player's own row calls the overload without member data; other rows pass the name and
    // pass status from the member record.
    if (_headPortrait) self ? _headPortrait->Init(false) : _headPortrait->Init(member->HeadName, member->PassCheckVip);
    if (_Name) {
        if (self)
            _Name->Init();
        else
            _Name->Init(member->name, member->PassCheckVip);
    }
    if (_Text) _Text->text = app::PeerCount(member->crown);
    const auto* row = IndividualCompetitionServices::RankReward(rank);
    app::SetShown(_GiftBox, row != nullptr);
    if (!row || !_GiftBox) return;
    _GiftBox->sprite = app::ui_links::LoadSprite(std::string(crown_looks::kBoxFolder) + row->skin);
    // The box takes the size of its sprite, so that a different skin is not stretched to the
    // previous one's size.
    if (const auto rect = _GiftBox->GetNode()->GetComponent<engine::RectTransform>(); rect && _GiftBox->sprite)
        rect->SetSizeDelta(_GiftBox->sprite->Size());
    const engine::Ref<IndividualCompetitionItem> item(this);
    RigisterButtonObjectEvent(_GiftBox->GetNode(), app::HandleAs(this, "crown gift", [item, gift = row->reward](auto) {
                                  if (item) item->Preview(gift);
                              }));
}

void IndividualCompetitionItem::Preview(int giftId) {
    CrownButtonSound();
    const auto bubble = app::UIMgr::GetInstance()->ShowUIForms<app::PreviewUIForm>();
    if (!bubble || !_GiftBox) return;
    // The box position is converted into the bubble's own space, so the bubble has to be shown
    // before it can be placed.
    const engine::Vec2 at = app::CoordinateTransformation::CalPositionAt(*_GiftBox->GetNode(), *bubble->GetNode());
    bubble->Init(app::PreviewDirection::Down, giftId, engine::Vec3(at, 0), std::string(kPreviewItem),
                 app::PreviewUIForm::UnitEnum::Racing, true, kPreviewScale, 0, {});
}

}  // namespace meta::competitions
