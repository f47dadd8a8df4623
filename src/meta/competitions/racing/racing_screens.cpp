/*
 * Shows the club race to the player, from the start form through the race form with its bar,
 * chests and member list to the paying of its gifts. What is drawn comes from the record held by
 * RacingService(), which is looked up anew at each step because the service may be absent and the
 * record may change while a form is open. The race form draws the held record first, then asks for
 * news and animates the difference. A caller's follow-up action is handed from form to form, so
 * that closing the last one lets the caller go on. Gifts are paid inside a database transaction
 * together with the change that marks them paid.
 */
#include <algorithm>
#include <cmath>

#include "app/core/data_mgr.h"
#include "app/core/gift_configure_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/store/save_database.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/dialogs/error_prompt_ui_form.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/head_item.h"
#include "app/ui/name_item.h"
#include "app/ui/peer_links.h"
#include "app/ui/peer_text.h"
#include "app/ui/previews/preview_ui_form.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/visual_helpers.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "meta/competitions/racing/racing_forms.h"
#include "meta/home/pop_up_services.h"
#include "meta/online/account.h"
#include "meta/teams/details/team_details.h"
#include "app/core/analytics/tracker.h"
#include "app/core/host_hooks.h"
#include "meta/teams/team_services.h"

namespace meta::competitions {

ENGINE_COMPONENT(RacingStartUIForm);
ENGINE_COMPONENT(RacingUIForm);
ENGINE_COMPONENT(RacingBox);
ENGINE_COMPONENT(RacingItem);
ENGINE_COMPONENT(NotGettingItem);

namespace {

constexpr std::string_view kRacingClaimReason = "RacingUIForm";
constexpr std::string_view kRacingStartBlocker = "RacingStartUIForm";
constexpr std::string_view kRacingPageMessage = "Message_Navigation_SetPage";
constexpr int kRacingClubPage = 4;
// Each of the three stretches between chest targets takes this share of the bar. Three of them
// make 0.99, which is why RacingBarValue returns a full 1 by a test of its own.
constexpr float kRacingBarThird = 0.33f;
constexpr float kRacingRowOffset = 1000;

void RacingNotice(int id) {
    if (const auto toast = app::UIMgr::GetInstance()->ShowUIForms<app::ErrorPromptUIForm>()) toast->Init(id, "");
}

/// A countdown of the race's time left into `text`, or the finished mark once none is left.
void RacingCountdown(int& tag, const engine::Ref<engine::Text>& text, const engine::Ref<engine::Node>& finished,
                     std::function<void(int)> ended = {}) {
    const auto clock = app::TimeMgr::GetInstance();
    // The earlier timer goes first, since a form initialised twice would otherwise have two
    // countdowns writing into one text.
    if (tag != 0) clock->ClearTimer(tag), tag = 0;
    RacingActivityServices* service = RacingService();
    // Without a service no time is left, so the finished mark is shown. Both ends of the
    // subtraction are taken as UTC times.
    const double left = service ? app::TimeMgr::GetSubSeconds(service->Data().endTime, clock->GetUtcDateTime()).TotalSeconds()
                                : 0;
    app::SetShown(finished, left <= 0);
    if (text) app::SetShown(text->GetNode(), left > 0);
    // With no time left no timer is started and the tag stays 0, which RacingClearTimer takes as
    // nothing to clear.
    if (left > 0) tag = clock->SetCountdown(static_cast<float>(left), text, app::CountdownEnum::UpperLimitDay, std::move(ended));
}

// Resetting the tag to 0 makes a second call harmless, so each closing path may call this without
// asking whether another already did.
void RacingClearTimer(int& tag) {
    if (tag != 0) app::TimeMgr::GetInstance()->ClearTimer(tag);
    tag = 0;
}

// A missing team service counts as being in no club.
bool RacingInClub() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<teams::TeamServices>() && services.Get<teams::TeamServices>()->IsTeam();
}

void RacingNextPopUp() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    if (services.IsServiceExist<home::PopUpServices>()) services.Get<home::PopUpServices>()->NextPopUp();
}

}  // namespace

// Gives null when the race service is not registered, so callers test the result before using it.
RacingActivityServices* RacingService() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<RacingActivityServices>() ? services.Get<RacingActivityServices>() : nullptr;
}

