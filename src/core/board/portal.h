#pragma once

#include "core/prelude.h"

namespace core {

/// The way through a portal, in world positions.
struct PortalRoute {
    Vec3 portalPosition{};   ///< Where a piece vanishes, one cell beyond the entrance.
    Vec3 freightPosition{};  ///< Where it reappears, one cell before `outterGrid`.
    Ref<EliminateGrid> outterGrid;
};

/// Carries falling pieces from one cell to another. Its ends follow the two cells' gravity at set-up.
class EliminatePortal : public Component {
public:
    void InitialPortal(Ref<EliminateGrid> innerGrid, Ref<EliminateGrid> farGrid, bool visible);
    PortalRoute GetPortalInfo() const;

private:
    Ref<EliminateGrid> outterGrid;
    Vec3 freightOffset{};  ///< From `outterGrid`, because pages slide after they are built.
};

}  // namespace core
