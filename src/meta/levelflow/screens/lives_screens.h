#pragma once

#include <string>

#include "app/core/language/lauguage.h"
#include "app/core/message_center.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "engine/assets/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace meta::levelflow {

/// The lives counter of the home screen and of the pre-level screen: the count, the countdown to the next life or
/// the unlimited period's, and a button that opens the lives popup.
class LifeColumn : public app::BaseItem {
public:
    static constexpr int kFullText = 401;

    void Init() override;
    void UpdateLife(const app::Payload& payload);
    void UpdateUnlimitedLife(const app::Payload& payload);
    /// What the button does.
    void Press();

    void Fields(auto& field) {
        field("_Text", _Text);
        field("_TimeText", _TimeText);
        field("_Btn", _Btn);
        field("_BG", _BG);
        field("_UnlimitedLife", _UnlimitedLife);
        field("_Life", _Life);
    }

protected:
    void OnFirstFrame() override { Init(); }
    void OnDestroy() override;

private:
    void ShowState();
    void ShowCounted();
    void FollowLanguage(bool full);

    engine::Ref<engine::Text> _Text, _TimeText;
    engine::Ref<engine::Node> _Btn;
    engine::Ref<engine::Image> _BG;
    int _UnlimitedTagCount = 0;
    engine::Sprite _UnlimitedLife, _Life;
    bool initialised = false;
};

/// Lives run out or not full: a life for an advert, lives from team mates, or the shop.
class MoreLivesUIForm : public app::BaseUIForm {
public:
    static constexpr const char* kAdvertPlacement = "addlife";
    static constexpr const char* kAdvertCooldownKey = "Life_Recover_AD";
    static constexpr const char* kTeamLivesMessage = "Message_Update_Team_Free_Lives";
    static constexpr int kClaimFailedText = 823;
    static constexpr float kGreyStrength = 0.5f;

    /// playGame: opened by a play button that found no life; back: return to the opener when done.
    void Init(bool playGame, bool back);
    engine::Ref<app::BaseUIForm> OnBack() override;
    void OnClose() override;
    void ADBtn();
    void UpdateLife(const app::Payload& payload);
    void MessageUpdateTeamFreeLives(const app::Payload& payload);
    void OnVideoRewarded();
    /// What the buttons do.
    void AdvertLife();
    void Refill();
    void TakeTeamLives();
    void OpenTeamLives();

    int RefillPrice() const { return _RefillNum; }
    bool PlayGame() const { return _playGame; }
    /// The lives that the play-mode team button takes.
    int TeamLivesToTake() const;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Text", _Text);
        field("_TimeText", _TimeText);
        field("_OneLifeBtn", _OneLifeBtn);
        field("_FreeBtn", _FreeBtn);
        field("_PlayeFreeBtn", _PlayeFreeBtn);
        field("_RefillBtn", _RefillBtn);
        field("_Close", _Close);
        field("_RefillText", _RefillText);
        field("_TeamFreeLives", _TeamFreeLives);
        field("_TeamFreeLivesText", _TeamFreeLivesText);
        field("_PlayTeamFreeLivesText", _PlayTeamFreeLivesText);
        field("_VipOffer", _VipOffer);
    }

    /// How much shorter the window is than its template, which leaves room for the pass's VIP offer.
    float OfferRoomCut() const { return cut; }

protected:
    void OnFirstFrame() override;
    /// The pass's VIP offer shows and hides by itself; the window follows it before the frame is drawn.
    void LateUpdate() override;

private:
    /// The window as tall as what it shows: without the VIP offer its strip at the foot goes.
    void FitToOffer();
    void ShowCountdown();
    void ShowLivesGift(int giftId, int lives);
    static void TrackLifeBought();

    engine::Ref<engine::Text> _Text, _TimeText;
    int _tagCount = 0;
    engine::Ref<engine::Node> _OneLifeBtn, _FreeBtn, _PlayeFreeBtn, _RefillBtn, _Close;
    engine::Ref<engine::Text> _RefillText;
    engine::Ref<engine::Node> _TeamFreeLives;
    engine::Ref<engine::Text> _TeamFreeLivesText, _PlayTeamFreeLivesText;
    /// The pass's VIP offer at the foot of the content; its own script shows it only while a run wants it.
    engine::Ref<engine::Node> _VipOffer;
    float cut = 0;
    int _RefillNum = 0;
    int _TimeID = 0;
    bool _playGame = false;
    bool _back = false;
    bool listensForTeamLives = false;
};

/// Lives that need nothing: the unlimited period running, or all lives full.
class UnlimitedMoreLivesUIForm : public app::BaseUIForm {
public:
    void UnlimitedInit();
    void FullLivesInit();
    void Display() override;
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_TimeText", _TimeText);
        field("_Content", _Content);
        field("_Continue", _Continue);
        field("_ContinueText", _ContinueText);
        field("_UnlimitedLife", _UnlimitedLife);
        field("_FullLife", _FullLife);
        field("_Close", _Close);
    }

private:
    /// The unlimited period with its countdown, or the full stock with its message.
    void ShowVariant(bool unlimited);
    void Bind();
    void PressContinue();

    engine::Ref<engine::Text> _TimeText, _Content;
    int _tagCount = 0;
    engine::Ref<engine::Node> _Continue, _ContinueText, _UnlimitedLife, _FullLife, _Close;
};

}  // namespace meta::levelflow
