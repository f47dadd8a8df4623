#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/core/temporary_data.h"
#include "app/ui/base_ui_form.h"
#include "core/controller/eliminate.h"
#include "meta/levelflow/screens/difficulty_panel.h"

// What the win, quit, retry and warning popups share: the first levels that the game plays by itself, the cost of a
// life, the level's kind and the popup's dress.
namespace meta::levelflow::results {

/// The common row "MandatoryGame": the first levels, which follow one another without a life and cannot be left.
int MandatoryLevels();
/// The highest level lies beyond those first levels, so popups may be closed and lives count.
bool BeyondMandatoryLevels();
int HighestLevel();
/// An unlimited-lives period runs now.
bool UnlimitedLivesRun();
/// What a play costs: "∞" while unlimited lives run, else "-1".
std::string LifeCostText();
/// The level table's kind of a level; a normal level when it has no row.
app::LevelBtnEnum LevelKind(int lv);
/// The core's difficulty for a level of that kind: gold levels play as normal ones.
core::LevelDifficulty DifficultyOf(app::LevelBtnEnum kind);

/// The text of the current language with that id.
std::string Text(int id);
/// The text with that id, a blank and the number: "Level 12".
std::string TextAndNumber(int id, int number);
/// Writes into the text of a node, if it has one.
void Write(const engine::Ref<engine::Node>& node, std::string_view text);
void SetWidth(const engine::Ref<engine::Node>& node, float width);
/// Lays over a popup's copy of a goal's picture the pictures that lie over the goal's own, such as the second piece of
/// a combination, scaled as the copy is to the goal's picture. What an earlier goal laid there goes first.
void LayGoalParts(const engine::Ref<engine::Node>& goal, const engine::Ref<engine::Node>& copy);

/// The parts of a level popup that its dresser changes; the title carries both the outline and the shadow.
DifficultyPanel::Parts PopupParts(engine::Ref<engine::Node> title, engine::Ref<engine::Node> bg,
                                  engine::Ref<engine::Node> common, engine::Ref<engine::Node> close,
                                  engine::Ref<engine::Node> playBtn = nullptr,
                                  engine::Ref<engine::Node> videoBtn = nullptr);
/// Dresses the popup by the level's kind with the dresser that its template carries.
void Dress(const app::BaseUIForm& form, const DifficultyPanel::Parts& parts, app::LevelBtnEnum kind,
           bool continueOffer = false);

/// The board's input on or off, and its sound and music back to the player's settings.
void BoardInput(bool enable);
void BoardSoundAsSet(bool music);

inline core::Eliminate& Board() {
    return core::Eliminate::Instance();
}

}  // namespace meta::levelflow::results

namespace meta::levelflow::results {

/// The first ten values of the events of a play that ends or goes on: the level, its difficulty on show, the
/// strategy's level, the pre-level boosters placed and the in-level boosters used (nineteen with the gaps).
std::vector<std::string> PlayDetails();

}  // namespace meta::levelflow::results