// Maps a total onto the bar so that each target sits at an even third, however unevenly the
// targets are spaced. With targets 10, 20 and 40, a total of 5 gives 0.165, 15 gives 0.495, 30
// gives 0.825 and 40 gives 1.
float RacingBarValue(float v, int t1, int t2, int t3) {
    if (v >= static_cast<float>(t3)) return 1;
    // The order of the tests keeps the divisors above zero: past this line v is at least t1, so v
    // < t2 means t2 > t1, and the last line is reached only with t2 <= v < t3. A first target of 0
    // is answered here without dividing.
    if (v < static_cast<float>(t1)) return t1 > 0 ? v / static_cast<float>(t1) * kRacingBarThird : 0;
    if (v < static_cast<float>(t2))
        return kRacingBarThird + (v - static_cast<float>(t1)) / static_cast<float>(t2 - t1) * kRacingBarThird;
    return 2 * kRacingBarThird + (v - static_cast<float>(t2)) / static_cast<float>(t3 - t2) * kRacingBarThird;
}

// ---- the start form ----

engine::Ref<RacingStartUIForm> RacingStartUIForm::Open(std::function<void()> action) {
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<RacingStartUIForm>();
    // If the form cannot be shown, the action runs at once, so a caller waiting for the form to
    // close is not left waiting.
    if (form) form->Init(std::move(action));
    else if (action) action();
    return form;
}

// Opens the start form over a race that is about to close. Closing the start form reopens the race
// with raceAction, while Play hands raceAction to the race directly.
engine::Ref<RacingStartUIForm> RacingStartUIForm::OpenFromRace(std::function<void()> raceAction) {
    const auto form = Open([raceAction] { RacingUIForm::Open(raceAction); });
    // Set after Open, because Init inside it resets _RaceAction. The lambda above holds its own
    // copy, so the move here does not empty it.
    if (form) form->_RaceAction = std::move(raceAction);
    return form;
}

void RacingStartUIForm::Init(std::function<void()> action) {
    _Action = std::move(action);
    // Drops a race action left from an earlier opening, so that Play does not take it for this
    // one's.
    _RaceAction.reset();
    RacingCountdown(_tagCount, _Time, _Finished);
    app::BaseItem::Show(RacingInClub() ? racing_looks::kPlayText : racing_looks::kJoinClubText, _playText);
    RigisterButtonObjectEvent(_Close, app::Handle(this, &RacingStartUIForm::Close));
    RigisterButtonObjectEvent(_play, app::Handle(this, &RacingStartUIForm::Play));
}

void RacingStartUIForm::Close() {
    app::ui_links::PlayUISound(racing_looks::kButtonSound);
    BaseUIForm::OnClose();
    CloseUIForm(nullptr);
    RacingClearTimer(_tagCount);
    // The action is moved into a local before it runs, because it may show this form again, and
    // Init would then overwrite _Action during the call.
    if (const auto action = std::move(_Action)) action();
}

void RacingStartUIForm::Play() {
    app::ui_links::PlayUISound(racing_looks::kButtonSound);
    RacingActivityServices* service = RacingService();
    // Both actions are taken out before the form closes, so the branches below work on locals and
    // not on a closed form's members.
    std::function<void()> action = std::move(_Action);
    std::optional<std::function<void()>> raceAction = std::move(_RaceAction);
    // Moving from an optional leaves it holding a value, so it has to be reset by hand to count as
    // absent.
    _RaceAction.reset();
    CloseUIForm(nullptr);
    RacingClearTimer(_tagCount);
    // Outside a club the player is led to the club page, and neither stored action is run.
    if (!RacingInClub()) {
        if (app::OccludeUIForm::IsOcclude()) app::OccludeUIForm::Close(kRacingStartBlocker);
        app::MessageCenter::SendMessage(kRacingPageMessage, kRacingClubPage);
    } else if (service && !service->Data().teamMemberList.empty()) {
        // The optional is tested here, not the function in it. When the start form came from the
        // race, _Action itself reopens the race; passing it on would make closing the race open it
        // again, so even an empty race action is preferred to it.
        RacingUIForm::Open(raceAction ? std::move(*raceAction) : std::move(action));
    } else {
        RacingNotice(racing_looks::kNotReadyText);
        // No members are known yet, so after the notice the caller's action runs as if the form
        // had been closed.
        if (action) action();
    }
}

