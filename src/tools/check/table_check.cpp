/*
 * Loads the tables afresh and holds them against what their readers need: rows fetched by key, the
 * things that rows refer to, and the texts of every language. CheckTables drives the work. It
 * catches loading errors from the log, lets TableChecker walk the sheets and add the text ids it
 * meets to a shared set, and then gives that set to CheckTexts. The order matters, since
 * CheckTexts learns only from that set which texts the shop rows name.
 */
#include "tools/check/table_check.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/core/tables/weighted_draw.h"
#include "engine/assets/content.h"
#include "engine/assets/templates.h"
#include "meta/home/bg_item_mgr.h"
#include "tools/host_texts.h"
#include "tools/log_redirect.h"

namespace tools {
namespace {

namespace tables = app::tables;
using app::ExcelMgr;

/// Where the form templates lie: "UI/Forms/" followed by the form's class name.
constexpr std::string_view kFormFolder = "UI/Forms/";
/// The discount badge, which the shop writes with the percentage.
constexpr int kDiscountText = 1602;
// The size of the "SpecialGiftBag{0}" family below, so the rows SpecialGiftBag1 to SpecialGiftBag7
// must all exist.
constexpr int kLastGearOfSpecialGiftBag = 7;

/// What a column of a common row names.
enum class Names { Nothing, RewardGift, RewardShopRow, ConsumeShopRow };

/// A row of a key-value sheet that a reader fetches by name, or a family of them: "{0}" (and "{1}") run from 1 to
/// `count` (and `count2`).
struct NeededRow {
    // A name without braces stands for one row. "DailyBonus{0}Wheel{1}Day" with the counts 4 and 7
    // stands for 28, from DailyBonus1Wheel1Day to DailyBonus4Wheel7Day.
    std::string_view name;
    // Decides which column is followed, and to which sheet. With Nothing, the row must still
    // exist.
    Names names = Names::Nothing;
    int count = 1;
    int count2 = 1;
    /// The family is a weighted draw by `Consume`.
    bool weighted = false;
};

// The three cloud and mail rows are left out: their readers have defaults.
constexpr NeededRow kCommonRows[] = {
    {"InitCoin", Names::RewardGift},
    {"MandatoryGame"},
    {"LevelFrontNotPop"},
    {"RecoverLife"},
    {"FullLife", Names::RewardGift},
    {"ADLife", Names::RewardGift},
    {"ContinuousFail{0}", Names::RewardGift, 7},
    {"ADStep", Names::RewardGift},
    {"Hammer", Names::RewardGift},
    {"Horiz", Names::RewardGift},
    {"Vert", Names::RewardGift},
    {"Dice", Names::RewardGift},
    {"Bomb", Names::RewardGift},
    {"Cube", Names::RewardGift},
    {"Planes", Names::RewardGift},
    {"HardMultiple"},
    {"SuperHardMultiple"},
    {"RemoveAdsStart"},
    {"RemoveAdsReward", Names::RewardGift},
    {"BeginnerPackStart", Names::RewardShopRow},
    {"BeginnerPackContinuedTime"},
    {"BeginnerPackCoolingTime"},
    {"SpecialGiftBagStart"},
    {"SpecialGiftBag{0}", Names::ConsumeShopRow, kLastGearOfSpecialGiftBag},
    {"SpecialGiftBagTime"},
    {"SpecialGiftBagWinAndFailNum"},
    {"SpecialGiftBagRandom1"},
    {"SpecialGiftBagRandom2"},
    {"ResurrectionActivityStart"},
    {"ResurrectionActivityMaxMony"},
    {"FreeAdvertisingStart"},
    {"FreeAdvertisingStartReward{0}", Names::RewardGift, 5},
    {"FreeAdvertisingStartRewardGift", Names::RewardGift},
    {"WinCoinADSStart"},
    {"WinCoinADSDayLimit"},
    {"WinCoinADSReward{0}", Names::RewardGift, 3, 1, true},
    {"DailyBonusLevel"},
    {"DailyBonus{0}Wheel{1}Day", Names::RewardGift, 4, 7},
    {"TurntableActivityStart"},
    {"TurntableVictoryPopup"},
    {"ThirdOrderActivityStart"},
    {"ThirdOrderActivityReward{0}", Names::RewardGift, 3},
    {"EndlessTreasureStart"},
    {"EndlessTreasureAStart{0}", {}, 2},
    {"EndlessTreasureAEnd{0}", {}, 2},
    {"EndlessTreasureBStart"},
    {"EndlessTreasureBEnd"},
    {"MysteryBoxStart"},
    {"MysteryBoxNum"},
    {"MysteryBoxTime"},
    {"MysteryBoxReward{0}", Names::RewardGift, 3, 1, true},
    {"LevelChestMaxLevel"},
    {"LevelChestReward{0}", Names::RewardGift, 5, 1, true},
    {"StarChestMaxLevel"},
    {"StarChestReward{0}", Names::RewardGift, 5, 1, true},
};

constexpr NeededRow kTurntableRows[] = {
    {"TurntableReward{0}", Names::RewardGift, 8, 1, true},
    {"BoxReward{0}", Names::RewardGift, 1},
    {"TurntableCoin{0}", Names::Nothing, 10},
};

// Walks the loaded sheets and collects the faults. It serves for a single Run, which moves the
// list out. It holds references to the manager and to the caller's text set, so both must outlive
// it; text ids are only noted in that set, not looked up here.
class TableChecker {
public:
    TableChecker(const ExcelMgr& excel, std::set<int>& texts) : excel(excel), texts(texts) {}

