/*
 * Runs the fold-out settings panel: it measures where the buttons rest, slides them in and out
 * over a darkened backdrop, and passes clicks on the music, sound and exit buttons to the manager.
 * Clicks and forced closing both go through SlideSettings, which stops the running slide before
 * starting the next, so that two routines do not move the same buttons. InitializeSetting has to
 * come first, because the slides work from the positions and the alpha it stores in settings.
 */
#include "core/board/animator.h"
#include "core/controller/manager.h"
#include "core/presentation/gaming_ui.h"
#include "engine/ui/graphic.h"

namespace core {
namespace {

using ButtonCurve = engine::Curve hud::SettingButton::*;

// heightOf chooses which node of each button supplies its y, while the two x ends come from the
// shared hide and fold nodes.
void Measure(hud::Settings& settings, Ref<Node> hud::SettingButton::*heightOf) {
    settings.hideX = settings.hidePosition->LocalPosition().x;
    settings.showX = settings.foldButton->LocalPosition().x;
    for (hud::SettingButton* button : settings.Buttons()) button->y = (button->*heightOf)->LocalPosition().y;
}

void PlaceButtons(hud::Settings& settings, float x) {
    for (const hud::SettingButton* button : settings.Buttons()) button->button->SetLocalPosition({x, button->y, 0});
}

/// Each button has a curve of its own, so that they come and go one after another.
void PlaceButtons(hud::Settings& settings, ButtonCurve curve, float rate) {
    for (const hud::SettingButton* button : settings.Buttons()) {
        // Showing and hiding use the same two ends, so a hide curve has to fall towards 0. With
        // hideX 200, showX 0 and a curve value of 0.25, x is 150.
        const float x = engine::Lerp(settings.hideX, settings.showX, (button->*curve).Evaluate(rate));
        button->button->SetLocalPosition({x, button->y, 0});
    }
}

void Darken(const hud::Settings& settings, float amount) {
    settings.foldPanel->color = engine::kBlack.WithAlpha(amount * settings.panelAlpha);
}

void ShowPanel(const hud::Settings& settings, bool shown) {
    settings.foldPanel->GetNode()->SetActive(shown);
    settings.unfoldButton->SetActive(!shown);
}

void TurnGears(const hud::Settings& settings, std::string_view state) {
    for (const auto& gear : settings.gearAnimators) EliminateAnimator::Play(gear, state);
}

}  // namespace

void EliminateGamingUI::InitializeSetting() {
    ShowPanel(settings, false);
    Measure(settings, &hud::SettingButton::button);
    // Has to be read before the first Darken, which overwrites the colour's alpha with a share of
    // this value.
    settings.panelAlpha = settings.foldPanel->color->a;
    SetMusicAndSoundState();
    // With hideExitButtonLevel 5, the button stays hidden up to level 5 and appears from level 6.
    settings.exit.button->SetActive(settings.hideExitButtonLevel < manager->currentLevel);
    for (const auto& button : {settings.unfoldButton, settings.foldButton, settings.exit.button, settings.music.button,
                               settings.sound.button}) {
        ShowByDifficulty(button, {"background", "background_hard", "background_super_hard"});
    }
}

void EliminateGamingUI::SetMusicAndSoundState() {
    settings.music.button->Find("no")->SetActive(manager->muteMusic);
    settings.sound.button->Find("no")->SetActive(manager->muteSound);
}

void EliminateGamingUI::SettingButtonClicked() {
    if (!enableInteraction || manager->isWin || manager->isPageMove || manager->ShouldTutoral() ||
        IsFunctionButtonClicked()) {
        return;
    }
    PlaySoundAt(SoundType::ButtonClicked, settings.foldButton);
    SlideSettings(!settings.showing);
    // SlideSettings has already flipped the flag, so the manager is told of an opening and not of
    // a closing.
    if (settings.showing) manager->SetButtonClicked();
}

void EliminateGamingUI::SettingPanelForceHide() {
    if (settings.showing) SlideSettings(false);
}

void EliminateGamingUI::SlideSettings(bool show) {
    settings.showing = show;
    manager->enableInteraction = !show;
    settings.sliding.Stop();
    settings.sliding = Start(show ? ShowSettingPanel() : HideSettingPanel());
}

Routine EliminateGamingUI::ShowSettingPanel() {
    // Measures again if the hide node's x has changed since the last time. The heights now come
    // from position, a node that PlaceButtons does not move.
    if (settings.hideX != settings.hidePosition->LocalPosition().x) Measure(settings, &hud::SettingButton::position);
    ShowPanel(settings, true);
    TurnGears(settings, "show");
    for (float rate = 0; rate < 1; rate += Time::Delta() * settings.showSpeed) {
        Darken(settings, rate);
        PlaceButtons(settings, &hud::SettingButton::showRateCurve, rate);
        co_await NextFrame();
    }
    // The loop ends before drawing rate 1, so the end state is set exactly here; with steps of 0.3
    // the last rate drawn is 0.9.
    Darken(settings, 1);
    PlaceButtons(settings, settings.showX);
}

Routine EliminateGamingUI::HideSettingPanel() {
    ShowPanel(settings, true);
    TurnGears(settings, "hide");
    for (float rate = 0; rate < 1; rate += Time::Delta() * settings.hideSpeed) {
        Darken(settings, 1 - rate);
        PlaceButtons(settings, &hud::SettingButton::hideRateCurve, rate);
        co_await NextFrame();
    }
    PlaceButtons(settings, settings.hideX);
    // The panel has to stay active until the slide is over. Switching it off also hides the
    // backdrop, so no last Darken is needed.
    ShowPanel(settings, false);
}

void EliminateGamingUI::SetMusic() {
    // The manager takes play flags but stores mute flags: passing muteMusic as it is flips the
    // music, and passing !muteSound keeps the sound unchanged.
    SetSwitches(!manager->muteSound, manager->muteMusic, settings.music.position);
}

void EliminateGamingUI::SetSound() {
    SetSwitches(manager->muteSound, !manager->muteMusic, settings.sound.position);
}

void EliminateGamingUI::SetSwitches(bool shouldPlaySound, bool shouldPlayMusic, Ref<Node> clicked) {
    if (manager->isPageMove) return;
    manager->SetMusicAndSound(shouldPlaySound, shouldPlayMusic);
    manager->NotifyMusicAndSoundChanged();
    PlaySoundAt(SoundType::ButtonClicked, clicked);
}

void EliminateGamingUI::BackButtonClicked() {
    if (manager->isPageMove || IsFunctionButtonClicked()) return;
    SettingButtonClicked();
    PlaySoundAt(SoundType::ButtonClicked, settings.exit.button);
    if (!manager->ShouldTutoral() && !manager->IsWin() && !manager->IsLose()) manager->BackButtonClicked();
}

}  // namespace core