// ---- the race form ----

engine::Ref<RacingUIForm> RacingUIForm::Open(std::function<void()> action) {
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<RacingUIForm>();
    if (form) form->Init(std::move(action));
    return form;
}

void RacingUIForm::Hiding() {
    BaseUIForm::Hiding();
    // The animation's callback redraws the bar and chests, so it is removed with the form instead
    // of running on while the form is hidden.
    if (progress) app::AnimationMrg::GetInstance()->RemoveAnimation(progress), progress = nullptr;
}

void RacingUIForm::OnFirstFrame() {
    // The handlers hold a reference to the form and test it at the tap, since the form may be gone
    // by then.
    RigisterButtonObjectEvent(_Close, app::HandleAs(this, "racing close", [self = engine::Ref<RacingUIForm>(this)](auto) {
                                  if (!self) return;
                                  app::ui_links::PlayUISound(racing_looks::kButtonSound);
                                  self->CloseButton();
                              }));
    RigisterButtonObjectEvent(_detailed, app::HandleAs(this, "racing details", [self = engine::Ref<RacingUIForm>(this)](auto) {
                                  if (!self) return;
                                  app::ui_links::PlayUISound(racing_looks::kButtonSound);
                                  // The race's own action travels along, so a race reopened from
                                  // the start form still ends with what the first caller asked
                                  // for.
                                  std::function<void()> action = self->_action;
                                  RacingStartUIForm::OpenFromRace(std::move(action));
                                  self->CloseRace();
                              }));
}

// Draws in two steps. The held record is shown at once with the loading mark, and the list and the
// rise of the bar follow when QueryMessage answers.
void RacingUIForm::Init(std::function<void()> action) {
    _action = std::move(action);
    app::SetShown(_Loading, true);
    RacingCountdown(_tagCount, _Time, _Finished);
    // Rows of an earlier showing are cleared now, since the new list is built only after the
    // answer.
    if (_ScrollView) _ScrollView->ClearData();
    RacingActivityServices* service = RacingService();
    if (!service) return;
    // In the reward state the claim button replaces the close and details buttons, so the player
    // leaves by way of Claim, which ends the race.
    const bool reward = service->Data().racingActivityEnum == RacingActivityEnum::Reward;
    app::SetShown(_PlayBG, reward);
    app::SetShown(_detailed, !reward);
    app::SetShown(_Close, !reward);
    if (reward) {
        RigisterButtonObjectEvent(_Play, app::Handle(this, &RacingUIForm::Claim));
        const RacingActivityData& record = service->Data();
        const std::optional<std::string> key = RacingActivityServices::OwnKey();
        // Members who brought at least one item. In a club of 10 where 7 did, the event's last
        // three values are 10, 7 and 3.
        const int useful = static_cast<int>(std::ranges::count_if(
            record.teamMemberList, [](const RacingTeamBattleMemberInfo& member) { return member.RacingActivityDataNum > 0; }));
        const RacingLevelRow* row = service->LevelRow();
        const int all = static_cast<int>(record.teamMemberList.size());
        app::Tracker::This().TrackEvent(
            "settle_accounts_popup_club",
            {std::to_string(app::LevelFlow().CurrentMaxLevel()), std::string(RacingActivityServices::kActivityName),
             record.teamID, std::to_string(record.racingActivityNum), std::to_string(record.sumItemCount),
             std::to_string(row ? row->CollectionTarget3 : 0),
             std::to_string(key ? service->GetRanking(*key) : RacingActivityServices::kNotRanked), "-1",
             std::to_string(all), std::to_string(useful), std::to_string(all - useful)});
    } else {
        // The form may have been shown in the reward state before, and its claim handler must not
        // stay on the button.
        RemoveButtonObjectEvent(_Play);
    }
    // Must come before the query: it stores the drawn total in shownTotal, from which
    // ProgressAnimation later starts.
    DrawChestsAndBar();
    const engine::Ref<RacingUIForm> self(this);
    // The answer's success flag is ignored. After a failed query the loading mark still goes and
    // the list is built from the record as it is held.
    service->QueryMessage([self](bool) {
        if (!self) return;
        app::SetShown(self->_Loading, false);
        self->ProgressAnimation();
        self->BuildList();
    });
}

