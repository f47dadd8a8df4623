/*
 * Gives the result popups their shared lookups, text writing, dressing and board switches as free
 * functions without state of their own. A popup typically turns a level number into a kind with
 * LevelKind, gathers its nodes with PopupParts and hands both to Dress, which passes them to the
 * DifficultyPanel on the form's node. The node helpers tolerate missing nodes, so a template may
 * leave parts out. Board settings and play details go through the single Eliminate instance that
 * Board returns.
 */
#include "meta/levelflow/screens/result_popups.h"

#include <fmt/format.h>

#include "app/core/analytics/tracker_extension.h"
#include "app/core/game_data.h"
#include "app/core/host_hooks.h"
#include "app/core/language/language_mgr.h"
#include "app/core/sound_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_levels.h"
#include "app/core/tables/rows_settings.h"
#include "app/core/time_mgr.h"
#include "engine/host/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace meta::levelflow {
namespace popup_dress {
// Level popups carry their dresser in their templates; this lets the templates name it.
ENGINE_COMPONENT(DifficultyPanel);
}  // namespace popup_dress

namespace results {

namespace {

/// The name that marks the pictures that a goal's copy lays over a popup's picture.
constexpr std::string_view kLaidGoalPart = "goal_part_";

constexpr std::string_view kUnlimitedLivesCost = "∞";
constexpr std::string_view kOneLifeCost = "-1";

}  // namespace

int MandatoryLevels() {
    const auto* row = app::ExcelMgr::GetInstance().Require<app::tables::Common::Sheet1>("MandatoryGame");
    // Without the row the count is 0, so BeyondMandatoryLevels holds from level 1 on.
    return row ? row->Consume : 0;
}

int HighestLevel() {
    return app::LevelFlow().CurrentMaxLevel();
}

bool BeyondMandatoryLevels() {
    // Strictly greater: with a count of 10, level 10 is still mandatory and level 11 is the first
    // beyond.
    return HighestLevel() > MandatoryLevels();
}

bool UnlimitedLivesRun() {
    const auto life = app::GameData::GetInstance()->GetData<app::LifeData>(app::GameDataEnum::UNLIMITEDLIFE);
    return app::TimeMgr::GetInstance()->GetDateTime() < life.UnlimitedTime;
}

std::string LifeCostText() {
    return std::string(UnlimitedLivesRun() ? kUnlimitedLivesCost : kOneLifeCost);
}

app::LevelBtnEnum LevelKind(int lv) {
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Level::Sheet1>(lv);
    const int type = row ? row->Type : static_cast<int>(app::LevelBtnEnum::Normal);
    // The table's number is cast unchecked, so its Type column has to use the values of
    // LevelBtnEnum. DifficultyOf maps a kind it doesn't list to Normal.
    return static_cast<app::LevelBtnEnum>(type);
}

core::LevelDifficulty DifficultyOf(app::LevelBtnEnum kind) {
    switch (kind) {
        case app::LevelBtnEnum::Hard: return core::LevelDifficulty::Hard;
        case app::LevelBtnEnum::SuperHard: return core::LevelDifficulty::SuperHard;
        default: return core::LevelDifficulty::Normal;
    }
}

std::string Text(int id) {
    return app::LanguageMgr::GetInstance().GetLanguageStr(id);
}

std::string TextAndNumber(int id, int number) {
    return fmt::format("{} {}", Text(id), number);
}

// A missing node or one without a Text component is passed over silently.
void Write(const engine::Ref<engine::Node>& node, std::string_view text) {
    if (!node) return;
    if (const auto label = node->GetComponent<engine::Text>()) label->text = std::string(text);
}

void SetWidth(const engine::Ref<engine::Node>& node, float width) {
    if (!node) return;
    if (const auto rect = node->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({width, rect->SizeDelta().y});
}

// Old parts are cleared before the goal is looked at, so calling this with a null goal just
// removes what was laid earlier. Parts are recognised by their name prefix alone, which is why
// each new one is named with it below.
void LayGoalParts(const engine::Ref<engine::Node>& goal, const engine::Ref<engine::Node>& copy) {
    if (!copy) return;
    for (const auto& child : copy->Children()) {
        if (!child->Name().starts_with(kLaidGoalPart)) continue;
        // Renamed as it goes, so that a second copy in the same frame does not take it again.
        child->SetName({});
        child->SetActive(false);
        child->Destroy();
    }
    if (!goal) return;
    const auto goalRect = goal->GetComponent<engine::RectTransform>();
    const auto copyRect = copy->GetComponent<engine::RectTransform>();
    // Only the widths are compared, and the one ratio serves both axes. A goal 100 wide with a
    // copy 60 wide gives 0.6, so a part at x = 20 lands at 12 and a scale of 1 becomes 0.6. A
    // missing rect or a zero width falls back to 1, which also avoids dividing by zero.
    const float ratio = goalRect && copyRect && goalRect->SizeDelta().x > 0
                            ? copyRect->SizeDelta().x / goalRect->SizeDelta().x
                            : 1.0f;
    // The parts are gathered before anything is instantiated, so adding nodes cannot disturb the
    // walk over the goal's children. Inactive children and those without an Image are not copied.
    std::vector<engine::Ref<engine::Node>> parts;
    for (const auto& child : goal->Children())
        if (child->ActiveSelf() && child->GetComponent<engine::Image>()) parts.push_back(child.get());
    for (const engine::Ref<engine::Node>& part : parts) {
        const engine::Ref<engine::Node> laid = engine::Instantiate(part, copy);
        laid->SetName(std::string(kLaidGoalPart) + part->Name());
        laid->SetLocalPosition(part->LocalPosition() * ratio);
        laid->SetLocalScale(part->LocalScale() * ratio);
    }
}

DifficultyPanel::Parts PopupParts(engine::Ref<engine::Node> title, engine::Ref<engine::Node> bg,
                                  engine::Ref<engine::Node> common, engine::Ref<engine::Node> close,
                                  engine::Ref<engine::Node> playBtn, engine::Ref<engine::Node> videoBtn) {
    // The title is copied because it fills two fields; the other nodes are used once and can be
    // moved.
    return {.outline = title,
            .shadow = title,
            .bg = std::move(bg),
            .common = std::move(common),
            .close = std::move(close),
            .playBtn = std::move(playBtn),
            .videoBtn = std::move(videoBtn)};
}

// A continue offer takes the panel's SetDifficulty, other popups its SetDifficultyPopup. Without a
// panel the popup stays as its template has it and a warning names the form.
void Dress(const app::BaseUIForm& form, const DifficultyPanel::Parts& parts, app::LevelBtnEnum kind,
           bool continueOffer) {
    const auto panel = form.GetNode()->GetComponent<DifficultyPanel>();
    if (!panel) {
        engine::Log::Warning("{}: the popup carries no DifficultyPanel", form.FormName());
        return;
    }
    if (continueOffer)
        panel->SetDifficulty(parts, kind);
    else
        panel->SetDifficultyPopup(parts, kind);
}

void BoardInput(bool enable) {
    Board().SetInteraction(enable);
}

void BoardSoundAsSet(bool music) {
    const auto sound = app::SoundMgr::GetInstance();
    // The `music` flag can only silence: true still leaves the music off when the player's setting
    // is off. Sound follows its setting either way.
    Board().SetMusicAndSound(sound->GetVoice(), music && sound->GetMusic());
}

// The values are read by position, so the blanks must stay: counted from 0, the boosters placed
// before the level fill 9 to 11 and those used in it 12 to 15. The using declaration makes Text
// here the tracker's formatter and hides this namespace's Text, which would look the number up as
// a language id.
std::vector<std::string> PlayDetails() {
    using app::TrackerExtension::Text;
    const app::TemporaryData& play = app::TemporaryData::Instance();
    const core::LevelBasicInfor basic = Board().GetLevelBasicInfor();
    std::vector<std::string> details{Text(play.InLevel),
                                     std::string(core::EnumNames(basic.difficulty)[static_cast<int>(basic.difficulty)]),
                                     "",
                                     "",
                                     Text(Board().GetDynamicStratrgyInfo().level),
                                     "",
                                     "",
                                     "",
                                     ""};
    // The order of this list sets which position each booster gets, as does the one below.
    for (const core::PrePropType type :
         {core::PrePropType::Bomb, core::PrePropType::Missle, core::PrePropType::Exchange})
        details.push_back(Text(play.IsUsePrePro(type)));
    for (const core::PropType type :
         {core::PropType::Hammer, core::PropType::Horizon, core::PropType::Vertical, core::PropType::Shuffle})
        details.push_back(Text(play.GetUseInProCount(type)));
    return details;
}

}  // namespace results
}  // namespace meta::levelflow
