/*
 * Works out from the guide table, the highest level and the saved ids which guides a form should
 * open. IsStartGuide records a guide, then StartGuide grants its gift and Show opens its window;
 * IsGuide only answers the question. Recording comes before the window opens, so a once-only guide
 * broken off halfway does not start again. Init must run first, as it loads both the rows and the
 * recorded ids.
 */
#include "meta/home/guide_mrg.h"

#include <algorithm>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/gift_configure_data.h"
#include "app/core/host_hooks.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"
#include "meta/home/guide_window.h"

namespace meta::home {

APP_SERVICE(GuideMrg);
APP_SERVICE_OPERATION(GuideMrg, Init);

namespace {

/// Due from its level on, or at any level, once.
bool DueOnce(const GuideMrg::Row& row, int max) { return !row.FixedLevel && (row.level <= max || row.level == -1); }

/// Due whenever the highest level is its own.
bool DueAtItsLevel(const GuideMrg::Row& row, int max) { return row.FixedLevel && row.level == max; }

}  // namespace

void GuideMrg::Init() {
    _GuideDic = app::ExcelMgr::GetInstance().GetIntDic<Row>();
    guideStep = app::DataMgr::GetObjectData<std::vector<int>>(kSaveKey, {});
}

int GuideMrg::MaxLevel() { return app::LevelFlow().CurrentMaxLevel(); }

bool GuideMrg::IsRecorded(int id) const { return std::ranges::find(guideStep, id) != guideStep.end(); }

bool GuideMrg::IsTeamGuide() const { return IsRecorded(kTeamGuide); }

bool GuideMrg::IsPassCheckGuide() const { return IsRecorded(kPassGuide); }

bool GuideMrg::IsGuide(const std::string& WndName) const {
    const int max = MaxLevel();
    for (const auto& [id, row] : _GuideDic) {
        // The trigger is tested here but not in IsStartGuide, which also starts rows with other
        // trigger values.
        if (!row || row->WindowName != WndName || row->trigger != 1) continue;
        // At highest level 12, a once-only row of level 10 is due until recorded, while a fixed
        // row is due only if its level is 12, recorded or not.
        if (DueAtItsLevel(*row, max) || (DueOnce(*row, max) && !IsRecorded(id))) return true;
    }
    return false;
}

void GuideMrg::IsStartGuide(const std::string& WndName) {
    const int max = MaxLevel();
    for (const auto& [id, row] : _GuideDic) {
        if (!row || row->WindowName != WndName) continue;
        if (DueAtItsLevel(*row, max)) {
            // Shown each time its form asks at its level, but granted and recorded only the first time: a second
            // opening of the form would otherwise hand out the gift again.
            if (IsRecorded(id)) {
                Show(id, *row, FormAction(*row));
                continue;
            }
            Record(*row);
            StartGuide(id, id);
            continue;
        }
        if (DueOnce(*row, max) && !IsRecorded(id)) {
            Record(*row);
            StartGuide(id, id);
            // The first once-only guide ends the search, and others that are due wait until the
            // form asks again. Fixed-level guides let it go on.
            return;
        }
    }
}

void GuideMrg::Record(const Row& row) {
    // Does not look for the id first, so callers check IsRecorded before they come here.
    guideStep.push_back(row.id);
    Save();
    if (!row.Unlock.empty()) app::DataMgr::SaveObjectData<bool>(row.Unlock, true);
}

GuideMrg::Action GuideMrg::FormAction(const Row& row) const {
    const auto action = _ActionDic.find(row.WindowName);
    return action == _ActionDic.end() ? Action{} : action->second;
}

void GuideMrg::StartGuide(int key, int sheet) {
    const Row* const* row = _GuideDic.Find(sheet);
    if (!row || !*row) return;
    StartGuide(key, sheet, FormAction(**row));
}

// The key names the window and the sheet picks the row. Each call grants the row's gift and
// records nothing, which is why a repeated showing goes straight to Show.
void GuideMrg::StartGuide(int key, int sheet, Action action) {
    const Row* const* found = _GuideDic.Find(sheet);
    if (!found || !*found) return;
    const Row& row = **found;
    if (row.Gift != 0)
        if (const auto* gifts = app::GetService<app::GiftConfigureData>()) gifts->ReceiveGift(row.Gift, kGiftReason, true);
    Show(key, row, std::move(action));
}

void GuideMrg::Show(int key, const Row& row, Action action) {
    const std::string name = kFormPrefix + std::to_string(key);
    if (const auto window = app::UIMgr::GetInstance()->ShowUIForms<GuideWindow>(name)) {
        // The window closes itself under its node's name when its last step is done.
        window->GetNode()->SetName(name);
        window->Init(row, std::move(action));
    }
    else
        engine::Log::Warning("[guide] no window {}", name);
}

void GuideMrg::EndGuide(int key) {
    guideStep.push_back(key);
    Save();
}

void GuideMrg::Save() const { app::DataMgr::SaveObjectData(kSaveKey, guideStep); }

// FormAction hands out copies, so an action stays registered after use until another replaces it.
void GuideMrg::AddActionDic(const std::string& str, Action action) { _ActionDic[str] = std::move(action); }

}  // namespace meta::home