    engine::List<std::string> Run() {
        CheckSettings();
        CheckLevelsAndForms();
        CheckShop();
        CheckEvents();
        return std::move(faults);
    }

private:
    template <class Row>
    static std::string FileOf() {
        return Row::kTable.File();
    }

    // The format string is checked against the arguments at compile time, so callers pass
    // literals.
    template <class... Args>
    void Fault(fmt::format_string<Args...> format, Args&&... args) {
        faults.push_back(fmt::format(format, std::forward<Args>(args)...));
    }

    // Gives the row, or null after telling the fault, so callers test the result before they use
    // it. A sheet that did not load is passed over in silence, since its loading error is already
    // a fault and a line for each of its rows would only repeat it.
    template <class Row, class Key>
    const Row* Need(const Key& key) {
        const Row* row = excel.Get<Row>(key);
        if (!row && excel.IsLoaded<Row>())
            Fault("{}: the row \"{}\" is missing, and the game reads it", FileOf<Row>(), key);
        return row;
    }

    template <class Row>
    void NeedAll(std::initializer_list<std::string_view> keys) {
        for (const std::string_view key : keys) Need<Row>(key);
    }

    // `Row`, `column` and `key` describe the row that refers to the gift, and serve the message
    // only. Zero is looked up like any other number, so callers that take it for "no gift" must
    // test for it first.
    template <class Row>
    void NeedGift(int gift, std::string_view column, std::string_view key) {
        if (!excel.Get<tables::GiftConfigure::Sheet1>(gift))
            Fault("{}: row \"{}\": {} {} is no gift", FileOf<Row>(), key, column, gift);
    }

    template <class Row>
    void NeedShopRow(int id, std::string_view column, std::string_view key) {
        if (!excel.Get<tables::Shop::Sheet1>(id))
            Fault("{}: row \"{}\": {} {} is no shop row", FileOf<Row>(), key, column, id);
    }

    // Spells out each family into row names and needs every one of them. `Row` must have the
    // columns Reward and Consume.
    template <class Row>
    void NeedRows(std::span<const NeededRow> needed) {
        for (const NeededRow& family : needed) {
            std::vector<int> weights;
            for (int a = 1; a <= family.count; ++a) {
                for (int b = 1; b <= family.count2; ++b) {
                    // The pattern comes from an array at run time, hence fmt::runtime. Both
                    // numbers are passed each time, and one without a place in the pattern is
                    // ignored: "ADLife" stays "ADLife".
                    const std::string name = fmt::format(fmt::runtime(family.name), a, b);
                    const Row* row = Need<Row>(name);
                    // Need has told the fault already, and a missing row adds no weight.
                    if (!row) continue;
                    weights.push_back(row->Consume);
                    if (family.names == Names::RewardGift) NeedGift<Row>(row->Reward, "Reward", name);
                    if (family.names == Names::RewardShopRow) NeedShopRow<Row>(row->Reward, "Reward", name);
                    if (family.names == Names::ConsumeShopRow) NeedShopRow<Row>(row->Consume, "Consume", name);
                }
            }
            // Single rows may weigh nothing as long as the family's total is above zero.
            if (family.weighted && tables::TotalWeight(weights) <= 0)
                Fault("{}: the rows \"{}\" have no weight to draw by", FileOf<Row>(), family.name);
        }
    }

