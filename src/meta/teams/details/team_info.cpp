// The team list rows, the team details popup and its member rows.
#include "meta/teams/details/team_info.h"

#include <cmath>

#include "app/core/host_hooks.h"
#include "app/core/message_center.h"
#include "app/ui/animation.h"
#include "app/ui/dialogs/confirm_ui_form.h"
#include "app/ui/event_trigger_listener.h"
#include "app/ui/peer_text.h"
#include "app/ui/shown.h"
#include "engine/host/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/teams/details/chat_link_listener.h"
#include "meta/teams/details/details_screen.h"
#include "meta/teams/screens/team_look.h"
#include "meta/teams/team_user.h"

namespace meta::teams {

// Carries a player from a team in the list to its details and from there into, out of or around
// that team. A tapped list row queries the service and hands the reply to the popup, which keeps
// its own copy and derives the ranked members from it. The popup's list entries carry only an
// index, and each member row finds its popup through its parents and reads the member at that
// index. Service requests are bracketed by `Hold` and `Release`, and service changes come back
// through a message that redraws the popup from its copy.
ENGINE_COMPONENT(TeamItem);
ENGINE_COMPONENT(TeamInfoItem);
ENGINE_COMPONENT(TeamInfoUIForm);

namespace {

using details::ButtonSound;

// The one team status that counts as open: `ShowDetails` labels any other value closed, and
// `JoinCheck` turns it away.
constexpr int kOpenStatus = 1;
/// The club race's and the team battle's "running" states.
constexpr int kRaceOpen = 1;
// The two events number their running state differently, so the constants cannot stand in for each
// other.
constexpr int kBattleOpen = 2;

// Takes channels from 0 to 255 and scales them to 0 to 1 at full opacity, so 255 becomes 1 and 86
// about 0.337.
constexpr engine::Color Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

/// The two looks of a member row.
struct MemberLook {
    // The looks below fill these by position, so a change of order here must be made there too.
    // `captions` also colours the weekly helps number, not just the two labels.
    engine::Color rankOutline, rankShadow, name, captions, levelOutline;
};
constexpr MemberLook kOwnLook{Rgb(86, 0, 145), Rgb(57, 0, 97), Rgb(57, 0, 97), Rgb(255, 255, 255), Rgb(86, 0, 145)};
constexpr MemberLook kOtherLook{Rgb(157, 54, 13), Rgb(157, 54, 13), Rgb(11, 30, 69), Rgb(168, 86, 60),
                                Rgb(157, 54, 13)};

// For text that other players wrote: rich text is switched off first, so markup typed into a name
// or description appears as plain characters instead of styling the label.
void SetLiteralText(const engine::Ref<engine::Text>& text, std::string value) {
    if (!text) return;
    text->richText = false;
    text->text = std::move(value);
}

void SetNumber(const engine::Ref<engine::Text>& text, int value) {
    if (text) text->text = app::PeerCount(value);
}

// The fallback when no opener is set: the form is shown by its name alone, so the reply, ids and
// callbacks meant for the opener do not reach it.
void OpenDetailsForm(std::string_view name) {
    engine::Log::Warning("team details: {} has no opener; shown without its set-up", name);
    app::UIMgr::GetInstance()->ShowForm(name);
}

// An unset hook and a hook that returns no record both count as no race running.
bool RaceOpen() {
    const auto& record = levelflow::Neighbours().homeQueue.racingRecord;
    const auto race = record ? record() : std::nullopt;
    return race && race->racingActivityEnum == kRaceOpen;
}

bool BattleOpen() {
    return levelflow::Neighbours().homeQueue.Read(levelflow::Neighbours().homeQueue.battleState) == kBattleOpen;
}

}  // namespace

// ---- the openers of the neighbouring team screens ----

void OpenTeamEdit(const sdk::Res_TeamQueryInfo& reply) {
    if (const auto& open = DetailsForms().openTeamEdit) return open(reply);
    OpenDetailsForm("TeamEditUIForm");
}

void OpenChangingClubs(const sdk::Res_TeamQueryInfo& reply, std::function<void()> done) {
    if (const auto& open = DetailsForms().openChangingClubs) return open(reply, std::move(done));
    OpenDetailsForm("ChangingClubsUIForm");
}

void OpenTeamConfirm(int title, int info, int warning, int blue, std::function<void()> leave, int red) {
    if (const auto& open = DetailsForms().openTeamConfirm) return open(title, info, warning, blue, std::move(leave), red);
    OpenDetailsForm("TeamConfirmUIForm");
}

void OpenKickOut(int level, const std::string& md5ID, const std::string& nickname, engine::Ref<engine::Node> name) {
    if (const auto& open = DetailsForms().openKickOut) return open(level, md5ID, nickname, std::move(name));
    OpenDetailsForm("KickOutUIForm");
}

void SlideIn(engine::Ref<engine::Node> panel, float offset, float springback, float seconds, float delay) {
    if (!panel) return;
    // The resting x is a fixed 0, not the panel's current x, so a call made while the panel is
    // displaced still ends in the same place. Only the height is taken from the panel.
    const engine::Vec3 rest(0, panel->LocalPosition().y, 0);
    const engine::Vec3 start = panel->LocalPosition() + engine::Vec3(offset, 0, 0);
    const engine::Vec3 past = rest + engine::Vec3(springback, 0, 0);
    // The panel is moved to its start before any delay, so a row that waits its turn does so out
    // of place instead of jumping there when its turn comes.
    panel->SetLocalPosition(start);
    // One speed along the two legs of the path.
    const float first = std::abs(start.x - past.x), second = std::abs(past.x - rest.x);
    // Time is shared out by distance. From x 0 with offset 1000, springback 40 and 0.4 seconds,
    // the legs run from 1000 to 40 and from 40 to 0, so they take 0.384 and 0.016 seconds. When
    // both legs have no length, the first takes all the time and the division by zero is avoided.
    const float total = first + second;
    const float firstSeconds = total > 0 ? seconds * first / total : seconds;
    const auto sequence = app::SequenceAnimation::New();
    if (delay > 0) sequence->AppendInterval(delay);
    sequence->Append(app::ToolsAnimation::ToolDOLocalMove(panel, past, firstSeconds))
        .Append(app::ToolsAnimation::ToolDOLocalMove(panel, rest, seconds - firstSeconds));
}

// ---- a team of the list ----

void TeamItem::Init(int id, int, int) {
    ChatLinkListener::LinkToList(*GetNode());
    BindPresses();
    // Stored ahead of the range check, so the row may hold an index with no entry behind it;
    // `OnButton` checks the range again for that reason. Such a row keeps the texts and logo it
    // had.
    _Id = id;
    const TeamServices* team = details::Team();
    if (!team || id < 0 || id >= static_cast<int>(team->GetSearchList().size())) return;
    const sdk::TeamBaseInfo& entry = team->GetSearchList()[id];
    SetLiteralText(_Name, app::PeerName(entry.name.value_or("")));
    if (_Num) _Num->text = app::PeerCount(entry.curMemberCount) + "/" + app::PeerCount(entry.maxMemberCount);
    if (_ItemImg) _ItemImg->sprite = TeamLogoSprite(entry.logo.value_or(""));
}

// Binds once however often the row is initialised. The handlers belong to the row and read `_Id`
// when they run, so a row given another entry needs no new binding.
void TeamItem::BindPresses() {
    if (bound) return;
    bound = true;
    if (_Btn) {
        const auto relay = app::EventTriggerListener::Get(_Btn);
        relay->onDown = app::Handle(this, &TeamItem::PressButton);
        relay->onClick = app::Handle(this, &TeamItem::OnButton);
    }
    const auto row = app::EventTriggerListener::Get(GetNode());
    row->onDown = app::Handle(this, &TeamItem::PressRow);
    row->onUp = app::Handle(this, &TeamItem::ReleaseRow);
    row->onClick = app::Handle(this, &TeamItem::OnButton);
}

engine::Ref<engine::Node> TeamItem::ListContent() const {
    return GetNode()->Parent();
}

// A press on the button counts as a tap at once, with no check of how far the list moved.
void TeamItem::PressButton() {
    m_IsButton = true;
}

// A press on the row is no tap until its release proves it. What is remembered is the position of
// the list's content, not of the pointer, because a drag shows as the content moving.
void TeamItem::PressRow() {
    m_IsButton = false;
    if (const auto content = ListContent()) m_ButtonPos = content->LocalPosition();
}

// Only vertical movement counts. Content pressed at y 120 and released at 128 has moved 8, within
// the slack of 10, and is a tap; released at 135 it has moved 15 and is a drag. Without a parent
// node the flag stays false and the row opens nothing.
void TeamItem::ReleaseRow() {
    const auto content = ListContent();
    if (content && std::abs(content->LocalPosition().y - m_ButtonPos.y) <= kTapSlack) m_IsButton = true;
}

void TeamItem::OnButton() {
    ButtonSound();
    if (!m_IsButton) return;
    TeamServices* team = details::Team();
    // The list is read at the time of the tap and may have been refilled since `Init`, so the
    // index is checked against its present size.
    if (!team || _Id < 0 || _Id >= static_cast<int>(team->GetSearchList().size())) return;
    details::Hold();
    team->TeamQueryInfo(team->GetSearchList()[_Id].id.value_or(""), false,
                        [](const std::optional<sdk::Res_TeamQueryInfo>& reply) {
                            // Released before the reply is looked at, so failure and success both
                            // end the hold. The callback captures nothing of the row, which may be
                            // gone by the time it runs.
                            details::Release();
                            if (!reply || reply->code != sdk::Constants::code_200)
                                return details::Toast(details::kRequestFailedText);
                            if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<TeamInfoUIForm>())
                                form->JoinInit(*reply, nullptr);
                        });
}

