// Being written.
#include "meta/home/guide_mrg.h"

namespace meta::home {

void GuideMrg::Init() {}
bool GuideMrg::IsTeamGuide() const { return false; }
bool GuideMrg::IsPassCheckGuide() const { return false; }
bool GuideMrg::IsGuide(const std::string&) const { return false; }
void GuideMrg::IsStartGuide(const std::string&) {}
void GuideMrg::StartGuide(int, int) {}
void GuideMrg::StartGuide(int, int, Action) {}
void GuideMrg::EndGuide(int) {}
void GuideMrg::AddActionDic(const std::string&, Action) {}

}  // namespace meta::home
