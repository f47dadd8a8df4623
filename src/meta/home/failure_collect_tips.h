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

    /// The warnings, by priority, and their texts.
    static constexpr int kMagmaPriority = 9;
    static constexpr int kBalloonPriority = 10;
    static constexpr int kThirdOrderPriority = 8;
    static constexpr int kCollectPriority = 5;
    static constexpr int kMagmaText = 3409;
    static constexpr int kBalloonText = 3404;
    static constexpr int kThirdOrderText = 3401;
    static constexpr int kCollectText = 3402;
    /// The collected items from this piece type on are told with their own text.
    static constexpr int kCollectSecondKindText = 3403;
    static constexpr int kCollectSecondKindFrom = 7;
    /// No more warnings than this share the screen.
    static constexpr int kMaxShown = 2;

    std::vector<QuitData> _List;
    std::vector<QuitData> _Show;
};

}  // namespace meta::home
