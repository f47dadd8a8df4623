// The win streak's panel on the level popups and the form that explains it.

#include "app/ui/animation.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/image.h"
#include "meta/events/daily/daily_forms.h"
#include "meta/events/daily/third_order_activity_services.h"

namespace meta::events {

ENGINE_COMPONENT(ThirdOrderActivityPanel);
ENGINE_COMPONENT(ThirdOrderActivityUIForm);

namespace {

// Indexed by stage, so it needs one entry for each stage from 0 to kLastStage.
constexpr float kStreakFills[] = {0, 0.34f, 0.67f, 1};

int StreakOldStage() {
    const auto* streak = DailyService<ThirdOrderActivityServices>();
    return streak ? streak->GetAnimation() : 0;
}

}  // namespace

float ThirdOrderActivityPanel::GetFillAmount(int stage) {
    // Keeps a stage outside the table from reading past its ends; such a stage shows an empty bar.
    if (stage < 0 || stage > ThirdOrderActivityServices::kLastStage) return 0;
    return kStreakFills[stage];
}

// The stage one step lower: 3 gives 2 and 2 gives 1, while 1, 0 and unknown values give 0.
int ThirdOrderActivityPanel::GetOldEnum(int stage) {
    switch (stage) {
        case 2: return 1;
        case 3: return 2;
        default: return 0;
    }
}

// Draws the jar and the bar for a stage. The bar moves only when the caller wants animation and
// the stage differs from the one the service kept before its last raise; otherwise it jumps to its
// end value.
void ThirdOrderActivityPanel::Stage(int stageEnum, bool Animation) {
    app::SetShown(effect_Third_Order_Activity, false);
    // Jars are counted from stage 0, so stage 2 shows the third jar and hides the others.
    for (std::size_t i = 0; i < jarList.size(); ++i) app::SetShown(jarList[i], static_cast<int>(i) == stageEnum);
    const int old = StreakOldStage();
    if (schedule) {
        if (stageEnum != old && Animation) {
            app::SetShown(effect_Third_Order_Activity, true);
            // Puts the bar back to the old stage first, so that the movement starts there: from
            // stage 1 to 2 it runs from 0.34 to 0.67.
            schedule->fillAmount = GetFillAmount(old);
            const engine::Ref<engine::Image> fill = schedule;
            app::ToolsAnimation::DO(
                GetNode(), [fill](float value) {
                    // The animation can outlast the image, so the image is checked on each step.
                    if (fill) fill->fillAmount = value;
                },
                GetFillAmount(old), GetFillAmount(stageEnum), kFillSeconds);
        } else {
            schedule->fillAmount = GetFillAmount(stageEnum);
        }
    }
    RigisterButtonObjectEvent(_ExclamationMark, app::HandleAs(this, "streak info", [](engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(daily_looks::kButtonSound);
                                  if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<ThirdOrderActivityUIForm>())
                                      form->Init();
                              }));
}

void ThirdOrderActivityUIForm::OnCreate() {
    // Play closes the form just as the close button does; it starts no level from here.
    RigisterButtonObjectEvent(_Play, app::HandleAs(this, "streak play", [this](engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(daily_looks::kButtonSound);
                                  CloseUIForm(nullptr);
                              }));
    RigisterButtonObjectEvent(_Close, app::HandleAs(this, "streak close", [this](engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(daily_looks::kButtonSound);
                                  OnClose();
                              }));
}

void ThirdOrderActivityUIForm::Init() {
    const auto* streak = DailyService<ThirdOrderActivityServices>();
    const int s = streak ? streak->GetStage() : 0;
    // At stage 2 the covers from index 2 on are shown and the first two are off. At stage 0, or
    // without the service, no cover is shown.
    for (std::size_t i = 0; i < coverList.size(); ++i) app::SetShown(coverList[i], s >= 1 && static_cast<int>(i) >= s);
    // Marks the current stage alone: stage 2 shows the hook at index 1.
    for (std::size_t i = 0; i < hook.size(); ++i) app::SetShown(hook[i], s >= 1 && static_cast<int>(i) + 1 == s);
}

void ThirdOrderActivityUIForm::OnClose() {
    CloseUIForm(nullptr);
}

}  // namespace meta::events
