/*
 * Checks how the language manager picks a language, answers text lookups and redraws labels, by
 * faking the device locale in the shared settings and reading the results back. The manager is a
 * single shared instance, so the tests that read texts set the locale and then load the cache,
 * directly or through the boot service, before they look. Labels are spawned into the test world
 * and follow later switches through the message center. The last two tests follow the way back
 * from a pause, where a new device locale may trigger the restart callbacks.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/app_settings.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/language/language_mgr.h"
#include "app/core/language/lauguage.h"
#include "app/core/message_center.h"
#include "engine/ui/text.h"
#include "support/log_capture.h"
#include "support/world_test.h"

namespace {

using app::LanguageMgr;
using app::LanguageType;

// The expected words for this id come from the loaded language table: "步數" in TC, "Moves" in EN,
// "Coups" in FR.
constexpr int kMovesText = 172;

class LanguageTest : public WorldTest {
protected:
    // Changes the setting only. A loaded cache keeps its language until InitDicLauguageCache or a
    // return from pause looks at the locale again.
    static void DeviceSpeaks(std::string locale) { app::Settings().language = std::move(locale); }

    /// A label of the moves caption, at a height of 100.
    static engine::Ref<app::Lauguage> Label(float extraShift = 0) {
        // Doubled braces come out of fmt::format as single YAML braces, so the closing "{}}}"
        // yields the shift followed by one brace.
        const std::string yaml = fmt::format(
            "subject:\n  position: [0, 100]\n  Text: {{text: template}}\n  Lauguage: {{lauguageID: {}, comfitHright: "
            "{}}}\n",
            kMovesText, extraShift);
        return Spawn(yaml)->GetComponent<app::Lauguage>();
    }
    static std::string TextOf(const engine::Ref<app::Lauguage>& label) {
        return label->GetNode()->GetComponent<engine::Text>()->text;
    }
};

TEST_F(LanguageTest, TheDeviceLocaleChoosesOneOfTheElevenLanguages) {
    struct Case {
        const char* locale;
        LanguageType language;
    };
    // Chinese is split by region or script: CN gives CN, while TW, Hant and a bare "zh" give TC.
    // Dutch has no language of its own here and falls back to EN. Either separator and any suffix
    // after "." or "@" must be accepted.
    const Case cases[] = {
        {"zh_TW", LanguageType::TC},      {"zh_CN.UTF-8", LanguageType::CN}, {"zh-Hant-HK", LanguageType::TC},
        {"zh", LanguageType::TC},         {"nl_NL", LanguageType::EN},       {"ja_JP", LanguageType::JP},
        {"pt_BR", LanguageType::PT},      {"de-AT", LanguageType::DE},       {"ko", LanguageType::KR},
        {"ru_RU@euro", LanguageType::RU},
    };
    for (const Case& device : cases) {
        DeviceSpeaks(device.locale);
        EXPECT_EQ(LanguageMgr::GetSystemLanguage(), device.language) << device.locale;
    }
    DeviceSpeaks("zh_TW.UTF-8");
    EXPECT_EQ(LanguageMgr::GetLanguage(), "zh");
    EXPECT_EQ(LanguageMgr::GetCountry(), "TW");
}

TEST_F(LanguageTest, ASavedChoiceWinsOverTheDeviceAtStart) {
    DeviceSpeaks("zh_TW");
    LanguageMgr& texts = LanguageMgr::GetInstance();
    // nullopt stands for "nothing saved", which leaves the decision to the device locale.
    texts.InitDicLauguageCache(std::nullopt);
    EXPECT_EQ(texts.GetCrrLanguage(), LanguageType::TC);
    EXPECT_EQ(texts.GetLanguageStr(kMovesText), "步數");

    DeviceSpeaks("nl_BE");
    texts.InitDicLauguageCache(std::nullopt);
    EXPECT_EQ(texts.GetLanguageStr(kMovesText), "Moves");

    // The device still speaks Dutch, which would give English, so French can only come from the
    // argument.
    texts.InitDicLauguageCache(LanguageType::FR);
    EXPECT_EQ(texts.GetCrrLanguage(), LanguageType::FR);
    EXPECT_EQ(texts.GetLanguageStr(kMovesText), "Coups");
    EXPECT_EQ(texts.GetNode()->Name(), "_LanguageMgr");
    EXPECT_EQ(app::ToLanguageType(11), std::nullopt);
}

TEST_F(LanguageTest, SwitchingRedrawsEveryLiveLabelOnce) {
    DeviceSpeaks("en_GB");
    LanguageMgr::GetInstance().InitDicLauguageCache(std::nullopt);
    const auto first = Label();
    const auto second = Label();
    const auto gone = Label();
    EXPECT_EQ(TextOf(first), "Moves");
    gone->GetNode()->Destroy();
    // Lets the destruction take effect before the switch, so that the third label no longer
    // listens.
    Step();
    int sent = 0;
    app::MessageCenter::AddMsgListener(app::kUpdateLanguageMessage,
                                       app::ListenAs(&sent, "count", [&](const app::Payload&) { ++sent; }));

    LanguageMgr::GetInstance().UpdateLauguageCache(LanguageType::FR);
    // One switch sends one message however many labels are alive; each label redraws itself on
    // hearing it.
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(TextOf(first), "Coups");
    EXPECT_EQ(TextOf(second), "Coups");
    EXPECT_EQ(app::MessageCenter::ListenerCount(app::kUpdateLanguageMessage), 3);  // two labels and the counter

    // A new id is drawn at once in the current language, without a message or a step.
    second->SetLauguageID(171);
    EXPECT_EQ(TextOf(second), "Objectif");
}

TEST_F(LanguageTest, TextsTurnBackslashNIntoLineBreaksAndSetSizesTheyGive) {
    DeviceSpeaks("en");
    LanguageMgr& texts = LanguageMgr::GetInstance();
    texts.InitDicLauguageCache(std::nullopt);
    std::map<int, app::tables::LanguageRow> extra;
    // The escaped literal holds a backslash and an "n" as two characters, as a table row would;
    // the lookup must return one real line break.
    extra[9001].language = "two\\nlines";
    extra[9001].size = 36;
    // Adds to the loaded rows instead of replacing them: kMovesText still answers "Moves" further
    // down.
    texts.SetLauguageCacheDic(extra);
    EXPECT_EQ(texts.GetLanguageStr(9001), "two\nlines");
    EXPECT_EQ(texts.GetLanguageStr(0), "");
    EXPECT_EQ(texts.GetLanguageStr(9002), "");

    engine::Text text;
    text.text = "kept";
    text.fontSize = 20;
    // An id without a row leaves the element as it was, whereas GetLanguageStr answers with an
    // empty string.
    texts.ShowText(9002, text);
    EXPECT_EQ(text.text, "kept");
    texts.ShowText(kMovesText, text);  // size 0 keeps the element's size
    EXPECT_EQ(text.text, "Moves");
    EXPECT_EQ(text.fontSize, 20);
    texts.ShowText(9001, text);
    EXPECT_EQ(text.fontSize, 36);
}

TEST_F(LanguageTest, ALabelSitsAtItsLanguagesHeightHoweverOftenTheLanguageChanges) {
    DeviceSpeaks("ja_JP");
    LanguageMgr::GetInstance().InitDicLauguageCache(std::nullopt);
    const auto label = Label(2);
    // The node's own 100, the label's extra 2 and 5 less for Japanese make 97.
    EXPECT_FLOAT_EQ(label->GetNode()->LocalPosition().y, 100 + 2 - 5);
    for (const LanguageType language : {LanguageType::FR, LanguageType::JP, LanguageType::EN})
        LanguageMgr::GetInstance().UpdateLauguageCache(language);
    // Still 97 after three switches: the shift neither adds up nor gets lost when the label is
    // redrawn.
    EXPECT_FLOAT_EQ(label->GetNode()->LocalPosition().y, 100 + 2 - 5);

    DeviceSpeaks("en_US");
    // The loop left the manager in English and the device now speaks it too. A new label then
    // stays at 100, without even the extra 2.
    EXPECT_FLOAT_EQ(Label(2)->GetNode()->LocalPosition().y, 100);
}

TEST_F(LanguageTest, ComingBackRestartsIntoANewDeviceLanguageOnlyWhenNothingIsChosen) {
    DeviceSpeaks("en_US");
    LanguageMgr& texts = LanguageMgr::GetInstance();
    std::vector<std::string> restart;
    // The order matters: the first callback runs before the second, and by the second the new
    // language must already be current, which the recorded "loading in DE" proves.
    texts.SetRestart({[&] { restart.push_back("afresh"); },
                      [&] { restart.push_back("loading in " + std::string(app::NameOf(texts.GetCrrLanguage()))); }});
    texts.InitDicLauguageCache(std::nullopt);

    texts.UpdateLauguageCache(LanguageType::FR);  // the tester panel switches without saving
    // French is running while the device speaks English, so the check on return must compare
    // device locales, not the current text language, or it would restart here.
    texts.OnApplicationPause(true, std::nullopt);
    texts.OnApplicationPause(false, std::nullopt);
    EXPECT_TRUE(restart.empty());  // the device still speaks English: the running level goes on
    EXPECT_EQ(texts.GetCrrLanguage(), LanguageType::FR);

    DeviceSpeaks("de_DE");
    texts.OnApplicationPause(false, LanguageType::FR);  // a saved choice holds
    EXPECT_TRUE(restart.empty());

    // The previous return already saw German but was held by the saved choice; that must not use
    // up the change, so this one still restarts.
    texts.OnApplicationPause(false, std::nullopt);
    EXPECT_EQ(restart, (std::vector<std::string>{"afresh", "loading in DE"}));
    // German is now the known device language, so a further return adds nothing to the two
    // recorded calls.
    texts.OnApplicationPause(false, std::nullopt);
    EXPECT_EQ(restart.size(), 2u);
}

TEST_F(LanguageTest, TheBootAppliesTheLanguageSavedInTheSettings) {
    // The process id keeps parallel runs apart, and clearing the folder before DataMgr::Init
    // ensures that no language saved by an earlier run is found.
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / fmt::format("zodoz-texts-{}", getpid());
    std::filesystem::remove_all(folder);
    app::Settings().dataFolder = folder;
    app::DataMgr::Init();
    DeviceSpeaks("ja_JP");
    LanguageMgr& texts = LanguageMgr::GetInstance();
    int restarts = 0;
    // The second callback stays empty, and the restart at the end of the test has to cope with
    // that.
    texts.SetRestart({[&] { ++restarts; }, {}});

    ASSERT_TRUE(app::ServiceCatalogue::Run("LanguageMgr.InitDicLauguageCache"));
    EXPECT_EQ(texts.GetCrrLanguage(), LanguageType::JP);  // nothing saved: the device's

    app::DataMgr::SaveObjectData(app::kLanguageTypeKey, static_cast<int>(LanguageType::FR));
    ASSERT_TRUE(app::ServiceCatalogue::Run("LanguageMgr.InitDicLauguageCache"));
    EXPECT_EQ(texts.GetLanguageStr(kMovesText), "Coups");
    DeviceSpeaks("de_DE");
    // Without a second argument the manager looks up the saved choice itself, so saving or
    // removing the key decides the outcome.
    texts.OnApplicationPause(false);
    EXPECT_EQ(restarts, 0);  // the choice outlasts the device's new language

    app::DataMgr::RemoveKey(app::kLanguageTypeKey);
    texts.OnApplicationPause(false);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(texts.GetCrrLanguage(), LanguageType::DE);
    std::filesystem::remove_all(folder);
}

}  // namespace
