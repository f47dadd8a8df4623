/*
 * Keeps the level's goals: it opens a slot for each, counts collected items, runs the shown
 * numbers towards the real ones and decides whether the level is won. Each slot holds the real
 * count, the count on screen and the promised count for items still on their way. FreshTarget
 * changes the first and the last, and TargetCountTextChanging lets the text catch up.
 * InitialTargets has to run first, as counting and the win check do nothing until isSetUp. Coin
 * goals follow rules of their own: their count feeds the bonus, and they are settled when the
 * moves run out.
 */
#include <stdexcept>

#include "core/board/animator.h"
#include "core/board/constant.h"
#include "core/board/level_data.h"
#include "core/controller/manager.h"
#include "core/presentation/gaming_ui.h"
#include "engine/animation/animator.h"
#include "engine/ui/text.h"

namespace core {
namespace {

constexpr int kTargetCaptionText = 171;
constexpr float kNumberStepSeconds = 0.07f;
constexpr hud::ByDifficulty<int> kStartingBonus = {25, 50, 100};

void HeartBeat(Ref<Node> node) {
    // The pulse is skipped for a node that is hidden itself or through a parent.
    if (node->ActiveInHierarchy()) EliminateAnimator::Play(node->GetComponent<engine::Animator>(), "heart_beat");
}

SoundType CollectSound(ItemType type) {
    switch (type) {
        case ItemType::PiggyBank: return SoundType::PiggyBankCollect;
        case ItemType::Coin: return SoundType::CoinCollect;
        default: return SoundType::HeartBeat;
    }
}

void ShowDone(const hud::TargetSlot& slot, bool done) {
    slot.number->GetNode()->SetActive(!done);
    slot.ok->SetActive(done);
}

// Both counts start at the same value, so the text does not run at the start of the level. The
// root needs children named number, hook and ok.
hud::TargetSlot OpenSlot(Ref<Node> root, const EliminateTargetData& target) {
    const hud::TargetSlot slot{.type = MergeNoNecessaryType(target.targetType),
                               .countDown = target.Count,
                               .textCountDown = target.Count,
                               .root = root,
                               .number = root->Find("number")->GetComponent<engine::Text>(),
                               .hook = root->Find("hook"),
                               .ok = root->Find("ok")};
    root->SetActive(true);
    slot.hook->SetActive(true);
    slot.number->text = std::to_string(target.Count);
    ShowDone(slot, false);
    return slot;
}

}  // namespace

void EliminateGamingUI::InitialTargets(const List<EliminateTargetData>& targetData) {
    if (targetData.Count() > kMaxTargets) {
        throw std::invalid_argument(fmt::format("a level has at most {} goals", kMaxTargets));
    }
    for (const auto& text : targets.nameTexts) text->text = manager->GetLocalizationTextByID(kTargetCaptionText);

    for (int i = 0; i < targetData.Count(); ++i) {
        // There is one layout for each number of goals, so three goals use layouts[2] and its
        // first three roots.
        const hud::TargetSlot slot = OpenSlot(targets.layouts[targetData.Count() - 1][i], targetData[i]);
        targets.slots.push_back(slot);
        targetItemType.push_back(slot.type);
        targetTotalCount += slot.countDown;
        existCoinTarget |= slot.type == ItemType::Coin;
        // The icon is looked up by the type before merging, while the slot keeps the merged type.
        // Without an icon the hook stays empty, which GetTargetCurrentInfo allows for.
        if (const Ref<Node> icon = manager->GetTargetInstance(targetData[i].targetType)) {
            Instantiate(icon, slot.hook)->ResetLocalTransform();
        }
    }
    targets.isSetUp = true;
    ShowByDifficulty(targets.panels);
}

// The sign of count depends on the mode. With 10 left, a promise of count 3 leaves 10 - 3 = 7
// open, while a real change needs count -3 to reach 7. A real change goes to every slot of the
// type and does not touch preCountDown.
void EliminateGamingUI::FreshTarget(ItemType itemType, int count, bool isPreFresh) {
    if (!targets.isSetUp || manager->isWinBonusTimeEnd) return;
    const ItemType type = MergeNoNecessaryType(itemType);
    for (hud::TargetSlot& slot : targets.slots) {
        if (slot.type != type) continue;
        if (isPreFresh) {
            // Only the first slot of a type takes a promise, and coins take none.
            if (type != ItemType::Coin) slot.preCountDown += count;
            return;
        }
        CountTarget(slot, count);
    }
}

void EliminateGamingUI::CountTarget(hud::TargetSlot& slot, int count) {
    if (slot.type == ItemType::Coin) {
        // The sign is the reverse of the other goals: count -1 takes a coin slot from 10 to 11 but
        // another goal from 10 to 9.
        slot.countDown -= count;
        ShowCollected(slot);
        SetBonusCount(slot.countDown);
        return;
    }
    slot.countDown = std::max(0, slot.countDown + count);
    // A positive count can reopen a finished goal, so the number has to come back in place of the
    // tick.
    if (slot.countDown > 0) {
        ShowCollected(slot);
        ShowDone(slot, false);
    } else if (!slot.ok->ActiveSelf()) {
        ShowDone(slot, true);
        manager->OnTargetCollectDone(slot.type);
        PlaySoundAt(SoundType::TargetCollectDone, slot.hook);
        manager->ShowBaseParticle(EliminateConstant::PARTICLE_UI_TARGET_COLLECT_DONE, ToBoard(slot.ok));
    }
}

void EliminateGamingUI::ShowCollected(const hud::TargetSlot& slot) const {
    PlaySoundAt(CollectSound(slot.type), slot.hook);
    HeartBeat(slot.root);
}

void EliminateGamingUI::TargetCountTextChanging() {
    for (hud::TargetSlot& slot : targets.slots) {
        if (slot.textTimeRemained > 0) {
            slot.textTimeRemained -= Time::Delta();
            continue;
        }
        slot.textTimeRemained = kNumberStepSeconds;
        const int gap = slot.textCountDown - slot.countDown;
        if (gap == 0) continue;
        // The number runs down in strides that shorten as it closes in, but rises at once.
        slot.textCountDown -= gap > 0 ? (gap + 8) / 8 : gap;
        slot.number->text = std::to_string(slot.textCountDown);
    }
}

// Returns the first slot of the merged type. The pointer leads into targets.slots, so it must not
// be kept while slots are being added.
const hud::TargetSlot* EliminateGamingUI::FindSlot(ItemType itemType) const {
    const auto found = std::ranges::find(targets.slots, MergeNoNecessaryType(itemType), &hud::TargetSlot::type);
    return found == targets.slots.end() ? nullptr : &*found;
}

bool EliminateGamingUI::IsTarget(ItemType itemType) const {
    const ItemType type = MergeNoNecessaryType(itemType);
    for (const hud::TargetSlot& slot : targets.slots) {
        // A coin goal stays a target whatever its count, while other goals stop being one at 0.
        if (slot.type == type && (type == ItemType::Coin || slot.countDown > 0)) return true;
    }
    return false;
}

int EliminateGamingUI::TargetCount(ItemType itemType, bool includePreCount) const {
    const hud::TargetSlot* slot = FindSlot(itemType);
    if (!slot) return 0;
    // With 10 left and 3 promised, true gives 10 and false gives 7.
    return includePreCount ? slot->countDown : slot->countDown - slot->preCountDown;
}

int EliminateGamingUI::TargetCurrentCount() const {
    int total = 0;
    for (const hud::TargetSlot& slot : targets.slots) total += slot.countDown - slot.preCountDown;
    return total;
}

std::optional<TargetPose> EliminateGamingUI::GetTargetInfo(ItemType itemType) const {
    const hud::TargetSlot* slot = FindSlot(itemType);
    if (!slot) return std::nullopt;
    return TargetPose{.position = ToBoard(slot->root)};
}

TargetCurrentInfo EliminateGamingUI::GetTargetCurrentInfo() const {
    TargetCurrentInfo info;
    for (const hud::TargetSlot& slot : targets.slots) {
        info.targetIcons.push_back(slot.hook->ChildCount() > 0 ? slot.hook->Child(0)->Find("show") : nullptr);
        info.targetCounts.push_back(slot.countDown);
    }
    return info;
}

// With isJustState, promised items count as collected and the win is not shown: 5 left with 5
// promised is a win here, but not in a full check.
bool EliminateGamingUI::IsWinned(bool isJustState) {
    if (!targets.isSetUp) return false;
    if (existCoinTarget) {
        if (interactionCountDown > 0) return false;
        // InitialTargets sets existCoinTarget from a slot of type Coin, so the result is used
        // without a null check. This relies on MergeNoNecessaryType leaving Coin as it is.
        SetBonusCount(FindSlot(ItemType::Coin)->countDown);
    } else {
        for (const hud::TargetSlot& slot : targets.slots) {
            if (slot.countDown - (isJustState ? slot.preCountDown : 0) > 0) return false;
        }
    }
    if (!isJustState) ShowWin();
    return true;
}

void EliminateGamingUI::ShowWin() {
    moves.heartBeatRoot->SetActive(true);  // Each move that becomes a special piece will pulse.
    EliminateAnimator::Play(moves.animator, "idle");
    ClearFunctionButtonState();
    SettingPanelForceHide();
    BearWin();
}

void EliminateGamingUI::InitializeBonus() {
    // Without a set difficulty the bonus is left alone. In a coin level, later counts replace this
    // value.
    if (const auto difficulty = DifficultyIndex()) SetBonusCount(kStartingBonus[*difficulty]);
}

void EliminateGamingUI::SetBonusCount(int value) {
    bonusNumber = value;
    bonus.number->text = std::to_string(value);
    HeartBeat(bonus.root);
}

}  // namespace core