// Chooses how all the chests look together, then draws them, the bar and the club's name and logo.
// Without a level row there are no targets, and nothing is drawn.
void RacingUIForm::DrawChestsAndBar() {
    RacingActivityServices* service = RacingService();
    if (!service) return;
    const RacingActivityData& record = service->Data();
    const RacingLevelRow* row = service->LevelRow();
    if (!row) return;
    shownTotal = static_cast<float>(record.sumItemCount);
    const RacingTeamBattleMemberInfo* own = service->OwnRow();
    const int ownCount = own ? own->RacingActivityDataNum : 0;
    const bool reward = record.racingActivityEnum == RacingActivityEnum::Reward;
    // canNotDisplay hides the number, the received mark and the claim button of each chest.
    // incomplete instead overrides the recorded state, so that each chest shows its target number.
    bool canNotDisplay = false, incomplete = false, grey = false;
    app::SetShown(_Prompt ? _Prompt->GetNode() : nullptr, false);
    // A missing own row counts as 0 items, so a player who is not in the list is treated like one
    // who brought nothing.
    if (reward && !record.teamMemberList.empty() && ownCount == 0) {
        canNotDisplay = grey = true;
    } else if (!RacingInClub() || !record.isUpload) {
        incomplete = grey = true;
    } else if (!reward || record.sumItemCount > row->CollectionTarget1) {
    } else {
        app::BaseItem::Show(racing_looks::kNoChestsText, _Prompt);
        app::SetShown(_Prompt ? _Prompt->GetNode() : nullptr, true);
        canNotDisplay = grey = true;
    }
    for (int chest = 0; chest < RacingActivityData::kChests; ++chest) DrawChest(chest, canNotDisplay, incomplete);
    Grey(grey);
    ShowTotal(shownTotal, row->CollectionTarget3);
    if (record.team) {
        // Another player named the logo: only a shipped logo's name reaches a picture.
        if (_TeamImage) _TeamImage->sprite = teams::TeamLogoSprite(record.team->logo.value_or(""));
        if (_TeamName) {
            _TeamName->richText = false;
            _TeamName->text = app::PeerName(record.team->name.value_or(""));
        }
    }
}

// Draws one chest from the record as it stands now, so it can be called again whenever the record
// changes. A chest number past the end of _RacingBox, or an empty slot in it, is skipped.
void RacingUIForm::DrawChest(int chest, bool canNotDisplay, bool incomplete) {
    RacingActivityServices* service = RacingService();
    if (!service || chest >= static_cast<int>(_RacingBox.size()) || !_RacingBox[chest]) return;
    const RacingLevelRow* row = service->LevelRow();
    if (!row) return;
    const int targets[] = {row->CollectionTarget1, row->CollectionTarget2, row->CollectionTarget3};
    const int gifts[] = {row->reward1, row->reward2, row->reward3};
    const RacingBoxEnum state = incomplete ? RacingBoxEnum::incomplete : service->Data().racingBoxEnumList[chest];
    const engine::Ref<RacingUIForm> self(this);
    // Copied for the reopening callback, which captures no form because the race form is closed by
    // the time it runs.
    std::function<void()> action = _action;
    _RacingBox[chest]->Init(chest, targets[chest], state, gifts[chest], canNotDisplay,
                            [self] {
                                if (self) self->CloseRace();
                            },
                            [action] { RacingUIForm::Open(action); });
}

// Both directions are set explicitly, since grey left by an earlier drawing would otherwise stay
// on the bar.
void RacingUIForm::Grey(bool grey) {
    if (!_Slider) return;
    if (grey)
        app::PutGrey::SetImagesToGray(racing_looks::kGreyStrength, _Slider->GetNode(), true);
    else
        app::PutGrey::SetImagesToNormal(_Slider->GetNode(), true);
}

void RacingUIForm::ShowTotal(float value, int t3) {
    RacingActivityServices* service = RacingService();
    const RacingLevelRow* row = service ? service->LevelRow() : nullptr;
    if (!row) return;
    if (_Slider) _Slider->SetValue(RacingBarValue(value, row->CollectionTarget1, row->CollectionTarget2, t3));
    // The cast drops the fraction, so 39.7 of 40 reads 39/40. Once the last target is reached the
    // complete mark takes the place of the text.
    if (_SumItemCount) _SumItemCount->text = std::to_string(static_cast<int>(value)) + "/" + std::to_string(t3);
    const bool complete = value >= static_cast<float>(t3);
    app::SetShown(_SumItemCount ? _SumItemCount->GetNode() : nullptr, !complete);
    app::SetShown(_Complete, complete);
}

