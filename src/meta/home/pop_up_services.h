#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/service_mgr.h"

namespace meta::home {

/// Where a queue of home-screen popups is built.
inline constexpr std::string_view kInitLongMap = "InitLongMap";
inline constexpr std::string_view kLongMap = "LongMap";
inline constexpr std::string_view kReplay = "Replay";
inline constexpr std::string_view kUpdateLongMap = "UpdateLongMap";

struct PopUpData {
    int Priority = 0;
    std::string Position;
    std::function<bool(const std::string& position)> Judge;
    std::function<void(const std::string& position)> TurnOn;
    bool MustPoPUp = false;
};

/// The home screen's popups of events and offers: each is registered once with its positions, priority, judge and
/// opening; a queue is built for a position and taken one popup at a time, each popup calling `NextPopUp` when done.
class PopUpServices : public app::Service {
public:
    void Init() override;
    void AddPopUp(const std::vector<std::string>& positions, int priority,
                  std::function<bool(const std::string&)> judge, std::function<void(const std::string&)> turnOn,
                  bool mustPoPUp);
    void InitPopUp(const std::string& position);
    void NextPopUp();
    int GetPrepareList() const;
    bool IsPopUp() const;
    void ClearPopUp();
};

}  // namespace meta::home
