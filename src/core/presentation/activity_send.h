#pragma once

#include <memory>

#include "core/board/item_type.h"
#include "core/presentation/hud_types.h"

namespace core {

/// The show with which the boosters won in an event arrive. It tells its caller where each booster is, so that the
/// flying copies can take over from there.
class EliminateActivitySend : public Component {
public:
    /// In the world.
    struct PropInfo {
        Vec2 position{};
        Vec2 scale{};
    };
    /// The caller takes each booster's start from the front of its list. The two line pieces may share one list.
    using PropPoints = OrderedMap<ItemType, std::shared_ptr<List<PropInfo>>>;

    void StartMove(ActivityPropSendShowStyle style, float startDelay, Action<const PropPoints&> sendProp,
                   Callback moveEnd);
    void OnSendPropEvent();
    void OnMoveEndEvent() { onMoveEnd(); }

    void Fields(auto& field) { field("showGOs", showGOs); }

private:
    /// One style of the show.
    struct OneLevel {
        void Fields(auto& field) {
            field("root", root);
            field("propTypes", propTypes);
            field("propPoints", propPoints);
        }

        Ref<Node> root;  ///< Carries the animation and its relay.
        List<ItemType> propTypes;
        List<Ref<Node>> propPoints;
    };

    void Update() override;

    List<OneLevel> showGOs;
    Action<const PropPoints&> onSendProp;
    Callback onMoveEnd;
    int showStyle = 0;
    float delay = 0;
    bool showing = false;
};

}  // namespace core
