#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/message_center.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace app {
class HeadItem;
}

namespace meta::home {

class ScrollRectBase;
class Navigation;

/// The home page (page 3): the decoration scene, its progress, the level button and the frame of event icons.
class LogonUIForm : public app::BaseItem {
public:
    // Where the frame goes and comes back to, in canvas units from its anchors.
    static constexpr float kColumnOutUp = 120;
    static constexpr float kColumnOutDown = -200;
    static constexpr float kColumnOutSide = 200;
    static constexpr float kCollectIn = -170.5f;
    static constexpr float kSideButtonIn = 181.3775f;
    static constexpr float kIconsWithCollect = -249;
    static constexpr float kIconsWithoutCollect = -120;
    static constexpr float kColumnSeconds = 0.5f;
    static constexpr float kFillSeconds = 1;
    static constexpr int kLevelTextId = 402;
    /// The designed height of the scene's mask.
    static constexpr float kDesignHeight = 1280;

    void Init() override;
    void ShowLevelFrontUIForm(int lv);
    /// The columns around the scene leave at once (the return home after a win).
    void OutColumn();
    /// The columns come back in 0.5 s; action runs when they are in.
    void EnterMoveColumn(std::function<void()> action);
    /// Fills the decoration progress and plays the scene's build step, after a won level of this kind.
    void StartSceneAnimation(int levelBtnEnum);
    void CollectActivitye();
    void MessageUpdateTeamFreeLives();
    /// The number on the level button.
    int ShownLevel() const { return shownLevel; }

    void Fields(auto& field) {
        field("_levelBtn", _levelBtn);
        field("_levelText", _levelText);
        field("_BG", _BG);
        field("_BGMask", _BGMask);
        field("_UpColumn", _UpColumn);
        field("_MainCollect", _MainCollect);
        field("_DownColumn", _DownColumn);
        field("_LeftColumn", _LeftColumn);
        field("_RightColumn", _RightColumn);
        field("_LeftButton", _LeftButton);
        field("_RightButton", _RightButton);
        field("_ProgressColumn1", _ProgressColumn1);
        field("_ProgressColumn2", _ProgressColumn2);
        field("_Progress", _Progress);
        field("_ProgressBarText", _ProgressBarText);
        field("_ProgressBarText2", _ProgressBarText2);
        field("_ProgressBar", _ProgressBar);
        field("_ProgressBar2", _ProgressBar2);
        field("_ProgressImage", _ProgressImage);
        field("_TeamFreeLives", _TeamFreeLives);
        field("_TeamFreeLivesText", _TeamFreeLivesText);
        field("_LiveAddImage", _LiveAddImage);
        field("_Left", _Left);
        field("_Right", _Right);
        field("_HeadPortrait", _HeadPortrait);
    }

    int _MainUIID = 0;
    engine::Ref<engine::Node> _levelBtn;
    engine::Ref<engine::Text> _levelText;
    engine::Ref<engine::Node> _BG, _BGMask;
    engine::Ref<engine::Node> _UpColumn, _MainCollect, _DownColumn, _LeftColumn, _RightColumn, _LeftButton, _RightButton;
    engine::Ref<engine::Node> _ProgressColumn1, _ProgressColumn2, _Progress;
    engine::Ref<engine::Text> _ProgressBarText, _ProgressBarText2;
    engine::Ref<engine::Image> _ProgressBar, _ProgressBar2;
    engine::Ref<engine::Node> _ProgressImage;
    engine::Ref<engine::Node> _TeamFreeLives;
    engine::Ref<engine::Text> _TeamFreeLivesText;
    engine::Ref<engine::Node> _LiveAddImage;
    engine::Ref<engine::Node> _Left, _Right;
    engine::Ref<app::HeadItem> _HeadPortrait;

protected:
    void OnFirstFrame() override;

private:
    void StartScene();
    void PopUpLevel();
    void MoveAvatar();
    void LevelButtonClick();
    /// Puts the level to play on the button, greyed once every level is played; the count of levels from the
    /// level service at the first frame, from the level table afterwards.
    void ShowLevel(int levelCount);
    void WriteLevelText();
    void UpdateProgressText();
    float ProgressFill() const;
    /// Both bars fill from where they are to the scene's progress in a second, then `then`.
    void FillBars(std::function<void()> then);
    void SetFill(float value);
    void ProgressDone();
    void SceneDone(int levelBtnEnum);
    void SetIconsHeight(float y);

    int shownLevel = 0;
};

/// The five-page main screen: shop, leaderboard, home, team, settings, with the tab bar. Opens on home.
class MainUIForm : public app::BaseUIForm {
public:
    /// Seven slots: a filler on either side of the five pages, which a drag may reach only from 1 to 5.
    static constexpr int kPageSlots = 7;
    static constexpr int kFirstPage = 1;
    static constexpr int kLastPage = 5;
    static constexpr int kTeamTab = 3;
    static constexpr int kSettingsTab = 4;

    void Display() override;
    /// The back key on the main screen: the quit dialog.
    void OnClose() override;
    engine::Ref<LogonUIForm> HomePage() const;
    engine::Ref<ScrollRectBase> Pager() const;
    engine::Ref<Navigation> TabBar() const { return _Navigation; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_content", _content);
        field("_scrollRectBase", _scrollRectBase);
        field("_LogonUIForm", _LogonUIForm);
        field("_TeamUIForm", _TeamUIForm);
        field("_Navigation", _Navigation);
        field("_TeamRedDot", _TeamRedDot);
        field("_TeamRedDotText", _TeamRedDotText);
    }

protected:
    void OnFirstFrame() override;
    void Update() override;

private:
    void PageChosen(int page, bool);
    void MapShop();
    void Team();
    void Setting();
    void ReviseSortOrder();
    void TeamRedDot(const app::Payload& payload);
    void EndDragSelected(const app::Payload& payload);

    engine::Ref<engine::Node> _content;
    engine::Ref<ScrollRectBase> _scrollRectBase;
    engine::Ref<LogonUIForm> _LogonUIForm;
    /// The team page, whose form belongs to the teams.
    engine::Ref<engine::Node> _TeamUIForm;
    engine::Ref<Navigation> _Navigation;
    engine::Ref<engine::Node> _TeamRedDot;
    engine::Ref<engine::Text> _TeamRedDotText;
    int _record = -1;
};

}  // namespace meta::home
