#include "tools/host_texts.h"

#include <utility>

#include "app/core/tables/rows_levels.h"
#include "app/core/tables/table_loader.h"
#include "engine/assets/content.h"
#include "engine/host/log.h"

namespace tools {
namespace {

namespace tables = app::tables;

constexpr std::pair<int, const char*> kHostTexts[] = {
    {171, "Goal"},
    {172, "Moves"},
    {512, "Hammer"},
    {514, "Sledgehammer"},
    {516, "Cannon"},
    {518, "Shuffle"},
    {532, "Tap any piece to smash it!"},
    {534, "Tap a piece to clear its row and column!"},
    {536, "Tap a piece to clear its column!"},
    {538, "Tap the board to mix it up!"},
    {539, "Free"},
    {541, "Tap to continue"},
};

using EnglishTable = tables::Table<tables::LanguageEN::Sheet1>;

/// The game's English texts, read once: the levels' tutorials name theirs by id. A file that is missing or faulty
/// keeps what it holds before the fault, and the tools show the digits for the rest.
struct EnglishTexts {
    EnglishTable table{tables::LanguageEN::Sheet1::kTable};

    EnglishTexts() {
        const std::optional<std::string> text = engine::Content::Read(table.Name().File());
        if (!text) return;
        try {
            table.Load(*text);
        } catch (const tables::TableFault& fault) {
            engine::Log::Warning("the English texts do not load: {}", fault.what());
        }
    }
};

const EnglishTable& English() {
    static const EnglishTexts english;
    return english.table;
}

}  // namespace

std::string HostText(int id) {
    for (const auto& [known, text] : kHostTexts)
        if (known == id) return text;
    if (const auto* row = English().Find(id)) return row->language;
    return std::to_string(id);
}

std::vector<int> HostTextIds() {
    std::vector<int> ids;
    for (const auto& [id, text] : kHostTexts) ids.push_back(id);
    return ids;
}

}  // namespace tools