    void CheckSettings() {
        NeedRows<tables::Common::Sheet1>(kCommonRows);
        NeedRows<tables::Turntable::Sheet1>(kTurntableRows);
        // Only BoxReward1 is needed by name. Further boxes are optional, but each one present must
        // name a gift.
        for (const auto* box : excel.GetList<tables::Turntable::Sheet1>())
            if (box->id.starts_with("BoxReward")) NeedGift<tables::Turntable::Sheet1>(box->Reward, "Reward", box->id);
        // Keys must match the sheets letter for letter, "endPopupTiem" included: another spelling
        // would look for another row.
        NeedAll<tables::RacingActivity::common>({"time", "startLevel", "endPopupTiem"});
        NeedAll<tables::RegimentalWarfareActivity::common>({"time", "startLevel"});
        NeedAll<tables::HotAirBalloonActivity::common>(
            {"startLevel", "startTime", "endTime", "intervalPeriod", "stage1", "stage2", "stage3"});
        NeedAll<tables::MagmaActivity::common>({"startEndTime", "startLevel", "cd"});
        NeedAll<tables::IndividualCompetition::Common>({"level"});
        NeedAll<tables::AdStartegy::Common>({"1"});
        for (const auto* placement : excel.GetList<tables::AdStartegy::Local>()) {
            // "30;60" passes. "30;60;" and an empty column do not, because Split gives an empty
            // last part and IsNumber refuses it.
            for (const std::string_view cd : Split(placement->CDs, ';'))
                if (!IsNumber(cd))
                    Fault("{}: row \"{}\": the cool-downs \"{}\" are not numbers", FileOf<tables::AdStartegy::Local>(),
                          placement->page, placement->CDs);
        }
        for (const auto* event : excel.GetList<tables::TrackEventData::Adjust>()) {
            const std::string& c = event->condition;
            // Only rows of condition type 2 are held to this form. The shortest interval has five
            // characters, such as "[1,5]", and either end may be round, as in "(0,10]". The length
            // is tested first; what stands around the comma is not looked at.
            if (event->conditionType == 2 && (c.size() < 5 || (c.front() != '[' && c.front() != '(') ||
                                              (c.back() != ']' && c.back() != ')') || c.find(',') == c.npos))
                Fault("{}: row \"{}\": \"{}\" is no interval", FileOf<tables::TrackEventData::Adjust>(),
                      event->adjustID, c);
        }
    }

    void CheckLevelsAndForms() {
        // The number of files serves as the highest level number, so 40 sketches need the rows 1
        // to 40.
        const int shippedLevels = static_cast<int>(engine::Content::Files("levels/main", ".yaml").size());
        for (int level = 1; level <= shippedLevels; ++level) {
            if (const auto* row = Need<tables::Level::Sheet1>(level); row && (row->Type < 1 || row->Type > 4))
                Fault("{}: level {} is of no kind: {}", FileOf<tables::Level::Sheet1>(), level, row->Type);
        }
        for (const auto* form : excel.GetList<tables::UIFormsConfigInfo::Sheet1>()) {
            // The form "Guide3" must lie at "UI/Forms/Guide3".
            if (form->files != std::string(kFormFolder) + form->id)
                Fault("{}: the form {} lies at \"{}\", not at \"{}{}\"", FileOf<tables::UIFormsConfigInfo::Sheet1>(),
                      form->id, form->files, kFormFolder, form->id);
        }
        for (const auto* step : excel.GetList<tables::Guide::Sheet1>()) {
            const std::string key = std::to_string(step->id);
            // Each guide step needs two forms: one named after its id, "Guide3" for step 3, and
            // the window it points to.
            Need<tables::UIFormsConfigInfo::Sheet1>("Guide" + key);
            Need<tables::UIFormsConfigInfo::Sheet1>(step->WindowName);
            if (step->Gift != 0) NeedGift<tables::Guide::Sheet1>(step->Gift, "Gift", key);
        }
        Need<tables::Guide::Sheet1>(10);
        if (const auto* rating = Need<tables::RateUs::Sheet1>(1)) {
            for (const std::string_view level : Split(rating->OpenLevels, ';'))
                if (!IsNumber(level))
                    Fault("{}: row 1: \"{}\" is not a list of levels", FileOf<tables::RateUs::Sheet1>(),
                          rating->OpenLevels);
        }
        CheckScenes<tables::MainBg::Sheet1>();
        CheckScenes<tables::MainBg2::Sheet1>();
        CheckScenes<tables::MainBg3::Sheet1>();
    }

