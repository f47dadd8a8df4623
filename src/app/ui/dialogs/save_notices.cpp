// What the player is told about the save: that some progress could not be read from a damaged save, or that the game
// cannot save now. Each is said once in a run, in the common dialog, when no level is being played; it counts as said
// once the player has answered it.

#include "app/core/boot/service_catalogue.h"
#include "app/core/boot/start_game.h"
#include "app/core/store/save_database.h"
#include "app/core/temporary_data.h"
#include "app/ui/dialogs/confirm_ui_form.h"
#include "app/ui/ui_mgr.h"
#include "engine/scene/world.h"

namespace app {

namespace {

constexpr int kUnreadableTitle = 232;
constexpr int kUnreadableText = 233;
constexpr int kCannotSaveTitle = 234;
constexpr int kCannotSaveText = 235;
constexpr int kOkButton = 223;

void ShowSaveNotice();

/// Asks again on the next frame.
void ShowSaveNoticeLater() {
    if (const auto queue = engine::World::MainThread()) queue->Post([] { ShowSaveNotice(); });
}

/// Follows the dialog of a notice while it is up: one closed unanswered, with every other form as a level starts or
/// the game restarts softly, leaves the notice due, and it is shown again.
void WatchSaveNotice(store::SaveNotice notice) {
    const auto queue = engine::World::MainThread();
    if (!queue) return;
    queue->Post([notice] {
        const std::optional<store::DueSaveNotice> due = store::DueNotice();
        if (!due || due->notice != notice) return;
        if (UIMgr::GetInstance()->GetCurrentShowUIForm("ConfirmUIForm")) return WatchSaveNotice(notice);
        ShowSaveNotice();
    });
}

void ShowSaveNotice() {
    const std::optional<store::DueSaveNotice> due = store::DueNotice();
    // Only the game tells the player; a store used without it keeps its notices.
    if (!due || !StartGame::GetInstance()) return;
    // What the start found is said at once, over the first level too; a level in play is not interrupted, and the
    // player hears the rest on the next screen outside one.
    if (!due->atOpening && TemporaryData::Instance().IsInLevel) return ShowSaveNoticeLater();
    // The loading screens drive the start and a level's entry, and are not covered. The common dialog is one form: one
    // that is open already is answered first.
    const engine::Ref<UIMgr> forms = UIMgr::GetInstance();
    if (forms->GetCurrentShowUIForm("LoagingUIForm") || forms->GetCurrentShowUIForm("LevelLoagingUIForm") ||
        forms->GetCurrentShowUIForm("ConfirmUIForm"))
        return ShowSaveNoticeLater();
    const engine::Ref<ConfirmUIForm> confirm = forms->ShowUIForms<ConfirmUIForm>("ConfirmUIForm");
    if (!confirm) return ShowSaveNoticeLater();
    const store::SaveNotice notice = due->notice;
    const bool unreadable = notice == store::SaveNotice::SomeProgressUnreadable;
    // Answered, it is said; the next notice, if one is due too, follows it.
    confirm->SetInfo(
        unreadable ? kUnreadableTitle : kCannotSaveTitle, unreadable ? kUnreadableText : kCannotSaveText, true,
        [notice] {
            store::NoticeShown(notice);
            ShowSaveNoticeLater();
        },
        "");
    confirm->SetBlueButton(kOkButton, nullptr);
    WatchSaveNotice(notice);
}

}  // namespace

APP_BOOT_STEP("SaveNotices.Show", [] { ShowSaveNotice(); });

}  // namespace app
