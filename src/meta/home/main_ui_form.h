#pragma once

#include <functional>

#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"

namespace meta::home {

class ScrollRectBase;

/// The home page (page 3): the decoration scene, its progress, the level button and the frame of event icons.
class LogonUIForm : public app::BaseItem {
public:
    void Init() override;
    void ShowLevelFrontUIForm(int lv);
    /// The columns around the scene leave at once (the return home after a win).
    void OutColumn();
    /// The columns come back in 0.5 s; action runs when they are in.
    void EnterMoveColumn(std::function<void()> action);
    /// Fills the decoration progress and plays the scene's build step, after a won level of this kind.
    void StartSceneAnimation(int levelBtnEnum);
};

/// The five-page main screen: shop, leaderboard, home, team, settings, with the tab bar. Opens on home.
class MainUIForm : public app::BaseUIForm {
public:
    void Display() override;
    /// The back key on the main screen: the quit dialog.
    void OnClose() override;
    engine::Ref<LogonUIForm> HomePage() const;
    engine::Ref<ScrollRectBase> Pager() const;

    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

}  // namespace meta::home
