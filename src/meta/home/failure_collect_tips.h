#pragma once

#include <functional>
#include <vector>

#include "app/core/service_mgr.h"

namespace meta::home {

/// The warnings about event progress that giving up or quitting a level would lose: at most two, by priority.
class FailureCollectTips : public app::Service {
public:
    struct QuitData {
        int Priority = 0;
        std::function<int()> Language;
        std::function<bool()> Judge;
        std::function<void()> TurnOn;
    };

    void Init() override;
    void AddPopUp(int priority, std::function<int()> language, std::function<bool()> judge);
    void SetTurnOn(int priority, std::function<void()> action);
    void InitPopUp();
    int GetShowCount() const { return static_cast<int>(_Show.size()); }
    const std::vector<QuitData>& GetShow() const { return _Show; }

    std::vector<QuitData> _List;
    std::vector<QuitData> _Show;
};

}  // namespace meta::home