// ---- a member row ----

void TeamInfoItem::RefreshData() {
    // The pointer form of the cast gives null for another type instead of throwing. The match is
    // exact, so the index must be stored as an `int`, as `ShowDetails` does.
    if (const int* id = std::any_cast<int>(&obj)) {
        _id = *id;
        UpDateItem();
    }
}

void TeamInfoItem::UpDateItem() {
    const std::optional<std::string> me = TeamMemberKey();
    if (!me) return;
    ChatLinkListener::LinkToList(*GetNode());
    // All badges are hidden first because the row may have shown another rank before. Indexes 0 to
    // 2 show a badge in place of the number; index 3 shows "4". If fewer badges are set up, the
    // ranks without one fall back to the number.
    for (const engine::Ref<engine::Node>& badge : _RankImg) app::SetShown(badge, false);
    const bool badged = _id >= 0 && _id < kBadgedRanks && _id < static_cast<int>(_RankImg.size());
    if (badged) app::SetShown(_RankImg[_id], true);
    if (_Rank) {
        _Rank->GetNode()->SetActive(!badged);
        _Rank->text = std::to_string(_id + 1);
    }

    // The members of this popup's own reply: a later query for another team leaves them alone.
    kickable.reset();
    // The tap target is already cleared here, so a row that finds no popup, no reply or no member
    // at its index does not keep the one it had before.
    const auto form = GetNode()->GetComponentInParent<TeamInfoUIForm>();
    if (!form || !form->Shown()) return;
    const std::vector<TeamQueryInfoData>& members = form->Members();
    if (_id < 0 || _id >= static_cast<int>(members.size())) return;
    const TeamQueryInfoData& member = members[_id];
    const std::string leader = form->Shown()->team.leaderId.value_or("");
    const bool own = member.md5ID == *me;
    ShowLook(own);
    SetLiteralText(_Name, DecodedNickname(member.UserNickName));
    SetNumber(_HelpsNum, member.weeklyHelps);
    SetNumber(_LevelNum, levelflow::AllLevelData::ShownLevel(member.PlayerLevel));
    app::SetShown(_Leader, member.md5ID == leader);
    // A copy, so the tap does not depend on the popup's member vector, which is replaced at each
    // redraw. It is set only in the leader's view and never for the leader's own row.
    if (*me == leader && !own) kickable = member;
    app::buttons::SetClick(GetNode(), app::Handle(this, &TeamInfoItem::Tapped));
}

