// Being written.
#include "meta/home/main_ui_form.h"

#include "meta/home/scroll_rect_base.h"

namespace meta::home {

void LogonUIForm::Init() {}
void LogonUIForm::ShowLevelFrontUIForm(int) {}
void LogonUIForm::OutColumn() {}
void LogonUIForm::EnterMoveColumn(std::function<void()> action) { if (action) action(); }
void LogonUIForm::StartSceneAnimation(int) {}
void MainUIForm::Display() { BaseUIForm::Display(); }
void MainUIForm::OnClose() {}
engine::Ref<LogonUIForm> MainUIForm::HomePage() const { return nullptr; }
engine::Ref<ScrollRectBase> MainUIForm::Pager() const { return nullptr; }

}  // namespace meta::home
