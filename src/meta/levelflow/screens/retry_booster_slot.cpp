/*
 * Keeps one booster slot's look in step with the saved unlock flag, the time left of its unlimited
 * kind and the owned count, which Init tests in that order. Show turns the resulting look into
 * visible nodes, a count and a background. Stock messages and the countdown lead back to Init,
 * while Tap moves between chosen and not chosen or opens the booster popup. GetProp reports the
 * outcome; choosing takes nothing from the stock here.
 */
#include "meta/levelflow/screens/retry_booster_slot.h"

#include <string>

#include "app/core/data_mgr.h"
#include "app/core/temporary_data.h"
#include "app/core/time_mgr.h"
#include "app/ui/event_trigger_listener.h"
#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "meta/levelflow/screens/level_arrow_ui_form.h"

namespace meta::levelflow {

ENGINE_COMPONENT(RetryBoosterSlot);

namespace {

// Gives null for a kind that the table does not list, and OnFirstFrame then registers no listener
// for it.
const char* MessageOf(std::span<const app::StoredKind> kinds, app::GameDataEnum kind) {
    for (const app::StoredKind& stored : kinds)
        if (stored.kind == kind) return stored.message;
    return nullptr;
}

}  // namespace

void RetryBoosterSlot::OnCreate() {
    RigisterButtonObjectEvent(GetNode(), app::Handle(this, &RetryBoosterSlot::Tap));
}

void RetryBoosterSlot::OnFirstFrame() {
    // A purchase in the booster popup, or a period that begins or ends, shows at once.
    for (const char* message :
         {MessageOf(app::kCountedKinds, _GameDataEnum), MessageOf(app::kTimedKinds, _GameDataEnumUnlimited)})
        if (message) ReceiveMessage(message, app::Listen(this, &RetryBoosterSlot::Refresh));
}

void RetryBoosterSlot::OnDestroy() {
    // The timer is held by TimeMgr, not by the slot, so it has to be cleared before the slot goes.
    StopCountdown();
    BaseItem::OnDestroy();
}

int RetryBoosterSlot::Count() const {
    return app::GameData::GetInstance()->GetData(_GameDataEnum);
}

int RetryBoosterSlot::UnlimitedSeconds() const {
    return app::GameData::GetInstance()->GetData(_GameDataEnumUnlimited);
}

void RetryBoosterSlot::Init() {
    // Every refresh drops the choice, so a stock change while the slot is chosen brings it back to
    // the count or the plus.
    _checked = false;
    // countdownTag holds one timer at a time; starting a second without this would lose the tag
    // needed to clear the first.
    StopCountdown();
    if (!app::DataMgr::GetObjectData<bool>(kUnlockKey, false)) return Show(Look::Locked);
    if (const int seconds = UnlimitedSeconds(); seconds > 0) {
        Show(Look::Unlimited);
        const auto text = _timeText ? _timeText->GetComponent<engine::Text>() : nullptr;
        const engine::Ref<RetryBoosterSlot> self = this;
        // The callback runs Init again, which reads the seconds afresh: once they are 0, the slot
        // falls through to its count.
        countdownTag = app::TimeMgr::GetInstance()->SetCountdown(static_cast<float>(seconds), text,
                                                                 app::CountdownEnum::UpperLimitMinute, [self](int) {
                                                                     if (self) self->Init();
                                                                 });
        return;
    }
    Show(Count() <= 0 ? Look::Empty : Look::Available);
}

void RetryBoosterSlot::StopCountdown() {
    // A tag of 0 means that no countdown is held, so repeated calls do nothing.
    if (countdownTag == 0) return;
    if (const auto clock = app::TimeMgr::GetInstance()) clock->ClearTimer(countdownTag);
    countdownTag = 0;
}

void RetryBoosterSlot::Show(Look look) {
    const auto show = [](const engine::Ref<engine::Node>& node, bool on) {
        if (node) node->SetActive(on);
    };
    show(_lock, look == Look::Locked);
    show(_timebg, look == Look::Unlimited);
    show(_unlimited, look == Look::Unlimited);
    show(_add, look == Look::Empty);
    show(_numberbg, look == Look::Available);
    show(_pitchon, look == Look::Chosen);
    show(_popr, look != Look::Locked);
    if (look == Look::Available && _numberText)
        if (const auto text = _numberText->GetComponent<engine::Text>()) text->text = std::to_string(Count());
    // A locked slot keeps whatever background it had.
    if (look == Look::Locked || !_bg) return;
    if (const auto image = _bg->GetComponent<engine::Image>())
        image->sprite = look == Look::Unlimited || look == Look::Chosen ? _bgChecked : _bgNotChecked;
}

app::GameDataEnum RetryBoosterSlot::GetProp() const {
    // A running period outranks the choice, so the unlimited kind is reported without a tap.
    if (UnlimitedSeconds() > 0) return _GameDataEnumUnlimited;
    return _checked ? _GameDataEnum : app::GameDataEnum::NORMAL;
}

void RetryBoosterSlot::Tap() {
    if (!app::DataMgr::GetObjectData<bool>(kUnlockKey, false)) {
        app::ui_links::PlayUISound("sound_unlock");
        return;
    }
    app::ui_links::PlayUISound("UI_Btn");
    // Nothing to choose during an unlimited period, as GetProp already reports it.
    if (UnlimitedSeconds() > 0) return;
    if (_checked) {
        _checked = false;
        Show(Count() <= 0 ? Look::Empty : Look::Available);
        return;
    }
    if (Count() > 0) {
        _checked = true;
        Show(Look::Chosen);
        return;
    }
    if (const auto arrow = app::UIMgr::GetInstance()->ShowUIForms<LevelArrowUIForm>("LevelArrowUIForm"))
        arrow->Init(app::TemporaryData::Instance().InLevel, _GameDataEnum);
}

}  // namespace meta::levelflow
