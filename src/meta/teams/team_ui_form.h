#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/core/message_center.h"
#include "app/ui/base_item.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "meta/teams/screens/team_look.h"
#include "meta/teams/team_messages.h"
#include "sdk/replies.h"

namespace app {
class SlideItemBase;
}

namespace meta::teams {

/// How the chat rows fill themselves. The rows' own code sets these as it starts; a row left unset keeps its
/// template's look.
struct TeamChatRowFill {
    std::function<void(engine::Node& row, const sdk::TeamMsg& message)> joinInit;
    std::function<void(engine::Node& row, const sdk::TeamMsg& message)> leaveInit;
    std::function<void(engine::Node& row, const sdk::TeamMsg& message)> kickInit;
    std::function<void(engine::Node& row, const sdk::TeamMsg& message)> myAskLivesItem;
    std::function<void(engine::Node& row, const sdk::TeamMsg& message)> otherAskLivesItem;
    std::function<void(engine::Node& row, const sdk::TeamMsg& message)> chatBoxInit;
    /// A chat line's age text, again.
    std::function<void(engine::Node& row, const sdk::TeamMsg& message)> upDateTiem;
    /// A life request's givers, again.
    std::function<void(engine::Node& row, const sdk::TeamMsg& message)> updateScrollbar;
};
/// The world's chat row fillers.
TeamChatRowFill& ChatRows();

/// The screens of the team details that the page opens; their own code sets them as it starts. Without one, the page
/// opens the form by name only.
struct TeamPageLinks {
    /// `TeamInfoUIForm.TeamInfoInit` with the own team's details.
    std::function<void(const sdk::Res_TeamQueryInfo& reply)> showTeamInfo;
};
TeamPageLinks& PageLinks();

/// One chat row of the team page.
struct TeamObjData {
    /// The pool that the row came from.
    std::string objName;
    sdk::TeamMsg teamMsg;
    engine::Ref<engine::Node> row;
};

/// The tab of the team page while the player has no team.
enum class TeamBtnType { Join = 0, Create = 1 };

/// The team page, the fourth page of the home screen: locked, the join and create tabs without a team, the team's
/// chat with one.
class TeamUIForm : public app::BaseItem {
public:
    static constexpr int kNavigationID = 3;
    static constexpr int kAskLivesMostGifts = 10;
    /// How often the chat on screen shows its lines' ages again.
    static constexpr double kAgeRefreshSeconds = 1;

    static constexpr std::string_view kSelectBadgeMessage = "Message_Update_Team_Select_Badge";
    static constexpr std::string_view kInfoInitMessage = "Message_Update_Team_Info_Init";
    static constexpr std::string_view kEndDragItemMessage = "Update_Main_End_Drag_Item";

    /// The page that the home screen shows now; null without one.
    static engine::Ref<TeamUIForm> Current();

    /// Shows the view that fits the team feature's state.
    void Display();
    /// Builds the view of an opened team feature.
    void Init() override;

    TeamBtnType Tab() const { return _TeamBtnType; }
    TeamTypeEnum ChosenType() const { return _teamTypeEnum; }
    const std::map<std::string, TeamObjData>& Rows() const { return _TeamObjDataDic; }

    void Fields(auto& field) {
        field("_UnlockedInterface", _UnlockedInterface);
        field("_UnlockedInterfaceText", _UnlockedInterfaceText);
        field("_UnlockedInterfacePlay", _UnlockedInterfacePlay);
        field("_Btn", _Btn);
        field("_JoinBtn", _JoinBtn);
        field("_CreateBtn", _CreateBtn);
        field("_Create", _Create);
        field("_CreateTeamLogoImage", _CreateTeamLogoImage);
        field("_CreateTeamLogoBtn", _CreateTeamLogoBtn);
        field("_CreateTeamName", _CreateTeamName);
        field("_CreateDescription", _CreateDescription);
        field("_CreateLevelLeftBtn", _CreateLevelLeftBtn);
        field("_CreateLevelRightBtn", _CreateLevelRightBtn);
        field("_CreateLevel", _CreateLevel);
        field("_CreateTeamTypeLeftBtn", _CreateTeamTypeLeftBtn);
        field("_CreateTeamTypeRightBtn", _CreateTeamTypeRightBtn);
        field("_CreateTeamType", _CreateTeamType);
        field("_CreateTeamBtn", _CreateTeamBtn);
        field("_Enter", _Enter);
        field("_Search", _Search);
        field("_ShowBtn", _ShowBtn);
        field("_SearchText", _SearchText);
        field("_SearchInputField", _SearchInputField);
        field("_SearchContent", _SearchContent);
        field("_EnterOffline", _EnterOffline);
        field("_Chat", _Chat);
        field("_ChatLogo", _ChatLogo);
        field("_ChatName", _ChatName);
        field("_ChatEdit", _ChatEdit);
        field("_ChatChatInputField", _ChatChatInputField);
        field("_ChatAskLivesBtn", _ChatAskLivesBtn);
        field("_ChatAskLivesTime", _ChatAskLivesTime);
        field("_ChatAskLivesTimeObj", _ChatAskLivesTimeObj);
        field("_ChatContent", _ChatContent);
        field("_BtnImg1", _BtnImg1);
    }