void TeamInfoItem::ShowLook(bool own) {
    const MemberLook& look = own ? kOwnLook : kOtherLook;
    if (_BG) _BG->sprite = own ? _MyBG : _OtherBG;
    if (_HelpsImg) _HelpsImg->sprite = own ? _MyHelps : _OtherHelps;
    if (_Rank) {
        _Rank->outlineColor = look.rankOutline;
        if (const auto shadow = _Rank->GetNode()->GetComponent<engine::Shadow>()) shadow->effectColor = look.rankShadow;
    }
    if (_Name) _Name->color = look.name;
    for (const engine::Ref<engine::Text>& caption : {_HelpText, _HelpsNum, _LevelText})
        if (caption) caption->color = look.captions;
    if (_LevelNum) _LevelNum->outlineColor = look.levelOutline;
}

void TeamInfoItem::Tapped() {
    // The click is bound on rows that cannot be acted on too, so this check is what makes them
    // inert.
    if (!kickable) return;
    OpenKickOut(kickable->PlayerLevel, kickable->md5ID, DecodedNickname(kickable->UserNickName),
                _Name ? _Name->GetNode() : nullptr);
}

void TeamInfoItem::EntranceAnimation(int id, const TeamInfoEntranceData& teamInfoEntranceData) {
    // The wait grows with the index: at 0.05 seconds a row, index 6 starts after 0.3 seconds.
    SlideIn(_TeamInfoWindow, TeamInfoUIForm::kEntranceOffset, teamInfoEntranceData.springbackDistance,
            teamInfoEntranceData.time, teamInfoEntranceData.waitTime * static_cast<float>(id));
}

