// Being written.
#include "meta/home/home_screen_process_services.h"

namespace meta::home {

void HomeScreenProcessServices::Init() {}
void HomeScreenProcessServices::StartProcess(bool, int, bool) {}
void HomeScreenProcessServices::FailProcess(bool) {}
void MainIconServices::Init() {}
void MainIconServices::InitIndex() {}
void MainIconServices::AddIcon(bool, const std::string&) {}
void MainIconServices::StartIcon() {}
void MainIconServices::RemoveIcon(const app::Payload&) {}
int MainIconServices::GetIcon() const { return 0; }

}  // namespace meta::home
