/*
 * Drives the booster cards and goal icons of the pre-level popup. A card derives its look from the
 * saved unlock flag, the unlimited seconds left and the stock, in that order, and redraws through
 * Init whenever one of its two inventory messages arrives. Taps change only the choice held in the
 * card; GetProp reports that choice later, and no stock is taken here. A goal slot copies its
 * picture and size from an icon node.
 */
#include <string>

#include "app/core/data_mgr.h"
#include "app/core/gift_configure_data.h"
#include "app/core/service_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_settings.h"
#include "app/core/temporary_data.h"
#include "app/core/time_mgr.h"
#include "app/ui/animation.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/rect_transform.h"
#include "meta/levelflow/screens/level_arrow_ui_form.h"
#include "meta/levelflow/screens/level_front_ui_form.h"
#include "meta/levelflow/screens/result_popups.h"

namespace meta::levelflow {

ENGINE_COMPONENT(LevelFrontProp);
ENGINE_COMPONENT(CollectionTarget);

namespace {

/// The count and unlimited messages of a card's booster: "_1" bomb, "_2" colour ball, "_3" missile.
int FrontPropMessageIndex(app::GameDataEnum kind) {
    // Relies on the boosters being numbered in a row from BOMB: BOMB gives 0 + 1 = 1, and the kind
    // two places on gives 3.
    return static_cast<int>(kind) - static_cast<int>(app::GameDataEnum::BOMB) + 1;
}

}  // namespace

void LevelFrontProp::OnFirstFrame() {
    const int index = FrontPropMessageIndex(_GameDataEnum);
    // Both messages end in Init, so a stock change also clears a choice made before it.
    ReceiveMessage(fmt::format("Message_Update_Data_Level_Front_{}", index), app::Listen(this, &LevelFrontProp::Refresh));
    ReceiveMessage(fmt::format("Message_Update_Data_Level_Front_Unlimited_{}", index),
                   app::Listen(this, &LevelFrontProp::Refresh));
    RigisterButtonObjectEvent(GetNode(), app::Handle(this, &LevelFrontProp::Tap));
}

void LevelFrontProp::OnDestroy() {
    // The countdown lives in the shared TimeMgr and was given this card's text, so it must stop
    // before the card goes.
    app::TimeMgr::GetInstance()->ClearTimer(countdownTag);
    BaseItem::OnDestroy();
}

int LevelFrontProp::Count() const {
    return app::GameData::GetInstance()->GetData(_GameDataEnum);
}

int LevelFrontProp::UnlimitedSeconds() const {
    return app::GameData::GetInstance()->GetData(_GameDataEnumUnlimited);
}

void LevelFrontProp::Init() {
    _checked = false;
    // The order decides: a locked card hides everything else, and a running period wins over the
    // stock, so a count of 0 shows Unlimited rather than Empty.
    if (!app::DataMgr::GetObjectData<bool>(kUnlockKey, false)) {
        Show(Look::Locked);
    } else if (UnlimitedSeconds() > 0) {
        Show(Look::Unlimited);
    } else if (Count() <= 0) {
        Show(Look::Empty);
    } else {
        Show(Look::Available);
    }
}

void LevelFrontProp::Show(Look look) {
    app::SetShown(_lock, look == Look::Locked);
    app::SetShown(_timebg, look == Look::Unlimited);
    app::SetShown(_unlimited, look == Look::Unlimited);
    app::SetShown(_add, look == Look::Empty);
    app::SetShown(_numberbg, look == Look::Available);
    app::SetShown(_pitchon, look == Look::Selected);
    app::SetShown(_popr, look != Look::Locked);

    if (_bg && look != Look::Locked)
        _bg->sprite = look == Look::Unlimited || look == Look::Selected ? _bgChecked : _bgNotChecked;
    if (look == Look::Available && _numberText) _numberText->text = std::to_string(Count());

    auto& clock = *app::TimeMgr::GetInstance();
    // The old countdown goes before a new one starts, so repeated redraws leave at most one
    // running; tag 0 means none.
    clock.ClearTimer(countdownTag);
    countdownTag = 0;
    if (look == Look::Unlimited)
        countdownTag = clock.SetCountdown(static_cast<float>(UnlimitedSeconds()), _timeText,
                                          app::CountdownEnum::UpperLimitMinute);
}

app::GameDataEnum LevelFrontProp::GetProp() const {
    // A running period counts without a tap. It is read at the moment of the call, so once it has
    // run out only a choice counts.
    if (UnlimitedSeconds() > 0) return _GameDataEnumUnlimited;
    return _checked ? _GameDataEnum : app::GameDataEnum::NORMAL;
}

void LevelFrontProp::Tap() {
    if (!app::DataMgr::GetObjectData<bool>(kUnlockKey, false)) {
        app::ui_links::PlayUISound("sound_unlock");
        return;
    }
    app::ui_links::PlayUISound("UI_Btn");
    // An unlimited booster goes in anyway.
    if (UnlimitedSeconds() > 0) return;
    if (_checked) {
        _checked = false;
        // Choosing took nothing from the stock, so undoing it just shows the count again.
        Show(Count() > 0 ? Look::Available : Look::Empty);
        return;
    }
    if (Count() > 0) {
        _checked = true;
        Show(Look::Selected);
        return;
    }
    if (const auto shop = app::UIMgr::GetInstance()->ShowUIForms<LevelArrowUIForm>("LevelArrowUIForm"))
        shop->Init(app::TemporaryData::Instance().InLevel, _GameDataEnum);
}

void CollectionTarget::SetImage(engine::Ref<engine::Node> image) {
    if (!image || !_Image) return;
    const auto source = image->GetComponent<engine::Image>();
    if (!source) return;
    _Image->sprite = source->sprite;
    const auto from = image->GetComponent<engine::RectTransform>();
    const auto to = _Image->GetNode()->GetComponent<engine::RectTransform>();
    // Without the icon's own size the sprite would be stretched to whatever size the slot had.
    if (from && to) to->SetSizeDelta(from->SizeDelta());
    results::LayGoalParts(image, _Image->GetNode());
}

void CollectionTarget::SetText(const std::string& str) {
    if (_Text) _Text->text = str;
}

}  // namespace meta::levelflow