void RacingUIForm::ProgressAnimation() {
    RacingActivityServices* service = RacingService();
    const RacingLevelRow* row = service ? service->LevelRow() : nullptr;
    if (!row) return;
    const float target = static_cast<float>(service->Data().sumItemCount);
    // Runs only when the total has risen since it was drawn. An equal or lower total leaves the
    // bar as DrawChestsAndBar set it.
    if (!(shownTotal < target)) return;
    const engine::Ref<RacingUIForm> self(this);
    // Captured by value, the whole array is copied into the callback, which therefore does not
    // depend on this method's locals or on the row pointer.
    const int targets[] = {row->CollectionTarget1, row->CollectionTarget2, row->CollectionTarget3};
    const int t3 = row->CollectionTarget3;
    // The handle is kept so that Hiding can remove the animation before it has ended.
    progress = app::ToolsAnimation::DO(
        GetNode(),
        [self, targets, t3](float value) {
            if (!self) return;
            self->shownTotal = value;
            // A chest is redrawn once the running value reaches its target: with targets 10, 20
            // and 40, a value of 25 redraws the first two and leaves the third.
            for (int chest = 0; chest < RacingActivityData::kChests; ++chest)
                if (value >= static_cast<float>(targets[chest])) self->DrawChest(chest, false, false);
            // The text counts in whole items, but ShowTotal also sets the bar from the floored
            // value. The bar is therefore set again afterwards with the exact one, so that it
            // glides instead of stepping: at 12.6 the text says 12 and the bar stands at 12.6.
            self->ShowTotal(std::floor(value), t3);
            if (self->_Slider) {
                RacingActivityServices* race = RacingService();
                if (const RacingLevelRow* level = race ? race->LevelRow() : nullptr)
                    self->_Slider->SetValue(RacingBarValue(value, level->CollectionTarget1, level->CollectionTarget2, t3));
            }
        },
        shownTotal, target, kProgressSeconds);
}

// Turns the member list into scroll rows, with one separator row ahead of the members who brought
// nothing. It relies on those members standing at the end of the list.
void RacingUIForm::BuildList() {
    RacingActivityServices* service = RacingService();
    if (!service || !_ScrollView) return;
    if (const auto content = _ScrollView->content) {
        // Brings the list back to its top, so a scroll position from an earlier showing is not
        // kept.
        const engine::Vec3 at = content->GetNode()->LocalPosition();
        content->GetNode()->SetLocalPosition({at.x, 0, at.z});
    }
    _ScrollView->ClearData();
    const auto& members = service->Data().teamMemberList;
    const bool separator = !members.empty() && members.back().RacingActivityDataNum == 0;
    std::vector<app::RecyclingScrollView::Entry> rows;
    int slot = 0;
    bool separated = false;
    for (int index = 0; index < static_cast<int>(members.size()); ++index) {
        // Counts of 9, 4, 0 and 0 give five rows: two members, the separator, then two members.
        // The slot counts every row, while the index is the place in the member list, so the
        // separator shares the index of the member after it and slides in together with that
        // member.
        if (separator && !separated && members[index].RacingActivityDataNum == 0) {
            auto line = std::make_shared<app::ScrollItemData>();
            line->InstantiateName = racing_looks::kSeparatorPool;
            line->obj = RacingScrollView{slot++, index};
            rows.push_back(std::move(line));
            separated = true;
        }
        auto row = std::make_shared<app::ScrollItemData>();
        row->InstantiateName = racing_looks::kRowPool;
        row->obj = RacingScrollView{slot++, index};
        rows.push_back(std::move(row));
    }
    _ScrollView->AddData(rows);
    _ScrollView->Init([self = engine::Ref<RacingUIForm>(this)] {
        if (self) self->UpdateSortingLayer();
    });
    _ScrollView->UpdateH();
    // Sent last, because a row listens for the entrance message only after its RefreshData has
    // run.
    app::MessageCenter::SendMessage(racing_looks::kEntranceMessage,
                                    teams::TeamInfoEntranceData{_EntranceWaitTime, _EntranceTime, _SpringbackDistance});
}