// ---- the details popup ----

void TeamInfoUIForm::Listen() {
    // Both init methods call this and may run again on the same popup; the flag keeps
    // `UpdateContent` from being registered a second time.
    if (listening) return;
    listening = true;
    ReceiveMessage(kTeamInfoInitMessage, app::Listen(this, &TeamInfoUIForm::UpdateContent));
}

void TeamInfoUIForm::JoinInit(const sdk::Res_TeamQueryInfo& res_TeamQueryInfo, std::function<void()> action) {
    // The reply must be stored before `ShowDetails`, which reads it without a check.
    shown = res_TeamQueryInfo;
    joinAction = std::move(action);
    Listen();
    ShowDetails();
    RigisterButtonObjectEvent(_Close, app::Handle(this, &TeamInfoUIForm::CloseButton));
    RigisterButtonObjectEvent(_Join, app::Handle(this, &TeamInfoUIForm::JoinCheck));
    // Each init method sets all three buttons, so a popup used before in the other mode does not
    // keep that mode's buttons.
    app::SetShown(_Join, true);
    app::SetShown(_Edit, false);
    app::SetShown(_Leave, false);
    EntranceAnimation();
}

void TeamInfoUIForm::TeamInfoInit(const sdk::Res_TeamQueryInfo& res_TeamQueryInfo) {
    shown = res_TeamQueryInfo;
    // Drops an action left by an earlier `JoinInit`.
    joinAction = nullptr;
    Listen();
    ShowDetails();
    RigisterButtonObjectEvent(_Close, app::Handle(this, &TeamInfoUIForm::CloseButton));
    RigisterButtonObjectEvent(_Edit, app::Handle(this, &TeamInfoUIForm::Edit));
    RigisterButtonObjectEvent(_Leave, app::Handle(this, &TeamInfoUIForm::Leave));
    app::SetShown(_Join, false);
    app::SetShown(_Leave, true);
    const std::optional<std::string> me = TeamMemberKey();
    app::SetShown(_Edit, me && *me == shown->team.leaderId.value_or(""));
    // Without a member key `UpDateItem` leaves the rows unfilled, and the entrance is skipped as
    // well.
    if (me) EntranceAnimation();
}

