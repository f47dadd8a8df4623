// The team page, the team details and the ranking page's team bubble open one another's screens and fill one
// another's rows through links that each side declares; this is where they are joined.

#include "app/ui/ui_mgr.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/online/leaderboard/leaderboard_ui_form.h"
#include "meta/teams/details/chat_items.h"
#include "meta/teams/details/team_details.h"
#include "meta/teams/details/team_info.h"
#include "meta/teams/screens/team_dialogs.h"
#include "meta/teams/screens/team_edit_ui_form.h"
#include "meta/teams/team_ui_form.h"

namespace meta::teams {

using levelflow::Offer;

namespace {

/// Runs `step` on the row's component of that kind, when the row has one.
template <class Item, class Step>
void OnTeamRow(engine::Node& row, Step step) {
    // A row of another kind is passed over without an error or a log line, so a link may be called
    // on a row that lacks this component.
    if (const engine::Ref<Item> item = row.GetComponent<Item>()) step(*item);
}

// Brings the form up and hands it back. The reference can be empty, so each link below tests it
// before filling the form.
template <class Form>
engine::Ref<Form> ShowTeamForm() {
    return app::UIMgr::GetInstance()->ShowUIForms<Form>();
}

}  // namespace

/// A link that a test has set already stays.
void WireTeamScreenLinks() {
    // The shared object is taken by reference: the page reads the same one through ChatRows(), so
    // links offered to a copy would never reach it.
    TeamChatRowFill& rows = ChatRows();
    // Join, leave and kick lines come from one row pool and share one component, so the message's
    // category, which PageFillRow reads, decides which of the three fills runs.
    Offer(rows.joinInit, [](engine::Node& row, const sdk::TeamMsg& message) {
        OnTeamRow<SystemMessagesItem>(row, [&](SystemMessagesItem& item) { item.JoinInit(message); });
    });
    Offer(rows.leaveInit, [](engine::Node& row, const sdk::TeamMsg& message) {
        OnTeamRow<SystemMessagesItem>(row, [&](SystemMessagesItem& item) { item.LeaveInit(message); });
    });
    Offer(rows.kickInit, [](engine::Node& row, const sdk::TeamMsg& message) {
        OnTeamRow<SystemMessagesItem>(row, [&](SystemMessagesItem& item) { item.KickInit(message); });
    });
    Offer(rows.myAskLivesItem, [](engine::Node& row, const sdk::TeamMsg& message) {
        OnTeamRow<AskLivesItem>(row, [&](AskLivesItem& item) { item.MyAskLivesItem(message); });
    });
    Offer(rows.otherAskLivesItem, [](engine::Node& row, const sdk::TeamMsg& message) {
        OnTeamRow<AskLivesItem>(row, [&](AskLivesItem& item) { item.OtherAskLivesItem(message); });
    });
    // The page calls this for each modified message that has a row, whatever its kind; on a row
    // without an AskLivesItem the call does nothing.
    Offer(rows.updateScrollbar, [](engine::Node& row, const sdk::TeamMsg& message) {
        OnTeamRow<AskLivesItem>(row, [&](AskLivesItem& item) { item.UpdateScrollbar(message); });
    });
    Offer(rows.chatBoxInit, [](engine::Node& row, const sdk::TeamMsg& message) {
        OnTeamRow<ChatBoxItem>(row, [&](ChatBoxItem& item) { item.Init(message); });
    });
    // The page calls this repeatedly on rows that already stand in the chat, so it goes to
    // UpDateTiem and not to Init, which serves the first fill.
    Offer(rows.upDateTiem, [](engine::Node& row, const sdk::TeamMsg& message) {
        OnTeamRow<ChatBoxItem>(row, [&](ChatBoxItem& item) { item.UpDateTiem(message); });
    });

    Offer(PageLinks().showTeamInfo, [](const sdk::Res_TeamQueryInfo& reply) {
        if (const auto form = ShowTeamForm<TeamInfoUIForm>()) form->TeamInfoInit(reply);
    });
    Offer(online::TeamLinks().showTeamInfo,
          [](const sdk::Res_TeamQueryInfo& reply, bool ownTeam, std::function<void()> joined) {
              const auto form = ShowTeamForm<TeamInfoUIForm>();
              if (!form) return;
              // TeamInfoInit takes no callback, so `joined` is dropped for the player's own team
              // and is handed on only for a team that can still be joined.
              if (ownTeam)
                  form->TeamInfoInit(reply);
              else
                  form->JoinInit(reply, std::move(joined));
          });

    TeamDetailsForms& forms = DetailsForms();
    Offer(forms.openTeamEdit, [](const sdk::Res_TeamQueryInfo& reply) {
        if (const auto form = ShowTeamForm<TeamEditUIForm>()) form->Init(reply);
    });
    Offer(forms.openChangingClubs, [](const sdk::Res_TeamQueryInfo& reply, std::function<void()> done) {
        if (const auto form = ShowTeamForm<ChangingClubsUIForm>()) form->Init(reply, std::move(done));
    });
    // The form is shown first and then filled. `leave` goes to the blue button; the red one gets
    // an empty action, so pressing it runs none of the caller's code.
    Offer(forms.openTeamConfirm, [](int title, int info, int warning, int blue, std::function<void()> leave, int red) {
        const auto form = ShowTeamForm<TeamConfirmUIForm>();
        if (!form) return;
        form->SetInfo(title, info, warning, {}, "");
        form->SetBlueButton(blue, std::move(leave));
        form->SetRedButton(red, {});
    });
    Offer(forms.openKickOut,
          [](int level, const std::string& md5ID, const std::string& nickname, engine::Ref<engine::Node> name) {
              if (const auto form = ShowTeamForm<KickOutUIForm>()) form->Init(level, md5ID, nickname, std::move(name));
          });
}

}  // namespace meta::teams
