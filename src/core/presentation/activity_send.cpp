/*
 * Plays one style of the boosters' arrival and reports back twice. `StartMove` hides the styles
 * and stores the request, `Update` waits out the delay and activates the chosen root, and the
 * relay on that root then calls `OnSendPropEvent` and `OnMoveEndEvent`.
 */
#include "core/presentation/activity_send.h"

#include "core/presentation/messager.h"

namespace core {

ENGINE_COMPONENT(EliminateActivitySend);

void EliminateActivitySend::StartMove(ActivityPropSendShowStyle style, float startDelay,
                                      Action<const PropPoints&> sendProp, Callback moveEnd) {
    for (const OneLevel& level : showGOs) level.root->SetActive(false);
    showStyle = static_cast<int>(style);
    delay = startDelay;
    onSendProp = std::move(sendProp);
    onMoveEnd = std::move(moveEnd);
    showing = true;
}

void EliminateActivitySend::Update() {
    if (!showing) return;
    // The frame that uses up the delay still returns, so the show starts on the next one.
    if (delay > 0) {
        delay -= Time::Delta();
        return;
    }
    showing = false;
    const Ref<Node> root = showGOs[showStyle].root;
    const auto relay = root->GetComponent<EliminateMessager>();
    // Both handlers are in place before the root is activated and its animation can raise them.
    relay->AddOnAnimationDoneEvent(Bind([this] { OnSendPropEvent(); }));
    relay->AddOnAnimationDoneEvent2(Bind([this] { OnMoveEndEvent(); }));
    root->SetActive(true);
}

void EliminateActivitySend::OnSendPropEvent() {
    const OneLevel& level = showGOs[showStyle];
    PropPoints points;
    for (int i = 0; i < level.propTypes.Count(); ++i) {
        auto& list = points[level.propTypes[i]];
        if (!list) list = std::make_shared<List<PropInfo>>();
        list->push_back({level.propPoints[i]->Position(), level.propPoints[i]->WorldScale()});
    }
    // A line piece may start from the other one's place.
    for (const auto& [has, lacks] :
         {std::pair{ItemType::Horizon, ItemType::Vertical}, std::pair{ItemType::Vertical, ItemType::Horizon}}) {
        // The pointer is shared, not the list copied, so a start taken for one line piece is gone
        // for the other too.
        if (!points.Contains(has) || points.Contains(lacks)) continue;
        const auto shared = points.At(has);
        points[lacks] = shared;
    }
    onSendProp(points);
}

}  // namespace core
