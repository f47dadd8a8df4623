#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "app/ui/recycling_scroll_view.h"
#include "app/ui/widgets_fwd.h"
#include "engine/assets/sprite.h"
#include "engine/base/containers.h"
#include "meta/online/leaderboard/leaderboard_services.h"
#include "sdk/replies.h"

namespace engine {
class Image;
class ScrollView;
class Text;
}  // namespace engine

namespace meta::online {

/// How the bubble opens the team details screen, which the team screens provide: for the player's own team
/// `TeamInfoInit(reply)`, for another `JoinInit(reply, joined)`, whose `joined` runs after a successful join or change
/// of team. Until they set it, the screen "TeamInfoUIForm" is opened by its name alone.
struct LeaderboardTeamLinks {
    std::function<void(const sdk::Res_TeamQueryInfo& reply, bool ownTeam, std::function<void()> joined)> showTeamInfo;
};

/// The world's links.
LeaderboardTeamLinks& TeamLinks();

/// How a row tells a tap from the end of a drag: the press remembers where the list and the row stood, and the
/// release counts only when neither moved further than these.
struct RowPress {
    static constexpr float kListTravel = 10;
    static constexpr float kRowTravel = 100;

    void Down(const engine::Node& row);
    void Up(const engine::Node& row);

    /// Whether the next click counts.
    bool m_IsButton = true;
    engine::Vec3 m_ButtonPos{};
    engine::Vec3 m_ButtonPos2{};
};

/// The recycling list's scroll view of a row: row, content, viewport, list.
engine::Ref<engine::ScrollView> ListOfRow(const engine::Node& row);

/// A players' row of the leaderboard, and the pinned own row.
class LeaderboardItem : public app::ScrollViewItem {
public:
    static constexpr int kMedals = 3;
    static constexpr int kShownRows = 100;
    static constexpr std::string_view kBeyondShown = "100+";

    void RefreshData() override;
    void UpdateDate();
    /// The pinned own row: its place, or a negative one to leave the place as it was.
    void SetSelf(int id, const LeaderboardRow& leaderboardData);
    void OnButton(engine::Ref<engine::Node> obj);

    int Id() const { return _id; }

    void Fields(auto& field) {
        field("_RankTxt", _RankTxt);
        field("_RankImg", _RankImg);
        field("_HeadPortrait", _HeadPortrait);
        field("_Name", _Name);
        field("_TeamName", _TeamName);
        field("_Star", _Star);
        field("_LevelNum", _LevelNum);
        field("_BG", _BG);
        field("_StarBG", _StarBG);
        field("_Ranks", _Ranks);
        field("_BGImg", _BGImg);
        field("_StarBGImg", _StarBGImg);
        field("_ReplaceImageAndText", _ReplaceImageAndText);
        field("_EnterTeam", _EnterTeam);
    }

    engine::Ref<engine::Text> _RankTxt;
    engine::Ref<engine::Image> _RankImg;
    engine::Ref<app::HeadItem> _HeadPortrait;
    engine::Ref<app::NameItem> _Name;
    engine::Ref<engine::Text> _TeamName;
    engine::Ref<engine::Text> _Star;
    engine::Ref<engine::Text> _LevelNum;
    engine::Ref<engine::Image> _BG;
    engine::Ref<engine::Image> _StarBG;
    engine::List<engine::Sprite> _Ranks;
    engine::List<engine::Sprite> _BGImg;
    engine::List<engine::Sprite> _StarBGImg;
    engine::Ref<app::ReplaceImageAndText> _ReplaceImageAndText;
    engine::Ref<engine::Node> _EnterTeam;

private:
    void ShowRank(int id);
    void ShowTeamName(const LeaderboardData& row);
    void BindPress();

    int _id = 0;
    RowPress press;
};

/// A teams' row of the leaderboard, and the pinned own-team row.
class LeaderboardTeamItem : public app::ScrollViewItem {
public:
    static constexpr std::string_view kLogoFolder = "Texture/Team/Item/";
    static constexpr std::string_view kDefaultLogo = "Texture/Team/Item/Item1";

    void RefreshData() override;
    void UpdateDate(bool btn);
    void OnButton(engine::Ref<engine::Node> obj);

    /// The pinned row takes the place of the player's team.
    void SetId(int id) { _id = id; }
    int Id() const { return _id; }

    void Fields(auto& field) {
        field("_RankTxt", _RankTxt);
        field("_RankImg", _RankImg);
        field("_ItemImg", _ItemImg);
        field("_Name", _Name);
        field("_EnterTeam", _EnterTeam);
        field("_Num", _Num);
        field("_Btn", _Btn);
        field("_LevelNum", _LevelNum);
        field("_LevelBG", _LevelBG);
        field("_BG", _BG);
        field("_ReplaceImageAndText", _ReplaceImageAndText);
        field("_BGImg", _BGImg);
        field("_Ranks", _Ranks);
    }

    engine::Ref<engine::Text> _RankTxt;
    engine::Ref<engine::Image> _RankImg;
    engine::Ref<engine::Image> _ItemImg;
    engine::Ref<engine::Text> _Name;
    engine::Ref<engine::Node> _EnterTeam;
    engine::Ref<engine::Text> _Num;
    engine::Ref<engine::Node> _Btn;
    engine::Ref<engine::Text> _LevelNum;
    engine::Ref<engine::Image> _LevelBG;
    engine::Ref<engine::Image> _BG;
    engine::Ref<app::ReplaceImageAndText> _ReplaceImageAndText;
    engine::List<engine::Sprite> _BGImg;
    engine::List<engine::Sprite> _Ranks;

private:
    void ShowRank();

