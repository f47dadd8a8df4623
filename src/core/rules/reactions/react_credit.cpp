// What a piece earns and shows once it has taken a hit.

#include "core/rules/reactions/common.h"

namespace core {

using namespace reactions;

namespace {

// Takes stock of a hit piece, books what it is worth and shows how it goes. Appraise notes the
// figures, then Credit sends them down one route, and its result tells the caller whether a
// destroy effect is due. The order matters: the Worth has to be taken before the piece is
// destroyed, because it is read from the live item. Bonus coins use the same goal flights, while
// the count pops are pure display.
constexpr Vec3 kCoinStartOffset{0, GRID_SIDE_SIZE * 0.8f, 0};
constexpr float kCoinGap = 0.03f;

}  // namespace

Worth EliminateReact::Appraise(Ref<EliminateItem> item) const {
    const ItemType targetType = item->TargetType();
    const Ref<EliminateItem> collector = GetTypeCollector(targetType);
    return {.item = item,
            .grid = item->parentGrid,
            .itemType = item->itemType,
            .lifeIndex = item->lifeIndex,
            .targetType = targetType,
            .flyType = item->FlyType(),
            .stepAdd = item->StepAdd(),
            .collector = collector,
            .counts = collector || manager->IsTarget(targetType)};
}

bool EliminateReact::Credit(const Worth& worth, FlyList* flyList, float flyDelay, int targetAddCount) {
    FlyInfo flight;
    if (worth.Flies()) flight.SetFlyInfo(worth.item, worth.targetType, worth.collector ? kNoDelay : flyDelay);
    return Credit(worth, flight, flyList, targetAddCount);
}

// Takes the first route that fits: collector, the caller's list, an immediate flight, extra moves,
// and last a plain goal update. The result is true just for that last one, where nothing is sent
// off, so callers show the destroy effect on true.
bool EliminateReact::Credit(const Worth& worth, const FlyInfo& flight, FlyList* flyList, int targetAddCount) {
    if (worth.collector) {
        CollectFlyReaction(flight, worth.collector);
    } else if (worth.Flies() && flyList) {
        flyList->push_back(flight);
    } else if (worth.Flies()) {
        TargetFlyReaction({flight}, false);
    } else if (worth.stepAdd > 0) {
        StepAddFlyReaction(worth.grid->Position(), worth.itemType, worth.stepAdd);
    } else {
        manager->FreshTarget(worth.targetType, targetAddCount, false);
        return true;
    }
    return false;
}

void EliminateReact::CreditFiredProp(Worth worth) {
    worth.flyType = EliminateFlyType::None;  // It is busy going off, so no copy flies to the goal.
    // Counting for a goal beats extra moves: a piece that counts and has a stepAdd of 5 is booked
    // for the goal, and the 5 moves are dropped.
    if (worth.counts) worth.stepAdd = 0;
    if (worth.counts || worth.stepAdd > 0) Credit(worth, nullptr);
}

void EliminateReact::ShowDestroyEffect(const Worth& worth, ParticleOptions options, float delay) {
    const Ref<EliminateItem> item = worth.item;
    const std::string_view name = GetParticleName(worth.itemType, item->IsDying(), item->lifeIndex);
    if (item->EnableParticleFollow()) options.hook = item->GetNode();
    if (delay > 0) {
        // The delayed routine is given a string of its own, because a view might not outlast the
        // delay.
        Start(DelayShowBaseParticle(std::string(name), item->Position(), options, delay));
    } else {
        ShowBaseParticle(name, item->Position(), options);
    }
}

void EliminateReact::PlayDestroySound(const Worth& worth) {
    manager->PlaySound(worth.itemType, worth.item->Position(), true, worth.lifeIndex);
}

void EliminateReact::OnItemControllerDestroy(Ref<EliminateItem> itemController, ItemType targetType, ItemType subType,
                                             EliminateFlyType flyType, int lifeCount) {
    // The caller's values replace the item's own. The collector and counts then have to be worked
    // out again, as both depend on the target type.
    Worth worth = Appraise(itemController);
    worth.targetType = targetType;
    worth.flyType = flyType;
    worth.lifeIndex = lifeCount;
    worth.collector = GetTypeCollector(targetType);
    worth.counts = worth.collector || manager->IsTarget(targetType);

    FlyInfo flight;
    flight.SetFlyInfo(itemController, targetType, kNoDelay, subType);
    if (Credit(worth, flight, nullptr) || itemController->PlayParticleWhenTargetFly()) ShowDestroyEffect(worth);
    PlayDestroySound(worth);
}

void EliminateReact::AddBonusCountAfterPropReact(int count, Vec3 position) {
    if (!manager->isWin || manager->isWinBonusTimeEnd || !manager->ExistCoinTarget()) return;
    FlyList coins(count);
    for (int i = 0; i < count; ++i) {
        // Coins leave one after another: the first three have delays of 0.03, 0.09 and 0.15
        // seconds.
        coins[i].SetFlyInfo(position + kCoinStartOffset, Vec3(1), Vec3(0), ItemType::Coin, EliminateFlyType::TargetPop,
                            static_cast<float>(2 * i + 1) * kCoinGap);
    }
    TargetFlyReaction(coins, false);
}

void EliminateReact::PropDestroyItemPop(const List<ItemType>& destroyItemList, Vec3 position) {
    OrderedMap<ItemType, int> counts;
    // Tallied by type first, so that three pieces of one type give a single pop with a count of 3.
    for (const ItemType type : destroyItemList) ++counts[type];
    for (const auto& [type, count] : counts) ShowCollectPop(type, count, {position.x, position.y, 0});
}

void EliminateReact::ShowCollectPop(ItemType type, int count, Vec3 position) {
    if (type == ItemType::None || count <= 0 || !manager->EnableSyntheticPop(type)) return;
    ShowBaseParticle(PARTICLE_MATCH_PROP_POP, position, {.syntheticCount = count, .syntheticType = type});
}

}  // namespace core
