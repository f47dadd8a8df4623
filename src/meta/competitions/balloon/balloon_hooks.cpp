// What the level flow, the result screens and the home screen's popup queue ask of the balloon race.

#include "meta/competitions/balloon/balloon_forms.h"
#include "meta/competitions/balloon/hot_air_balloon_scervices.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::competitions {

// Fills the balloon slots of the shared NeighbourHooks table with lambdas that read or drive this
// service or open its forms. Many of them capture the service by this, so it must outlive any call
// made through the table. The race state and result cross as plain ints, which ties the readers to
// the numeric values of those enums.
void HotAirBalloonScervices::WireHooks() {
    levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    hooks.hotAirBalloonLevelFront = [](engine::Ref<engine::Node> panel, std::function<void()> close) {
        if (!panel) return false;
        const auto item = panel->GetComponent<HotAirBalloonLevelFrontItem>();
        return item && item->Init(std::move(close));
    };

    auto& results = hooks.results;
    results.hotAirBalloonStage = [this] { return _HotAirBalloonData.Stage; };
    results.hotAirBalloonLevel = [this] { return OwnGroupLevel().value_or(0); };

    auto& queue = hooks.homeQueue;
    queue.balloonIsOpen = [this] { return IsOpen(); };
    queue.balloonOpen = [this] { Open(); };
    queue.balloonIsEndPopUp = [this] { return IsEndPopUp(); };
    queue.balloonEndPopUp = [this] { EndPopUp(); };
    queue.balloonEnd = [this] { End(); };
    queue.balloonState = [this] { return static_cast<int>(_HotAirBalloonData.hotAirBalloonEnum); };
    queue.balloonResult = [this] { return static_cast<int>(_HotAirBalloonData.hotAirBalloonResultEnum); };
    // The callback is handed over as a copy, so it is still usable here when the form does not
    // open; running it then keeps the caller's continuation from being lost.
    queue.showBalloonStart = [](std::function<void()> closeAction) {
        if (!HotAirBalloonStartUIForm::Open(closeAction) && closeAction) closeAction();
    };
    queue.showBalloonRace = [](std::function<void()> closeAction) {
        const auto race = HotAirBalloonUIForm::Open(closeAction);
        if (!race) {
            if (closeAction) closeAction();
            return;
        }
        // Open only draws the recorded standings; the climb to the current ones starts here and
        // has to come second.
        race->Animation();
    };
    queue.balloonPersonLevel = [this](const std::string& key) -> std::optional<int> {
        const PersonHotAirBalloonData* member = _HotAirBalloonData.PersonHotAirBalloonData.Find(key);
        if (!member) return std::nullopt;
        return member->HotAirBalloonLevel;
    };
}

}  // namespace meta::competitions
