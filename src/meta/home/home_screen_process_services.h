#pragma once

#include <string>
#include <vector>

#include "app/core/message_center.h"
#include "app/core/service_mgr.h"

namespace meta::home {

/// The way back to the home screen after a level: the columns, the decoration progress, the coins and event icons
/// flying, then the popups; after a loss, the retry popup.
class HomeScreenProcessServices : public app::Service {
public:
    void Init() override;
    /// The win road, with `TemporaryData.InNewLevel`; pd: the caller goes straight into the next level, so the chain
    /// stops after the level button is refreshed.
    void StartProcess(bool ClearanceNewLevel, int coinNum, bool pd);
    /// The loss road: home, then the retry popup.
    void FailProcess(bool ClearanceNewLevel);
};

/// Counts the event icons whose flights must land before the popups may start.
class MainIconServices : public app::Service {
public:
    void Init() override;
    void InitIndex();
    void AddIcon(bool pd, const std::string& message);
    void StartIcon();
    void RemoveIcon(const app::Payload& payload);
    int GetIcon() const;
};

}  // namespace meta::home
