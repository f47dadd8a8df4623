/*
 * Turns the text of a sketch into level records, and those into level text. ReadSketch parses the
 * text into a tree of values; ReadCover makes one level of the whole document and one more for
 * each variant, whose settings fall back on the document's. The records are validated before
 * ReadSketch returns them, and CompileSketch only has to write them out. ReadLevelFile is apart
 * from this path: it loads bytes up to a limit and knows nothing of their meaning.
 */
#include "tools/level/sketch.h"

#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include "tools/level/page_draft.h"

namespace tools {
namespace {

using namespace sketch;

// Section refuses a map entry whose key is not listed, so a setting that ReadLevel is to
// understand has to be named here as well.
constexpr std::string_view kLevelKeys = "moves goals stars pages preview dye missiles rockets generate";

/// The star scores of a level that names none, for each move that it allows.
constexpr int kStarPointsPerMove[] = {50, 300, 600, 900, 1200, 1500};
constexpr int kDefaultGoalWeight = 100;

List<int> ReadStars(const Section& settings, int moves) {
    List<int> scores;
    // Even one score in the sketch replaces the whole default set.
    for (const Value* score : settings.Each("stars")) scores.push_back(score->Int());
    if (!scores.empty()) return scores;
    // With 20 moves the scores are 1000, 6000, 12000, 18000, 24000 and 30000. The clamp keeps them
    // rising when moves is zero or negative, and the largest product at 1,498,500, well within an
    // int.
    for (const int points : kStarPointsPerMove) scores.push_back(points * std::clamp(moves, 1, 999));
    return scores;
}

List<int> ReadDyeRates(const Value& value) {
    // One slot for each colour, counted from Match1; a colour that the sketch leaves out stays at
    // 0. A plain "3" gives {100, 100, 100, 0, 0, 0}, since ReadWeights rates the first three
    // colours evenly.
    List<int> rates(6, 0);
    const Weights weights = ReadWeights(value);
    for (int i = 0; i < weights.types.Count(); ++i) {
        // This has to come before the write below, whose index is the distance from Match1 and
        // would miss the six slots for other types.
        if (!core::EliminateConstant::IsMatchItemType(weights.types[i])) value.Fail("only colours can dye");
        rates[int(weights.types[i]) - int(ItemType::Match1)] = weights.rates[i];
    }
    return rates;
}

/// A map from type to a weight, or to that and its weight while it is a goal.
void ReadAims(const Value* aims, List<ItemType>& types, List<int>& weights, List<int>& goalWeights) {
    if (!aims) return;
    for (const Value& entry : aims->Entries()) {
        // A lone number reads as a list of one, so an entry of 5 means weight 5 and goal weight
        // 100, while [5, 200] sets both. Each entry adds one item to all three lists, which keeps
        // their positions matched.
        const List<const Value*> numbers = Each(entry);
        if (numbers.empty() || numbers.Count() > 2) entry.Fail("expected a weight, or a list of two");
        types.push_back(ReadType(KeyOf(entry)));
        weights.push_back(numbers[0]->Int());
        goalWeights.push_back(numbers.Count() > 1 ? numbers[1]->Int() : kDefaultGoalWeight);
    }
}

core::EliminateGenerateData ReadGeneration(const Value& value) {
    const Section entry(value, "from here always maybe count");
    const auto weightsOf = [&](std::string_view key) {
        const Value* weights = entry.Find(key);
        // An absent key gives empty lists, not a fault; only "from" is required.
        return weights ? ReadWeights(*weights) : Weights{};
    };
    const Weights here = weightsOf("here");
    const Weights maybe = weightsOf("maybe");
    const Value* always = entry.Find("always");
    // The values are matched to the record's fields by position. Without a "count", one piece is
    // asked for when "maybe" names a type, and none when it does not.
    return {ReadType(entry.Require("from")),
            here.types,
            here.rates,
            always ? ReadTypes(*always) : List<ItemType>{},
            entry.Int("count", maybe.types.empty() ? 0 : 1),
            maybe.types,
            maybe.rates};
}

void ReadPages(const Section& settings, core::EliminateLevelData& level) {
    const List<const Value*> pages = settings.Each("pages");
    // A level without "pages" is its own single page, read from the same settings; that is why the
    // level's map accepts the page keys too.
    if (pages.empty()) {
        level.pages.push_back(ReadPage(settings));
        level.pages.back().targets = level.targets;
    }
    for (const Value* page : pages) {
        // The page falls back on the level's settings, so it need only name what differs.
        level.pages.push_back(ReadPage(Section(*page, fmt::format("goals {}", kPageKeys), &settings)));
        // Looked up in the page itself, not through the Section, which would quietly find the
        // level's goals instead. Only the last page may take those.
        const Value* goals = page->Find("goals");
        if (!goals && page != pages.back()) page->Fail("a page needs goals of its own, unless it is the last");
        level.pages.back().targets = goals ? ReadGoals(*goals) : level.targets;
    }
}

core::EliminateLevelData ReadLevel(const Section& settings) {
    core::EliminateLevelData level;
    level.countDown = settings.Require("moves").Int();
    level.targets = ReadGoals(settings.Require("goals"));
    // Needs countDown, which the default scores are multiplied by.
    level.scores = ReadStars(settings, level.countDown);
    level.preView = settings.Bool("preview", true);
    if (const Value* dye = settings.Find("dye")) {
        level.useDyeRate = true;
        level.dyeRates = ReadDyeRates(*dye);
    }
    ReadAims(settings.Find("missiles"), level.missleHitTypes, level.missleHitWeights, level.missleHitTargetWeights);
    ReadAims(settings.Find("rockets"), level.rocketHitTypes, level.rocketHitWeights, level.rocketHitTargetWeights);
    for (const Value* rule : settings.Each("generate")) level.generateDatas.push_back(ReadGeneration(*rule));
    // Comes after the goals are read, because a page without its own copies level.targets.
    ReadPages(settings, level);
    return level;
}

core::EliminateLevelCoverData ReadCover(const Value& document) {
    const Section settings(document, fmt::format("{} variants {}", kLevelKeys, kPageKeys));
    core::EliminateLevelCoverData cover;
    cover.subLevels.push_back(ReadLevel(settings));
    for (const Value* value : settings.Each("variants")) {
        // A variant inherits every setting that it does not name. "plays" cannot be inherited, as
        // the document's own Section refuses that key, and "variants" is not allowed here, so
        // variants do not nest.
        const Section variant(*value, fmt::format("plays {} {}", kLevelKeys, kPageKeys), &settings);
        for (const Value* play : Each(variant.Require("plays"))) {
            cover.times.push_back(play->Int());
            // The variant's level is not in the list yet, so the count is the index that it is
            // about to get. Plays of [2, 3] in the first variant add times 2, 3 and indexes 1, 1;
            // index 0 is the document's own level.
            cover.index.push_back(cover.subLevels.Count());
        }
        cover.subLevels.push_back(ReadLevel(variant));
    }
    return cover;
}

/// Keeps whole UTF-8 characters and printable ASCII, and shows every other byte as "?", as the level reader does.
std::string Printable(std::string_view text) {
    std::string printable;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The high bits of the first byte tell how long the character is: 0xE6 begins with 1110,
        // so it takes three bytes. A length of 0 marks a byte that cannot begin a character.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
        // The length is checked against the text first, so the loop does not look past the end of
        // a character that was cut short.
        bool whole = length > 1 && at + length <= text.size();
        for (std::size_t i = 1; whole && i < length; ++i) whole = (static_cast<unsigned char>(text[at + i]) >> 6) == 0x2;
        if (length == 1 && lead >= ' ' && lead <= '~') {
            printable += text[at++];
        } else if (whole) {
            printable += text.substr(at, length);
            at += length;
        } else {
            // Moves on by a single byte, so that reading picks up again at the next good
            // character. Line breaks and other control characters end here too, which keeps a
            // message on one line.
            printable += '?';
            ++at;
        }
    }
    return printable;
}

/// Runs one of the game's own steps, naming the file in any fault that it finds.
auto InFile(std::string_view file, auto step) {
    try {
        return step();
    } catch (const core::LevelDataError& error) {
        throw engine::ContentError(fmt::format("{}: {}", file, error.what()));
    }
}

}  // namespace

