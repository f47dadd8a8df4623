#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/base_item.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "meta/teams/team_messages.h"
#include "sdk/records.h"

namespace meta::teams {

/// A line of the team chat about membership: someone joined, left, or was removed by the leader.
///
/// The team page fills a "SystemMessagesItem" row by the message's kind: `JoinInit`, `LeaveInit` or `KickInit`.
class SystemMessagesItem : public app::BaseItem {
public:
    static constexpr int kJoinText = 895;
    static constexpr int kLeaveText = 896;
    /// "{0}" is the leader, "{1}" the member removed.
    static constexpr int kKickText = 894;

    void JoinInit(const sdk::TeamMsg& teamMsg);
    void LeaveInit(const sdk::TeamMsg& teamMsg);
    void KickInit(const sdk::TeamMsg& teamMsg);

    void Fields(auto& field) { field("_Text", _Text); }

private:
    void ShowLine(int id, std::span<const std::string> args);
    /// The line in the current language.
    void WriteLine();

    engine::Ref<engine::Text> _Text;
    int lineId = 0;
    std::vector<std::string> lineArgs;
    bool listening = false;
};

/// A team mate's request for lives, or the player's own: who asked, how many have given one, and, on a team mate's
/// row, the help button that gives one life for five coins.
///
/// The team page fills a "MyAskLivesItem" row with `MyAskLivesItem` and an "OtherAskLivesItem" row with
/// `OtherAskLivesItem`; when a batch reports that a request's givers changed it calls `UpdateScrollbar` on its row.
class AskLivesItem : public app::BaseItem {
public:
    static constexpr int kNoHelpTokenText = 934;
    static constexpr int kAlreadyHelpedText = 933;
    static constexpr int kFailedText = 823;
    /// Where the coin starts, how far it rises and how it fades after a life was given.
    static constexpr engine::Vec3 kCoinStart{203.79f, -19.2f, 0};
    static constexpr float kCoinRise = 80;
    static constexpr float kCoinRiseSeconds = 0.5f;
    static constexpr float kCoinFadeSeconds = 0.2f;

    void MyAskLivesItem(const sdk::TeamMsg& teamMsg);
    void OtherAskLivesItem(const sdk::TeamMsg& teamMsg);
    void UpdateScrollbar(const sdk::TeamMsg& teamMsg);
    void OnButton();

    /// Whether the player may still help this request.
    bool IsBtn() const { return _IsBtn; }
    const sdk::TeamMsg& IsTeamMsg() const { return isTeamMsg; }

    void Fields(auto& field) {
        field("_NameText", _NameText);
        field("_NumText", _NumText);
        field("_Scrollbar", _Scrollbar);
        field("_Button", _Button);
        field("_Coin", _Coin);
    }

private:
    /// Progress text and bar for `count` givers of the request.
    void ShowProgress(std::size_t count, int sumProgress);
    /// The help button's look and binding for a team mate's request.
    void BindHelp(const AskLivesItemData& content);
    void Helped(std::size_t count, int sumProgress);

    engine::Ref<engine::Text> _NameText, _NumText;
    /// The bar's fill, which stretches from the left edge of its track to the share of lives given.
    engine::Ref<engine::RectTransform> _Scrollbar;
    engine::Ref<engine::Node> _Button, _Coin;
    bool _IsBtn = true;
    sdk::TeamMsg isTeamMsg;
};

/// A chat line in its bubble: the sender, the text as typed, and how long ago it was written. Long lines grow the
/// bubble and the row, so that the chat column makes room for them.
///
/// The team page fills a "MyChatBoxItem" or "OtherChatBoxItem" row with `Init` and refreshes every chat row's age
/// with `UpDateTiem` on each batch of changes.
class ChatBoxItem : public app::BaseItem {
public:
    /// Room that the bubble keeps around its three texts.
    static constexpr float kBubblePadding = 30;

    void Init(const sdk::TeamMsg& teamMsg);
    void UpDateTiem(const sdk::TeamMsg& teamMsg);

    void Fields(auto& field) {
        field("_NameText", _NameText);
        field("_ContentText", _ContentText);
        field("_TimeText", _TimeText);
        field("_Bubble2", _Bubble2);
    }

protected:
    void OnFirstFrame() override;

private:
    /// Sizes the bubble to its texts, and the row to the bubble.
    void FitBubble();

    engine::Ref<engine::Text> _NameText, _ContentText, _TimeText;
    engine::Ref<engine::RectTransform> _Bubble2;
};

}  // namespace meta::teams
