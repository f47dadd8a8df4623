/*
 * Flies copies of a template icon along a curve into an entrance, with one coroutine for each
 * copy. CreatFly clears what an earlier call left, creates the icons with staggered delays, and
 * starts two timers of its own: one for the caller's callback, one for the flash in EndTheFly. An
 * icon's state sits in a FlyItem that its coroutine and the flyItems list share, and the landed
 * flag in it is how Initialization ends a flight that is suspended.
 */
#include "meta/events/icon_fly.h"

#include "app/core/sound_mgr.h"
#include "app/ui/animation.h"
#include "engine/base/random.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"

namespace meta::events {

ENGINE_COMPONENT(PassCheckIconAni);

namespace {

void IconFlyPlay(const engine::Ref<engine::Animator>& animator, const char* clip) {
    if (animator) animator->Play(clip);
}

engine::Ref<engine::Text> IconFlyCountText(const engine::Ref<engine::Animator>& countIcon) {
    return countIcon ? countIcon->GetNode()->GetComponentInChildren<engine::Text>(true) : nullptr;
}

}  // namespace

// With 3 icons, they show at 0.35, 0.50 and 0.65 seconds and the callback runs at 0.65. The flash
// is due at 0.15 * 3 + 0.15 + 0.3 = 0.9 seconds and goes off at 2.4.
void PassCheckIconAni::CreatFly(std::string name, int creatItemCounts, bool isDouble, Callback endCallBack,
                                bool playSoundEff) {
    _Name = std::move(name);
    engine::Log::Info("icon动画 icon收集动画开始 位置{} ", _Name);
    m_endCallBack = std::move(endCallBack);
    // Raised for a count of 0 too, so a callback still waiting from an earlier call does not run.
    // The reset in OnEnable leaves the number alone, so it does not cancel a pending callback.
    ++generation;
    Initialization();
    const int n = creatItemCounts;
    if (n <= 0) return;

    for (int i = 1; i <= n; ++i) {
        const float delay = kFirstIconDelay + kIconInterval * static_cast<float>(i - 1);
        CreatFlyIcon(delay, i, playSoundEff);
        if (i != n) continue;
        // The caller goes on as the last icon shows, not when it lands.
        const engine::Ref<PassCheckIconAni> self(this);
        const int call = generation;
        const auto wait = app::SequenceAnimation::New();
        wait->AppendInterval(delay);
        wait->AppendCallback([self, call] {
            if (!self || self->generation != call || !self->m_endCallBack) return;
            self->m_endCallBack();
        });
    }
    Start(EndTheFly(kIconInterval * static_cast<float>(n) + kIconInterval));

    if (isDouble) IconFlyPlay(doubleIcon, doubleLeft ? kDoubleLeftClip : kDoubleClip);
    if (const auto text = IconFlyCountText(countIcon)) text->text = "+" + std::to_string(n);
    IconFlyPlay(countIcon, kCountClip);
}

void PassCheckIconAni::Initialization() {
    for (const std::shared_ptr<FlyItem>& item : flyItems) {
        // The coroutine may be waiting and holds its own share of the item; it reads this flag
        // when it resumes and ends without touching the icon.
        item->landed = true;
        const engine::Ref<engine::Node> icon = item->flyItem;
        if (!icon) continue;
        icon->SetActive(false);
        const auto later = app::SequenceAnimation::New();
        later->AppendInterval(kDestroyDelay);
        later->AppendCallback([icon] {
            if (icon) icon->Destroy();
        });
    }
    flyItems.clear();
    if (doubleIcon && doubleIcon->GetNode()->ChildCount() > 0) doubleIcon->GetNode()->Child(0)->SetActive(false);
    if (const auto text = IconFlyCountText(countIcon)) text->color = kCountColour;
}

// A quadratic curve whose weights add up to 1: at t = 0.5 it takes a quarter of the start, half of
// the middle marker and a quarter of the entrance. A missing marker is replaced by the start
// point. Values of t past 1 are not clamped.
engine::Vec3 PassCheckIconAni::CycleLines(float t, engine::Vec3 _orgnicPos) const {
    const engine::Vec3 s(_orgnicPos.x, _orgnicPos.y, 0);
    const engine::Vec3 m = middlePos ? middlePos->Position() : s;
    const engine::Vec3 e = tar ? tar->Position() : s;
    const float u = 1 - t;
    return s * (u * u) + m * (2 * t * u) + e * (t * t);
}

void PassCheckIconAni::CreatFlyIcon(float delyTime, int /*count*/, bool playSoundEff) {
    if (!flyItem) return;
    auto item = std::make_shared<FlyItem>();
    item->delyFlyTime = delyTime;
    const engine::Ref<engine::Node> copy = engine::Instantiate(flyItem, &OwnNode());
    copy->SetPosition(orgincFlyPos ? orgincFlyPos->Position() : OwnNode().Position());
    copy->SetLocalEulerAngles({});
    engine::Generator& looks = engine::Random::Looks();
    // The + 1 lets the offset reach +15 as well as -15, as the upper bound is exclusive.
    const int dx = looks.Range(-kScatter, kScatter + 1);
    const int dy = looks.Range(-kScatter, kScatter + 1);
    copy->SetLocalPosition(copy->LocalPosition() + engine::Vec3(static_cast<float>(dx), static_cast<float>(dy), 0));
    // The curve starts at the template, not at the scattered copy, so that every icon ends on the same path.
    item->orgnicPos = flyItem->Position();
    item->flyTime = 0;
    item->flyItem = copy;
    copy->SetActive(false);
    Start(Fly(std::move(item), playSoundEff));
}

engine::Routine PassCheckIconAni::Fly(std::shared_ptr<FlyItem> item, bool playSoundEff) {
    flyItems.push_back(item);
    co_await engine::Delay(item->delyFlyTime);
    // Checked again after each wait, because a reset can end the flight or the node can go while
    // the coroutine is suspended.
    if (item->landed || !item->flyItem) co_return;
    item->flyItem->SetActive(true);
    IconFlyPlay(item->flyItem->GetComponent<engine::Animator>(), kShowClip);
    if (playSoundEff) {
        const auto sounds = app::SoundMgr::GetInstance();
        sounds->PlayAudioEffect(kAppearSound);
        sounds->PlayAudioEffect(kCollectSound, kCollectSoundDelay);
    }
    co_await engine::Seconds(kShowBeforeFlight);
    if (item->landed || !item->flyItem) co_return;
    IconFlyPlay(item->flyItem->GetComponent<engine::Animator>(), kFlyClip);
    while (true) {
        co_await engine::EndOfFrame();
        if (item->landed || !item->flyItem) co_return;
        // At the default speed of 2, the flight takes half a second whatever the distance.
        item->flyTime += engine::Time::Delta() * flySpeed;
        item->flyItem->SetPosition(CycleLines(item->flyTime, item->orgnicPos));
        if (item->flyTime >= 1) {
            item->landed = true;
            item->flyItem->Destroy();
            co_return;
        }
    }
}

engine::Routine PassCheckIconAni::EndTheFly(float delyTime) {
    co_await engine::Delay(delyTime + kEffectDelay);
    engine::Log::Info("icon动画 收集特效显示 {}", _Name);
    if (colloectEff)
        colloectEff->SetActive(true);
    else
        engine::Log::Warning("icon动画 收集特效缺失 {}", _Name);
    co_await engine::Seconds(kEffectSeconds);
    engine::Log::Info("icon动画 收集特效隐藏 {}", _Name);
    if (colloectEff) colloectEff->SetActive(false);
}

}  // namespace meta::events