core::EliminateLevelCoverData ReadSketch(std::string_view sketch, std::string_view file) {
    try {
        core::EliminateLevelCoverData cover = ReadCover(Value::Parse(sketch, file));
        // The translation to ContentError happens inside the try block, so that these messages
        // pass through Printable as well.
        InFile(file, [&] { cover.Validate(); });
        return cover;
    } catch (const engine::ContentError& error) {
        // A fault may quote the sketch, whose bytes can be anything: only printable text reaches the terminal.
        throw engine::ContentError(Printable(error.what()));
    }
}

std::string CompileSketch(std::string_view sketch, std::string_view file) {
    const core::EliminateLevelCoverData cover = ReadSketch(sketch, file);
    return InFile(file, [&] { return core::EliminateLevelCoverData::ToCoverString(cover); });
}

std::string ReadLevelFile(const std::string& path, std::size_t most) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::string text;
    char chunk[64 * 1024];
    // The last read usually falls short and fails, yet leaves bytes behind, hence the look at
    // gcount. A file of 100,000 bytes comes as 65,536, then 34,464, then nothing.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(file.gcount()));
        // Checked after each chunk, so an endless file is given up once it is at most one chunk
        // past the limit.
        if (text.size() > most) throw std::runtime_error(fmt::format("{} is longer than a level can be", path));
    }
    return text;
}

}  // namespace tools
