#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/core/service_mgr.h"
#include "app/core/tables/excel_mgr.h"

namespace meta::home {

/// The tutorial guides: which guide of a form is due, showing it, and remembering which ones ran.
///
/// Each guide is a row of the Guide table and a form named "Guide" followed by its id. A form asks for its guides as
/// it opens (`IsStartGuide("LevelFrontUIForm")`); the home page asks first whether one is due, so that it can hand
/// the guide what it would have done itself (`AddActionDic`).
class GuideMrg : public app::Service {
public:
    using Action = std::function<void()>;
    using Row = app::tables::Guide::Sheet1;

    /// The save key of the ids of the guides started, in the order they started.
    static constexpr const char* kSaveKey = "GuideStep";
    /// The prefix of a guide's form name.
    static constexpr const char* kFormPrefix = "Guide";
    /// The change reason of a guide's gift.
    static constexpr const char* kGiftReason = "GuideMrg";
    static constexpr int kTeamGuide = 9;
    static constexpr int kPassGuide = 10;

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

    /// The ids of the guides started, in order.
    const std::vector<int>& GuideStep() const { return guideStep; }
    bool IsRecorded(int id) const;

private:
    /// Records a guide as started: its id, its unlock flag and its gift. Nothing for one that is recorded already.
    void Record(const Row& row);
    /// Opens the guide's window; the gift is `Record`'s.
    void Show(int key, const Row& row, Action action);
    /// What the guide's form asked to run when one of its guides ends; nothing when it asked for nothing.
    Action FormAction(const Row& row) const;
    void Save() const;
    static int MaxLevel();

    engine::OrderedMap<int, const Row*> _GuideDic;
    std::map<std::string, Action, std::less<>> _ActionDic;
    std::vector<int> guideStep;
};

}  // namespace meta::home
