// What the boot asks of the forms, the pools, the animations, the screen and the word filter, by the names of its
// steps.

#include <algorithm>

#include <fmt/format.h>

#include "app/core/boot/boot_fault.h"
#include "app/core/boot/service_catalogue.h"
#include "app/ui/animation.h"
#include "app/ui/dfa_algorithm.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"

namespace app {
namespace {

constexpr std::string_view kFirstForms[] = {"LoagingUIForm", "MainUIForm"};
constexpr std::string_view kShowLoadingStep = "UIMgr.ShowLoagingUIForm";

[[maybe_unused]] const bool kWordFilterService = detail::AddServiceFactory<DFAAlgorithm>("DFAAlgorithm");

}  // namespace

APP_SERVICE_OPERATION(DFAAlgorithm, InitFilter);

APP_BOOT_STEP("ObjectPoolMgr.Create", [] { ObjectPoolMgr::GetInstance(); });
APP_BOOT_STEP("AnimationMrg.Create", [] { AnimationMrg::GetInstance(); });
APP_BOOT_STEP("PlexiScreen.Create", [] { PlexiScreen::GetInstance(); });
APP_BOOT_STEP("UIMgr.InitUIFormsPathData", [] {
    const std::vector<ui_links::FormPathRow> rows = ui_links::FormPaths();
    UIMgr::GetInstance()->InitUIFormsPathData(&rows);
});
// The forms that every start shows, the loading screen and the home screen, which lead to all the others, must
// build: a damaged or missing template file would otherwise leave a screen with nothing on it.
APP_BOOT_STEP("UIMgr.RequireFormTemplates", [] {
    // A program without the screens of the meta game, as the application core's tests, shows none of them.
    if (!ServiceCatalogue::Has(kShowLoadingStep)) return;
    const std::vector<ui_links::FormPathRow> rows = ui_links::FormPaths();
    for (const std::string_view form : kFirstForms) {
        const auto row = std::ranges::find(rows, form, &ui_links::FormPathRow::id);
        if (row == rows.end()) throw BootFault(fmt::format("the form table names no template for {}", form));
        if (!engine::Templates::Exists(row->files))
            throw BootFault(fmt::format("templates: nothing defines \"{}\", the template of the form {} (a file of "
                                        "content/templates is damaged or missing)",
                                        row->files, form));
        engine::Templates::Require(row->files);
    }
});
// The soft restart keeps shown forms that ask to be deleted on close, as closing everything does.
APP_BOOT_STEP("UIMgr.CloseAndDestroyAllForms", [] {
    UIMgr::GetInstance()->CloseALLUIForms(true);
    UIMgr::GetInstance()->DestroyALLUIForms(true);
});
APP_BOOT_STEP("AnimationMrg.RemoveAll", [] { AnimationMrg::GetInstance()->RemoveAll(); });

}  // namespace app
