#pragma once

#include <vector>

#include "app/core/temporary_data.h"
#include "app/ui/base_ui_form.h"
#include "core/board/enums.h"
#include "engine/assets/sprite.h"
#include "engine/base/containers.h"
#include "meta/levelflow/screens/level_front_ui_form.h"

namespace meta::levelflow {

/// "Quit the level?": what quitting costs, confirm or play on.
class LevelQuitUIForm : public app::BaseUIForm {
public:
    using BaseUIForm::CloseUIForm;

    void Init(int lv);
    void Display() override;
    void OnClose() override;
    void CloseUIForm(engine::Ref<app::BaseUIForm> baseUIForm) override;
    /// The quit button: the level is given up, after the event warnings when any apply.
    void QuitGame();

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_Panel", _Panel);
        field("_Common", _Common);
        field("_Play", _Play);
        field("_PlayBtn", _PlayBtn);
        field("_Title", _Title);
        field("_LifeNum", _LifeNum);
    }

    int Level() const { return _Lv; }

private:
    int _Lv = 0;
    engine::Ref<engine::Node> _Close, _Panel, _Common, _Play, _PlayBtn, _Title, _LifeNum;
};

/// The retry popup after a lost level: the level's goals, the boosters to take along, retry or advert retry.
class LevelRestartUIForm : public app::BaseUIForm {
public:
    using BaseUIForm::CloseUIForm;

    void Init(int lv, app::LevelBtnEnum levelBtnEnum);
    void Display() override;
    void OnClose() override;
    engine::Ref<app::BaseUIForm> OnBack() override;
    void CloseUIForm(engine::Ref<app::BaseUIForm> baseUIForm) override;
    /// Consumes the chosen boosters and restarts the level through `EliminateServices::Retry`.
    void ShowLevel(int lv, std::vector<core::PrePropType> prePropTypesList);
    /// The "tryagain" advert was watched: a bomb and a missile come along.
    void OnVideoRewarded();
    void Difficulty(app::LevelBtnEnum btnEnum);

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("PropList", PropList);
        field("_Close", _Close);
        field("_Panel", _Panel);
        field("_Common", _Common);
        field("_Play", _Play);
        field("_ADPlay", _ADPlay);
        field("_Title", _Title);
        field("_SelectBoosters", _SelectBoosters);
        field("_Target", _Target);
        field("_LevelFrontThirdOrderActivity", _LevelFrontThirdOrderActivity);
        field("_LifeNum", _LifeNum);
        field("_PlayBtn", _PlayBtn);
        field("_VideoBtn", _VideoBtn);
        field("_CollegeDoubleLabel", _CollegeDoubleLabel);
    }

    static constexpr int kTitleText = 101;
    static constexpr int kGoldTitleText = 161;
    static constexpr int kNormalBoostersText = 103;
    static constexpr int kHardBoostersText = 104;
    static constexpr int kSuperHardBoostersText = 105;
    static constexpr float kNarrowButton = 285;
    static constexpr float kWideButton = 350;
    static constexpr const char* kAdPlacement = "tryagain";
    /// Where the collect event's multiplier stands: over the corner of the life's picture, or, when the win streak
    /// takes that place, under the streak's bar, clear of its heading and of its info button.
    static constexpr engine::Vec2 kDoubleOverTarget{200, 300};
    static constexpr engine::Vec2 kDoubleUnderStreak{160, 118};

    int Level() const { return _Lv; }
    core::LevelDifficulty LevelDifficulty() const { return levelEnum; }

private:
    void PlayPressed();
    void AdvertPlayPressed();
    /// Takes the life of the new attempt; false when there is none and the lives popup has opened.
    bool TakeLife();
    void Leave();

    int _Lv = 0;
    core::LevelDifficulty levelEnum = core::LevelDifficulty::Normal;
    app::LevelBtnEnum _levelBtnEnum = app::LevelBtnEnum::Normal;
    /// The last `ShowLevel` entered the level.
    bool entered = true;
    engine::List<engine::Ref<LevelFrontProp>> PropList;
    engine::Ref<engine::Node> _Close, _Panel, _Common, _Play, _ADPlay, _Title, _SelectBoosters, _Target,
        _LevelFrontThirdOrderActivity, _LifeNum, _PlayBtn, _VideoBtn, _CollegeDoubleLabel;
};

