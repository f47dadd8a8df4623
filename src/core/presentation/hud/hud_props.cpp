// What the booster buttons show, and how one is selected.

#include "core/controller/manager.h"
#include "core/presentation/cover_ui.h"
#include "core/presentation/gaming_ui.h"
#include "core/presentation/hud/free_time.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"

namespace core {
namespace {

constexpr int kFreeText = 539;

void Show(const hud::PropButton& button, std::string_view part, bool shown) {
    button.root->Find(part)->SetActive(shown);
}

Ref<engine::Text> TextOf(const hud::PropButton& button, std::string_view part) {
    return button.root->Find(part)->GetComponent<engine::Text>();
}

// The icon and the prompt replace each other, and a locked booster shows neither.
void ShowPrompt(const hud::PropButton& button, bool prompt) {
    Show(button, "background/icon", button.unlocked && !prompt);
    Show(button, "background/prompt", button.unlocked && prompt);
}

}  // namespace

// Has to run before counts or free time are set, because those paths use the cover and the time
// text stored here.
void EliminateGamingUI::InitialUIProps(Ref<EliminateCoverUI> cover) {
    coverUI = cover;
    coverUI->SetGamingUI(this);
    ShowByDifficulty(props.panels);
    for (hud::PropButton& button : props.buttons) {
        ShowByDifficulty(button.root, {"background/normal", "background/hard", "background/super_hard"});
        button.freeSecondsText = TextOf(button, "infinite/time");
    }
}

void EliminateGamingUI::SetUIPropUsable(bool enableHammer, bool enableHorizon, bool enableVertical,
                                        bool enableShuffle) {
    props[PropType::Hammer].unlocked = enableHammer;
    props[PropType::Horizon].unlocked = enableHorizon;
    props[PropType::Vertical].unlocked = enableVertical;
    props[PropType::Shuffle].unlocked = enableShuffle;
    for (const PropType type : kPropTypes) ChangeUIPropLockState(type);
}

void EliminateGamingUI::ChangeUIPropLockState(PropType type) {
    const hud::PropButton& button = props[type];
    // A locked booster never counts as taught, so its "free" label stays hidden even if the
    // tutorial names it.
    const bool isTaught = button.unlocked && manager->TutoralExistUIProp(type);
    Show(button, "background/icon", button.unlocked);
    Show(button, "background/lock", !button.unlocked);
    Show(button, "numberBG", button.unlocked);
    Show(button, "add", button.unlocked && !button.HasFreeTime() && button.count == 0);
    Show(button, "free", isTaught);
    Show(button, "infinite", button.unlocked && button.HasFreeTime());
    if (isTaught) TextOf(button, "free/freeText")->text = manager->GetLocalizationTextByID(kFreeText);
}

void EliminateGamingUI::ChangePropCount(PropType propType, int count, int freeSeconds) {
    // A type outside kPropTypes is dropped here, before it can be used as an index into the
    // buttons.
    if (std::ranges::count(kPropTypes, propType) == 0) return;
    props[propType].count = count;
    // Zero becomes -1, the value for no free time, so a call with 0 seconds also ends free time
    // that was still running.
    props[propType].freeSeconds = freeSeconds != 0 ? freeSeconds : -1;
    if (props[propType].HasFreeTime()) ShowPropFreeTime(propType);
    ChangePropCountShow(propType);
}

void EliminateGamingUI::ChangePropCountShow(PropType type) {
    const hud::PropButton& button = props[type];
    if (!button.unlocked) return;

    // The first match wins: the tutorial, then free time, then the count. A booster with 3 pieces
    // and an hour of free time shows "infinite", and its 3 come back into view when the hour is
    // over.
    const std::string_view badge = manager->TutoralExistUIProp(type) ? "free"
                                   : button.HasFreeTime()            ? "infinite"
                                   : button.count > 0                ? "numberBG"
                                                                     : "add";
    for (const std::string_view part : {"free", "infinite", "numberBG", "add"}) Show(button, part, part == badge);
    if (badge == "numberBG") TextOf(button, "numberBG/num")->text = std::to_string(button.count);
    coverUI->UpdatePropShowState(type, button.root);
}

void EliminateGamingUI::UpdatePropFreeSeconds() {
    for (const PropType type : kPropTypes) {
        hud::PropButton& button = props[type];
        if (!button.HasFreeTime()) continue;
        // The text is redrawn only when the whole second drops: 65.01 falling to 64.99 takes 65 to
        // 64 and shows "01:04", while 64.99 to 64.97 changes nothing on the screen.
        const int before = static_cast<int>(button.freeSeconds);
        button.freeSeconds -= Time::Delta();
        if (!button.HasFreeTime()) {
            ChangePropCountShow(type);
            // The booster may have been selected on its free time with a count of 0, so the
            // selection must not outlive that time. It is dropped whichever booster is selected.
            ClearFunctionButtonState();
        } else if (static_cast<int>(button.freeSeconds) < before) {
            ShowPropFreeTime(type);
        }
    }
}

void EliminateGamingUI::ShowPropFreeTime(PropType type) {
    const int seconds = static_cast<int>(props[type].freeSeconds);
    props[type].freeSecondsText->text = FreeTimeText(seconds);
    coverUI->UpdatePropFreeSeconds(type, seconds);
}

void EliminateGamingUI::OnPropClicked(PropType type) {
    // While the board is busy the tap is ignored and the selection kept; the refusals in the next
    // check also clear the selection.
    if (isPropReacting || manager->IsRefreshing(false) || !manager->lastStateIsIdle) return;
    const hud::PropButton& button = props[type];
    if (!enableInteraction || manager->isPageMove || manager->isWin || !button.unlocked) {
        ClearFunctionButtonState();
        return;
    }

    PlaySoundAt(SoundType::ButtonClicked, button.root);
    if (!manager->IsInteractUIProp(type) || manager->IsWin() || manager->IsLose() || manager->IsRefreshing(false)) {
        return;
    }
    // Less than one second of free time counts as none here, so with 0.4 seconds and no pieces
    // left the tap leads to buying. During a tutorial the booster can be selected even with a
    // count of 0.
    if (button.freeSeconds < 1 && button.count <= 0 && !manager->ShouldTutoral()) {
        manager->BuyProp(type);
    } else {
        ToggleProp(type);
    }
}

void EliminateGamingUI::ToggleProp(PropType type) {
    // Tapping the selected booster again puts it back, while tapping another one moves the
    // selection there directly.
    const bool select = props.selected != type;
    props.selected = select ? type : PropType::None;
    if (select) {
        SettingPanelForceHide();
        // Runs after the selection is stored, since a selected booster rules out prompts and this
        // call then turns off those still lit.
        CheckUIPropPromptState();
    }
    // The tutorial has a mask of its own.
    if (!manager->ShouldTutoral()) {
        if (select) {
            coverUI->ShowPropMask(manager, props[type].root, type);
        } else {
            coverUI->HidePropMask();
        }
    }
    manager->OnOneFunctionButtonClicked(type);
    manager->ClearInteraction();
}

// Shared by taps, expiring free time and the end of a booster's use, so the selection and its mask
// go away together.
void EliminateGamingUI::ClearFunctionButtonState() {
    props.selected = PropType::None;
    coverUI->HidePropMask();
}

void EliminateGamingUI::CheckUIPropPromptState() {
    const bool mayPrompt = interactionCountDown >= 1 && interactionCountDown <= kInteractionPromptThreshold &&
                           !IsFunctionButtonClicked() && !manager->isWin;
    // The manager is asked only with 1 to 3 moves left, nothing selected and no win. Otherwise the
    // empty optional equals neither booster, so both prompts go out.
    const auto finisher = mayPrompt ? manager->ExistSomeReactionClearAllTarget(true) : std::nullopt;
    ShowPrompt(props[PropType::Hammer], finisher == UIPropType::Hammer);
    ShowPrompt(props[PropType::Horizon], finisher == UIPropType::Horizon);
}

Vec3 EliminateGamingUI::GetPropScreenPosition(PropType propType) const {
    // An unknown type gets the zero vector, which a caller cannot tell from a real position at the
    // screen's origin.
    if (std::ranges::count(kPropTypes, propType) == 0) return Vec3(0);
    return uiCamera->WorldToScreenPoint(props[propType].root->Position());
}

}  // namespace core
