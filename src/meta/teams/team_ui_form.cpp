/*
 * Runs the team page, which shows one of three faces: the locked panel, the join and create tabs,
 * or the chat of the player's team. Bus messages drive it: a team message leads through Display to
 * Init, which picks the face from the saved team id and the chosen tab. Requests go to the team
 * service, and chat results come back as diffs that ApplyDiff turns into pooled rows. Rows and the
 * details screen are filled through shared links, which are tested before use because they may be
 * unset.
 */
#include "meta/teams/team_ui_form.h"

#include <algorithm>
#include <vector>

#include "app/core/game_data.h"
#include "app/core/service_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "app/ui/slide_list.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/visual_helpers.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/online/hashes.h"
#include "meta/teams/screens/select_badge_ui_form.h"
#include "meta/teams/team_services.h"
#include "meta/teams/team_user.h"

namespace meta::teams {

ENGINE_COMPONENT(TeamUIForm);

namespace {

using namespace team_look;

// The row names serve as pool names: a row is taken under one of them and must be given back under
// the same one, which is why each chat entry keeps its name.
constexpr std::string_view kSystemRow = "SystemMessagesItem";
constexpr std::string_view kMyAskLivesRow = "MyAskLivesItem";
constexpr std::string_view kOtherAskLivesRow = "OtherAskLivesItem";
constexpr std::string_view kMyChatRow = "MyChatBoxItem";
constexpr std::string_view kOtherChatRow = "OtherChatBoxItem";
constexpr std::string_view kTeamInfoForm = "TeamInfoUIForm";
constexpr std::string_view kShopEntry = "LevelResurreclUIForm";
constexpr std::string_view kCreateReason = "CreateTeam";

// Kept in the world's shared storage, so that Current() finds the page without a search. The
// reference is empty while no page exists.
struct TeamPageSlot {
    engine::Ref<TeamUIForm> page;
};

/// The team service; none in a game without teams, where the page stays locked and its controls do nothing.
TeamServices* PageService() {
    return app::ServiceMgr::Instance().IsServiceExist<TeamServices>() ? app::GetService<TeamServices>() : nullptr;
}

// Without level data the answer is 0, which the create tab then shows as its starting level.
int PageHighestLevel() {
    auto* levels = app::GetService<levelflow::AllLevelData>();
    return levels ? levels->CurrentMaxLevel() : 0;
}

/// The pool of a message's row; empty for a kind that has none.
std::string_view PageRowPool(const sdk::TeamMsg& message, bool mine) {
    switch (static_cast<TeamMsgCategory>(message.category)) {
        case TeamMsgCategory::Join:
        case TeamMsgCategory::Leave:
        case TeamMsgCategory::Kick: return kSystemRow;
        case TeamMsgCategory::Help: return mine ? kMyAskLivesRow : kOtherAskLivesRow;
        case TeamMsgCategory::Chat: return mine ? kMyChatRow : kOtherChatRow;
    }
    // A category outside the enum ends up here, and ApplyDiff then adds no row for it.
    return {};
}

// Points at the matching link instead of copying it; the pointer stays good because `fill` refers
// to the shared object. If the link is unset, the row stays as the pool gave it.
void PageFillRow(engine::Node& row, const sdk::TeamMsg& message, bool mine) {
    const TeamChatRowFill& fill = ChatRows();
    const std::function<void(engine::Node&, const sdk::TeamMsg&)>* step = nullptr;
    switch (static_cast<TeamMsgCategory>(message.category)) {
        case TeamMsgCategory::Join: step = &fill.joinInit; break;
        case TeamMsgCategory::Leave: step = &fill.leaveInit; break;
        case TeamMsgCategory::Kick: step = &fill.kickInit; break;
        case TeamMsgCategory::Help: step = mine ? &fill.myAskLivesItem : &fill.otherAskLivesItem; break;
        case TeamMsgCategory::Chat: step = &fill.chatBoxInit; break;
    }
    if (step && *step) (*step)(row, message);
}

// `key` is the MD5 of the player's own user id, the form in which messages name their sender. A
// message without a sender counts as "", which no hash equals.
bool PageIsOwnHelp(const sdk::TeamMsg& message, const std::string& key) {
    return message.category == static_cast<int>(TeamMsgCategory::Help) && message.md5SenderId.value_or("") == key;
}

}  // namespace

TeamChatRowFill& ChatRows() { return engine::World::Shared<TeamChatRowFill>(); }

TeamPageLinks& PageLinks() { return engine::World::Shared<TeamPageLinks>(); }

engine::Ref<TeamUIForm> TeamUIForm::Current() { return engine::World::Shared<TeamPageSlot>().page; }

void TeamUIForm::OnCreate() { engine::World::Shared<TeamPageSlot>().page = this; }

void TeamUIForm::OnDestroy() {
    // The countdown runs in the time manager and would go on writing to this page's text after the
    // page is gone.
    if (countdownId != 0) app::TimeMgr::GetInstance()->ClearTimer(countdownId);
    // A rebuilt page may have registered itself before the old one is destroyed; clearing the slot
    // without this test would wipe the newer page.
    if (engine::World::Shared<TeamPageSlot>().page.Get() == this) engine::World::Shared<TeamPageSlot>().page = nullptr;
    BaseItem::OnDestroy();
}

// Listeners are set up first, so that no message sent by the later steps is missed. The cool-down
// button and the chat are then brought up to date by hand, since their messages may have gone out
// before this page existed.
void TeamUIForm::OnFirstFrame() {
    ReceiveMessage(TeamServices::kTeamMessage, app::Listen(this, &TeamUIForm::Display));
    ReceiveMessage(kSelectBadgeMessage, app::Listen(this, &TeamUIForm::SelectBadge));
    ReceiveMessage(TeamServices::kJoinMessage, app::Listen(this, &TeamUIForm::JoinMessage));
    ReceiveMessage(TeamServices::kChatMessage, app::Listen(this, &TeamUIForm::ChatDiff));
    ReceiveMessage(TeamServices::kAskLivesTimeMessage, app::Listen(this, &TeamUIForm::AskLivesTimeBtn));
    ReceiveMessage(kEndDragItemMessage, app::Listen(this, &TeamUIForm::EndDragItem));
    ReceiveMessage(kInfoInitMessage, app::Listen(this, &TeamUIForm::Init));
    BindControls();
    AskLivesTimeBtn();
    ShowKnownMessages();
}

void TeamUIForm::ShowKnownMessages() {
    // A page built anew (by the soft restart) may have missed the diff that brought the team's messages, which the
    // service knows already and will not report again: it shows them, oldest first, as one diff of additions.
    TeamServices* service = PageService();
    if (!service || !_TeamObjDataDic.empty() || service->GetTeamMsgDic().empty()) return;
    TeamChatData known;
    for (const auto& [id, message] : service->GetTeamMsgDic()) known.Add.Add(id, message);
    // Membership is not followed here: the list can hold an old kick, which must not take the
    // player out of the team they are in now.
    ApplyDiff(known, false);
}

// Text fields are bound only when they exist, which is why the handlers below use their own field
// without testing it.
void TeamUIForm::BindControls() {
    RigisterButtonObjectEvent(_UnlockedInterfacePlay, app::Handle(this, &TeamUIForm::UnlockClick));
    RigisterButtonObjectEvent(_JoinBtn, app::HandleAs(this, "JoinTab", [this](auto) {
                                  _TeamBtnType = TeamBtnType::Join;
                                  Init();
                              }));
    RigisterButtonObjectEvent(_CreateBtn, app::HandleAs(this, "CreateTab", [this](auto) {
                                  _TeamBtnType = TeamBtnType::Create;
                                  Init();
                              }));
    RigisterButtonObjectEvent(_CreateTeamLogoBtn, app::HandleAs(this, "Logo", [](auto) {
                                  if (const auto picker = app::UIMgr::GetInstance()->ShowUIForms<SelectBadgeUIForm>())
                                      picker->Init();
                              }));
    RigisterButtonObjectEvent(_CreateLevelLeftBtn, app::Handle(this, &TeamUIForm::LevelDown));
    RigisterButtonObjectEvent(_CreateLevelRightBtn, app::Handle(this, &TeamUIForm::LevelUp));
    // Both arrows share one handler, since each press flips the type and the direction makes no
    // difference.
    RigisterButtonObjectEvent(_CreateTeamTypeLeftBtn, app::Handle(this, &TeamUIForm::TypeClick));
    RigisterButtonObjectEvent(_CreateTeamTypeRightBtn, app::Handle(this, &TeamUIForm::TypeClick));
    RigisterButtonObjectEvent(_CreateTeamBtn, app::Handle(this, &TeamUIForm::CreateTeam));
    RigisterButtonObjectEvent(_Search, app::Handle(this, &TeamUIForm::SearchTeam));
    RigisterButtonObjectEvent(_ShowBtn, app::Handle(this, &TeamUIForm::ShowClick));
    RigisterButtonObjectEvent(_ChatEdit, app::Handle(this, &TeamUIForm::TeamDetails));
    RigisterButtonObjectEvent(_ChatAskLivesBtn, app::Handle(this, &TeamUIForm::AskLives));
    if (_CreateTeamName) _CreateTeamName->changed.Add(Bind([this](const std::string& v) { NameChanged(v); }));
    if (_SearchInputField) _SearchInputField->changed.Add(Bind([this](const std::string& v) { SearchChanged(v); }));
    if (_CreateDescription)
        _CreateDescription->changed.Add(Bind([this](const std::string& v) { DescriptionChanged(v); }));
    if (_ChatChatInputField) {
        _ChatChatInputField->changed.Add(Bind([this](const std::string& v) { ChatChanged(v); }));
        _ChatChatInputField->editEnded.Add(Bind([this](const std::string& v) { SendChatLine(v); }));
    }
}

// Reading the unlock state can itself move it from NotUnlocked to Unlock, so a player who has
// reached the level gets the button at the next team message.
void TeamUIForm::Display() {
    TeamServices* service = PageService();
    if (!service) return;
    switch (service->GetTeamUnlockEnum()) {
        case TeamUnlockEnum::NotUnlocked:
            app::SetShown(_UnlockedInterface, true);
            app::SetShown(_UnlockedInterfaceText, true);
            app::SetShown(_UnlockedInterfacePlay, false);
            app::SetShown(_Btn, false);
            break;
        case TeamUnlockEnum::Unlock:
            app::SetShown(_UnlockedInterface, true);
            app::SetShown(_UnlockedInterfaceText, false);
            app::SetShown(_UnlockedInterfacePlay, true);
            app::SetShown(_Btn, false);
            break;
        case TeamUnlockEnum::Unlocked:
            app::SetShown(_UnlockedInterface, false);
            app::SetShown(_UnlockedInterfaceText, false);
            app::SetShown(_UnlockedInterfacePlay, false);
            // Must come before Init, which hides the tabs again for a player who has a team.
            app::SetShown(_Btn, true);
            Init();
            break;
    }
}

void TeamUIForm::SetTabLook(const engine::Ref<engine::Node>& tab, bool selected) {
    // The look needs two sprites, plain at 0 and selected at 1; with fewer, the tab keeps the
    // image it has.
    if (!tab || _BtnImg1.size() < 2) return;
    if (const auto image = tab->GetComponent<engine::Image>()) image->sprite = _BtnImg1[selected ? 1 : 0];
}

// A team id outranks the chosen tab: with one, the chat is shown whatever _TeamBtnType says. Each
// branch sets all four panels, so it works from whichever face was on screen before.
void TeamUIForm::Init() {
    TeamServices* service = PageService();
    if (!service) return;
    SetTabLook(_JoinBtn, false);
    SetTabLook(_CreateBtn, false);
    if (!service->GetTeamID().empty()) {
        app::SetShown(_Btn, false);
        app::SetShown(_Create, false);
        app::SetShown(_Enter, false);
        app::SetShown(_Chat, true);
        ChatHeader();
        // The callback is empty because new messages arrive over the bus as a diff, which ChatDiff
        // handles.
        service->TeamQueryMsg([](const auto&) {});
        return;
    }
    if (_TeamBtnType == TeamBtnType::Create) {
        SetTabLook(_CreateBtn, true);
        app::SetShown(_Btn, true);
        app::SetShown(_Create, true);
        app::SetShown(_Enter, false);
        app::SetShown(_Chat, false);
        _teamTypeEnum = TeamTypeEnum::OPEN;
        ShowType(_CreateTeamType, _teamTypeEnum);
        // Integer division rounds the player's highest level down to a whole step, so the
        // suggested minimum is never above it. If the step were 10, level 47 would give 47 / 10 *
        // 10 = 40.
        if (_CreateLevel) _CreateLevel->text = std::to_string(PageHighestLevel() / kLevelStep * kLevelStep);
        return;
    }
    SetTabLook(_JoinBtn, true);
    app::SetShown(_Btn, true);
    app::SetShown(_Enter, true);
    app::SetShown(_Create, false);
    app::SetShown(_Chat, false);
    ShowSuggestions();
}

// Works from the stored reply and sends no request. The search list is replaced before the count
// is set, so that a row which the new count brings can find its entry.
void TeamUIForm::ShowSuggestions() {
    TeamServices* service = PageService();
    if (!service) return;
    const auto& query = service->GetTeamQuery();
    const bool answered = query && query->code == sdk::Constants::code_200;
    if (answered) {
        service->SetSearchList(query->teamBaseInfoList);
        if (_SearchContent) _SearchContent->SetCount(static_cast<unsigned>(query->teamBaseInfoList.size()));
    }
    // An empty list that no reply stands behind would read as a game without teams: the note says it is offline.
    app::SetShown(_EnterOffline, !answered && (!_SearchContent || _SearchContent->Count() == 0));
}

void TeamUIForm::ChatHeader() {
    if (!PageService()) return;
    const auto& team = PageService()->GetMyTeam();
    if (!team) return;
    ShowLogo(_ChatLogo, team->logo.value_or(""));
    ShowLiteral(_ChatName, team->name.value_or(""));
}

void TeamUIForm::UnlockClick() {
    app::ui_links::PlayUISound("UI_Btn");
    if (!PageService()) return;
    PageService()->Unlocked();
    // The page listens to this message itself, so Display runs again, finds the new state and
    // opens the tabs.
    SendMessage(TeamServices::kTeamMessage);
}

void TeamUIForm::LevelDown() { LowerLevel(_CreateLevel); }

void TeamUIForm::LevelUp() { RaiseLevel(_CreateLevel); }

void TeamUIForm::TypeClick() {
    _teamTypeEnum = Flipped(_teamTypeEnum);
    ShowType(_CreateTeamType, _teamTypeEnum);
}

void TeamUIForm::CreateTeam() {
    app::ui_links::PlayUISound("UI_Btn");
    if (!PageService()) return;
    // Name and description are read and checked before Join, which may put the nickname form in
    // between; the captured copies are what gets sent. Logo, type and level are read from the page
    // only once the request goes out.
    const std::string name = _CreateTeamName ? _CreateTeamName->GetText() : "";
    const std::string description = _CreateDescription ? _CreateDescription->GetText() : "";
    if (!TeamServices::IsEnterLength(name, TeamServices::kShortestName, TeamServices::kLongestName))
        return Toast(kTooShortText);
    if (HasBannedWord(name)) return Toast(kBannedNameText);
    if (HasBannedWord(description)) return Toast(kBannedTextText);
    // The nickname form can outlive the page, so the action holds a reference that it tests before
    // touching the controls.
    const engine::Ref<TeamUIForm> self = this;
    PageService()->Join([self, name, description] {
        if (!self) return;
        // Tested before the busy overlay comes up, so a player short of coins gets the shop and no
        // request is sent.
        if (app::GameData::GetInstance()->GetData(app::GameDataEnum::CION) < kCreateCost) {
            app::ui_links::ShowShopUI(kShopEntry, true);
            return;
        }
        app::GlobalLoadingUIForm::Show();
        PageService()->TeamCreate(
            ShownLogo(self->_CreateTeamLogoImage), name, description, StatusOfType(self->_teamTypeEnum),
            LevelOf(self->_CreateLevel), "", [self](const std::optional<sdk::Res_TeamCreate>& reply) {
                // Closed before the reply is looked at, so that a failed request cannot leave the
                // overlay up.
                app::GlobalLoadingUIForm::Close();
                if (!reply || reply->code != sdk::Constants::code_200) return Toast(kRequestFailedText);
                // The price is taken only after the backend has accepted the team; a failed
                // request costs nothing. The join message then makes the page choose its face
                // again.
                app::GameData::GetInstance()->AddData(app::GameDataEnum::CION, -kCreateCost, kCreateReason, true);
                app::MessageCenter::SendMessage(TeamServices::kJoinMessage);
            });
    });
}

void TeamUIForm::SearchTeam() {
    app::ui_links::PlayUISound("UI_Btn");
    if (!PageService()) return;
    const std::string text = _SearchInputField ? _SearchInputField->GetText() : "";
    if (!TeamServices::IsEnterLength(text, TeamServices::kShortestName, TeamServices::kLongestName))
        return Toast(kTooShortText);
    // A banned word gets the answer of a search without results, and no request is sent.
    if (HasBannedWord(text)) return Toast(kNoTeamFoundText);
    app::GlobalLoadingUIForm::Show();
    const engine::Ref<TeamUIForm> self = this;
    PageService()->TeamSearch(text, [self](const std::optional<sdk::Res_TeamSearch>& reply) {
        app::GlobalLoadingUIForm::Close();
        if (!reply || reply->code != sdk::Constants::code_200) return Toast(kRequestFailedText);
        // With no match only the toast appears, and the list on screen stays as it was.
        if (reply->teamBaseInfoList.empty()) return Toast(kNoTeamFoundText);
        if (!self) return;
        app::SetShown(self->_ShowBtn, false);
        PageService()->SetSearchList(reply->teamBaseInfoList);
        if (self->_SearchContent) self->_SearchContent->SetCount(static_cast<unsigned>(reply->teamBaseInfoList.size()));
        app::SetShown(self->_EnterOffline, false);
    });
}

void TeamUIForm::ShowClick() {
    app::SetShown(_ShowBtn, false);
    ShowSuggestions();
}

void TeamUIForm::TeamDetails() {
    app::ui_links::PlayUISound("UI_Btn");
    if (!PageService()) return;
    TeamServices* service = PageService();
    app::GlobalLoadingUIForm::Show();
    service->TeamQueryInfo(service->GetTeamID(), true, [](const std::optional<sdk::Res_TeamQueryInfo>& reply) {
        app::GlobalLoadingUIForm::Close();
        if (!reply || reply->code != sdk::Constants::code_200) return Toast(kRequestFailedText);
        if (PageLinks().showTeamInfo) return PageLinks().showTeamInfo(*reply);
        // Fallback for an unset link: the form is opened by name, but the reply does not reach it.
        engine::Log::Warning("TeamUIForm: the team details cannot be filled yet");
        app::UIMgr::GetInstance()->ShowForm(kTeamInfoForm);
    });
}

void TeamUIForm::AskLives() {
    app::ui_links::PlayUISound("UI_Btn");
    if (!PageService()) return;
    // The running cool-down is read from the visible timer, which AskLivesTimeBtn shows and hides,
    // and not from the service.
    if (_ChatAskLivesTimeObj && _ChatAskLivesTimeObj->ActiveSelf()) return Toast(kAskLivesCoolingText);
    TeamServices* service = PageService();
    // Counts the life mails not yet claimed, so a player has to collect gifts before asking for
    // more.
    if (static_cast<int>(service->GetUserEmailsList().size()) >= kAskLivesMostGifts) return Toast(kTooManyGiftsText);
    app::GlobalLoadingUIForm::Show();
    service->TeamApplyHelps([](bool success) {
        app::GlobalLoadingUIForm::Close();
        if (!success) Toast(kRequestFailedText);
    });
}

void TeamUIForm::AskLivesTimeBtn() {
    // The old countdown is cleared first, because this runs at each cool-down message and two
    // countdowns would otherwise write to one text. An id of 0 means that none is running.
    if (countdownId != 0) app::TimeMgr::GetInstance()->ClearTimer(countdownId);
    countdownId = 0;
    TeamServices* service = PageService();
    const int seconds = service ? service->IsChatAskLivesDateTime() : 0;
    if (seconds <= 0) {
        if (_ChatAskLivesBtn) app::PutGrey::SetImagesToNormal(_ChatAskLivesBtn, true);
        app::SetShown(_ChatAskLivesTimeObj, false);
        return;
    }
    if (_ChatAskLivesBtn) app::PutGrey::SetImagesToGray(app::PutGrey::kButtonStrength, _ChatAskLivesBtn, true);
    app::SetShown(_ChatAskLivesTimeObj, true);
    countdownId = app::TimeMgr::GetInstance()->SetCountdown(
        static_cast<float>(seconds), _ChatAskLivesTime, app::CountdownEnum::UpperLimitDay,
        [](int) { app::MessageCenter::SendMessage(TeamServices::kAskLivesTimeMessage); });
}

void TeamUIForm::SendChatLine(const std::string& line) {
    // Copied because `line` may refer to the field's own text, which the next step empties. The
    // field is emptied before the checks, so a refused line is gone from it too.
    const std::string text = line;
    if (_ChatChatInputField) _ChatChatInputField->SetTextWithoutNotify("");
    if (engine::InputField::Utf16Length(text) > TeamServices::kLongestChat) return;
    if (HasBannedWord(text)) return Toast(kBannedTextText);
    if (PageService()) PageService()->TeamChat(text, [](bool) {});
}

void TeamUIForm::NameChanged(const std::string& value) {
    const Typed typed = NameTyped(value);
    if (typed.refused) Toast(kBadCharacterText);
    // Written back only when the filter changed something. Setting the text can raise the changed
    // event again; the second pass finds nothing to change and ends there.
    if (typed.text != value) _CreateTeamName->SetText(typed.text);
}

void TeamUIForm::SearchChanged(const std::string& value) {
    const Typed typed = SearchTyped(value);
    if (typed.refused) Toast(kBadCharacterText);
    if (typed.text != value) _SearchInputField->SetText(typed.text);
}

void TeamUIForm::DescriptionChanged(const std::string& value) {
    const std::string typed = DescriptionTyped(value);
    if (typed != value) _CreateDescription->SetText(typed);
}

void TeamUIForm::ChatChanged(const std::string& value) {
    // Cuts while the player types: 501 plain letters become 500. SendChatLine tests the length
    // once more before sending.
    const std::string cut = FirstUnits(value, TeamServices::kLongestChat);
    if (cut != value) _ChatChatInputField->SetText(cut);
}

void TeamUIForm::SelectBadge(const app::Payload& payload) {
    // The pointer form of any_cast gives null for a payload of another type, so such a message is
    // ignored. The chosen logo is kept only in the image, from which CreateTeam reads it back.
    if (const auto* logo = std::any_cast<std::string>(&payload)) ShowLogo(_CreateTeamLogoImage, *logo);
}

// Serves both entering and losing a team: with a team id Init opens the chat, and without one it
// falls to the Join tab chosen here.
void TeamUIForm::JoinMessage() {
    _TeamBtnType = TeamBtnType::Join;
    Init();
}

void TeamUIForm::EndDragItem(const app::Payload& payload) {
    const auto* page = std::any_cast<int>(&payload);
    // Only a swipe that ends on another page resets the search, so the player finds the
    // suggestions on coming back.
    if (!page || *page == kNavigationID) return;
    app::SetShown(_ShowBtn, false);
    // Emptied before ShowSuggestions, which without a good reply shows its offline note only for
    // an empty list; leftover search results would hide it.
    if (_SearchContent) _SearchContent->SetCount(0);
    if (_SearchInputField) _SearchInputField->SetText("");
    ShowSuggestions();
}

void TeamUIForm::RefreshChatAges() {
    for (const auto& [id, data] : _TeamObjDataDic)
        if (data.teamMsg.category == static_cast<int>(TeamMsgCategory::Chat) && data.row && ChatRows().upDateTiem)
            ChatRows().upDateTiem(*data.row, data.teamMsg);
}

void TeamUIForm::Update() {
    // A quiet chat brings no diffs: while it is on screen its lines' ages go on all the same.
    if (!_Chat || !_Chat->ActiveInHierarchy()) return;
    const double now = engine::Time::RealNow();
    if (now < nextAgeRefresh) return;
    // Counted from now and not from the last due time, so a chat hidden for long refreshes once on
    // return and does not catch up on missed turns.
    nextAgeRefresh = now + kAgeRefreshSeconds;
    RefreshChatAges();
}

void TeamUIForm::ChatDiff(const app::Payload& payload) {
    if (const auto* diff = std::any_cast<TeamChatData>(&payload)) ApplyDiff(*diff, true);
}

// Brings the rows in line with a diff: removals, then changes, then additions. `followMembership`
// is true for live diffs, where the player's own kick takes effect, and false when known messages
// are merely shown again.
void TeamUIForm::ApplyDiff(const TeamChatData& changes, bool followMembership) {
    const TeamChatData* diff = &changes;
    TeamServices* service = PageService();
    if (!service) return;
    const std::optional<std::string> user = TeamUserId();
    // Without a user id the player's own messages cannot be told from the others', so no row is
    // touched.
    if (!user) return;
    const std::string key = online::Utility::GetMD5Hash(*user);
    auto pool = app::ObjectPoolMgr::GetInstance();

    for (const auto& [id, message] : diff->Remove) {
        const auto row = _TeamObjDataDic.find(id);
        if (row == _TeamObjDataDic.end()) continue;
        // When the player's own life request goes away or changes, gifts may have come in as
        // mails, so the mails are asked for again.
        if (PageIsOwnHelp(row->second.teamMsg, key)) service->EmailQuery();
        // Has to come before the erase, which ends the entry that holds both the pool name and the
        // row.
        pool->SavePrefab(row->second.objName, row->second.row);
        _TeamObjDataDic.erase(row);
    }
    // Placed after the removals, so that no row already given back to its pool is updated.
    RefreshChatAges();
    for (const auto& [id, message] : diff->Modify) {
        const auto row = _TeamObjDataDic.find(id);
        if (row == _TeamObjDataDic.end()) continue;
        if (PageIsOwnHelp(message, key)) service->EmailQuery();
        // The stored copy must follow the change, since later age refreshes and the own-request
        // test on removal read it and not the diff.
        row->second.teamMsg = message;
        if (row->second.row && ChatRows().updateScrollbar) ChatRows().updateScrollbar(*row->second.row, message);
    }

    const sdk::TeamMsg* membership = nullptr;
    for (const auto& [id, message] : diff->Add) {
        const bool mine = message.md5SenderId.value_or("") == key;
        const auto category = static_cast<TeamMsgCategory>(message.category);
        // The last membership message in the diff wins: a kick followed by the player's own join
        // leaves the join here, so the player is not taken out of the team again.
        if ((category == TeamMsgCategory::Join || category == TeamMsgCategory::Leave) && mine) membership = &message;
        if (category == TeamMsgCategory::Kick) {
            // A kick names the removed player in its content, so the sender does not matter here.
            // Content that cannot be read counts as someone else's kick.
            const auto kick = ReadTeamMsgContent<TeamMsgCategoryKick>(message);
            if (kick && kick->md5UserId == key) membership = &message;
        }
        const std::string_view poolName = PageRowPool(message, mine);
        // An id that already has a row is skipped, so a message reported twice does not appear
        // twice.
        if (poolName.empty() || _TeamObjDataDic.contains(id)) continue;
        const engine::Ref<engine::Node> row = pool->TakePrefab(poolName, _ChatContent, {0, 0, 0});
        if (!row) continue;
        PageFillRow(*row, message, mine);
        _TeamObjDataDic[id] = {std::string(poolName), message, row};
    }
    if (_ChatContent) {
        // The layout is rebuilt before scrolling, because the bottom position depends on the
        // height with the new rows in it. Changes and removals alone do not scroll, so a player
        // reading older lines stays there.
        engine::Layout::RebuildNow(*_ChatContent);
        // New lines come in at the bottom, where the list then rests.
        if (!diff->Add.empty())
            if (const auto view = _ChatContent->GetComponentInParent<engine::ScrollView>())
                view->SetNormalizedPosition({0, 0});
    }

    // Only a kick acts here; the player's own join or leave line just replaces an earlier kick as
    // the latest word.
    if (followMembership && membership && membership->category == static_cast<int>(TeamMsgCategory::Kick)) {
        service->SetRedDotNum(0);
        // The id is cleared before the join message, because JoinMessage runs Init, which would
        // open the chat again if it still found a team id.
        service->SetTeamID("", false);
        SendMessage(TeamServices::kJoinMessage);
    }
}

}  // namespace meta::teams