    int _id = 0;
    RowPress press;
};

/// The leaderboard page, page 2 of the main screen: the players' or the teams' ranking, worldwide or for the player's
/// region, with the player's own row pinned in view while the real one lies further down.
class LeaderboardUIForm : public app::BaseItem {
public:
    /// How much taller the bar under the tabs grows, and the list shorter, when the region switch appears.
    static constexpr float kSubtitleGrowth = 100;

    /// The players' tab worldwide, as a press on it would show.
    void UpdateLeaderboardAsync();
    void Init(CategoryEnum categoryEnum, LocalOrGlobalEnum localOrGlobalEnum, bool restoreLocation);
    void InitSubtitle(CategoryEnum categoryEnum, LocalOrGlobalEnum localOrGlobalEnum);
    void SlideList(const std::optional<std::vector<LeaderboardRow>>& leaderboardDatas, std::string_view leaderboardItem,
                   bool restoreLocation);
    /// Shows the pinned row while the real one lies lower in the list than it.
    void ShowSelfItem(engine::Node& item, int id);
    void Adaptation(engine::Node& row) const;

    CategoryEnum Tab() const { return static_cast<CategoryEnum>(type); }
    LocalOrGlobalEnum Region() const { return _LocalOrGlobalEnum; }

    void Fields(auto& field) {
        field("mAdaptationNum", mAdaptationNum);
        field("_Player1", _Player1);
        field("_Teams1", _Teams1);
        field("_Player2", _Player2);
        field("_Teams2", _Teams2);
        field("_Friends1", _Friends1);
        field("_Friends2", _Friends2);
        field("_FBLogin", _FBLogin);
        field("_FBLoginText", _FBLoginText);
        field("_FB", _FB);
        field("_Region", _Region);
        field("_World", _World);
        field("_RegionBtn", _RegionBtn);
        field("_WorldBtn", _WorldBtn);
        field("_Subtitle", _Subtitle);
        field("_SubtitleBtn", _SubtitleBtn);
        field("_SlideList", _SlideList);
        field("_ScrollView", _ScrollView);
        field("_SelfItem", _SelfItem);
        field("_SelfTeamItem", _SelfTeamItem);
        field("_NoNetwork", _NoNetwork);
        field("_BtnImg2", _BtnImg2);
    }

    float mAdaptationNum = 0;
    engine::Ref<engine::Node> _Player1, _Teams1, _Player2, _Teams2;
    engine::Ref<engine::Node> _Friends1, _Friends2, _FBLogin, _FBLoginText, _FB;
    engine::Ref<engine::Node> _Region, _World;
    engine::Ref<engine::Image> _RegionBtn, _WorldBtn;
    engine::Ref<engine::Node> _Subtitle, _SubtitleBtn;
    engine::Ref<engine::Node> _SlideList;
    engine::Ref<app::RecyclingScrollView> _ScrollView;
    engine::Ref<LeaderboardItem> _SelfItem;
    engine::Ref<LeaderboardTeamItem> _SelfTeamItem;
    engine::Ref<engine::Node> _NoNetwork;
    engine::List<engine::Sprite> _BtnImg2;
    int type = static_cast<int>(CategoryEnum::ordinary);
    LocalOrGlobalEnum _LocalOrGlobalEnum = LocalOrGlobalEnum::Global;

protected:
    void OnFirstFrame() override;
    void Update() override;

private:
    void PressTab(CategoryEnum tab);
    void PressSwitch(LocalOrGlobalEnum localOrGlobalEnum);
    void Rebuild();
    void PlayersLook(bool players);
};

/// The bubble at a team's row, from which the player looks at that team and may join it.
class EnterTeamUIForm : public app::BaseUIForm {
public:
    /// How far below the anchor the bubble hangs, per unit of the row's scale, and how far above it goes instead.
    static constexpr float kBelow = 50;
    static constexpr float kAbove = 200;
    /// The bubble must stay this far above the bottom of the screen.
    static constexpr float kBottomMargin = -200;
    static constexpr int kFailedText = 823;

    void Init(const std::string& id, engine::Ref<engine::Node> transform, engine::Ref<engine::Node> transform2,
              std::function<void()> action, std::function<void()> joinAction);
    void OnClose() override;

    /// Whether the bubble hangs below its anchor (false: it stands above).
    bool Below() const;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Btn", _Btn);
        field("_BG", _BG);
        field("_Dialoguebg", _Dialoguebg);
        field("_Dialogue", _Dialogue);
        field("_Dialogue2", _Dialogue2);
        field("obj", obj);
        field("_Scale", _Scale);
        field("_Enlarge", _Enlarge);
    }

    engine::Ref<engine::Node> _Btn;
    engine::Ref<engine::Node> _BG;
    engine::Ref<engine::Node> _Dialoguebg;
    engine::Ref<engine::Node> _Dialogue;
    engine::Ref<engine::Node> _Dialogue2;
    engine::Ref<engine::Node> obj;
    float _Scale = 0.05f;
    float _Enlarge = 0.05f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Place(const engine::Node& anchor, const engine::Node& row);
    void AskTeam();

    std::string _id;
    std::function<void()> _action;
    std::function<void()> _joinAction;
};

}  // namespace meta::online