/// The panels of the event warnings that both warning forms show, and the text that names them.
struct EventWarningPanels {
    engine::Ref<engine::Node> _BubbleLauguage, _Stage, _Collect, _CollectImage, _CollectText, _Balloon, _BalloonText,
        _BalloonImage, _Magma, _MagmaText;
    engine::List<engine::Ref<engine::Node>> _ActivityStage;
    engine::List<engine::Sprite> _BalloonSprite;

    void Fields(auto& field) {
        field("_BubbleLauguage", _BubbleLauguage);
        field("_Stage", _Stage);
        field("_ActivityStage", _ActivityStage);
        field("_Collect", _Collect);
        field("_CollectImage", _CollectImage);
        field("_CollectText", _CollectText);
        field("_Balloon", _Balloon);
        field("_BalloonText", _BalloonText);
        field("_BalloonImage", _BalloonImage);
        field("_BalloonSprite", _BalloonSprite);
        field("_Magma", _Magma);
        field("_MagmaText", _MagmaText);
    }

    /// Shows the chosen warnings; `balloonPicture`: the quit form also shows the race stage's balloon.
    void Show(engine::Ref<app::BaseUIForm> owner, bool balloonPicture);

    static constexpr int kOneWarningText = 2601;
    static constexpr int kTwoWarningsText = 2602;
    static constexpr int kBalloonPriority = 10;
    static constexpr int kMagmaPriority = 9;
    static constexpr int kStreakPriority = 8;
    static constexpr int kCollectPriority = 5;
    static constexpr int kMagmaWins = 7;
    static constexpr float kCollectAlone = 1.0f;
    static constexpr float kCollectBeside = 0.5f;
    static constexpr const char* kCollectPicture = "Texture/CollectActivity/Match";

private:
    void ShowBalloon(bool picture);
    void ShowMagma();
    void ShowStreak();
    void ShowCollect(int shownCount);
};

/// Warnings of event progress that a give-up (fill) or a quit would lose, before the continue offer's end or the
/// quit screen's confirmation.
class ThirdOrderFillUIForm : public app::BaseUIForm {
public:
    using BaseUIForm::CloseUIForm;

    void Init();
    void Display() override;
    void OnClose() override {}
    void CloseUIForm(engine::Ref<app::BaseUIForm> baseUIForm) override;
    void OnVideoRewarded();
    void AddStepsReward(int num);
    void AddADStepsReward();
    void OnResurrectGame(int resurrectType);
    void ActivityStage();

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        panels.Fields(field);
        field("_Close", _Close);
        field("_Title", _Title);
        field("_PlayOnAD", _PlayOnAD);
        field("_PlayOnCoin", _PlayOnCoin);
        field("_ResurreclCoinText", _ResurreclCoinText);
        field("_BG", _BG);
        field("_Common", _Common);
    }

    static constexpr const char* kAdPlacement = "revive";
    static constexpr int kLastPriceRow = 7;
    static constexpr const char* kAdStepsKey = "Resurrection_AD";

    int Price() const { return _ResurreclCoinNum; }
    bool IsGameOver() const { return isGameOver; }

protected:
    void OnCreate() override;

private:
    void GiveUp();
    void AdvertContinue();
    void CoinContinue();

    EventWarningPanels panels;
    engine::Ref<engine::Node> _Close, _Title, _PlayOnAD, _PlayOnCoin, _ResurreclCoinText, _BG, _Common;
    int _ResurreclCoinNum = 0;
    bool isGameOver = true;
};

class ThirdOrderQuitUIForm : public app::BaseUIForm {
public:
    using BaseUIForm::CloseUIForm;

    void Init(int lv);
    void Display() override;
    void OnClose() override;
    void CloseUIForm(engine::Ref<app::BaseUIForm> baseUIForm) override;
    void ActivityStage();

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        panels.Fields(field);
        field("_Close", _Close);
        field("_Title", _Title);
        field("_Panel", _Panel);
        field("_Common", _Common);
        field("_Play", _Play);
        field("_PlayBtn", _PlayBtn);
    }

    int Level() const { return _Lv; }

private:
    void Quit();

    EventWarningPanels panels;
    engine::Ref<engine::Node> _Close, _Title, _Panel, _Common, _Play, _PlayBtn;
    int _Lv = 0;
};

/// The end of a quit that the player confirmed: the loss is told, the strategy used up, the way home taken.
void FinishQuit();

}  // namespace meta::levelflow