    engine::Ref<engine::Node> _UnlockedInterface, _UnlockedInterfaceText, _UnlockedInterfacePlay;
    engine::Ref<engine::Node> _Btn, _JoinBtn, _CreateBtn;
    engine::Ref<engine::Node> _Create;
    engine::Ref<engine::Image> _CreateTeamLogoImage;
    engine::Ref<engine::Node> _CreateTeamLogoBtn;
    engine::Ref<engine::InputField> _CreateTeamName, _CreateDescription;
    engine::Ref<engine::Node> _CreateLevelLeftBtn, _CreateLevelRightBtn;
    engine::Ref<engine::Text> _CreateLevel;
    engine::Ref<engine::Node> _CreateTeamTypeLeftBtn, _CreateTeamTypeRightBtn;
    engine::Ref<engine::Text> _CreateTeamType;
    engine::Ref<engine::Node> _CreateTeamBtn;
    engine::Ref<engine::Node> _Enter, _Search, _ShowBtn;
    engine::Ref<engine::Text> _SearchText;
    engine::Ref<engine::InputField> _SearchInputField;
    engine::Ref<app::SlideItemBase> _SearchContent;
    /// The note in the join panel's list that the suggestions could not be fetched.
    engine::Ref<engine::Node> _EnterOffline;
    engine::Ref<engine::Node> _Chat;
    engine::Ref<engine::Image> _ChatLogo;
    engine::Ref<engine::Text> _ChatName;
    engine::Ref<engine::Node> _ChatEdit;
    engine::Ref<engine::InputField> _ChatChatInputField;
    engine::Ref<engine::Node> _ChatAskLivesBtn;
    engine::Ref<engine::Text> _ChatAskLivesTime;
    engine::Ref<engine::Node> _ChatAskLivesTimeObj;
    engine::Ref<engine::Node> _ChatContent;
    engine::List<engine::Sprite> _BtnImg1;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BindControls();
    void ChatHeader();
    void ShowSuggestions();
    void SetTabLook(const engine::Ref<engine::Node>& tab, bool selected);

    void UnlockClick();
    void LevelDown();
    void LevelUp();
    void TypeClick();
    void CreateTeam();
    void SearchTeam();
    void ShowClick();
    void TeamDetails();
    void AskLives();
    void SendChatLine(const std::string& line);

    void NameChanged(const std::string& value);
    void SearchChanged(const std::string& value);
    void DescriptionChanged(const std::string& value);
    void ChatChanged(const std::string& value);

    void SelectBadge(const app::Payload& payload);
    void JoinMessage();
    void ChatDiff(const app::Payload& payload);
    /// Applies a diff to the chat rows; a diff of messages already acted on does not follow the player's removal.
    void ApplyDiff(const TeamChatData& diff, bool followMembership);
    void ShowKnownMessages();
    void RefreshChatAges();
    void AskLivesTimeBtn();
    void EndDragItem(const app::Payload& payload);

    std::map<std::string, TeamObjData> _TeamObjDataDic;
    TeamBtnType _TeamBtnType = TeamBtnType::Join;
    int countdownId = 0;
    double nextAgeRefresh = 0;
    TeamTypeEnum _teamTypeEnum = TeamTypeEnum::OPEN;
};

}  // namespace meta::teams
