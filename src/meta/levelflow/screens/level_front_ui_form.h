#pragma once

#include <functional>
#include <vector>

#include "app/core/game_data.h"
#include "app/core/language/lauguage.h"
#include "app/core/temporary_data.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "core/board/enums.h"
#include "engine/base/containers.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace meta::levelflow {

/// One of the three pre-level booster cards: locked, unlimited for a while, empty (tap to buy), available with its
/// count, or chosen for this play.
class LevelFrontProp : public app::BaseItem {
public:
    /// Shows the card's state from the inventory and clears the choice.
    void Init() override;
    /// The unlimited kind while its period runs, the booster when chosen, else NORMAL (nothing).
    app::GameDataEnum GetProp() const;
    bool Checked() const { return _checked; }
    /// What a tap on the card does.
    void Tap();

    void Fields(auto& field) {
        field("_GameDataEnum", _GameDataEnum);
        field("_GameDataEnumUnlimited", _GameDataEnumUnlimited);
        field("_timebg", _timebg);
        field("_timeText", _timeText);
        field("_pitchon", _pitchon);
        field("_popr", _popr);
        field("_add", _add);
        field("_unlimited", _unlimited);
        field("_numberbg", _numberbg);
        field("_numberText", _numberText);
        field("_lock", _lock);
        field("_bg", _bg);
        field("_bgChecked", _bgChecked);
        field("_bgNotChecked", _bgNotChecked);
    }

    /// The saved flag that the guide sets when it introduces the pre-level boosters.
    static constexpr const char* kUnlockKey = "FrontPropsUnlock";

protected:
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    enum class Look { Locked, Unlimited, Empty, Available, Selected };
    void Show(Look look);
    int Count() const;
    int UnlimitedSeconds() const;
    void Refresh(const app::Payload&) { Init(); }

    app::GameDataEnum _GameDataEnum = app::GameDataEnum::BOMB;
    app::GameDataEnum _GameDataEnumUnlimited = app::GameDataEnum::UNLIMITEDBOMB;
    engine::Ref<engine::Node> _timebg, _pitchon, _popr, _add, _unlimited, _numberbg, _lock;
    engine::Ref<engine::Text> _timeText, _numberText;
    engine::Ref<engine::Image> _bg;
    engine::Sprite _bgChecked, _bgNotChecked;
    bool _checked = false;
    int countdownTag = 0;
};

/// One goal of the level: its icon and count.
class CollectionTarget : public app::BaseItem {
public:
    /// Takes the icon's picture and its size.
    void SetImage(engine::Ref<engine::Node> image);
    void SetText(const std::string& str);

    void Fields(auto& field) {
        field("_Image", _Image);
        field("_Text", _Text);
    }

private:
    engine::Ref<engine::Image> _Image;
    engine::Ref<engine::Text> _Text;
};

/// The pre-level screen: the level's goals, three pre-level boosters to choose, play and advert play.
class LevelFrontUIForm : public app::BaseUIForm {
public:
    using Action = std::function<void()>;

    static constexpr int kTitleText = 101;
    static constexpr int kCaptionText = 103;
    static constexpr int kHardCaptionText = 104;
    static constexpr int kSuperHardCaptionText = 105;
    static constexpr int kCollectDoubleText = 2611;
    static constexpr const char* kAdvertPlacement = "play";
    static constexpr const char* kLifeReason = "LevelFrontUIForm";
    static constexpr const char* kBoosterReason = "LevelRestartUIForm";
    static constexpr float kPlayWidth = 350;
    static constexpr float kPlayWidthBesideAdvert = 285;
    static constexpr float kBalloonLift = 100;
    static constexpr float kGoalSpacing = 172;

    /// Prepares the form for level lv; action runs whenever the form is asked to close (its button, the back key, the
    /// mask, the balloon panel).
    void Init(int lv, Action action);
    void Display() override;
    void OnClose() override;
    engine::Ref<app::BaseUIForm> OnBack() override;
    /// Takes a life and starts loading the level with the chosen boosters.
    void Play(std::vector<core::PrePropType> prePropTypes);
    /// Consumes the chosen boosters and enters the level.
    void ShowLevel(int lv, std::vector<core::PrePropType> prePropTypesList);
    void InitElements(int lv);
    void Difficulty(app::LevelBtnEnum btnEnum);
    /// The advert's reward that nothing binds: play with a bomb and a missile.
    void OnVideoRewarded();

    int Level() const { return _Lv; }
    core::LevelDifficulty LevelEnum() const { return levelEnum; }
    bool AdvertPlayShown() const;
    const engine::List<engine::Ref<LevelFrontProp>>& Props() const { return PropList; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_Panel", _Panel);
        field("_PlayBtn", _PlayBtn);
        field("_VideoBtn", _VideoBtn);
        field("_Common", _Common);
        field("_Play", _Play);
        field("_Title", _Title);
        field("_SelectBoosters", _SelectBoosters);
        field("elementObjs", elementObjs);
        field("PropList", PropList);
        field("_CommonLevel", _CommonLevel);
        field("_CoinLevel", _CoinLevel);
        field("_ADPlay", _ADPlay);
        field("_Target", _Target);
        field("_LevelFrontThirdOrderActivity", _LevelFrontThirdOrderActivity);
        field("_CollegeDoubleLabel", _CollegeDoubleLabel);
        field("_HotAirBalloonLevelFrontItem", _HotAirBalloonLevelFrontItem);
    }

private:
    void PressPlay();
    void AdvertPlay();
    /// Step 1 of play: a life, unless an unlimited period runs. False, with the lives popup open, when there is none.
    bool TakeLife();
    void OpenMoreLives();
    /// Opens the loading card and enters once the core's resources are in.
    void LoadAndShow(std::vector<core::PrePropType> prePropTypes);
    void SetPlayWidth(float width);
    void ShowCollectDouble(int lv, int levelType);
    void ShowHotAirBalloon();
    /// The level could not be shown: the life and the boosters go back, the streak comes back, home opens.
    void GiveBack(const std::vector<app::GameDataEnum>& taken);

    engine::Ref<engine::Node> _Close, _Panel, _PlayBtn, _VideoBtn, _Common, _Play, _Title, _SelectBoosters;
    engine::List<engine::Ref<engine::Node>> elementObjs;
    engine::List<engine::Ref<LevelFrontProp>> PropList;
    engine::Ref<engine::Node> _CommonLevel, _CoinLevel, _ADPlay, _Target, _LevelFrontThirdOrderActivity,
        _CollegeDoubleLabel, _HotAirBalloonLevelFrontItem;
    int _Lv = 0;
    core::LevelDifficulty levelEnum = core::LevelDifficulty::Normal;
    Action _Action;
};

/// The short card shown while the rest of the core's pictures load: one of a few pictures and tips, drawn at random.
class LevelLoagingUIForm : public app::BaseUIForm {
public:
    void Display() override;
    int Shown() const { return shown; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_shape", _shape);
        field("_poper", _poper);
        field("_lauguage", _lauguage);
        field("_shapeLise", _shapeLise);
        field("_poperLise", _poperLise);
        field("_lauguageLise", _lauguageLise);
    }

private:
    engine::Ref<engine::Image> _shape, _poper;
    engine::Ref<app::Lauguage> _lauguage;
    engine::List<engine::Sprite> _shapeLise, _poperLise;
    engine::List<int> _lauguageLise;
    int shown = -1;
};

}  // namespace meta::levelflow
