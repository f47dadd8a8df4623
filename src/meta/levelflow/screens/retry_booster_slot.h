#pragma once

#include "app/core/game_data.h"
#include "app/ui/base_item.h"
#include "engine/assets/sprite.h"

namespace meta::levelflow {

/// One pre-level booster of the retry popup: locked, unlimited with its countdown, empty with a plus to buy, available
/// with its count, or chosen with a check mark. A tap chooses it, lets it go, or opens the booster popup to buy it.
class RetryBoosterSlot : public app::BaseItem {
public:
    /// Shows the slot's state and lets the choice go.
    void Init() override;
    /// The unlimited kind while its period runs, the booster when chosen, else `NORMAL`.
    app::GameDataEnum GetProp() const;
    bool Checked() const { return _checked; }
    void Tap();

    void Fields(auto& field) {
        field("_GameDataEnum", _GameDataEnum);
        field("_GameDataEnumUnlimited", _GameDataEnumUnlimited);
        field("_timebg", _timebg);
        field("_timeText", _timeText);
        field("_pitchon", _pitchon);
        field("_popr", _popr);
        field("_add", _add);
        field("_unlimited", _unlimited);
        field("_numberbg", _numberbg);
        field("_numberText", _numberText);
        field("_lock", _lock);
        field("_bg", _bg);
        field("_bgChecked", _bgChecked);
        field("_bgNotChecked", _bgNotChecked);
    }

    /// The saved flag that the tutorial sets when it shows the pre-level boosters.
    static constexpr const char* kUnlockKey = "FrontPropsUnlock";

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    enum class Look { Locked, Unlimited, Empty, Available, Chosen };
    void Show(Look look);
    int Count() const;
    int UnlimitedSeconds() const;
    void Refresh(const app::Payload&) { Init(); }
    void StopCountdown();

    app::GameDataEnum _GameDataEnum = app::GameDataEnum::BOMB;
    app::GameDataEnum _GameDataEnumUnlimited = app::GameDataEnum::UNLIMITEDBOMB;
    engine::Ref<engine::Node> _timebg, _timeText, _pitchon, _popr, _add, _unlimited, _numberbg, _numberText, _lock, _bg;
    engine::Sprite _bgChecked, _bgNotChecked;
    bool _checked = false;
    int countdownTag = 0;
};

}  // namespace meta::levelflow
