#pragma once

#include "core/prelude.h"

namespace engine {
class Renderer;
}

namespace core {

/// Puts a pooled bowl's display back as it was, and lets neighbouring bowls alternate in drawing order.
class EliminateFishBowl : public Component {
public:
    void Initialize(int h, int w);

    void Fields(auto& field) {
        field("animateFollowers", animateFollowers);
        field("renderers", renderers);
    }

private:
    struct Pose {
        Vec3 position{};
        Vec3 scale{};
        Vec3 angles{};
    };

    List<Ref<Node>> animateFollowers;  ///< The parts that the bowl's clips move.
    List<Ref<engine::Renderer>> renderers;

    List<Pose> followerOrigins;
    List<int> rendererOriginSortingOrders;
    bool isInitialzed = false;
};

}  // namespace core
