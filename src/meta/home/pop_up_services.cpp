// Being written.
#include "meta/home/pop_up_services.h"

namespace meta::home {

void PopUpServices::Init() {}
void PopUpServices::AddPopUp(const std::vector<std::string>&, int, std::function<bool(const std::string&)>,
                             std::function<void(const std::string&)>, bool) {}
void PopUpServices::InitPopUp(const std::string&) {}
void PopUpServices::NextPopUp() {}
int PopUpServices::GetPrepareList() const { return 0; }
bool PopUpServices::IsPopUp() const { return false; }
void PopUpServices::ClearPopUp() {}

}  // namespace meta::home
