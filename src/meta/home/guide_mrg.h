#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/core/service_mgr.h"

namespace meta::home {

/// The tutorial guides: which guide of a form is due, showing it, and remembering which ones ran.
class GuideMrg : public app::Service {
public:
    using Action = std::function<void()>;

    void Init() override;
    bool IsTeamGuide() const;
    bool IsPassCheckGuide() const;
    /// Whether a guide of that form is due now; changes nothing.
    bool IsGuide(const std::string& WndName) const;
    /// Starts the guides of that form that are due.
    void IsStartGuide(const std::string& WndName);
    void StartGuide(int key, int sheet);
    void StartGuide(int key, int sheet, Action action);
    void EndGuide(int key);
    void AddActionDic(const std::string& str, Action action);
};

}  // namespace meta::home
