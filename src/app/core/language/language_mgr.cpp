/*
 * Chooses the game's language, loads its text table and hands out texts by id. The boot step and a
 * return from the background go through `InitDicLauguageCache`, which takes the saved choice or
 * else the device's locale; `UpdateLauguageCache` takes a given language and announces the change.
 * Both end in `Load`, which replaces the language, font, texts and fault together. Lookups read
 * only what the last `Load` left, so before the first one they find nothing.
 */
#include "app/core/language/language_mgr.h"

#include <cstdlib>

#include "app/core/app_settings.h"
#include "app/core/boot/boot_fault.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/boot/start_game.h"
#include "app/core/manager_node.h"
#include "app/core/message_center.h"
#include "engine/host/log.h"
#include "engine/ui/text.h"

namespace app {

ENGINE_COMPONENT(LanguageMgr);
// `Load` reports a damaged table through `Fault()` instead of throwing, so the check has to follow
// the load. A fault is still set here only when the chosen table was damaged and English was too,
// or was itself the choice.
APP_BOOT_STEP("LanguageMgr.InitDicLauguageCache", [] {
    LanguageMgr& texts = LanguageMgr::GetInstance();
    texts.InitDicLauguageCache(SavedLanguageChoice());
    if (!texts.Fault().empty()) throw BootFault(texts.Fault() + " (and no other language can stand in for it)");
});

namespace {

struct LanguageInfo {
    std::string_view name;
    std::string_view table;
    /// Every language is set in the game's one font stack; the names say which face each was designed for.
    std::string_view font;
};

// Indexed by the number of the `LanguageType`, so the rows must stay in the enum's order.
constexpr engine::Array<LanguageInfo, kLanguageCount> kLanguages = {{
    {"CN", "LanguageCN_Sheet1", "Font/font_ui"},
    {"EN", "LanguageEN_Sheet1", "Font/AguBlack"},
    {"TC", "LanguageTC_Sheet1", "Font/AguBlack"},
    {"JP", "LanguageJP_Sheet1", "Font/AguBlack"},
    {"KR", "LanguageKR_Sheet1", "Font/AguBlack"},
    {"FR", "LanguageFR_Sheet1", "Font/AguBlack"},
    {"DE", "LanguageDE_Sheet1", "Font/AguBlack"},
    {"IT", "LanguageIT_Sheet1", "Font/AguBlack"},
    {"ES", "LanguageES_Sheet1", "Font/AguBlack"},
    {"PT", "LanguagePT_Sheet1", "Font/AguBlack"},
    {"RU", "LanguageRU_Sheet1", "Font/AguBlack"},
}};

// Does not check the range: a plain number has to pass through `ToLanguageType` first.
const LanguageInfo& InfoOf(LanguageType type) {
    return kLanguages[static_cast<int>(type)];
}

/// The locale as "language_COUNTRY", from the game's settings or else the process's environment.
std::string Locale() {
    // An empty setting counts as none, and the environment is asked instead.
    if (Settings().language && !Settings().language->empty()) return *Settings().language;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // "C" and "POSIX" name no language, so the next variable gets its turn.
        if (value && *value && std::string_view(value) != "C" && std::string_view(value) != "POSIX") return value;
    }
    return "en";
}

/// "zh_TW.UTF-8" -> {"zh", "TW"}; "fr" -> {"fr", ""}; "zh-Hant-TW" -> {"zh", "TW"}.
std::pair<std::string, std::string> SplitLocale(std::string_view locale) {
    // Drops the encoding and the modifier first: "de_DE@euro" becomes "de_DE", whose tail is then
    // two letters long.
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::string language(locale.substr(0, locale.find_first_of("_-")));
    std::string country;
    if (const std::size_t last = locale.find_last_of("_-"); last != locale.npos) {
        const std::string_view tail = locale.substr(last + 1);
        // Only a two-character tail is taken as a country, so "es-419" gives {"es", ""}.
        if (tail.size() == 2) country = tail;
    }
    // The cast to unsigned char matters: `std::tolower` is undefined for negative values, which a
    // plain char may hold.
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return {language, country};
}

// Turns each backslash followed by the letter n into one newline, so the result never outgrows the
// reserved size. A backslash at the very end, or before another character, stays as it is.
std::string WithLineBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == 'n') {
            result += '\n';
            ++at;
        } else {
            result += text[at];
        }
    }
    return result;
}

}  // namespace

std::string_view NameOf(LanguageType type) {
    return InfoOf(type).name;
}

// The range check for numbers that become a language: 0 to `kLanguageCount` - 1 pass, while -1 or
// `kLanguageCount` itself gives nothing.
std::optional<LanguageType> ToLanguageType(int value) {
    if (value < 0 || value >= kLanguageCount) return std::nullopt;
    return static_cast<LanguageType>(value);
}

LanguageMgr& LanguageMgr::GetInstance() {
    return ManagerSingleton<LanguageMgr>("_LanguageMgr");
}

// The steps that `OnApplicationPause` runs around a reload. The first does nothing while no
// `StartGame` exists.
LanguageMgr::Restart LanguageMgr::BootRestart() {
    return {[] {
                if (StartGame* boot = StartGame::GetInstance()) boot->Afresh();
            },
            [] { ServiceCatalogue::Run("UIMgr.ShowLoagingUIForm"); }};
}

