#pragma once

#include "app/ui/base_ui_form.h"
#include "engine/base/containers.h"

namespace meta::levelflow {

/// A won level: stars and score, then the way home (or, within the first levels, straight into the next).
class LevelWinUIForm : public app::BaseUIForm {
public:
    using BaseUIForm::CloseUIForm;

    void Init(int starNum, int Score, bool unlockLevel);
    void Display() override;
    void CloseUIForm(engine::Ref<app::BaseUIForm> baseUIForm) override;
    void OnClose() override;
    void Next(int starNum, int Score);

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Title", _Title);
        field("_TitleShadow", _TitleShadow);
        field("_Btn", _Btn);
        field("_PlayBtn", _PlayBtn);
        field("_VideoBtn", _VideoBtn);
        field("_ADSBtn", _ADSBtn);
        field("_ADSBtnText", _ADSBtnText);
        field("_close", _close);
        field("_StarListBG", _StarListBG);
        field("_Star", _Star);
        field("_targetIcons", _targetIcons);
        field("_Panel", _Panel);
        field("_Common", _Common);
        field("_ScoreText", _ScoreText);
    }

    static constexpr int kTitleText = 111;
    /// The continue button beside the advert button, and alone.
    static constexpr float kNarrowButton = 285;
    static constexpr float kWideButton = 350;
    static constexpr const char* kAdPlacement = "winreward";
    /// The seconds in which the score counts up.
    static constexpr float kScoreCountSeconds = 0.9f;

    int StarNum() const { return _StarNum; }
    int Score() const { return _Score; }
    /// The gift that the advert button offers; 0 when it is not offered.
    int OfferedGift() const { return _AdGift; }

private:
    void ContinuePressed();
    void AdvertPressed();
    void ShowAdvertOffer(bool unlockLevel);
    void ShowTargets();
    void ShowStars();
    static void EnterNextLevel();

    engine::Ref<engine::Node> _Title, _TitleShadow, _Btn, _PlayBtn, _VideoBtn, _ADSBtn, _ADSBtnText, _close;
    engine::List<engine::Ref<engine::Node>> _StarListBG, _Star, _targetIcons;
    engine::Ref<engine::Node> _Panel, _Common, _ScoreText;
    int _StarNum = 0;
    int _Score = 0;
    int _AdGift = 0;
};

/// A won gold level: the coins it paid.
class LevelCoinWinUIForm : public app::BaseUIForm {
public:
    void Init(int starNum, int Score, int coinNum);
    void Display() override;
    void OnClose() override;
    void Close(int coinNum);

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_PlayBtn", _PlayBtn);
        field("_CloseBtn", _CloseBtn);
        field("_LevelText", _LevelText);
        field("_CoinText", _CoinText);
    }

    static constexpr int kLevelText = 101;
    static constexpr float kCoinCountSeconds = 0.8f;

    int CoinNum() const { return _CoinNum; }

private:
    engine::Ref<engine::Node> _PlayBtn, _CloseBtn, _LevelText, _CoinText;
    int _CoinNum = 0;
};

}  // namespace meta::levelflow
