#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "app/core/language/lauguage.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "app/ui/recycling_scroll_view.h"
#include "engine/assets/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "meta/teams/details/team_details.h"
#include "sdk/replies.h"

namespace meta::teams {

/// One team of the team page's list (the suggested teams or a name search): its logo, name and members. A tap opens
/// the team's details; a drag over the list opens nothing.
///
/// The page's slide list makes "TeamItem" rows and calls `Init(id, ...)` for entry `id` of
/// `TeamServices::GetSearchList()`, which the page fills first.
class TeamItem : public app::BaseSliderItem {
public:
    /// How far the list may have moved between press and release for the press to count as a tap.
    static constexpr float kTapSlack = 10;

    using app::BaseSliderItem::Init;
    void Init(int id, int mMaxIndex, int mMaxShowCount) override;
    void OnButton();

    int Id() const { return _Id; }
    bool IsButton() const { return m_IsButton; }

    void Fields(auto& field) {
        field("_ItemImg", _ItemImg);
        field("_Name", _Name);
        field("_Num", _Num);
        field("_Btn", _Btn);
    }

private:
    void BindPresses();
    void PressButton();
    void PressRow();
    void ReleaseRow();
    engine::Ref<engine::Node> ListContent() const;

    engine::Ref<engine::Image> _ItemImg;
    engine::Ref<engine::Text> _Name, _Num;
    engine::Ref<engine::Node> _Btn;
    bool m_IsButton = true;
    engine::Vec3 m_ButtonPos{};
    int _Id = 0;
    bool bound = false;
};

/// One member row of the team details: rank, nickname, weekly helps, level and the leader's mark, in the player's own
/// look or everyone else's. In the leader's view a tap on another member opens the removal bubble.
class TeamInfoItem : public app::ScrollViewItem {
public:
    static constexpr int kBadgedRanks = 3;

    /// Takes a row index as payload; anything else is ignored.
    void RefreshData() override;
    void EntranceAnimation(int id, const TeamInfoEntranceData& teamInfoEntranceData);

    int RowId() const { return _id; }

    void Fields(auto& field) {
        field("_Name", _Name);
        field("_HelpsNum", _HelpsNum);
        field("_HelpText", _HelpText);
        field("_HelpsImg", _HelpsImg);
        field("_LevelNum", _LevelNum);
        field("_LevelText", _LevelText);
        field("_RankImg", _RankImg);
        field("_Rank", _Rank);
        field("_Leader", _Leader);
        field("_BG", _BG);
        field("_OtherBG", _OtherBG);
        field("_MyBG", _MyBG);
        field("_OtherHelps", _OtherHelps);
        field("_MyHelps", _MyHelps);
        field("_TeamInfoWindow", _TeamInfoWindow);
    }

private:
    void UpDateItem();
    void ShowLook(bool own);
    void Tapped();

    engine::Ref<engine::Text> _Name, _HelpsNum, _HelpText, _LevelNum, _LevelText, _Rank;
    engine::Ref<engine::Image> _HelpsImg, _BG;
    engine::List<engine::Ref<engine::Node>> _RankImg;
    engine::Ref<engine::Node> _Leader, _TeamInfoWindow;
    engine::Sprite _OtherBG, _MyBG, _OtherHelps, _MyHelps;
    int _id = 0;
    /// What a tap on the row does now; nothing when the row does not react.
    std::optional<TeamQueryInfoData> kickable;
};

/// The details of a team: logo, name, description, score, weekly helps, the level it asks for, whether it is open,
/// and its members by rank. Shown for a team that the player may join (`JoinInit`) or for the player's own
/// (`TeamInfoInit`, with Leave, and Edit for the leader).
///
///     const auto details = app::UIMgr::GetInstance()->ShowUIForms<TeamInfoUIForm>();
///     details->JoinInit(reply, nullptr);
class TeamInfoUIForm : public app::BaseUIForm {
public:
    static constexpr int kOpenText = 837;
    static constexpr int kClosedText = 838;
    static constexpr int kNotUnlockedText = 936;
    static constexpr int kFullText = 932;
    static constexpr int kLevelTooLowText = 931;
    static constexpr int kClosedTeamText = 935;
    static constexpr int kLeaveTitle = 869;
    static constexpr int kLeaveInfo = 870;
    static constexpr int kLeaveButton = 867;
    static constexpr int kStayButton = 868;
    /// The leave warnings while the team battle, or only the club race, runs.
    static constexpr int kBattleWarning = 3131;
    static constexpr int kRaceWarning = 3021;
    /// The join refusals: the team is full; it is closed (two ways of saying so).
    static constexpr int kFullCode = 1006;
    static constexpr int kClosedCode = 1008;
    static constexpr int kClosedCode2 = 1009;
    /// How far to the right the panel and each row start their entrance.
    static constexpr float kEntranceOffset = 1000;
    static constexpr std::string_view kJoinEntry = "TeamInfo";
    static constexpr std::string_view kTeamInfoInitMessage = "Message_Update_Team_Info_Init";

    void JoinInit(const sdk::Res_TeamQueryInfo& res_TeamQueryInfo, std::function<void()> action);
    void TeamInfoInit(const sdk::Res_TeamQueryInfo& res_TeamQueryInfo);
    /// Shows the service's changes to this popup's team: a member removed, the own team edited.
    void UpdateContent(const app::Payload& obj);
    void JoinTeam(const sdk::Res_TeamQueryInfo& res_TeamQueryInfo, std::function<void()> action);
    void EntranceAnimation();
    void OnClose() override;

    /// The reply that this popup shows; its rows read their members from it.
    const std::optional<sdk::Res_TeamQueryInfo>& Shown() const { return shown; }
    /// The shown team's members by rank.
    const std::vector<TeamQueryInfoData>& Members() const { return members; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_Logo", _Logo);
        field("_TeamName", _TeamName);
        field("_Description", _Description);
        field("_TeamScore", _TeamScore);
        field("_WeeklyHelps", _WeeklyHelps);
        field("_RequiredLevel", _RequiredLevel);
        field("_TeamType", _TeamType);
        field("_Members", _Members);
        field("_Content", _Content);
        field("_SlideList", _SlideList);
        field("_Join", _Join);
        field("_Edit", _Edit);
        field("_Leave", _Leave);
        field("_TeamInfoWindow", _TeamInfoWindow);
        field("_EntranceTime", _EntranceTime);
        field("_SpringbackDistance", _SpringbackDistance);
        field("_EntranceWaitTime", _EntranceWaitTime);
    }

private:
    void Listen();
    void ShowDetails();
    void JoinCheck();
    void Leave();
    void SendLeave();
    void Edit();
    void CloseButton();

    engine::Ref<engine::Node> _Close, _Join, _Edit, _Leave, _TeamInfoWindow, _SlideList;
    engine::Ref<engine::Image> _Logo;
    engine::Ref<engine::Text> _TeamName, _Description, _TeamScore, _WeeklyHelps, _RequiredLevel, _Members;
    engine::Ref<app::Lauguage> _TeamType;
    engine::Ref<app::RecyclingScrollView> _Content;
    float _EntranceTime = 0.4f;
    float _SpringbackDistance = 40;
    float _EntranceWaitTime = 0.05f;

    std::optional<sdk::Res_TeamQueryInfo> shown;
    std::vector<TeamQueryInfoData> members;
    std::function<void()> joinAction;
    bool listening = false;
};

/// Slides a panel in from the right: past its place by `springback`, then back, at one speed, after `delay`.
void SlideIn(engine::Ref<engine::Node> panel, float offset, float springback, float seconds, float delay);

}  // namespace meta::teams