    // Serves all three background sheets, whose row types share these columns. The upper end of
    // Level is left out: 1 and 5 cover the levels 1 to 4, while 5 and 5 cover none and are a
    // fault. The size is tested before the values, so no index goes past the end.
    template <class Row>
    void CheckScenes() {
        for (const auto* scene : excel.GetList<Row>()) {
            if (scene->Level.size() != 2 || scene->Level[0] >= scene->Level[1])
                Fault("{}: row \"{}\": Level is not a range [from, to)", FileOf<Row>(), scene->Scene);
            NeedGift<Row>(scene->Gift, "Gift", scene->Scene);
            // The folder is BgItemMgr's own constant, so the check follows when it changes.
            const std::string path = std::string(meta::home::BgItemMgr::kTemplateFolder) + scene->Scene;
            if (!engine::Templates::Exists(path))
                Fault("{}: row \"{}\": there is no scene template {}", FileOf<Row>(), scene->Scene, path);
        }
    }

    void CheckShop() {
        std::set<std::string> products;
        for (const auto* gift : excel.GetList<tables::GiftConfigure::Sheet1>()) {
            const std::string key = std::to_string(gift->ID);
            // Gifts without a CommodityID are passed over, so any number of them may exist. For a
            // shared id, insert reports false from the second gift on, and the fault names that
            // later row.
            if (!gift->CommodityID.empty() && !products.insert(gift->CommodityID).second)
                Fault("{}: row {}: the product {} is sold twice", FileOf<tables::GiftConfigure::Sheet1>(), key,
                      gift->CommodityID);
            CheckContent(*gift, key);
        }
        for (const auto* item : excel.GetList<tables::ItemType::Sheet1>()) {
            // An IconID of 0 is passed over, whereas the icon of a shop row below is looked up
            // whatever its value.
            if (item->IconID != 0 && !excel.Get<tables::SpriteData::Sheet1>(item->IconID))
                Fault("{}: row {}: IconID {} is no picture", FileOf<tables::ItemType::Sheet1>(), item->ID,
                      item->IconID);
        }
        for (const auto* offer : excel.GetList<tables::Shop::Sheet1>()) {
            const std::string key = std::to_string(offer->id);
            NeedGift<tables::Shop::Sheet1>(offer->Propid, "Propid", key);
            if (!excel.Get<tables::SpriteData::Sheet1>(offer->icon))
                Fault("{}: row {}: icon {} is no picture", FileOf<tables::Shop::Sheet1>(), key, offer->icon);
            // These ids are looked up later, by CheckTexts, in every language. Title and Mark are
            // ids themselves; Discount is not, and any value but zero calls for the one badge
            // text.
            texts.insert(offer->Title);
            if (offer->Mark != 0) texts.insert(offer->Mark);
            if (offer->Discount != 0) texts.insert(kDiscountText);
        }
    }

    void CheckContent(const tables::GiftConfigure::Sheet1& gift, const std::string& key) {
        // A gift may have no content at all; only content that is there must be well formed.
        if (gift.content.empty()) return;
        // With exceptions turned off, broken JSON gives a discarded value instead of a throw. That
        // is no object either, so the one test below catches both broken text and other kinds such
        // as arrays.
        const auto content = nlohmann::ordered_json::parse(gift.content, nullptr, false);
        if (!content.is_object()) {
            Fault("{}: row {}: the content is not a JSON object", FileOf<tables::GiftConfigure::Sheet1>(), key);
            return;
        }
        for (const auto& [item, amount] : content.items()) {
            // The order of the tests matters: std::stoi throws on a key without digits, so
            // IsNumber comes first. {"3": 50} passes if item 3 exists, while {"coin": 50} and
            // {"3": "50"} are faults.
            if (!IsNumber(item) || !excel.Get<tables::ItemType::Sheet1>(std::stoi(item)) || !amount.is_number_integer())
                Fault("{}: row {}: the content names \"{}\", which is no item with an amount",
                      FileOf<tables::GiftConfigure::Sheet1>(), key, item);
        }
    }

