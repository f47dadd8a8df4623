#include <benchmark/benchmark.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "disk_saves.h"
#include "engine/host/native.h"
#include "meta/monetisation/in_app_purchase.h"
#include "platform/desktop.h"

namespace {

/// A coin pack bought through the purchase service with the desktop's store scripted to approve: from the tap, behind
/// the busy screen, to the granted gift. The store answers on the next frame, which is counted; the budget is one frame
/// of logic, 16 ms.
void APurchaseFromTapToGrantedGift(benchmark::State& state) {
    int granted = 0;
    MeasureDiskSaves(state, "purchase", [] {
        platform::InstallDesktopPlugins({.dataFolder = app::Settings().dataFolder, .locale = "en_US.UTF-8"});
        app::TimeMgr::GetInstance()->Init();
        const auto forms = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&forms);
        app::PlexiScreen::GetInstance();
        for (const char* name : {"GiftConfigureData", "InAppPurchaseServices"}) app::ServiceCatalogue::Create(name);
        for (const char* step : {"GiftConfigureData.Init", "InAppPurchaseServices.Init"}) app::ServiceCatalogue::Run(step);
        engine::Native::Call(platform::classes::Script, "store", {"approve"});
        engine::World::Step();
    }, [&granted] {
        const int before = granted;
        app::GetService<meta::monetisation::InAppPurchaseServices>()->BuyProduct(
            "zodoz.coins.1", [&granted](const std::string&, const app::PurchaseDetail&) { ++granted; });
        while (granted == before) engine::World::Step();
    });
}
BENCHMARK(APurchaseFromTapToGrantedGift)->Unit(benchmark::kMillisecond);

}  // namespace
