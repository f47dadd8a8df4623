/*
 * Works out what a play costs and which boosters it brings before a level starts. The life checks
 * combine the common table, the highest level and the stored life data, and HasLifeToPlay joins
 * them into one answer. Booster cards pass through EntryOf, whose result TakeBoosters uses to
 * charge the inventory and collect the pieces for the board. Nothing is kept between calls, so
 * each answer reflects the tables, the inventory and the clock at that moment.
 */
#include "meta/levelflow/screens/prelevel_rules.h"

#include <algorithm>

#include "app/core/service_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_settings.h"
#include "app/core/time_mgr.h"
#include "meta/levelflow/all_level_data.h"

namespace meta::levelflow::prelevel {

namespace {

using app::GameDataEnum;
using core::PrePropType;

// A missing row reads as 0: no level from 1 up then counts as mandatory, and a zero recovery time
// makes SecondsToNextLife return nothing.
int PreLevelCommonValue(std::string_view id) {
    const auto* row = app::ExcelMgr::GetInstance().Require<app::tables::Common::Sheet1>(id);
    return row ? row->Consume : 0;
}

}  // namespace

int HighestLevel() {
    auto* levels = app::GetService<AllLevelData>();
    return levels ? levels->CurrentMaxLevel() : 1;
}

int MandatoryLevels() {
    return PreLevelCommonValue("MandatoryGame");
}

bool WithinMandatoryLevels() {
    return HighestLevel() <= MandatoryLevels();
}

app::DateTime Now() {
    return app::TimeMgr::GetInstance()->GetDateTime();
}

int UnlimitedLifeSeconds() {
    const auto life = app::GameData::GetInstance()->GetData<app::LifeData>(GameDataEnum::UNLIMITEDLIFE);
    const app::DateTime now = Now();
    // Comparing first turns an expired period into 0 instead of a negative count.
    return life.UnlimitedTime > now ? static_cast<int>((life.UnlimitedTime - now).Seconds()) : 0;
}

bool UnlimitedLivesRun() {
    const auto life = app::GameData::GetInstance()->GetData<app::LifeData>(GameDataEnum::UNLIMITEDLIFE);
    return Now() < life.UnlimitedTime;
}

bool HasLifeToPlay() {
    if (UnlimitedLivesRun() || WithinMandatoryLevels()) return true;
    return app::GameData::GetInstance()->GetData<app::LifeData>(GameDataEnum::LIFE).num > 0;
}

SlotEntry EntryOf(GameDataEnum prop) {
    switch (prop) {
        case GameDataEnum::BOMB: return {GameDataEnum::BOMB, {PrePropType::Bomb}};
        case GameDataEnum::UNLIMITEDBOMB: return {std::nullopt, {PrePropType::Bomb}};
        case GameDataEnum::CUBE: return {GameDataEnum::CUBE, {PrePropType::Exchange}};
        case GameDataEnum::UNLIMITEDCUBE: return {std::nullopt, {PrePropType::Exchange}};
        // A missile card places a pair.
        case GameDataEnum::PLANES: return {GameDataEnum::PLANES, {PrePropType::Missle, PrePropType::Missle}};
        case GameDataEnum::UNLIMITEDPLANES: return {std::nullopt, {PrePropType::Missle, PrePropType::Missle}};
        default: return {};
    }
}

BoosterEntry TakeBoosters(std::vector<PrePropType> props, const std::vector<GameDataEnum>& cards,
                          std::string_view reason) {
    BoosterEntry entry{std::move(props), {}};
    auto& inventory = *app::GameData::GetInstance();
    for (const GameDataEnum card : cards) {
        const SlotEntry slot = EntryOf(card);
        if (slot.consumes) {
            // A refused take skips the insert below as well, so a piece is never placed without
            // its card being paid for. Cards with no `consumes` bypass this and are placed free.
            if (!inventory.AddData(*slot.consumes, -1, reason, true)) continue;
            entry.taken.push_back(*slot.consumes);
        }
        entry.props.insert(entry.props.end(), slot.places.begin(), slot.places.end());
    }
    return entry;
}

std::vector<PrePropType> EventBoosters(const std::vector<GameDataEnum>& reward) {
    std::vector<PrePropType> props;
    for (const GameDataEnum kind : reward) {
        switch (kind) {
            case GameDataEnum::BOMB: props.push_back(PrePropType::Bomb); break;
            case GameDataEnum::LINE: props.push_back(PrePropType::Line); break;
            case GameDataEnum::CUBE: props.push_back(PrePropType::Exchange); break;
            // One PLANES gives a single Missle here, while the same card in EntryOf places two.
            case GameDataEnum::PLANES: props.push_back(PrePropType::Missle); break;
            default: break;
        }
    }
    return props;
}

core::ActivityPropSendShowStyle StyleOfStage(int stage) {
    constexpr int kLastStage = 3;
    // The cast relies on the enum's values 1 to 3 being the stage numbers.
    return stage >= 1 && stage <= kLastStage ? static_cast<core::ActivityPropSendShowStyle>(stage)
                                             : core::ActivityPropSendShowStyle::None;
}

// Lives already earned since `tiem` but not yet booked are skipped over. With 1800 seconds per
// life and 4000 elapsed, 2 are earned, the next is due at 5400, and 1400 remain. A `tiem` in the
// future counts as no time elapsed, which gives a full interval. The early return also keeps the
// division from dividing by zero.
std::optional<int> SecondsToNextLife(const app::LifeData& life, int maxLife, int recoverSeconds, app::DateTime now) {
    if (life.num >= maxLife || recoverSeconds <= 0) return std::nullopt;
    const std::int64_t elapsed = life.tiem < now ? (now - life.tiem).Seconds() : 0;
    const std::int64_t earned = elapsed / recoverSeconds;
    const std::int64_t due = earned <= 0 ? recoverSeconds : std::int64_t{recoverSeconds} * (earned + 1);
    return static_cast<int>(due - elapsed);
}

int RecoverLifeSeconds() {
    return PreLevelCommonValue("RecoverLife");
}

}  // namespace meta::levelflow::prelevel