// Closes without running _action. A caller that returns to whoever opened the race runs the action
// itself, while the details button and the chests go on to another form.
void RacingUIForm::CloseRace() {
    CloseUIForm(nullptr);
    RacingClearTimer(_tagCount);
}

void RacingUIForm::CloseButton() {
    // While the claim backdrop is up, closing is refused, since Claim is the way to end the race
    // and take its gift.
    if (_PlayBG && _PlayBG->ActiveSelf()) return;
    // Copied out first, so the call after closing does not read the closed form's member.
    std::function<void()> action = _action;
    CloseRace();
    if (action) action();
}

void RacingUIForm::Claim() {
    app::ui_links::PlayUISound(racing_looks::kButtonSound);
    RacingActivityServices* service = RacingService();
    std::function<void()> action = _action;
    if (service) {
        // The gift is worked out while the race is still unended, and only then does the block
        // below end it and pay.
        const app::GiftContent gift = service->CompleteTeamTreasure([](bool) {});
        {
            // The race closes and its gift is paid in one transaction: a kill in between neither loses the gift nor
            // pays it twice.
            app::store::SaveDatabase::Transaction together(app::store::Database());
            service->End();
            // An empty gift is not handed out, but the race is still ended and committed.
            if (gift.Count() > 0)
                if (const auto* gifts = app::GetService<app::GiftConfigureData>())
                    gifts->ReceiveGift(gift, kRacingClaimReason, false);
            together.Commit();
        }
        // The pop-up queue is moved on once on each path: after the reward form when one is shown,
        // otherwise directly.
        if (gift.Count() > 0) {
            if (const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm2>())
                reward->Init(gift, &RacingNextPopUp, "");
            else
                RacingNextPopUp();
        } else {
            RacingNextPopUp();
        }
    }
    // Done even without a service, because the close button is hidden in this state and the player
    // would have no other way out.
    CloseRace();
    if (action) action();
}

// ---- a chest ----

void RacingBox::Init(int chestId, int target, RacingBoxEnum racingBoxEnum, int giftId, bool canNotDisplay,
                     std::function<void()> onClose, std::function<void()> onOpen) {
    // Everything passed in is kept, because Claim and Preview work from these members long after
    // the drawing.
    id = chestId, num = target, gift = giftId, close = std::move(onClose), open = std::move(onOpen);
    hidden = canNotDisplay;
    const bool received = racingBoxEnum == RacingBoxEnum::received;
    if (_Box) {
        _Box->sprite = received ? _OpenBox : _CloseBox;
        if (!received)
            if (const auto rect = _Box->GetNode()->GetComponent<engine::RectTransform>(); rect && _Box->sprite)
                rect->SetSizeDelta(_Box->sprite->Size());
    }
    app::SetShown(_Number, racingBoxEnum == RacingBoxEnum::incomplete && !canNotDisplay);
    if (_NumberText) _NumberText->text = std::to_string(num);
    app::SetShown(_Cancel, received && !canNotDisplay);
    // Only a chest that is claimable and not hidden gets a claim handler. The box is drawn
    // repeatedly, so in the other states the old handler has to be taken off, or a chest already
    // received would still answer a tap.
    const bool claimable = racingBoxEnum == RacingBoxEnum::canBeClaimed && !canNotDisplay;
    app::SetShown(_View, claimable);
    if (claimable)
        RigisterButtonObjectEvent(_View, app::Handle(this, &RacingBox::Claim));
    else
        RemoveButtonObjectEvent(_View);
    // The preview is wired in every state, so the player can look at a gift before reaching it.
    RigisterButtonObjectEvent(_Box ? _Box->GetNode() : nullptr, app::Handle(this, &RacingBox::Preview));
}

void RacingBox::Preview() {
    const auto preview = app::UIMgr::GetInstance()->ShowUIForms<app::PreviewUIForm>();
    if (!preview || !_Box) return;
    // The box and the preview belong to different forms, so the box's place is converted relative
    // to the preview's node before the preview is put there.
    const engine::Vec2 at = app::CoordinateTransformation::CalPositionAt(*_Box->GetNode(), *preview->GetNode());
    preview->Init(app::PreviewDirection::Up, gift, engine::Vec3(at, 0), racing_looks::kRewardPool,
                  app::PreviewUIForm::UnitEnum::Racing, true, kPreviewScale, 0, {std::to_string(num)});
}

