#pragma once

#include "app/core/service_mgr.h"

namespace meta::levelflow {

/// How many advert continues a player may watch today: by whether they paid, then their country, then their level.
class LevelResurreclServices : public app::Service {
public:
    void Init() override;
    /// Recomputes both limits and saves.
    void Modify();
    bool IsAD() const;
    void AddAD();
};

}  // namespace meta::levelflow
