// What the level flow, the result screens, the home page and its popup queue ask of the collection event.

#include "meta/events/collect/collect_activity_services.h"
#include "meta/events/collect/collect_forms.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::events {

// The lambdas read the service's state at each call, so their answers follow an event that opens
// or closes later without any new wiring. Those that capture `this` hold a plain pointer: the
// service has to live as long as the hooks can be called.
void CollectActivityServices::WireHooks() {
    levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    hooks.openCollectItem = [this]() -> std::optional<int> {
        // The saved data carries an id even while the event is closed (1 by default), so the empty
        // answer is what tells a closed event from an open one.
        if (!IsOpen()) return std::nullopt;
        return m_collectActivityDate.id;
    };
    hooks.collectDoubleMultiplier = [](int lv, int levelType) {
        return CollegeDoubleLabel::ShownMultiplier(lv, static_cast<app::LevelBtnEnum>(levelType));
    };
    hooks.collectActivityOpen = [this] { return IsOpen(); };

    auto& results = hooks.results;
    results.collegeDoubleLabelInit = [](engine::Ref<engine::Node> label, int lv, app::LevelBtnEnum kind) {
        if (!label) return;
        // A label without the badge component has no text to fill; it is only shown or hidden, by
        // the rule that a multiplier of 0 means hidden.
        if (const auto badge = label->GetComponent<CollegeDoubleLabel>())
            badge->Init(lv, static_cast<int>(kind));
        else
            label->SetActive(CollegeDoubleLabel::ShownMultiplier(lv, kind) > 0);
    };
    results.collectActivityOpen = [this] { return IsOpen(); };
    // Gives the id whether or not the event is open, unlike `openCollectItem`.
    results.collectActivityItem = [this] { return m_collectActivityDate.id; };
    results.collectNowNum = [this] { return NowCollectNum(); };

    auto& queue = hooks.homeQueue;
    queue.collectIsPopUp = [this] { return IsPopUp(); };
    queue.collectOpenPopUp = [this] { OpenPopUp(); };
    queue.showCollectIntroduce = [](int playLevelFront) { CollectIntroduceUIForm::Open(playLevelFront != 0); };
    queue.collectState = [this] { return static_cast<int>(m_collectActivityDate.collectActivityEnum); };
    queue.collectId = [this] { return m_collectActivityDate.id; };
    queue.collectNowNum = [this] { return NowCollectNum(); };
    queue.mainCollectAnswers = [] { return MainCollect::Current() != nullptr; };
}

}  // namespace meta::events