void RacingBox::Claim() {
    app::ui_links::PlayUISound(racing_looks::kButtonSound);
    RacingActivityServices* service = RacingService();
    if (!service) return;
    // The box was drawn when the form opened; since then the chest may have been claimed, the race closed or the
    // club changed. Only a chest that the race holds claimable now is paid, with the gift of the race's level now.
    const RacingActivityData& record = service->Data();
    const RacingLevelRow* row = service->LevelRow();
    // The id is checked before it is used as an index. A missing row makes this false and the
    // state incomplete, so past the next test row is known not to be null.
    const bool counted = row && id >= 0 && id < RacingActivityData::kChests &&
                         record.racingActivityEnum != RacingActivityEnum::None && record.isUpload && RacingInClub();
    const RacingBoxEnum now = counted ? record.racingBoxEnumList[id] : RacingBoxEnum::incomplete;
    if (now != RacingBoxEnum::canBeClaimed) {
        // Drawn again as the chest stands now, which takes its claim button away.
        Init(id, num, now, gift, hidden, std::move(close), std::move(open));
        return;
    }
    const RacingTeamBattleMemberInfo* own = service->OwnRow();
    // The chest is neither paid nor marked here, so it stays claimable in the record.
    if (!own || own->RacingActivityDataNum == 0) return RacingNotice(racing_looks::kNoMedalsText);
    const int gifts[] = {row->reward1, row->reward2, row->reward3};
    // Replaces the gift stored at drawing time, so that the payment and the chest form below use
    // the same one.
    gift = gifts[id];
    if (close) close();
    {
        // The chest is paid and marked received together, so that neither a kill nor a second tap pays it twice.
        app::store::SaveDatabase::Transaction together(app::store::Database());
        if (const auto* gifts = app::GetService<app::GiftConfigureData>()) gifts->ReceiveGift(gift, kRacingClaimReason, false);
        service->ClaimTreasureChest(id);
        together.Commit();
    }
    const auto chest = app::UIMgr::GetInstance()->ShowUIForms<RewardRacingChestUIForm>();
    // Reopens the race once the chest form is done with, or at once if that form cannot be shown.
    std::function<void()> then = open;
    if (!chest) {
        if (then) then();
        return;
    }
    chest->Giftbox(static_cast<RewardRacingChestEnum>(_RewardRacingChestEnum), gift, "", std::move(then));
}

// ---- the rows ----

void RacingRowEntrance(engine::Ref<engine::Node> moving, const app::Payload& settings, int id) {
    // A message with another payload, or a row without a node to move, is ignored.
    const auto* entrance = std::any_cast<teams::TeamInfoEntranceData>(&settings);
    if (!entrance || !moving) return;
    // A row may get the message again while still sliding, and two tweens would pull one node in
    // different directions.
    engine::Tweens::Kill(moving.Get());
    const float y = moving->LocalPosition().y;
    moving->SetLocalPosition({kRacingRowOffset, y, 0});
    // The row starts far to the side, runs to the springback distance and settles at 0, keeping
    // its height. The delay grows with the id, so rows arrive one after another: with a wait of
    // 0.05, id 3 starts after 0.15.
    engine::Tweens::Path(moving, {{entrance->springbackDistance, y, 0}, {0, y, 0}}, entrance->time)
        .SetDelay(entrance->waitTime * static_cast<float>(id));
}

void RacingItem::EntranceAnimation(const app::Payload& settings) {
    RacingRowEntrance(_EntranceAnimation, settings, _id);
}

