/*
 * Compiles every sketch in the level folders and checks the result: goal icons, tutorial text ids
 * and, for main levels, agreement with the level table. CheckLevels reads the files and joins the
 * lists that the other checks return. A sketch that does not compile gives the error's own message
 * as its fault, and the files after it are still read.
 */
#include "tools/check/level_check.h"

#include <filesystem>

#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "engine/assets/content.h"
#include "engine/assets/templates.h"
#include "tools/level/sketch.h"
#include "tools/parse_integer.h"

namespace tools {
namespace {

/// Where shipped levels and the level packs keep their sketches.
constexpr std::string_view kSketchFolders[] = {"levels", "level_packs"};

engine::List<std::string> CheckGoalIcons(const core::EliminateLevelCoverData& level, std::string_view file) {
    engine::List<std::string> faults;
    for (const auto& variant : level.subLevels) {
        for (const core::EliminateTargetData& goal : variant.targets) {
            // The icon's path is derived from the goal's type alone, so the goal's other values
            // play no part.
            if (engine::Templates::Exists(core::EliminateConstant::TargetPath(goal.targetType, false))) continue;
            faults.push_back(fmt::format("{}: the goal {} has no icon", file, NameOf(goal.targetType)));
        }
    }
    return faults;
}

/// The number of a main level's sketch ("main/12.yaml", shipped or in a pack); none for any other.
std::optional<int> MainLevelNumber(std::string_view file) {
    const std::filesystem::path path(file);
    // Only the folder directly above the file counts: "levels/main/12.yaml" gives 12, while
    // "levels/main/old/12.yaml" gives none.
    if (path.parent_path().filename() != "main") return std::nullopt;
    return ParseInteger(path.stem().string());
}

}  // namespace

engine::List<std::string> CheckCoinLevel(const core::EliminateLevelCoverData& level, int number,
                                         std::string_view file) {
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Level::Sheet1>(number);
    // Without a row there is no kind to compare with. The table check tells of rows that shipped
    // levels lack.
    if (!row) return {};
    // A coin goal in one variant is enough to make this true for the whole level.
    bool coinGoal = false;
    for (const auto& variant : level.subLevels)
        for (const core::EliminateTargetData& goal : variant.targets)
            coinGoal |= goal.targetType == core::ItemType::Coin;
    const bool coinLevel = row->Type == static_cast<int>(app::LevelBtnEnum::GoldLevels);
    // Past this point exactly one of the two is set, so `coinLevel` alone tells which side is
    // lacking.
    if (coinLevel == coinGoal) return {};
    const std::string table = app::tables::Level::Sheet1::kTable.File();
    return {coinLevel ? fmt::format("{}: {} makes level {} a coin level, but it has no coin goal", file, table, number)
                      : fmt::format("{}: level {} has a coin goal, but {} does not make it a coin level", file, number,
                                    table)};
}

engine::List<std::string> CheckTutorialTexts(const core::EliminateLevelCoverData& level, std::string_view file,
                                             const std::vector<LanguageFile>& languages) {
    engine::List<std::string> faults;
    for (const auto& variant : level.subLevels) {
        for (int page = 0; page < variant.pages.Count(); ++page) {
            const auto& steps = variant.pages[page].tutoralData.waves;
            for (int step = 0; step < steps.Count(); ++step) {
                // The core shows a text that parses whole as a number by the host's text of that id.
                const std::optional<int> id = ParseInteger(steps[step].info);
                // A step whose text is not a number has no id to look up.
                if (!id) continue;
                // Pages and steps are told counting from one, and the page only where there are
                // several: the first step of the second page is "page 2, tutorial step 1".
                const std::string where = variant.pages.Count() > 1
                                              ? fmt::format("page {}, tutorial step {}", page + 1, step + 1)
                                              : fmt::format("tutorial step {}", step + 1);
                for (const LanguageFile& language : languages) {
                    const auto found = language.texts.find(*id);
                    // An entry with an empty text is as much a fault as no entry.
                    if (found != language.texts.end() && !found->second.language.empty()) continue;
                    const std::string fault =
                        fmt::format("{}: {} says the text {}, which {} lacks", file, where, *id, language.file);
                    if (!faults.Contains(fault)) faults.push_back(fault);  // variants share their pages' steps
                }
            }
        }
    }
    return faults;
}

engine::List<std::string> CheckLevels(const std::vector<LanguageFile>& languages) {
    engine::List<std::string> faults;
    for (const std::string_view folder : kSketchFolders) {
        for (const std::string& file : engine::Content::Files(folder, ".yaml")) {
            try {
                const core::EliminateLevelCoverData level = ReadSketch(engine::Content::Read(file).value(), file);
                faults.Append(CheckGoalIcons(level, file));
                faults.Append(CheckTutorialTexts(level, file, languages));
                // A pack's "main/12.yaml" is held against the same table row, 12, as the shipped
                // level of that number.
                if (const std::optional<int> number = MainLevelNumber(file))
                    faults.Append(CheckCoinLevel(level, *number, file));
            } catch (const engine::ContentError& error) {
                faults.push_back(error.what());
            }
        }
    }
    return faults;
}

}  // namespace tools
