// The rows of the team chat: membership lines, life requests with their help button, and chat bubbles.
#include "meta/teams/details/chat_items.h"

#include <algorithm>
#include <utility>

#include "app/core/language/language_mgr.h"
#include "app/core/language/lauguage.h"
#include "app/core/time_mgr.h"
#include "app/ui/animation.h"
#include "app/ui/format_text.h"
#include "app/ui/peer_text.h"
#include "app/ui/unit.h"
#include "app/ui/visual_helpers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "meta/teams/details/details_screen.h"
#include "meta/teams/details/team_details.h"
#include "meta/teams/team_services.h"
#include "meta/teams/team_user.h"

namespace meta::teams {

ENGINE_COMPONENT(SystemMessagesItem);
ENGINE_COMPONENT(AskLivesItem);
ENGINE_COMPONENT(ChatBoxItem);

namespace {

constexpr int kSecondsPerMinute = 60;

/// Shows another player's words as they stand, mark-up and all.
void SetLiteral(const engine::Ref<engine::Text>& text, std::string value) {
    if (!text) return;
    text->richText = false;
    text->text = std::move(value);
}

// Content that does not read becomes a default request, so callers need no failure branch.
AskLivesItemData RequestOf(const sdk::TeamMsg& teamMsg) {
    return ReadTeamMsgContent<AskLivesItemData>(teamMsg).value_or(AskLivesItemData{});
}

// The list holds the member key of each giver, so one lookup tells whether this member gave and
// the list's size is the number of lives given.
bool HasHelped(const AskLivesItemData& content, const std::string& memberKey) {
    return std::ranges::find(content.curProgress, memberKey) != content.curProgress.end();
}

}  // namespace

// ---- membership lines ----

void SystemMessagesItem::ShowLine(int id, std::span<const std::string> args) {
    if (!_Text) return;
    // The id and a copy of the names are kept because a language switch runs WriteLine again
    // without the message. The copy also lets callers pass a span over their local strings.
    lineId = id;
    lineArgs.assign(args.begin(), args.end());
    // At a switch of the language the label writes its bare text again, without the names; the line is written
    // after it, as the label listened first.
    if (!listening) ReceiveMessage(app::kUpdateLanguageMessage, app::Listen(this, &SystemMessagesItem::WriteLine));
    // A row filled again for another message keeps its one subscription; only the id and names
    // change.
    listening = true;
    WriteLine();
}

// Works in two steps: the localized pattern goes into the text first, then that same text is read
// back and its placeholders are filled. Running it again is fine, since the first step puts the
// bare pattern back.
void SystemMessagesItem::WriteLine() {
    if (!_Text) return;
    // Nicknames come from other players, so mark-up in them must not be interpreted.
    _Text->richText = false;
    if (const auto label = _Text->GetNode()->GetComponent<app::Lauguage>())
        label->SetLauguageID(lineId);
    else
        app::ui_links::ShowText(lineId, _Text);
    _Text->text = app::FormatText(_Text->text, lineArgs);
}

void SystemMessagesItem::JoinInit(const sdk::TeamMsg& teamMsg) {
    const std::string name = DecodedNickname(teamMsg.senderNickname);
    ShowLine(kJoinText, std::span(&name, 1));
}

void SystemMessagesItem::LeaveInit(const sdk::TeamMsg& teamMsg) {
    const std::string name = DecodedNickname(teamMsg.senderNickname);
    ShowLine(kLeaveText, std::span(&name, 1));
}

void SystemMessagesItem::KickInit(const sdk::TeamMsg& teamMsg) {
    const TeamMsgCategoryKick kick = ReadTeamMsgContent<TeamMsgCategoryKick>(teamMsg).value_or(TeamMsgCategoryKick{});
    // The order matters: the sender, who removed the member, fills "{0}" and the removed member
    // fills "{1}".
    const std::string names[] = {DecodedNickname(teamMsg.senderNickname), DecodedNickname(kick.kickedNickname)};
    ShowLine(kKickText, names);
}

// ---- life requests ----

void AskLivesItem::ShowProgress(std::size_t count, int sumProgress) {
    // The text shows the count unclamped while the bar stops at full: 2 of 5 gives "2/5" and a
    // share of 0.4, 6 of 5 gives "6/5" and a share of 1.
    if (_NumText) _NumText->text = std::to_string(count) + "/" + std::to_string(sumProgress);
    // A request that asks for nothing shows an empty bar rather than dividing by it.
    const float share =
        sumProgress > 0 ? std::clamp(static_cast<float>(count) / static_cast<float>(sumProgress), 0.0f, 1.0f) : 0.0f;
    if (_Scrollbar) {
        _Scrollbar->SetAnchors({0, 0}, {share, 1});
        _Scrollbar->GetNode()->SetActive(share > 0);
    }
}

void AskLivesItem::MyAskLivesItem(const sdk::TeamMsg& teamMsg) {
    isTeamMsg = teamMsg;
    const AskLivesItemData content = RequestOf(teamMsg);
    SetLiteral(_NameText, DecodedNickname(teamMsg.senderNickname));
    ShowProgress(content.curProgress.size(), content.sumProgress);
}

void AskLivesItem::OtherAskLivesItem(const sdk::TeamMsg& teamMsg) {
    isTeamMsg = teamMsg;
    // BindHelp only ever clears this flag, so it is set first in case the row showed a request
    // that was already helped.
    _IsBtn = true;
    const AskLivesItemData content = RequestOf(teamMsg);
    SetLiteral(_NameText, DecodedNickname(teamMsg.senderNickname));
    ShowProgress(content.curProgress.size(), content.sumProgress);
    BindHelp(content);
}

void AskLivesItem::UpdateScrollbar(const sdk::TeamMsg& teamMsg) {
    isTeamMsg = teamMsg;
    _IsBtn = true;
    const AskLivesItemData content = RequestOf(teamMsg);
    ShowProgress(content.curProgress.size(), content.sumProgress);
    // The player's own request has no help button to bind: only its progress follows.
    const std::optional<std::string> me = TeamMemberKey();
    // Without a member key the call goes on to BindHelp, which then returns without binding.
    if (me && teamMsg.md5SenderId == *me) return;
    BindHelp(content);
}

void AskLivesItem::BindHelp(const AskLivesItemData& content) {
    const std::optional<std::string> me = TeamMemberKey();
    if (!me) return;
    // The normal look comes first, because the button may still be grey from an earlier fill; it
    // is greyed again below if the player is among the givers. The handler stays bound even then,
    // so that a tap can answer with the already-helped toast.
    app::PutGrey::SetImagesToNormal(_Button, true);
    RigisterButtonObjectEvent(_Button, app::Handle(this, &AskLivesItem::OnButton));
    if (HasHelped(content, *me)) {
        app::PutGrey::SetImagesToGray(app::PutGrey::kButtonStrength, _Button, true);
        _IsBtn = false;
    }
}

void AskLivesItem::OnButton() {
    // Read again from the stored message, so the count is that of the latest update and not of the
    // first fill.
    const AskLivesItemData content = RequestOf(isTeamMsg);
    const std::size_t count = content.curProgress.size();
    TeamServices* team = details::Team();
    if (!team) return;
    const int wait = team->IsHelp();
    // The wait is tested before the row's own flag, so during a wait a helped row shows this toast
    // too. Whole minutes are shown: a wait of 150 gives "2".
    if (wait >= 1) return details::Toast(kNoHelpTokenText, std::to_string(wait / kSecondsPerMinute));
    if (!_IsBtn) return details::Toast(kAlreadyHelpedText);
    details::Hold();
    const engine::Ref<AskLivesItem> self(this);
    const int sumProgress = content.sumProgress;
    // The reply may come after the row is gone, so the row is tested before use. The overlay is
    // released first on both outcomes, which keeps it paired with the Hold above.
    team->TeamGivingLife(isTeamMsg.id.value_or(""), [self, count, sumProgress](bool success) {
        details::Release();
        if (!success) return details::Toast(kFailedText);
        if (self) self->Helped(count, sumProgress);
    });
}

// Shows the new life at once by adding one to the count taken at the tap. The stored message is
// left unchanged; the next UpdateScrollbar replaces it and binds the button again.
void AskLivesItem::Helped(std::size_t count, int sumProgress) {
    ShowProgress(count + 1, sumProgress);
    app::PutGrey::SetImagesToGray(app::PutGrey::kButtonStrength, _Button, true);
    RemoveButtonObjectEvent(_Button);
    _IsBtn = false;
    if (!_Coin) return;
    // An earlier run leaves the coin faded out, so opacity and position are reset before it is
    // shown.
    if (const auto group = _Coin->GetComponent<engine::CanvasGroup>()) group->alpha = 1;
    _Coin->SetLocalPosition(kCoinStart);
    _Coin->SetActive(true);
    // The steps run one after the other: the coin rises from y -19.2 to 60.8 in 0.5 s, then fades
    // in 0.2 s.
    app::SequenceAnimation::New()
        ->Append(app::ToolsAnimation::ToolDOLocalMove(_Coin, kCoinStart + engine::Vec3(0, kCoinRise, 0), kCoinRiseSeconds))
        .Append(app::ToolsAnimation::DOCanvasGroupAlpha(_Coin, 0, kCoinFadeSeconds));
}

// ---- chat bubbles ----

void ChatBoxItem::Init(const sdk::TeamMsg& teamMsg) {
    const ChatBoxItemData content = ReadTeamMsgContent<ChatBoxItemData>(teamMsg).value_or(ChatBoxItemData{});
    SetLiteral(_NameText, DecodedNickname(teamMsg.senderNickname));
    SetLiteral(_ContentText, app::PeerText(content.chatContent, TeamServices::kLongestChat));
    UpDateTiem(teamMsg);
    // Comes last, because the height is measured from the texts set above.
    FitBubble();
}

void ChatBoxItem::UpDateTiem(const sdk::TeamMsg& teamMsg) {
    // The age is measured against the server's time, not the device clock.
    const app::DateTime now = app::TimeMgr::GetInstance()->GetServerTime();
    app::Unit::ShowTimeChat(_TimeText, app::Unit::Seconds(TeamMsgAgeSeconds(teamMsg.createTime, now)));
}

void ChatBoxItem::OnFirstFrame() {
    FitBubble();
}

void ChatBoxItem::FitBubble() {
    if (!_Bubble2) return;
    // Adds the preferred heights of the texts present to the padding: texts of 20, 60 and 15 give
    // 30 + 95 = 125.
    float height = kBubblePadding;
    for (const engine::Ref<engine::Text>& text : {_NameText, _ContentText, _TimeText})
        if (text) height += text->PreferredHeight();
    engine::Layout::SetSize(*_Bubble2, 1, height);
    // The row takes the bubble's height, so that the chat column makes room for a long line.
    if (const auto row = GetNode()->GetComponent<engine::RectTransform>()) engine::Layout::SetSize(*row, 1, height);
}

}  // namespace meta::teams
