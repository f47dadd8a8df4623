// Being written.
#include "meta/home/bg_item_mgr.h"

namespace meta::home {

void BgItemMgr::Init() {}
int BgItemMgr::GetExcelMgrName() const { return 1; }
int BgItemMgr::GetIndex() const { return 0; }
int BgItemMgr::GetMaxIndex() const { return 1; }
std::string BgItemMgr::GetProgressBarMaxNum() const { return "1"; }
int BgItemMgr::GetSceneIndex() const { return 0; }
bool BgItemMgr::GetLast() const { return false; }
std::string BgItemMgr::GetBackground() const { return {}; }
bool BgItemMgr::IsScene() const { return false; }
bool BgItemMgr::IsReward() const { return false; }
void BgItemMgr::Reward(bool) {}
void BgItemMgr::CreateBG(engine::Ref<engine::Node>, engine::Ref<engine::Node>) {}
void BgItemMgr::DestroyBG() {}
void BgItemMgr::InitToolsAni(engine::Ref<engine::Node>) {}
void BgItemMgr::Idle() {}
void BgItemMgr::Wait(std::function<void()>) {}
bool BgItemMgr::IsWaitProgressBar() const { return false; }
void BgItemMgr::Scene(engine::Ref<engine::Node>, std::function<void()>) {}

}  // namespace meta::home