    void CheckEvents() {
        for (const auto* stage : excel.GetList<tables::PassCheck::Sheet1>()) {
            const std::string key = std::to_string(stage->id);
            if (stage->reward.size() != 2)
                Fault("{}: row {}: reward is not two gifts", FileOf<tables::PassCheck::Sheet1>(), key);
            // Whatever gifts the row does name are checked, even when their number is wrong.
            for (const int gift : stage->reward) NeedGift<tables::PassCheck::Sheet1>(gift, "reward", key);
        }
        for (const auto* stage : excel.GetList<tables::CollectActivity::Sheet1>())
            NeedGift<tables::CollectActivity::Sheet1>(stage->Gift, "Gift", std::to_string(stage->ID));
        for (const auto* item : excel.GetList<tables::EndlessTreasure::Sheet1>())
            NeedGift<tables::EndlessTreasure::Sheet1>(item->Reward, "Reward", std::to_string(item->id));
        for (const auto* race : excel.GetList<tables::RacingActivity::level>()) {
            const std::string key = std::to_string(race->ID);
            for (const int gift : {race->reward1, race->reward2, race->reward3})
                NeedGift<tables::RacingActivity::level>(gift, "reward", key);
        }
        for (const auto* rank : excel.GetList<tables::RacingActivity::reward>())
            NeedGift<tables::RacingActivity::reward>(rank->GiftPack, "GiftPack", std::to_string(rank->ID));
        for (const auto* rank : excel.GetList<tables::RegimentalWarfareActivity::level>()) {
            // Either reward may be absent: values of zero or less are passed over here, unlike in
            // the sheets above.
            for (const int gift : {rank->personalReward, rank->teamReward})
                if (gift > 0)
                    NeedGift<tables::RegimentalWarfareActivity::level>(gift, "reward", std::to_string(rank->id));
        }
        for (const auto* rank : excel.GetList<tables::IndividualCompetition::Sheet3>())
            NeedGift<tables::IndividualCompetition::Sheet3>(rank->reward, "reward", std::to_string(rank->id));
        // The stages are fetched by number, so 1, 2 and 3 must each have a row; other rows of this
        // sheet are not looked at.
        for (int stage = 1; stage <= 3; ++stage) {
            if (const auto* row = Need<tables::HotAirBalloonActivity::reward>(stage))
                NeedGift<tables::HotAirBalloonActivity::reward>(row->personalReward, "personalReward",
                                                                std::to_string(stage));
        }
        std::vector<int> rivals;
        for (const auto* row : excel.GetList<tables::MagmaActivity::Sheet3>()) {
            rivals.push_back(row->weight);
            // The id is text in this sheet, but has to read as a whole number.
            if (!IsNumber(row->id))
                Fault("{}: row \"{}\" is not a rival count", FileOf<tables::MagmaActivity::Sheet3>(), row->id);
        }
        // As in Need, a sheet that did not load is left to its loading error.
        if (excel.IsLoaded<tables::MagmaActivity::Sheet3>() && tables::TotalWeight(rivals) <= 0)
            Fault("{}: the rows have no weight to draw by", FileOf<tables::MagmaActivity::Sheet3>());
    }

    // Gives at least one part: an empty text gives one empty part, and "1;" gives "1" and an empty
    // one. At the last part `end` is npos, and substr then takes all that remains. The parts are
    // views into `text`, whose owner must outlive them.
    static std::vector<std::string_view> Split(std::string_view text, char separator) {
        std::vector<std::string_view> parts;
        while (true) {
            const std::size_t end = text.find(separator);
            parts.push_back(text.substr(0, end));
            if (end == text.npos) return parts;
            text.remove_prefix(end + 1);
        }
    }

    // Takes digits with at most one minus before them: "-5" and "007" pass; "", "-", "+5", " 5"
    // and "1.5" do not.
    static bool IsNumber(std::string_view text) {
        if (text.starts_with('-')) text.remove_prefix(1);
        return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
    }

