// The battle board, its rows and the reward popup of a single item.

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/core/language/lauguage.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/event_trigger_listener.h"
#include "app/ui/head_item.h"
#include "app/ui/name_item.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/peer_text.h"
#include "app/ui/rewards/item_show.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/unit.h"
#include "app/ui/visual_helpers.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "meta/home/home_services.h"
#include "meta/online/account.h"
#include "meta/online/leaderboard/leaderboard_ui_form.h"
#include "meta/teams/battle/battle_forms.h"
#include "meta/teams/battle/regimental_warfare_services.h"
#include "meta/teams/details/chat_link_listener.h"
#include "meta/teams/details/team_details.h"
#include "meta/teams/screens/team_look.h"
#include "meta/teams/team_user.h"

namespace meta::teams {

ENGINE_COMPONENT(RegimentalWarfareUIForm);
ENGINE_COMPONENT(RegimentalWarfareItem);

namespace {

using BattleState = RegimentalWarfareEnum;
using Tab = RegimentalWarfareScrollViewEnum;
using WarfareRow = app::tables::RegimentalWarfareActivity::level;

constexpr std::size_t kUnselectedSprite = 0;
constexpr std::size_t kSelectedSprite = 1;
/// Rows slide in from this far to the right.
constexpr float kEntranceOffset = 1000;
/// The first three places show a medal, the others their number.
constexpr int kMedalPlaces = 3;
// Used for the place in the reward panel, which reads "#4"; a row in the list shows a bare "4".
constexpr const char* kPlacePrefix = "#";

// The table is keyed by place, counted from 1, so list indexes must be raised by one first.
// Callers test for null, which stands for a place without a reward row.
const WarfareRow* BoardRow(int place) { return app::ExcelMgr::GetInstance().Get<WarfareRow>(place); }

/// Shows a gift's first item on a reward view: its icon at its own size and its amount by the item's kind.
void ShowBoardItem(const engine::Ref<app::GeneralRewardItem>& view, const engine::Ref<engine::Text>& noInfinite,
                   const app::GiftItemType& item) {
    if (!view) return;
    if (view->image) {
        view->image->sprite = app::ui_links::LoadSprite(item.Path);
        // The size is set from the new sprite, since the view may still have the size of the icon
        // it showed before. It stays as it is when no sprite was loaded.
        if (const auto rect = view->image->GetNode()->GetComponent<engine::RectTransform>(); rect && view->image->sprite)
            rect->SetSizeDelta(view->image->sprite->Size());
    }
    app::Unit::RegimentalWarfareItemUnit(view->text, noInfinite, view->limitless, view->limitlessText, item.typeID,
                                         item.num, nullptr);
}

// RefreshData reads the description back with an any_cast to exactly RegimentalWarfareScrollView.
// Storing another type here would give it null and leave the row unfilled.
std::shared_ptr<app::ScrollItemData> BoardEntry(const char* pool, RegimentalWarfareScrollView row) {
    auto entry = std::make_shared<app::ScrollItemData>();
    entry->InstantiateName = pool;
    entry->obj = row;
    return entry;
}

}  // namespace

// ---- the board ----

void RegimentalWarfareUIForm::OnCreate() {
    // The loading screen registers the pools; again here in case the board opens first.
    const auto pools = app::ObjectPoolMgr::GetInstance();
    pools->Registered(battle_looks::kRowPool, battle_looks::kRowPoolPath);
    pools->Registered(battle_looks::kSeparatorPool, battle_looks::kSeparatorPoolPath);
}

void RegimentalWarfareUIForm::OnFirstFrame() {
    ReceiveMessage(RegimentalWarfareActivityServices::kUpdateMessage,
                   app::Listen(this, &RegimentalWarfareUIForm::StateChanged));
}

void RegimentalWarfareUIForm::StateChanged() {
    // A closed board keeps still: its action belonged to the flow that opened it, which is over.
    if (!showing) return;
    const RegimentalWarfareActivityServices* service = BattleService();
    const BattleState state = service ? service->State() : BattleState::None;
    // Reward closes the board too. One opened during the battle has _Play hidden, so Close goes
    // through and runs the action; one opened for the reward has _Play showing, and Close leaves
    // it standing until the gift is collected.
    if (!service || state == BattleState::None || state == BattleState::Join || state == BattleState::Reward ||
        !service->IsGroupContribute())
        return Close();
    // Init takes the action by value, so it receives a copy and can overwrite _action with it. The
    // board also returns to the team tab.
    Init(false, _action);
}

// The order matters: showing is set before OnTime, whose callback ignores a board that is not
// showing, and the tab is chosen before Loading, which may fill the list at once.
void RegimentalWarfareUIForm::Init(bool loading, Action action) {
    _action = std::move(action);
    showing = true;
    regimentalWarfareScrollViewEnum = Tab::TeamRanking;
    OnTime();
    OnButton();
    Loading(loading);
    ShowButton();
}

// Each run of the callback starts the countdown anew while the board is showing. Finish breaks the
// chain by clearing showing and cancelling the countdown.
void RegimentalWarfareUIForm::OnTime() {
    const engine::Ref<RegimentalWarfareUIForm> self(this);
    BattleCountdown(countdown, _Time, _Finished, [self] {
        if (self && self->showing) self->OnTime();
    });
}

void RegimentalWarfareUIForm::OnButton() {
    const engine::Ref<RegimentalWarfareUIForm> self(this);
    // Gives every button the same frame: check that the board still exists, play the sound, run
    // the step. A step receives the board as its parameter instead of capturing this, so it cannot
    // run ahead of that check.
    const auto bind = [this, self](const engine::Ref<engine::Node>& button, const char* name, auto step) {
        RigisterButtonObjectEvent(button, app::HandleAs(this, name, [self, step](engine::Ref<engine::Node>) {
            if (!self) return;
            app::ui_links::PlayUISound(battle_looks::kButtonSound);
            step(*self);
        }));
    };
    if (_TeamRanking)
        bind(_TeamRanking->GetNode(), "battle team tab", [](RegimentalWarfareUIForm& board) { board.SelectTab(Tab::TeamRanking); });
    if (_PersonalRanking)
        bind(_PersonalRanking->GetNode(), "battle personal tab",
             [](RegimentalWarfareUIForm& board) { board.SelectTab(Tab::PersonalRanking); });
    bind(_Close, "battle close", [](RegimentalWarfareUIForm& board) { board.Close(); });
    bind(_detailed, "battle details", [](RegimentalWarfareUIForm& board) { board.Details(); });
    const RegimentalWarfareActivityServices* service = BattleService();
    const bool reward = service && service->State() == BattleState::Reward;
    // In the reward phase collecting is the only way on, so close and details give way to _Play.
    // Close relies on this: it takes a visible _Play to mean that a gift is still waiting.
    app::SetShown(_Close, !reward);
    app::SetShown(_detailed, !reward);
    app::SetShown(_Play, reward);
    app::SetShown(_PlayBG, reward);
    // Init can run more than once on the same form, so outside the reward phase a collect handler
    // from an earlier run is taken off.
    if (reward)
        bind(_Play, "battle collect", [](RegimentalWarfareUIForm& board) { board.Receive(); });
    else
        RemoveButtonObjectEvent(_Play);
}

void RegimentalWarfareUIForm::Loading(bool loading) {
    RegimentalWarfareActivityServices* service = BattleService();
    // Without a signed-in player the backend is never asked, so the board shows what it holds at once.
    if (!loading || !service || !TeamUserId()) {
        loadingShown = false;
        app::SetShown(_Loading, false);
        return ShowList();
    }
    // This flag also decides whether the reply still counts. Finish clears it, so an answer that
    // arrives after the board has closed draws nothing.
    loadingShown = true;
    app::SetShown(_Loading, true);
    ClearScrollView();
    const engine::Ref<RegimentalWarfareUIForm> self(this);
    // The reply itself is not read: ShowList draws from the service's own data. An empty reply
    // therefore still ends the loading and shows whatever the service holds.
    service->QueryTeamBattleInfo([self](const std::optional<sdk::Res_TeamBattleInfo>&) {
        if (!self || !self->loadingShown) return;
        self->loadingShown = false;
        app::SetShown(self->_Loading, false);
        self->ShowList();
    });
}

void RegimentalWarfareUIForm::ShowButton() {
    const bool team = regimentalWarfareScrollViewEnum == Tab::TeamRanking;
    const auto sprite = [this](bool selected) {
        // An index beyond the configured sprites yields an empty sprite instead of reading past
        // the end. On the team tab _TeamRanking gets entry 1 and _PersonalRanking entry 0.
        const std::size_t index = selected ? kSelectedSprite : kUnselectedSprite;
        return index < _BtnSprite.size() ? _BtnSprite[index] : engine::Sprite{};
    };
    if (_TeamRanking) _TeamRanking->sprite = sprite(team);
    if (_PersonalRanking) _PersonalRanking->sprite = sprite(!team);
}

void RegimentalWarfareUIForm::SelectTab(Tab tab) {
    regimentalWarfareScrollViewEnum = tab;
    ShowButton();
    // During loading just the choice is kept; the pending reply calls ShowList, which then reads
    // the tab selected last.
    if (loadingShown) return;
    ShowList();
}

void RegimentalWarfareUIForm::ShowList() {
    if (regimentalWarfareScrollViewEnum == Tab::TeamRanking)
        TeamRankingShowScrollView();
    else
        PersonalRRankingShowScrollView();
    // The reward panel depends on the tab as well, so it is redrawn with every list.
    ShowReward();
}

void RegimentalWarfareUIForm::ClearScrollView() {
    if (!_ScrollView) return;
    _ScrollView->ClearData();
    _ScrollView->Init(nullptr);
    if (_SlideList) {
        // Only x is kept. With y back at 0 a new list does not begin at the offset to which the
        // previous one was scrolled.
        const engine::Vec3 at = _SlideList->LocalPosition();
        _SlideList->SetLocalPosition({at.x, 0, 0});
    }
}

void RegimentalWarfareUIForm::TeamRankingShowScrollView() {
    ClearScrollView();
    const RegimentalWarfareActivityServices* service = BattleService();
    if (!service) return;
    std::vector<app::RecyclingScrollView::Entry> rows;
    // Rows follow globalList as it stands, and a row's place is its index plus one, so the ranking
    // order has to come from the service.
    const int teams = static_cast<int>(service->GetRegimentalWarfareData().globalList.size());
    for (int i = 0; i < teams; ++i)
        rows.push_back(BoardEntry(battle_looks::kRowPool, {i, RegimentalWarfareScrollView::kTeamRow, i}));
    FillScrollView(rows);
}

void RegimentalWarfareUIForm::PersonalRRankingShowScrollView() {
    ClearScrollView();
    const RegimentalWarfareActivityServices* service = BattleService();
    if (!service) return;
    const auto& members = service->GetRegimentalWarfareData().teamMemberList;
    std::vector<app::RecyclingScrollView::Entry> rows;
    // Members without medals come after a separator, when there are any: the list is sorted, so the last one says.
    const bool separated = !members.empty() && members.back().RegimentalWarfareNum == 0;
    for (int i = 0; i < static_cast<int>(members.size()); ++i) {
        // In a sorted list this holds once, at the first member without medals, even if that is
        // the very first. The first number of an entry is its position with the separator counted,
        // the last the member's index. Medals of 5, 2 and 0 give entries 0 and 1, the separator at
        // 2, and then the third member at position 3 with index 2.
        if (separated && members[i].RegimentalWarfareNum == 0 &&
            (i == 0 || members[i - 1].RegimentalWarfareNum != 0))
            rows.push_back(BoardEntry(battle_looks::kSeparatorPool,
                                      {static_cast<int>(rows.size()), RegimentalWarfareScrollView::kMemberRow, i}));
        rows.push_back(BoardEntry(battle_looks::kRowPool,
                                  {static_cast<int>(rows.size()), RegimentalWarfareScrollView::kMemberRow, i}));
    }
    FillScrollView(rows);
}

void RegimentalWarfareUIForm::FillScrollView(const std::vector<app::RecyclingScrollView::Entry>& rows) {
    if (!_ScrollView) return;
    _ScrollView->AddData(rows);
    const engine::Ref<RegimentalWarfareUIForm> self(this);
    _ScrollView->Init([self] {
        if (self) self->UpdateSortingLayer();
    });
    _ScrollView->UpdateH();
    // Sent last because a row subscribes to this message in RefreshData; a row that has not been
    // filled yet would miss its entrance.
    SendMessage(battle_looks::kEntranceAnimationMessage,
                TeamInfoEntranceData{_EntranceWaitTime, _EntranceTime, _SpringbackDistance});
}

void RegimentalWarfareUIForm::ShowReward() {
    const RegimentalWarfareActivityServices* service = BattleService();
    const bool over = service && service->State() == BattleState::Reward;
    app::SetShown(_BG1, !over);
    app::SetShown(_BG2, over);
    if (!over) return;
    const bool team = regimentalWarfareScrollViewEnum == Tab::TeamRanking;
    // The panel shows the team's or the player's own result, whichever tab is selected, so
    // switching tabs also switches the displayed gift.
    const BattlePlace place = team ? service->TeamRanking() : service->PersonalRanking();
    if (_Ranking) _Ranking->text = kPlacePrefix + std::to_string(place.place);
    const WarfareRow* row = BoardRow(place.place);
    const app::GiftData* gift = row ? BattleGift(team ? row->teamReward : row->personalReward) : nullptr;
    // A place alone earns nothing: the score must be above zero too. Second place with a score of
    // 0 shows "#2" together with _NoRewards.
    const bool earned = gift && gift->Content && !gift->Content->empty() && place.score > 0;
    app::SetShown(_NoRewards, !earned);
    app::SetShown(_Rewards, earned);
    if (earned) ShowBoardItem(_Rewards, noInfinite, gift->Content->begin()->second);
}

void RegimentalWarfareUIForm::Receive() {
    RegimentalWarfareActivityServices* service = BattleService();
    if (!service || service->State() != BattleState::Reward) return;
    // The reward has to be read before End, because it is worked out from the battle that End
    // clears.
    const BattleReward reward = service->GetRewarded();
    // The battle is cleared before the gift is granted, so that a second tap finds nothing left to pay.
    service->End();
    const auto* gifts = home::OptionalService<app::GiftConfigureData>();
    if (gifts && reward.gift.Content) gifts->ReceiveGift(reward.gift, battle_looks::kGiftReason, false);
    // Taken out of the member now, as Finish resets _action while the popup may run the action
    // much later.
    const Action action = std::move(_action);
    const bool team = regimentalWarfareScrollViewEnum == Tab::TeamRanking;
    const int kinds = reward.gift.Content ? reward.gift.Content->Count() : 0;
    // The single-item popup is handed the _Rewards node, which displays the selected tab's gift.
    // If only the personal gift was won while the team tab is open, that node does not show it,
    // and the general reward form is used instead.
    const bool tabMatches = team ? reward.team : reward.personal;
    const auto then = [action] {
        if (action) action();
    };
    // When this popup cannot be shown, control falls through to the general form, so the gift is
    // still presented.
    if (kinds == 1 && tabMatches) {
        if (const auto popup = app::UIMgr::GetInstance()->ShowUIForms<RegimentalWarfareRewardUIForm>()) {
            popup->Init(reward.gift, _Rewards ? _Rewards->GetNode() : engine::Ref<engine::Node>(), then);
            return Finish();
        }
    }
    // With a gift to present, the action is handed to the popup; with none there is nothing to
    // wait for and it runs at once.
    if (kinds > 0) {
        if (const auto popup = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm2>())
            popup->Init(reward.gift, then, "");
    } else {
        then();
    }
    Finish();
}

void RegimentalWarfareUIForm::Details() {
    // Copied before Finish clears the member. The details form gets it back through the callback,
    // which reopens the board with the same action and without another backend query.
    const Action kept = _action;
    const auto popup = app::UIMgr::GetInstance()->ShowUIForms<RegimentalWarfareStartUIForm>();
    Finish();
    if (!popup) return;
    popup->Init([kept] {
        if (const auto board = app::UIMgr::GetInstance()->ShowUIForms<RegimentalWarfareUIForm>()) board->Init(false, kept);
    });
}

void RegimentalWarfareUIForm::Close() {
    // While the collect button shows, closing does nothing, so neither the close button nor
    // StateChanged can remove the board before Receive has dealt with the gift.
    if (_Play && _Play->ActiveSelf()) return;
    const Action action = std::move(_action);
    // Finish comes before the action because the action may open this board again; finishing
    // afterwards would wipe the state that the new Init had set.
    Finish();
    if (action) action();
}

void RegimentalWarfareUIForm::OnClose() {}

// Drops the action without running it, so a caller that still needs it must take it out first. The
// flags are cleared before the form closes, which makes late replies, state messages and countdown
// callbacks find an idle board.
void RegimentalWarfareUIForm::Finish() {
    showing = false;
    loadingShown = false;
    _action = nullptr;
    CancelBattleCountdown(countdown);
    CloseUIForm(nullptr);
}

// ---- a row ----

void RegimentalWarfareItem::Init() { ScrollViewItem::Init(); }

void RegimentalWarfareItem::LogOff() {
    // Brings x back to rest and keeps y, in case a slide was left halfway and the row is used
    // again.
    if (_EntranceAnimation) _EntranceAnimation->SetLocalPosition({0, _EntranceAnimation->LocalPosition().y, 0});
}

void RegimentalWarfareItem::RefreshData() {
    if (_Btn) {
        // Rows are pooled and refreshed repeatedly, so an existing listener is reused rather than
        // a second one added.
        engine::Ref<ChatLinkListener> link = _Btn->GetComponent<ChatLinkListener>();
        if (!link) link = _Btn->AddComponent<ChatLinkListener>();
        link->Scroll = ChatLinkListener::ScrollAbove(OwnNode());
    }
    const auto* row = std::any_cast<RegimentalWarfareScrollView>(&obj);
    if (!row) return;
    // The place counted from 1. It selects the reward table row and scales the delay of the
    // entrance.
    id = row->index + 1;
    const app::ListenerKey key = app::Listen(this, &RegimentalWarfareItem::EntranceAnimation).key;
    // Removing the same key first keeps a row that is refreshed several times from hearing one
    // entrance message more than once.
    RemoveMessage(battle_looks::kEntranceAnimationMessage, key);
    ReceiveMessage(battle_looks::kEntranceAnimationMessage, app::Listen(this, &RegimentalWarfareItem::EntranceAnimation));
    // A pooled row may have shown a team before. Member rows bind no tap of their own, so the old
    // one has to go here.
    RemoveButtonObjectEvent(_Btn);
    if (row->type == RegimentalWarfareScrollView::kTeamRow)
        TeamRow(row->index);
    else
        MemberRow(row->index);
}

void RegimentalWarfareItem::Ranking(int index) {
    // A medal also needs a sprite in _Ranks. Index 1 shows the second medal and index 3 the text
    // "4"; with only two sprites configured, index 2 falls back to "3".
    const bool medal = index < kMedalPlaces && index < static_cast<int>(_Ranks.size());
    app::SetShown(_RankImg, medal);
    app::SetShown(_RankTxt, !medal);
    if (medal && _RankImg) _RankImg->sprite = _Ranks[static_cast<std::size_t>(index)];
    if (!medal && _RankTxt) _RankTxt->text = std::to_string(index + 1);
}

void RegimentalWarfareItem::ShowRowReward(int giftId, int score) {
    // A score of 0 hides the box whatever the gift id says. Both callers also pass 0 when the
    // place has no row in the reward table.
    const app::GiftData* gift = score != 0 ? BattleGift(giftId) : nullptr;
    const bool shown = gift && gift->Content && !gift->Content->empty();
    app::SetShown(_GiftBox, shown);
    if (shown) ShowBoardItem(_GiftBox, noInfinite, gift->Content->begin()->second);
}

void RegimentalWarfareItem::MemberRow(int index) {
    const RegimentalWarfareActivityServices* service = BattleService();
    if (!service) return;
    const auto& members = service->GetRegimentalWarfareData().teamMemberList;
    // The row holds an index, not the member itself, so the service's list may have shrunk since
    // the row was made. In that case the row keeps its present look.
    if (index < 0 || index >= static_cast<int>(members.size())) return;
    const RegimentalWarfareInfo& member = members[static_cast<std::size_t>(index)];
    const std::optional<std::string> ownKey = RegimentalWarfareActivityServices::OwnMemberKey();
    // Without an own key no row is marked as the player's.
    const bool own = ownKey && member.UD5Id == *ownKey;
    if (_ReplaceImageAndText) _ReplaceImageAndText->SelfOrOther(own);
    Ranking(index);
    app::SetShown(_logo, false);
    app::SetShown(_headPortrait, true);
    if (_headPortrait) {
        // The portrait name and the pass flag in the record are used for the other members; the
        // player's own row calls the Init that takes neither.
        if (own)
            _headPortrait->Init(false);
        else
            _headPortrait->Init(std::string_view(member.HeadName), member.PassCheckVip);
    }
    // A member's UserNickName is held in Base64 and must be decoded before it is shown. Team
    // names, by contrast, are passed on undecoded in TeamRow.
    if (const auto name = _Name ? _Name->GetComponent<app::NameItem>() : nullptr) {
        if (own)
            name->Init();
        else
            name->Init(online::Base64Helper::Base64Decode(member.UserNickName), member.PassCheckVip);
    }
    if (_Text) _Text->text = app::PeerCount(member.RegimentalWarfareNum);
    // Looked up by id, not by index: the member at index 0 gets the reward of table row 1.
    const WarfareRow* reward = BoardRow(id);
    ShowRowReward(reward ? reward->personalReward : 0, reward ? member.RegimentalWarfareNum : 0);
}

void RegimentalWarfareItem::TeamRow(int index) {
    const RegimentalWarfareActivityServices* service = BattleService();
    if (!service) return;
    const RegimentalWarfareData& battle = service->GetRegimentalWarfareData();
    if (index < 0 || index >= static_cast<int>(battle.globalList.size())) return;
    const RegimentalWarfareTeamInfo& team = battle.globalList[static_cast<std::size_t>(index)];
    const bool own = battle.teamID && team.teamId == *battle.teamID;
    if (_ReplaceImageAndText) _ReplaceImageAndText->SelfOrOther(own);
    Ranking(index);
    app::SetShown(_headPortrait, false);
    app::SetShown(_logo, true);
    // Only the game's own logos reach a picture path; anything else another player sent shows the first.
    team_look::ShowLogo(_logo, team.logo);
    if (_Name) team_look::ShowLiteral(_Name->GetComponent<engine::Text>(), team.name);
    if (_Text) _Text->text = app::PeerCount(team.contribution);
    const WarfareRow* reward = BoardRow(id);
    ShowRowReward(reward ? reward->teamReward : 0, reward ? team.contribution : 0);

    const engine::Ref<RegimentalWarfareItem> self(this);
    RigisterButtonObjectEvent(_Btn, app::HandleAs(this, "battle team row", [self](engine::Ref<engine::Node>) {
        if (self) self->OnTeam();
    }));
    if (!_Btn) return;
    // Press and release are reported to press, whose m_IsButton OnTeam reads to decide whether the
    // tap counts.
    const engine::Ref<app::EventTriggerListener> relay = app::EventTriggerListener::Get(_Btn);
    relay->onDown = app::HandleAs(this, "battle row down", [self](engine::Ref<engine::Node>) {
        if (self) self->press.Down(self->OwnNode());
    });
    relay->onUp = app::HandleAs(this, "battle row up", [self](engine::Ref<engine::Node>) {
        if (self) self->press.Up(self->OwnNode());
    });
}

void RegimentalWarfareItem::OnTeam() {
    app::ui_links::PlayUISound(battle_looks::kButtonSound);
    if (!press.m_IsButton) return;
    const RegimentalWarfareActivityServices* service = BattleService();
    const auto* row = std::any_cast<RegimentalWarfareScrollView>(&obj);
    if (!service || !row) return;
    const auto& teams = service->GetRegimentalWarfareData().globalList;
    if (row->index < 0 || row->index >= static_cast<int>(teams.size())) return;
    // Copied out of the service's list, so the id does not depend on that list once the form call
    // begins.
    const std::string teamId = teams[static_cast<std::size_t>(row->index)].teamId;
    const engine::Ref<engine::ScrollView> list = ChatLinkListener::ScrollAbove(OwnNode());
    // The list's own rate is remembered before it is set to 0, and restore puts back exactly this
    // value when the bubble is done.
    const float rate = list ? list->decelerationRate : 0;
    if (list) list->decelerationRate = 0;
    const auto bubble = app::UIMgr::GetInstance()->ShowUIForms<online::EnterTeamUIForm>();
    const auto restore = [list, rate] {
        if (list) list->decelerationRate = rate;
    };
    // No bubble means nobody else would call restore, and the list would keep a rate of 0.
    if (!bubble) return restore();
    bubble->Init(teamId, _Name, engine::Ref<engine::Node>(&OwnNode()), restore, [] {});
}

void RegimentalWarfareItem::EntranceAnimation(const app::Payload& payload) {
    const auto* settings = std::any_cast<TeamInfoEntranceData>(&payload);
    if (!settings || !_EntranceAnimation) return;
    // Two slides on one node would both set its position, so the earlier one is stopped first. The
    // reference is weak and yields nothing once the sequence is gone.
    if (const auto running = slide.lock()) running->Kill();
    const float y = _EntranceAnimation->LocalPosition().y;
    const engine::Vec3 rest(0, y, 0);
    const engine::Vec3 past(settings->springbackDistance, y, 0);
    // Placed at the right at once, not after the delay, so a row waits there for its turn instead
    // of standing at rest and then jumping.
    _EntranceAnimation->SetLocalPosition({kEntranceOffset, y, 0});
    // One speed along both legs of the straight path.
    const float first = std::abs(kEntranceOffset - past.x), second = std::abs(past.x);
    const float total = first + second;
    // The time is shared out by distance. With a springbackDistance of -100 and a time of 0.6, the
    // legs are 1100 and 100 long, so the first takes 0.55 and the way back 0.05.
    const float firstSeconds = total > 0 ? settings->time * first / total : settings->time;
    const auto sequence = app::SequenceAnimation::New();
    // Rows start one after another: with a waitTime of 0.1, place 1 waits 0.1 and place 3 waits
    // 0.3.
    const float delay = settings->waitTime * static_cast<float>(id);
    if (delay > 0) sequence->AppendInterval(delay);
    sequence->Append(app::ToolsAnimation::ToolDOLocalMove(_EntranceAnimation, past, firstSeconds))
        .Append(app::ToolsAnimation::ToolDOLocalMove(_EntranceAnimation, rest, settings->time - firstSeconds));
    slide = sequence;
}

}  // namespace meta::teams
