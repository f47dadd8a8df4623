/*
 * Connects the match core with the rest of the game, in both directions. Init prepares the core
 * and registers the handlers, and must run before a level is entered. EnterGame checks the
 * player's record, counts the entry, resets the play's temporary data and shows the level through
 * EliminateExtension; Retry and ReopenGame both close the board and end in EnterGame. During the
 * play the core calls back into the handlers, which open screens, spend boosters or pass on sound
 * settings. The core's shared instance, the temporary data and the level records carry the state
 * between these steps.
 */
#include "meta/levelflow/eliminate_services.h"

#include "app/core/analytics/analytics_hooks.h"
#include "app/core/app_settings.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/sound_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/dialogs/confirm_ui_form.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/screens/level_arrow_ui_form.h"
#include "meta/levelflow/screens/level_quit_ui_forms.h"
#include "meta/levelflow/screens/level_resurrecl_ui_form.h"

namespace meta::levelflow {

APP_SERVICE(EliminateServices);
APP_SERVICE_OPERATION(EliminateServices, AddLanguageListener);

namespace {

/// The tester's win: the level counts as won with these coins and stars.
constexpr int kTesterBonus = 100;
constexpr int kTesterStars = 3;

/// What the board cannot reshuffle any more asks: title, message and the button that starts the level again.
constexpr int kRefreshTitleText = 173;
constexpr int kRefreshInfoText = 174;
constexpr int kRefreshRestartText = 175;

app::GameData& Goods() {
    return *app::GameData::GetInstance();
}

AllLevelData& Records() {
    return *app::GetService<AllLevelData>();
}

app::TemporaryData& CurrentPlay() {
    return app::TemporaryData::Instance();
}

// May be null for a level without a row, so callers test it.
const app::tables::Level::Sheet1* LevelRow(int level) {
    return app::ExcelMgr::GetInstance().Get<app::tables::Level::Sheet1>(level);
}

// Null when there is no UI manager or the form could not be shown. Callers check this and
// otherwise do nothing.
template <class Form>
engine::Ref<Form> OpenForm() {
    const engine::Ref<app::UIMgr> forms = app::UIMgr::GetInstance();
    return forms ? forms->ShowUIForms<Form>() : nullptr;
}

void OpenQuitScreen(int level) {
    if (const engine::Ref<LevelQuitUIForm> quit = OpenForm<LevelQuitUIForm>()) quit->Init(level);
}

}  // namespace

// The back key in a level opens the quit screen by this name, since the application core cannot include it.
APP_BOOT_STEP(std::string(EliminateServices::kOpenQuitOperation), std::function<void(int)>(OpenQuitScreen));
// The testers' shortcut: the level on show counts as won.
APP_BOOT_STEP("EliminateServices.WinByTester", [] {
    // Takes the same path as a real win, so progress, analytics and the result screen all follow.
    // Without the service nothing happens.
    if (EliminateServices* bridge = app::GetService<EliminateServices>())
        bridge->GameWinned(kTesterBonus, kTesterStars);
});

// The core is initialised first, and only then gets its font, its level loader and its event
// handlers. The handlers capture this, so the service has to live as long as the core may call
// them.
void EliminateServices::Init() {
    core::Eliminate& eliminate = core::Eliminate::Instance();
    eliminate.InitialEliminate(core::LoadingProgress::Unowned([](float, bool) {}));
    ReviseLanguage();
    AddLanguageListener();
    // The folder is set before the loader that reads through the same hooks is handed to the core.
    Neighbours().SetLevelsFolder(app::Settings().dataFolder);
    // A level that was not downloaded comes from the core's shipped files.
    eliminate.SetLoadLevelABData([](const std::string& path) { return Neighbours().LoadLevel(path); });
    eliminate.AddGetLocalizationTextEvent([this](int id) { return GetLocalizationTextByID(id); });

    using core::Action;
    // kCoreStars tells GameWinned to take the stars from the core's own score instead of from the
    // argument.
    eliminate.AddGameWinnedEvent(Action<int>::Unowned([this](int bonusCount) { GameWinned(bonusCount, kCoreStars); }));
    eliminate.AddGameLosedEvent(Action<const core::List<engine::Ref<engine::Node>>&, const core::List<int>&>::Unowned(
        [this](const core::List<engine::Ref<engine::Node>>& icons, const core::List<int>& counts) {
            GameLosed(icons, counts);
        }));
    eliminate.AddRefreshTooManyEvent(Action<int>::Unowned([this](int times) { RefreshTooMany(times); }));
    eliminate.AddSetButtonClickedEvent(core::Callback::Unowned([this] { SetButtonClicked(); }));
    eliminate.AddBackButtonClickEvent(core::Callback::Unowned([this] { BackButtonClick(); }));
    eliminate.AddBuyPropEvent(Action<core::PropType>::Unowned([this](core::PropType prop) { BuyProp(prop); }));
    eliminate.AddUsedPropEvent(Action<core::PropType>::Unowned([this](core::PropType prop) { UsedProp(prop); }));
    // Sound comes first and music second, both here and in the SetMusicAndSound call of EnterGame;
    // two swapped booleans would still compile.
    eliminate.AddMusicAndSoundChangedEvent(
        Action<bool, bool>::Unowned([this](bool sound, bool music) { MusicAndSoundChanged(sound, music); }));
    eliminate.AddPropGroupTriggerListener(Action<core::ItemType, core::ItemType>::Unowned(
        [this](core::ItemType first, core::ItemType second) { AddPropGroupTriggerListener(first, second); }));
}

// Clearing first keeps a single subscription however often this runs, so a language change sets
// the fonts once.
void EliminateServices::AddLanguageListener() {
    subscriptions.Clear();
    subscriptions.Add(app::kUpdateLanguageMessage, app::Listen(this, &EliminateServices::ReviseLanguage));
}

// Starts a play of an unlocked level and returns the core's result. The player's record and the
// temporary data are prepared before the show, because the show and its analytics read them;
// whatever acts on the board waits until the core has answered OK.
core::LoadingState EliminateServices::EnterGame(int lv, core::LevelDifficulty levelDifficulty,
                                                std::vector<core::PrePropType> prePropTypesList,
                                                core::ActivityPropSendShowStyle activityPropSendShowStyle,
                                                std::vector<core::PrePropType> activityProps) {
    std::optional<LevelData> record = Records().GetLevelDic(lv);
    if (!record) {
        // Counting an attempt would make a record, and so a highest level, that the player never reached.
        engine::Log::Error("EnterGame: level {} is not unlocked", lv);
        // Returns before anything is changed: the entry kept for ReopenGame, the record and the
        // temporary data all stay as they were.
        return core::LoadingState::LEVEL_DATA_ERROR;
    }
    app::GameData& goods = Goods();
    // Keeps the arguments for ReopenGame, together with the in-level boosters owned at this
    // moment. The lists are copied, not moved, because they are needed again further down.
    _ReopenGame = levelflow::ReopenGame{lv,
                                        levelDifficulty,
                                        prePropTypesList,
                                        activityPropSendShowStyle,
                                        activityProps,
                                        goods.GetData(app::GameDataEnum::HAMMER),
                                        goods.GetData(app::GameDataEnum::HORIZ),
                                        goods.GetData(app::GameDataEnum::VERT),
                                        goods.GetData(app::GameDataEnum::DICE)};
    // The soft restart drops the language listener's first subscription, so the fonts are set at every entry.
    ReviseLanguage();
    app::SoundMgr::GetInstance()->StopSound();

    // Counted and stored before the show, so the outcome of the show does not affect the count.
    // CountPlus stops at the largest int instead of overflowing.
    record->EnterNum = CountPlus(record->EnterNum);
    Records().SetLevel(lv, *record);

    app::TemporaryData& play = CurrentPlay();
    play.CoinResurrec = 1;
    play.ADResurrec = 0;

    core::Eliminate& eliminate = core::Eliminate::Instance();
    const std::optional<int> collectItem = Neighbours().OpenCollectItem();
    // The collect item appears only on the highest level. The empty list in the other case clears
    // what an earlier play may have set.
    if (collectItem && lv == Records().CurrentMaxLevel())
        eliminate.SetPopShow({static_cast<core::ItemType>(*collectItem)});
    else
        eliminate.SetPopShow({});

    // Set ahead of the show; ShowZodozIvid sets it once more after the core has accepted the
    // level.
    EliminateExtension::ApplyLevelStrategy(eliminate, lv);
    // The entry's analytics name this play's boosters, so they are known before the level is shown.
    play.IsWatchPreProVideo = false;
    play.UpdatePreProState(prePropTypesList);

    // The core expects the number of this showing, counted from 1: a level never won passes 1, and
    // one won twice passes 3.
    const core::LoadingState result =
        EliminateExtension::ShowZodozIvid(eliminate, lv, CountPlus(record->WinNum), levelDifficulty);

    // A level without a row changes nothing here. The row's value is added to the record's stored
    // steps, so 3 stored steps and a row value of -1 give 2 extra moves.
    const int reduceStep = LevelRow(lv) ? LevelRow(lv)->reduceStep : 0;
    engine::Log::Info("关卡{} reduceStep:{}", lv, reduceStep);
    // Only onto the board that this entry showed: a refused show leaves another play, or none, on the screen.
    if (result == core::LoadingState::OK) eliminate.AddSteps(Records().GetSteps(lv) + reduceStep, false);

    if (result == core::LoadingState::OK) {
        EliminateExtension::SetZodozIvidPreProps(eliminate, prePropTypesList, false, activityPropSendShowStyle,
                                                 activityProps);
        // A key that was never saved reads as false, so that booster stays locked.
        const auto unlocked = [](std::string_view key) { return app::DataMgr::GetObjectData<bool>(key, false); };
        eliminate.SetUIPropUsable(unlocked(kUnlockKeys[0]), unlocked(kUnlockKeys[1]), unlocked(kUnlockKeys[2]),
                                  unlocked(kUnlockKeys[3]));
        const engine::Ref<app::SoundMgr> sound = app::SoundMgr::GetInstance();
        eliminate.SetMusicAndSound(sound->GetVoice(), sound->GetMusic());
        // Gives the board the owned number of each booster. This comes after any refund made by
        // ReopenGame, so returned boosters are included.
        for (const InLevelBooster& booster : kInLevelBoosters)
            eliminate.ChangePropCount(booster.prop, goods.GetData(booster.kind), 0);
    } else {
        // Nothing was placed. The caller gives back what it took for the play.
        play.UpdatePreProState({});
        engine::Log::Error("EnterGame: level {} could not be shown ({})", lv,
                           core::EnumNames(result)[static_cast<std::size_t>(result)]);
    }
    eliminate.SetTapToContinue(true, lv <= kTutorialLevels);
    return result;
}

// Closes the board and enters with the caller's arguments. Unlike ReopenGame it announces the
// entry with a message and gives no used boosters back.
core::LoadingState EliminateServices::Retry(int lv, core::LevelDifficulty levelDifficulty,
                                            std::vector<core::PrePropType> prePropTypesList,
                                            core::ActivityPropSendShowStyle activityPropSendShowStyle,
                                            std::vector<core::PrePropType> activityProps) {
    core::Eliminate::Instance().Close();
    app::MessageCenter::SendMessage(kEnterGameMessage, CurrentPlay().InNewLevel);
    return EnterGame(lv, levelDifficulty, std::move(prePropTypesList), activityPropSendShowStyle,
                     std::move(activityProps));
}

// Plays the last entry again with the same arguments, and does nothing when there has been none.
// The used boosters must be returned before EnterGame, because the show resets the use counts.
void EliminateServices::ReopenGame() {
    if (!_ReopenGame) return;
    // Works on a copy, since EnterGame replaces the stored entry.
    const levelflow::ReopenGame entry = *_ReopenGame;
    // What this play used comes back; boosters bought during it stay the player's.
    const app::TemporaryData& play = CurrentPlay();
    for (const InLevelBooster& booster : kInLevelBoosters) {
        // Undoes what UsedProp took: two hammers used in the play put two back into the inventory.
        const int used = play.GetUseInProCount(booster.prop);
        if (used > 0) Goods().AddData(booster.kind, used, "ReopenGame", false);
    }
    core::Eliminate::Instance().Close();
    EnterGame(entry.lv, entry.levelDifficulty, entry.prePropTypesList, entry.activityPropSendShowStyle,
              entry.activityProps);
}

// Only offers to continue; the player's record is not touched here, and the lists from the core
// are not used.
void EliminateServices::GameLosed(const core::List<engine::Ref<engine::Node>>&, const core::List<int>&) {
    if (const engine::Ref<LevelResurreclUIForm> offer = OpenForm<LevelResurreclUIForm>()) offer->Init();
    Neighbours().EmailQuery();
}

void EliminateServices::RefreshTooMany(int) {
    const engine::Ref<app::ConfirmUIForm> confirm = OpenForm<app::ConfirmUIForm>();
    if (!confirm) return;
    confirm->SetInfo(
        kRefreshTitleText, kRefreshInfoText, false, [] {}, "");
    // Restarting goes through ReopenGame, so boosters spent on the stuck board come back.
    confirm->SetGreenButton(kRefreshRestartText, [this] { ReopenGame(); });
}

void EliminateServices::BackButtonClick() {
    // The continue counters belong to the play: the quit screen may still be closed and the play go on.
    OpenQuitScreen(CurrentPlay().InLevel);
}

// Each hook may be unset and is tested before its call. The display notice goes out first, even
// when no interstitial turns out to be ready.
void EliminateServices::SetButtonClicked() {
    constexpr std::string_view kPausePlacement = "pause";
    const app::AnalyticsHooks& adverts = app::AnalyticsHooks::Current();
    if (adverts.advertisingWillDisplay) adverts.advertisingWillDisplay(kPausePlacement);
    if (adverts.hasInterstitial && adverts.hasInterstitial(kPausePlacement) && adverts.showInterstitial)
        adverts.showInterstitial(kPausePlacement);
}

void EliminateServices::BuyProp(core::PropType propType) {
    if (const engine::Ref<LevelArrowUIForm> popup = OpenForm<LevelArrowUIForm>())
        popup->Init(CurrentPlay().InLevel, propType);
}

// Takes one booster from the inventory, gives the core the new number and counts the use for this
// play. With 3 hammers owned, the first use leaves 2 and a use count of 1, which both ReopenGame
// and the completed level's report rely on.
void EliminateServices::UsedProp(core::PropType propType) {
    const auto booster = std::ranges::find(kInLevelBoosters, propType, &InLevelBooster::prop);
    if (booster == std::end(kInLevelBoosters)) {
        engine::Log::Info("UsedProp: no booster of type {}", static_cast<int>(propType));
    } else {
        Goods().AddData(booster->kind, -1, "Eliminate", false);
        core::Eliminate::Instance().ChangePropCount(propType, Goods().GetData(booster->kind), 0);
    }
    // Runs for a type without a booster as well: nothing is taken from the inventory, but the use
    // is still counted.
    CurrentPlay().AddUseInProCount(propType);
}

void EliminateServices::MusicAndSoundChanged(bool shouldPlaySound, bool shouldPlayMusic) {
    const engine::Ref<app::SoundMgr> sound = app::SoundMgr::GetInstance();
    sound->SetMusic(shouldPlayMusic);
    sound->SetSound(shouldPlaySound);
}

std::string EliminateServices::GetLocalizationTextByID(int id) {
    return app::LanguageMgr::GetInstance().GetLanguageStr(id);
}

// Passes the current language's font for both of the core's fonts. It runs at Init, on a language
// change and at every entry.
void EliminateServices::ReviseLanguage() {
    const engine::Font& font = app::LanguageMgr::GetInstance().GetFont();
    core::Eliminate::Instance().SetFont(font, font);
}

}  // namespace meta::levelflow
