#pragma once

#include "app/core/message_center.h"
#include "app/ui/base_ui_form.h"

namespace meta::levelflow {

/// The lives counter of the home screen and of the pre-level screen: the count, the countdown to the next life or
/// the unlimited period's, and a button that opens the lives popup.
class LifeColumn : public engine::Component {
public:
    void Init();
    void UpdateLife(const app::Payload& payload);
    void UpdateUnlimitedLife(const app::Payload& payload);
};

/// Lives run out or not full: a life for an advert, lives from team mates, or the shop.
class MoreLivesUIForm : public app::BaseUIForm {
public:
    /// playGame: opened by a play button that found no life; back: return to the opener when done.
    void Init(bool playGame, bool back);
    engine::Ref<app::BaseUIForm> OnBack() override;
    void OnClose() override;
    void ADBtn();
    void UpdateLife(const app::Payload& payload);

    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

/// Lives that need nothing: the unlimited period running, or all lives full.
class UnlimitedMoreLivesUIForm : public app::BaseUIForm {
public:
    void UnlimitedInit();
    void FullLivesInit();

    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

}  // namespace meta::levelflow