    const ExcelMgr& excel;
    std::set<int>& texts;
    engine::List<std::string> faults;
};

}  // namespace

engine::List<std::string> CheckTableRows(const ExcelMgr& excel, std::set<int>& texts) {
    return TableChecker(excel, texts).Run();
}

namespace {

/// The "{0}", "{1}" ... that a form fills into a text.
std::multiset<std::string> PlaceholdersOf(std::string_view text) {
    // A multiset ignores order but keeps count: "{0} of {1}" equals "{1}: {0}", while "{0} {0}"
    // differs from "{0}".
    std::multiset<std::string> found;
    for (std::size_t open = text.find('{'); open != text.npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        // With no closing brace after this one, no later opening brace can have one either.
        if (close == text.npos) break;
        found.insert(std::string(text.substr(open, close - open + 1)));
    }
    return found;
}

}  // namespace

engine::List<std::string> CheckTexts(const std::vector<LanguageFile>& languages, const std::set<int>& wanted) {
    engine::List<std::string> faults;
    // The ids of all languages are joined first, so a text that a single file has is told as
    // missing from each of the others.
    std::set<int> every = wanted;
    for (const LanguageFile& language : languages)
        for (const auto& [id, row] : language.texts) every.insert(id);
    // For each id, the places in the first language that has the text, and that language for the
    // message. The pointers lead into `languages`, which does not change meanwhile.
    std::map<int, std::pair<const LanguageFile*, std::multiset<std::string>>> firstPlaceholders;
    for (const LanguageFile& language : languages) {
        for (const int id : every) {
            const auto found = language.texts.find(id);
            // An empty text counts as missing. It is skipped before the comparison, so it never
            // becomes the model for the other languages.
            if (found == language.texts.end() || found->second.language.empty()) {
                faults.push_back(fmt::format("{}: the text {} is missing", language.file, id));
                continue;
            }
            // Every language leaves room for what the form fills in, or the form writes into nothing.
            const auto placeholders = PlaceholdersOf(found->second.language);
            // Only the first language with the text gets its places stored; later ones receive
            // that entry and are compared with it. After "{0} coins", "coins: {0}" passes and "{0}
            // {1}" is a fault.
            const auto [first, added] = firstPlaceholders.try_emplace(id, &language, placeholders);
            if (!added && first->second.second != placeholders)
                faults.push_back(fmt::format("{}: the text {} has other {{}} places than in {}", language.file, id,
                                             first->second.first->file));
        }
    }
    return faults;
}

engine::List<std::string> CheckTables(const ExcelMgr::SheetReader& read) {
    engine::List<std::string> faults;
    // Stays in force until the function returns, so errors logged while rows are checked or
    // languages are read become faults as well.
    const LogRedirect keepFaults([&](engine::Log::Level severity, std::string_view line) {
        if (severity == engine::Log::Level::Error) faults.push_back(std::string(line));
    });
    // The manager may have loaded the sheets before the faults were listened for: they are loaded again here, so
    // that a sheet left out is told.
    ExcelMgr& excel = ExcelMgr::GetInstance();
    // An empty `read`, the default, leaves the manager to its own way of reading.
    if (read)
        excel.LoadData(read);
    else
        excel.LoadData();
    // Starts with the texts that the host asks for by id. CheckTableRows adds those that shop rows
    // name, so it has to run before CheckTexts.
    std::set<int> wanted;
    for (const int id : HostTextIds()) wanted.insert(id);
    faults.Append(CheckTableRows(excel, wanted));
    faults.Append(CheckTexts(LanguageFiles(), wanted));
    return faults;
}

std::vector<LanguageFile> LanguageFiles() {
    std::vector<LanguageFile> languages;
    // Visits each row type listed in LanguageTables and loads its texts by the table's simple
    // name. A language that gives nothing is left out of the list, so CheckTexts compares only
    // those that loaded.
    tables::ForEachTable(tables::LanguageTables{}, [&]<class Row>() {
        if (auto texts = ExcelMgr::GetInstance().LoadLanguage(Row::kTable.SimpleName()))
            languages.push_back({Row::kTable.File(), std::move(*texts)});
    });
    return languages;
}

}  // namespace tools