void TeamInfoUIForm::UpdateContent(const app::Payload&) {
    if (!shown) return;
    const TeamServices* team = details::Team();
    if (!team) return;
    const std::string id = shown->team.id.value_or("");
    // The service's last details reply holds a removal only while it is still this team's.
    const auto& last = team->GetResTeamQueryInfo();
    // Only the team is replaced, and only by a successful reply about the same team, so a query
    // for another team cannot change what this popup shows.
    if (last && last->code == sdk::Constants::code_200 && last->team.id.value_or("") == id) shown->team = last->team;
    // An edit of the own team lands on the service's record of it.
    if (const auto& mine = team->GetMyTeam(); mine && mine->id.value_or("") == id) {
        // Copied after the replacement above, which would otherwise put the reply's older values
        // back over an edit. The members and scores stay as the reply gave them.
        shown->team.logo = mine->logo;
        shown->team.description = mine->description;
        shown->team.minJoinLevel = mine->minJoinLevel;
        shown->team.status = mine->status;
    }
    ShowDetails();
}

void TeamInfoUIForm::ShowDetails() {
    const sdk::Team& team = shown->team;
    if (_Logo) _Logo->sprite = TeamLogoSprite(team.logo.value_or(""));
    SetLiteralText(_TeamName, app::PeerName(team.name.value_or("")));
    SetLiteralText(_Description, app::PeerText(team.description.value_or(""), team_look::kLongestDescription));
    SetNumber(_TeamScore, team.score);
    SetNumber(_WeeklyHelps, team.weekHelps);
    SetNumber(_RequiredLevel, team.minJoinLevel);
    if (_TeamType) _TeamType->SetLauguageID(team.status == kOpenStatus ? kOpenText : kClosedText);
    // Counts the entries of the member map, including those that `SortedTeamMembers` leaves out as
    // unreadable: 12 entries with one unreadable show 12 here above 11 rows.
    if (_Members) _Members->text = std::to_string(MemberCount(team)) + "/" + app::PeerCount(team.maxMemberCount);

    // Refreshed before the rows are built, because a row holds just an index and looks its member
    // up in this vector.
    members = SortedTeamMembers(team);
    if (!_Content) return;
    if (_Content->content) {
        // Scrolls the list back to the top and keeps its horizontal position.
        const engine::Vec2 at = _Content->content->AnchoredPosition();
        _Content->content->SetAnchoredPosition({at.x, 0});
    }
    _Content->ClearData();
    std::vector<app::RecyclingScrollView::Entry> rows;
    rows.reserve(members.size());
    for (int index = 0; index < static_cast<int>(members.size()); ++index) {
        auto row = std::make_shared<app::ScrollItemData>();
        row->InstantiateName = "TeamInfoItem";
        row->obj = index;
        rows.push_back(std::move(row));
    }
    _Content->AddData(rows);
    _Content->Init();
    _Content->UpdateH();
}

void TeamInfoUIForm::JoinCheck() {
    ButtonSound();
    if (!shown) return;
    const TeamServices* team = details::Team();
    if (!team) return;
    const sdk::Team& shownTeam = shown->team;
    // The order of the checks decides which reason is shown: a team that is both full and above
    // the player's level is reported as full.
    if (details::Team()->GetTeamUnlockEnum() != TeamUnlockEnum::Unlocked) return details::Toast(kNotUnlockedText);
    if (MemberCount(shownTeam) == shownTeam.maxMemberCount) return details::Toast(kFullText);
    if (app::LevelFlow().CurrentMaxLevel() < shownTeam.minJoinLevel) return details::Toast(kLevelTooLowText);
    if (shownTeam.status != kOpenStatus) return details::Toast(kClosedTeamText);
    const engine::Ref<TeamInfoUIForm> self(this);
    if (team->GetTeamID().empty()) {
        // A first team is joined as creating one is: under a nickname that the player chose, not the one made up
        // at the first start.
        details::Team()->Join([self, reply = *shown, action = joinAction] {
            // Works on copies of the reply and action taken at the tap, so a later change to the
            // popup does not alter which team is joined.
            if (self) self->JoinTeam(reply, action);
        });
        return;
    }
    OpenChangingClubs(*shown, [self, action = joinAction] {
        if (action) action();
        if (self) self->CloseUIForm(nullptr);
    });
}

