// Being written.
#include "meta/home/failure_collect_tips.h"

namespace meta::home {

void FailureCollectTips::Init() {}
void FailureCollectTips::AddPopUp(int, std::function<int()>, std::function<bool()>) {}
void FailureCollectTips::SetTurnOn(int, std::function<void()>) {}
void FailureCollectTips::InitPopUp() { _Show.clear(); }

}  // namespace meta::home
