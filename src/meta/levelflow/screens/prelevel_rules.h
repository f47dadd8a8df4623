#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/game_data.h"
#include "core/board/enums.h"
#include "core/presentation/hud_types.h"

// The rules that the pre-level and lives screens share, apart from their forms so that they read as a table.
namespace meta::levelflow::prelevel {

/// The label inside a form button keeps this much of its width free, as `_form_button` lays it.
inline constexpr float kButtonLabelMargin = 56;
/// The gap between two buttons side by side.
inline constexpr float kButtonGap = 16;

/// The player's highest unlocked level.
int HighestLevel();
/// The common table's "MandatoryGame": the first levels, which follow one another and cost no life.
int MandatoryLevels();
/// The highest level is still one of those: no close button, no life taken or given.
bool WithinMandatoryLevels();

/// The trusted local time of the game clock.
app::DateTime Now();
/// Whole seconds left of the unlimited-lives period, 0 when none runs.
int UnlimitedLifeSeconds();
bool UnlimitedLivesRun();
/// A life can be taken for a play: an unlimited period runs, a life is in stock, or the level is one of the first.
bool HasLifeToPlay();

/// What a booster card adds to an entry: the kind it takes one of from the inventory (none for an unlimited
/// booster or an unchosen card), and the pieces it places.
struct SlotEntry {
    std::optional<app::GameDataEnum> consumes;
    std::vector<core::PrePropType> places;
};
SlotEntry EntryOf(app::GameDataEnum prop);

/// The boosters of an entry: what goes on the board, and what was taken from the inventory for it.
struct BoosterEntry {
    std::vector<core::PrePropType> props;
    std::vector<app::GameDataEnum> taken;
};
/// Takes one of each chosen booster from the inventory, in card order, and adds what the cards place to `props`.
/// A booster whose take is refused is not placed.
BoosterEntry TakeBoosters(std::vector<core::PrePropType> props, const std::vector<app::GameDataEnum>& cards,
                          std::string_view reason);

/// The win-streak event's boosters as pieces on the board; kinds that are no board piece are left out.
std::vector<core::PrePropType> EventBoosters(const std::vector<app::GameDataEnum>& reward);
/// How the event's boosters arrive: the stage when it is 1 to 3, else none.
core::ActivityPropSendShowStyle StyleOfStage(int stage);

/// Seconds until the next life, as the lives widgets count down: nothing when the stock is full.
std::optional<int> SecondsToNextLife(const app::LifeData& life, int maxLife, int recoverSeconds, app::DateTime now);
/// The common table's "RecoverLife".
int RecoverLifeSeconds();

}  // namespace meta::levelflow::prelevel