void TeamInfoUIForm::JoinTeam(const sdk::Res_TeamQueryInfo& res_TeamQueryInfo, std::function<void()> action) {
    TeamServices* team = details::Team();
    // Asked again because this can run some time after `JoinCheck`; a player who has a team by
    // then sends no request. Both guards come before the hold, so neither return leaves it without
    // a release.
    if (!team || !team->GetTeamID().empty()) return;
    details::Hold();
    const engine::Ref<TeamInfoUIForm> self(this);
    team->TeamJoin(std::string(kJoinEntry), res_TeamQueryInfo.team.id.value_or(""),
                   [self, action = std::move(action)](const std::optional<sdk::Res_TeamJoin>& reply) {
                       details::Release();
                       // With no reply at all the popup stays open and nothing is shown. Any reply
                       // that did arrive, refusals included, closes it at the end.
                       if (!reply) return;
                       switch (reply->code) {
                           case sdk::Constants::code_200:
                               if (action) action();
                               app::MessageCenter::SendMessage(TeamServices::kJoinMessage);
                               break;
                           case kFullCode:
                               details::Toast(kFullText);
                               break;
                           case kClosedCode:
                           case kClosedCode2:
                               details::Toast(kClosedTeamText);
                               break;
                           default:
                               details::Toast(details::kRequestFailedText);
                               break;
                       }
                       if (self) self->CloseUIForm(nullptr);
                   });
}

void TeamInfoUIForm::Leave() {
    ButtonSound();
    const engine::Ref<TeamInfoUIForm> self(this);
    const auto leave = [self] {
        if (self) self->SendLeave();
    };
    // Read once, since it decides both whether to warn and which warning to use. With both events
    // running the battle's warning is shown; the race is asked about only when no battle runs.
    const bool battle = BattleOpen();
    if (battle || RaceOpen()) {
        // The warning names the event that runs: the team battle's when it does, else the club race's.
        OpenTeamConfirm(kLeaveTitle, kLeaveInfo, battle ? kBattleWarning : kRaceWarning, kLeaveButton, leave,
                        kStayButton);
        return;
    }
    const auto confirm = app::UIMgr::GetInstance()->ShowUIForms<app::ConfirmUIForm>();
    if (!confirm) return;
    confirm->SetInfo(kLeaveTitle, kLeaveInfo, true, nullptr, "");
    confirm->SetBlueButton(kLeaveButton, leave);
    confirm->SetRedButton(kStayButton, nullptr);
}

void TeamInfoUIForm::SendLeave() {
    TeamServices* team = details::Team();
    if (!team) return;
    details::Hold();
    const engine::Ref<TeamInfoUIForm> self(this);
    team->TeamLeave([self](bool success) {
        details::Release();
        // A failed request leaves the popup open, so the player can try again.
        if (!success) return details::Toast(details::kRequestFailedText);
        if (self) self->CloseUIForm(nullptr);
        // Sent whether or not the popup still exists, so listeners learn that the team changed. A
        // successful join sends the same message.
        app::MessageCenter::SendMessage(TeamServices::kJoinMessage);
    });
}

void TeamInfoUIForm::Edit() {
    ButtonSound();
    if (shown) OpenTeamEdit(*shown);
}

void TeamInfoUIForm::CloseButton() {
    ButtonSound();
    OnClose();
}

void TeamInfoUIForm::OnClose() {
    CloseUIForm(nullptr);
}

void TeamInfoUIForm::EntranceAnimation() {
    SlideIn(_TeamInfoWindow, kEntranceOffset, _SpringbackDistance, _EntranceTime, 0);
    if (!_SlideList) return;
    // Filled by position: wait, duration, springback.
    const TeamInfoEntranceData settings{_EntranceWaitTime, _EntranceTime, _SpringbackDistance};
    // The index is the child's place in the list; a child that is no member row is passed over but
    // still uses up its share of the wait.
    for (int index = 0; index < _SlideList->ChildCount(); ++index)
        if (const auto row = _SlideList->Child(index)->GetComponent<TeamInfoItem>()) row->EntranceAnimation(index, settings);
}

}  // namespace meta::teams