void RacingItem::RefreshData() {
    const auto* payload = std::any_cast<RacingScrollView>(&obj);
    if (!payload) return;
    // Counts from 1, so even the first row waits one step before it slides in.
    _id = payload->index + 1;
    const app::Listener entrance = app::Listen(this, &RacingItem::EntranceAnimation);
    // Scroll rows are refreshed for new data again and again. Removing the listener before adding
    // it keeps a row from answering one message several times.
    RemoveMessage(racing_looks::kEntranceMessage, entrance.key);
    ReceiveMessage(racing_looks::kEntranceMessage, entrance);
    RacingActivityServices* service = RacingService();
    if (!service) return;
    const auto& members = service->Data().teamMemberList;
    // The member list may have become shorter since the rows were built, so the index is checked
    // against the list as it is now.
    if (payload->index < 0 || payload->index >= static_cast<int>(members.size())) return;
    const RacingTeamBattleMemberInfo& member = members[payload->index];
    const std::optional<std::string> key = RacingActivityServices::OwnKey();
    // Without an own key no row counts as the player's.
    const bool own = key && member.md5UserId == *key;
    if (_BG) _BG->SelfOrOther(own);
    if (own) {
        if (_headPortrait) _headPortrait->Init(false);
        if (_Name) _Name->Init();
    } else {
        // Another player's avatar name reaches a picture path only as "head" and digits, which the avatar sees to.
        if (_headPortrait) _headPortrait->Init(std::string_view(member.HeadName), member.PassCheckVip);
        // The nickname is held in Base64 and is decoded only for display.
        if (_Name) _Name->Init(online::Base64Helper::Base64Decode(member.UserNickName), member.PassCheckVip);
    }
    // With rich text off, tags typed into a name appear as plain characters and do not format the
    // row.
    if (_Name)
        if (const auto text = _Name->GetNode()->GetComponent<engine::Text>()) text->richText = false;
    // The first places show a picture and the rest a number. Both nodes are switched each time,
    // since a reused row may have shown the other kind before.
    const bool medalled = payload->index < kMedalledPlaces;
    app::SetShown(_RankImg ? _RankImg->GetNode() : nullptr, medalled);
    app::SetShown(_RankTxt ? _RankTxt->GetNode() : nullptr, !medalled);
    if (medalled && _RankImg && payload->index < static_cast<int>(_Ranks.size())) _RankImg->sprite = _Ranks[payload->index];
    if (!medalled && _RankTxt) _RankTxt->text = std::to_string(payload->index + 1);
    if (_Text) {
        _Text->text = app::PeerCount(member.RacingActivityDataNum);
        _Text->color = own ? kOwnCount : kOtherCount;
    }
    // The reward table is keyed by place counted from 1, so index 0 reads row 1. A place without a
    // row shows no gift.
    const auto* place = app::ExcelMgr::GetInstance().Get<app::tables::RacingActivity::reward>(payload->index + 1);
    const auto* gifts = app::GetService<app::GiftConfigureData>();
    const app::GiftData* gift = place && gifts ? gifts->GetShopExcelData(place->GiftPack) : nullptr;
    // The content is tested for being empty before its first entry is read below. A member who
    // brought nothing shows no gift, whatever the place.
    const bool showGift = gift && gift->Content && !gift->Content->empty() && member.RacingActivityDataNum > 0;
    app::SetShown(_GiftBox, showGift);
    if (showGift) {
        const app::GiftItemType& first = gift->Content->begin()->second;
        if (_GiftBoxImage) _GiftBoxImage->sprite = app::ui_links::LoadSprite(first.Path);
        if (_GiftBoxText) _GiftBoxText->text = "x " + std::to_string(first.num);
    }
}

void NotGettingItem::EntranceAnimation(const app::Payload& settings) {
    RacingRowEntrance(_EntranceAnimation, settings, _id);
}

// One separator serves two lists. A race payload is recognised by its type; otherwise the
// battleRowIndex hook, if set, is asked for the index, and the row listens to the battle's own
// entrance message.
void NotGettingItem::RefreshData() {
    const app::Listener entrance = app::Listen(this, &NotGettingItem::EntranceAnimation);
    if (const auto* payload = std::any_cast<RacingScrollView>(&obj)) {
        _id = payload->index + 1;
        RemoveMessage(racing_looks::kEntranceMessage, entrance.key);
        ReceiveMessage(racing_looks::kEntranceMessage, entrance);
        return;
    }
    if (const std::optional<int> index = battleRowIndex ? battleRowIndex(obj) : std::nullopt) {
        _id = *index + 1;
        RemoveMessage(racing_looks::kBattleEntranceMessage, entrance.key);
        ReceiveMessage(racing_looks::kBattleEntranceMessage, entrance);
    }
}

}  // namespace meta::competitions
