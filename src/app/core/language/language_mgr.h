#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/data_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "engine/assets/font.h"
#include "engine/scene/component.h"

namespace engine {
class Text;
}

namespace app {

/// The eleven languages. `CN` is simplified Chinese, `TC` traditional Chinese.
enum class LanguageType { CN, EN, TC, JP, KR, FR, DE, IT, ES, PT, RU };

inline constexpr int kLanguageCount = 11;
/// The save key of the language that the player chose in the settings.
inline constexpr std::string_view kLanguageTypeKey = "LauguageType";
/// Sent, without a payload, whenever the language is switched while the game runs.
inline constexpr std::string_view kUpdateLanguageMessage = "Update_Lauguage";

/// "EN", "CN", ...
std::string_view NameOf(LanguageType type);
/// The language of a saved number; none for a number outside the eleven.
std::optional<LanguageType> ToLanguageType(int value);

/// The current language and its texts. Made on first use, on the scene object "_LanguageMgr" under the boot object.
///
/// The language in force is the one that the player chose in the settings, when a choice is saved, and else the
/// device's. On return to the foreground the game restarts softly into the device's language only when no choice is
/// saved and the device's language has changed.
class LanguageMgr : public engine::Component {
public:
    static LanguageMgr& GetInstance();

    /// At start-up and after a restart for a new device language: the saved choice, or the device's language when
    /// none is saved, with its font and texts.
    void InitDicLauguageCache(std::optional<LanguageType> savedChoice);
    /// Switches the running game to `type` and sends "Update_Lauguage".
    void UpdateLauguageCache(LanguageType type);

    /// The current language's text, with each backslash-n turned into a line break; empty for 0 or an unknown id.
    std::string GetLanguageStr(int id) const;
    /// Puts the text into `text` with the current font, and its size when the row gives one. Id 0 or an unknown id
    /// leaves the element as it is.
    void ShowText(int id, engine::Text& text) const;

    /// The language of the device's locale.
    static LanguageType GetSystemLanguage();
    /// The device locale's language ("zh") and country ("TW") codes: the game's --language, or the process locale.
    static std::string GetLanguage();
    static std::string GetCountry();
    /// The language for a locale's language and country codes: zh_CN is simplified Chinese, any other zh
    /// traditional, and a language outside the eleven English.
    static LanguageType LanguageOfLocale(std::string_view language, std::string_view country);

    const engine::Font& GetFont() const { return font; }
    LanguageType GetCrrLanguage() const { return language; }

    struct RowValue {
        std::string text;
        int size = 0;
    };
    /// A row's text and size.
    static RowValue GetValue(const tables::LanguageRow& row) { return {row.language, row.size}; }
    /// Adds texts over the current language's.
    template <class Map>
    void SetLauguageCacheDic(const Map& dic) {
        for (const auto& [id, row] : dic) texts[id] = row;
    }

    /// The restart into a new device language: the boot's soft restart, then the loading form once the new
    /// language is loaded. A test hands in its own.
    struct Restart {
        std::function<void()> afresh;
        std::function<void()> openLoadingForm;
    };
    void SetRestart(Restart value) { restart = std::move(value); }
    static Restart BootRestart();

    /// The app went to the background (`paused`) or came back. `savedChoice` is the language saved now, if any.
    void OnApplicationPause(bool paused, std::optional<LanguageType> savedChoice);
    /// The same, with the choice read from the save store.
    void OnApplicationPause(bool paused);

    /// Ends the process; a phone's launcher would start the game again.
    void RestartOrKillApp();

    /// Why the texts shown are not whole, in one line that names the file; empty when they are.
    const std::string& Fault() const { return fault; }

private:
    void Load(LanguageType type);

    tables::LanguageTexts texts;
    std::string fault;
    engine::Font font;
    LanguageType language = LanguageType::EN;
    /// The device's language when the texts were last loaded.
    LanguageType deviceLanguage = LanguageType::EN;
    Restart restart = BootRestart();
};

/// The language saved by the settings for the current user, if any.
inline std::optional<LanguageType> SavedLanguageChoice() {
    if (!DataMgr::ContainsKey(kLanguageTypeKey)) return std::nullopt;
    return ToLanguageType(DataMgr::GetObjectData<int>(kLanguageTypeKey, static_cast<int>(LanguageType::EN)));
}

inline void LanguageMgr::OnApplicationPause(bool paused) {
    OnApplicationPause(paused, paused ? std::nullopt : SavedLanguageChoice());
}

}  // namespace app