void LanguageMgr::InitDicLauguageCache(std::optional<LanguageType> savedChoice) {
    Load(savedChoice.value_or(GetSystemLanguage()));
}

// The message goes out after the load, so listeners that fetch their texts again get the new ones.
void LanguageMgr::UpdateLauguageCache(LanguageType type) {
    Load(type);
    MessageCenter::SendMessage(kUpdateLanguageMessage);
}

// `language` keeps the type asked for even when English texts stand in. `deviceLanguage` records
// the device's language at this load, for `OnApplicationPause` to compare with later.
void LanguageMgr::Load(LanguageType type) {
    language = type;
    deviceLanguage = GetSystemLanguage();
    font = engine::Font::BuiltIn();
    // Cleared before reading, so a read that brings no texts cannot leave the previous language's
    // behind.
    texts.clear();
    ExcelMgr::LanguageRead read = ExcelMgr::GetInstance().ReadLanguage(InfoOf(type).table);
    // A damaged language file leaves its texts to English, which every screen can show; a damaged English file
    // leaves what it could read, and the boot, which cannot show screens without words, refuses to go on.
    if (!read.fault.empty() && type != LanguageType::EN) {
        ExcelMgr::LanguageRead english = ExcelMgr::GetInstance().ReadLanguage(InfoOf(LanguageType::EN).table);
        // If English is damaged as well, the first read is kept, with its own fault and whatever
        // texts it recovered.
        if (english.fault.empty()) {
            engine::Log::Error("{}; the game shows its texts in English", read.fault);
            read = std::move(english);
        }
    }
    // Empty once English has replaced the damaged read, which is what lets the boot go on.
    fault = std::move(read.fault);
    if (read.texts) texts = std::move(*read.texts);
}

// Gives an empty string for id 0 and for an unknown id, where `ShowText` leaves the component
// untouched.
std::string LanguageMgr::GetLanguageStr(int id) const {
    if (id == 0) return {};
    const auto found = texts.find(id);
    return found == texts.end() ? std::string() : WithLineBreaks(found->second.language);
}

void LanguageMgr::ShowText(int id, engine::Text& text) const {
    if (id == 0) return;
    const auto found = texts.find(id);
    if (found == texts.end()) return;
    text.text = WithLineBreaks(found->second.language);
    // A size of 0 in the table keeps the component's own font size.
    if (found->second.size != 0) text.fontSize = static_cast<float>(found->second.size);
    text.font = font;
}

std::string LanguageMgr::GetLanguage() {
    return SplitLocale(Locale()).first;
}

std::string LanguageMgr::GetCountry() {
    return SplitLocale(Locale()).second;
}

// Compares exactly, so it needs a lower-case language and an upper-case country, as `SplitLocale`
// returns them.
LanguageType LanguageMgr::LanguageOfLocale(std::string_view language, std::string_view country) {
    struct ByCode {
        std::string_view code;
        LanguageType type;
    };
    static constexpr ByCode kByCode[] = {
        {"en", LanguageType::EN}, {"ja", LanguageType::JP}, {"ko", LanguageType::KR},
        {"fr", LanguageType::FR}, {"ru", LanguageType::RU}, {"de", LanguageType::DE},
        {"it", LanguageType::IT}, {"es", LanguageType::ES}, {"pt", LanguageType::PT},
    };
    // Chinese is the one language that the country decides: "zh_CN" gives CN, while "zh_TW" and a
    // bare "zh" give TC.
    if (language == "zh") return country == "CN" ? LanguageType::CN : LanguageType::TC;
    for (const ByCode& entry : kByCode)
        if (entry.code == language) return entry.type;
    return LanguageType::EN;
}

LanguageType LanguageMgr::GetSystemLanguage() {
    const auto [language, country] = SplitLocale(Locale());
    return LanguageOfLocale(language, country);
}

// Follows a change of the device's language on the way back to the foreground. Loaded on an
// English device that is now French, with no saved choice, the game reloads in French.
void LanguageMgr::OnApplicationPause(bool paused, std::optional<LanguageType> savedChoice) {
    if (paused) {
        engine::Log::Info("进入后台");
        return;
    }
    const LanguageType device = GetSystemLanguage();
    engine::Log::Info("进入前台 : {} {}", GetLanguage(), GetCountry());
    engine::Log::Info("进入前台 : {} {}", NameOf(language), NameOf(device));
    // A choice made in the settings outlasts the device's language; only an unchosen game follows the device, and
    // only when the device's language has changed meanwhile.
    if (savedChoice || device == deviceLanguage || device == language) return;
    engine::Log::Info("重新加载");
    // `afresh` runs before the texts are replaced and the loading form opens after, so that form
    // finds the new language. Either step may be unset.
    if (restart.afresh) restart.afresh();
    InitDicLauguageCache(std::nullopt);
    if (restart.openLoadingForm) restart.openLoadingForm();
}

// Does not return. `std::exit` runs exit handlers and static destructors but not those of locals
// in the calling functions, so nothing after the call can be relied on to save state.
void LanguageMgr::RestartOrKillApp() {
    engine::Log::Info("the game ends, to start again in its new language");
    std::exit(EXIT_SUCCESS);
}

}  // namespace app
