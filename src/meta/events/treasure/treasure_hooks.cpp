// What the level flow, the home page's popup queue and its return home ask of the treasure, the chests and the
// mystery box.

#include "meta/events/treasure/chest_services.h"
#include "meta/events/treasure/endless_treasure_services.h"
#include "meta/events/treasure/mystery_box.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::events {

// Each hook captures this service, so the service must outlive the hook table or be wired anew.
// Assignment replaces an earlier hook, so wiring twice does not make a call run twice.
void EndlessTreasureServices::WireHooks() {
    auto& queue = levelflow::Neighbours().homeQueue;
    queue.endlessIsOpenActivity = [this] { return IsOpenActivity(); };
    queue.endlessInit = [this] { Init(); };
    queue.endlessIsOpen = [this] { return IsOpen(); };
    queue.endlessIsRemainingRewards = [this] { return IsRemainingRewards(); };
    queue.endlessIsPopUp = [this] { return IsPopUp(); };
    queue.endlessOpenActivity = [this] { OpenActivity(); };
    queue.endlessSetPopUpTime = [this](app::DateTime dateTime) { SetPopUpTime(dateTime); };
    queue.endlessShowUIFrom = [this](const std::string& how) { ShowUIFrom(how); };
}

void LevelChestServices::WireHooks() {
    levelflow::Neighbours().levelChestAdd = [this] { AddLevelChestNum(); };
}

void StarChestServices::WireHooks() {
    levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    // Passes both bounds on to the overload with two arguments, unlike the level chest's hook,
    // which takes none.
    hooks.starChestAdd = [this](int init, int end) { AddLevelChestNum(init, end); };
    hooks.homeQueue.starChestIsOpen = [this] { return IsOpen(); };
}

// Called from the service's Init. The queue asks mysteryBoxIsOpen for permission, and
// mysteryBoxMarkShown makes that answer false for the rest of the run.
void MysteryBoxServices::WireHooks() {
    auto& queue = levelflow::Neighbours().homeQueue;
    queue.mysteryBoxIsOpen = [this] { return IsOpen(); };
    queue.mysteryBoxMarkShown = [this] { MarkShown(); };
    // Open is static, so nothing is captured; the form it returns is dropped here.
    queue.showMysteryBox = [] { MysteryBoxUIForm::Open(); };
}

}  // namespace meta::events
