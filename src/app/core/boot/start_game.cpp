#include "app/core/boot/start_game.h"

#include <clocale>

#include "app/core/boot/boot_fault.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/language/language_mgr.h"
#include "app/core/message_center.h"
#include "app/core/sdk_utils.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/core/unbiased_time.h"
#include "app/ui/ui_mgr.h"
#include "core/controller/eliminate.h"
#include "engine/animation/tween.h"
#include "engine/host/device.h"
#include "engine/host/input.h"
#include "engine/host/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace app {

namespace {

constexpr std::string_view kBootNodeName = "_StartGame";

// The services of the game, in the order in which the boot makes and registers them. A service of the meta game
// registers its factory under its name (service_catalogue.h); the boot makes those that the program holds.
const std::vector<std::string_view> kRegistrationOrder = {
    "LevelConfigServices",          "ABCDTagServices",           "AllLevelData",
    "UnlimitedProps",               "GiftConfigureData",         "LifeServices",
    "GuideMrg",                     "InAppPurchaseServices",     "AdvertisingServices",
    "ThirdOrderActivityServices",   "TurntableActivityServices", "BeginnerPackServices",
    "PopUpServices",                "EliminateServices",         "ServerService",
    "FreeAdvertisingServices",      "LevelChestServices",        "StarChestServices",
    "MysteryBoxServices",           "RemoveAdsServices",         "WinCoinADSServices",
    "EndlessTreasureServices",      "DailyBonusServices",        "LevelStrategyServices",
    "LeaderboardServices",          "ResurrectionActivityServices", "SpecialGiftBagServices",
    "BgItemMgr",                    "CloudArchiveService",       "TeamServices",
    "DFAAlgorithm",                 "LevelResurreclServices",    "ScreenSafeAreaServices",
    "MainIconServices",             "HomeScreenProcessServices", "StrategyInfoServices",
    "CollectActivityServices",      "PassCheckServices",         "VipServices",
    "RacingActivityServices",       "LeaderboardInterfaceService", "HeadServices",
    "TeamTreasureServices",         "HotAirBalloonScervices",    "MagmaActivityServices",
    "IndividualCompetitionServices", "RegimentalWarfareActivityServices", "GroupServices",
    "TeamBattleServices",           "FailureCollectTips",        "MainUIServices",
    "EmailServices",                "UserDataUpdateServices",
};

// The first initialisation pass. Services that have no `Init` (groups, team battles and treasures, the main screen's
// service) are not in it, the strategy records are only cleared, and the user-data upload starts only with a soft
// restart.
const std::vector<std::string_view> kInitialisationOrder = {
    "HeadServices.Init",
    "AllLevelData.Init",
    "LevelConfigServices.Init",
    "StrategyInfoServices.Clear",
    "LevelConfigServices.TakeLevelUpdateData",
    "ABCDTagServices.Init",
    "ServerService.Init",
    "UnlimitedProps.Init",
    "GiftConfigureData.Init",
    "LeaderboardInterfaceService.Init",
    "GuideMrg.Init",
    "InAppPurchaseServices.Init",
    "AdvertisingServices.Init",
    "ThirdOrderActivityServices.Init",
    "TurntableActivityServices.Init",
    "BeginnerPackServices.Init",
    "FreeAdvertisingServices.Init",
    "LevelChestServices.Init",
    "StarChestServices.Init",
    "MysteryBoxServices.Init",
    "RemoveAdsServices.Init",
    "WinCoinADSServices.Init",
    "EndlessTreasureServices.Init",
    "DailyBonusServices.Init",
    "LevelStrategyServices.Init",
    "LeaderboardServices.Init",
    "ResurrectionActivityServices.Init",
    "SpecialGiftBagServices.Init",
    "BgItemMgr.Init",
    "LevelResurreclServices.Init",
    "DFAAlgorithm.InitFilter",
    "ScreenSafeAreaServices.Init",
    "TeamServices.Init",
    "MainIconServices.Init",
    "HomeScreenProcessServices.Init",
    "CollectActivityServices.Init",
    "CloudArchiveService.Init",
    "CloudArchiveService.StartUploadWork",
    "PassCheckServices.Init",
    "VipServices.Init",
    "RacingActivityServices.Init",
    "HotAirBalloonScervices.Init",
    "MagmaActivityServices.Init",
    "IndividualCompetitionServices.Init",
    "RegimentalWarfareActivityServices.Init",
    "PopUpServices.Init",
    "EliminateServices.Init",
    "LifeServices.Init",
    "FailureCollectTips.Init",
    "EmailServices.Init",
    "Account.Init",
};

// The soft restart's pass over the services that hold player state. The solo crown competition is initialised again
// too, beside its siblings, so that the bus listeners that its `Init` adds come back after the bus was cleared; so is
// the core bridge's language listener. The avatar service reads its record again because a soft restart may follow a
// change of user, whose avatar is not the one that the last user chose.
const std::vector<std::string_view> kAfreshOrder = {
    "StrategyInfoServices.Clear",
    "HeadServices.Init",
    "AllLevelData.Init",
    "ABCDTagServices.Init",
    "UnlimitedProps.Init",
    "GiftConfigureData.Init",
    "LeaderboardInterfaceService.Init",
    "GuideMrg.Init",
    "ThirdOrderActivityServices.Init",
    "TurntableActivityServices.Init",
    "BeginnerPackServices.Init",
    "FreeAdvertisingServices.Init",
    "LevelChestServices.Init",
    "StarChestServices.Init",
    "MysteryBoxServices.Init",
    "RemoveAdsServices.Init",
    "WinCoinADSServices.Init",
    "EndlessTreasureServices.Init",
    "DailyBonusServices.Init",
    "LevelStrategyServices.Init",
    "LeaderboardServices.Init",
    "ResurrectionActivityServices.Init",
    "SpecialGiftBagServices.Init",
    "CloudArchiveService.Init",
    "CloudArchiveService.StartUploadWork",
    "BgItemMgr.Init",
    "LevelResurreclServices.Init",
    "ScreenSafeAreaServices.Init",
    "TeamServices.Init",
    "MainIconServices.Init",
    "HomeScreenProcessServices.Init",
    "CollectActivityServices.Init",
    "PassCheckServices.Init",
    "VipServices.Init",
    "RacingActivityServices.Init",
    "HotAirBalloonScervices.Init",
    "MagmaActivityServices.Init",
    "IndividualCompetitionServices.Init",
    "RegimentalWarfareActivityServices.Init",
    "EliminateServices.AddLanguageListener",
    "LifeServices.Init",
    "FailureCollectTips.Init",
    "UserDataUpdateServices.Init",
};

/// The steps and services that this program does not hold, said in one line at the end of a pass.
struct Absent {
    std::vector<std::string> names;

    void Report(std::string_view pass) {
        if (names.empty()) return;
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
        engine::Log::Info("{}: not in this program: {}", pass, list);
        names.clear();
    }
};

Absent& TheAbsent() {
    return engine::World::Shared<Absent>();
}

/// Runs a step that some part of the program provides.
void Step(std::string_view name) {
    if (!ServiceCatalogue::Run(name)) TheAbsent().names.emplace_back(name);
}

/// Runs a step that the game can do without: a fault leaves out what it would have set up, in one line, and the
/// boot goes on with the next step.
void StepOrGoOn(std::string_view name) {
    try {
        Step(name);
    } catch (const std::exception& error) {
        engine::Log::Error("{}: {}; the game goes on without it", name, error.what());
    }
}

}  // namespace

ENGINE_COMPONENT(StartGame);

StartGame& StartGame::Boot(bool testMode) {
    const engine::Ref<engine::Node> node = engine::Node::Create(std::string(kBootNodeName));
    // Inactive until the switch is set, since the component's creation reads it.
    node->SetActive(false);
    StartGame& boot = *node->AddComponent<StartGame>();
    boot.TestModeInEditor = testMode;
    node->SetActive(true);
    return boot;
}

StartGame* StartGame::GetInstance() {
    const engine::Ref<engine::Node> node = engine::Node::FindInScene(std::string(kBootNodeName));
    if (!node) return nullptr;
    const engine::Ref<StartGame> boot = node->GetComponent<StartGame>();
    return boot ? boot.Get() : nullptr;
}

engine::Node* StartGame::SingletonParent() {
    StartGame* boot = GetInstance();
    return boot ? &boot->OwnNode() : nullptr;
}

const std::vector<std::string_view>& StartGame::RegistrationOrder() { return kRegistrationOrder; }
const std::vector<std::string_view>& StartGame::InitialisationOrder() { return kInitialisationOrder; }
const std::vector<std::string_view>& StartGame::AfreshOrder() { return kAfreshOrder; }

void StartGame::OnCreate() {
    TemporaryData::Instance().IsDebugMode = TestModeInEditor;
    // Numbers and dates are written and read by the invariant rules, whatever the device's locale.
    std::setlocale(LC_NUMERIC, "C");
    Step("TestModeInEditor.Create");
    // The window minimised is the game sent to the background: the trusted clock and the texts hear it, as on a phone.
    // Before the first frame there is no save store, clock or texts to tell: a return to the game then would check
    // the device's language against texts never loaded and restart services never registered. A boot that failed has
    // neither, only its fault screen.
    engine::Device::Paused().Add(Bind([this](bool paused) {
        if (!managersMade || BootFailure()) return;
        UnbiasedTime::Instance()->OnApplicationPause(paused);
        LanguageMgr::GetInstance().OnApplicationPause(paused);
    }));
}

void StartGame::OnFirstFrame() {
    // Nothing can be shown without the save store, the tables, the texts and the forms: a fault in any of them ends
    // the boot on the fault screen, which names the file and the cause, rather than leaving a screen with nothing.
    try {
        // The save store's one-time copy of the device's data goes through the cloud save, which marks the user.
        Step("CloudArchiveService.HookLocalArchiveCopy");
        Step("DataMgr.Init");
        Step("Account.SetLastLoggedInUserInfo");
        for (const std::string_view manager : {"ExcelMgr", "SoundMgr", "TimeMgr"})
            Step(std::string(manager) + ".Create");
        Step("ExcelMgr.RequireEssentialSheets");
        Step("TimeMgr.Init");
        for (const std::string_view manager : {"ObjectPoolMgr", "AnimationMrg", "PlexiScreen", "ResourcesMgr"})
            Step(std::string(manager) + ".Create");
        Step("LanguageMgr.InitDicLauguageCache");
        Step("UIMgr.InitUIFormsPathData");
        Step("UIMgr.RequireFormTemplates");
    } catch (const std::exception& error) {
        FailBoot(error.what());
        return;
    }
    managersMade = true;
    InitLoad();
}

void StartGame::InitLoad() {
    StepOrGoOn("StartGame.InitTrack");
    StepOrGoOn("StartGame.InitTrackAddMsgListener");
    RegisterServices();
    InitServices();
    StepOrGoOn("StartGame.InitTrack2");
    // The loading screen leads on to everything else.
    try {
        Step("UIMgr.ShowLoagingUIForm");
    } catch (const std::exception& error) {
        FailBoot(error.what());
        return;
    }
    StepOrGoOn("Native.closeSplashView");
    StepOrGoOn("StartGame.SaveEnterVersionOnFirstLaunchOfDay");
    StepOrGoOn("BackButtonClickCommond.Execute");
    StepOrGoOn("Account.Init");
    StepOrGoOn("FacebookLogin.SubscribeFriendsUpload");
    TheAbsent().Report("boot");
}

void StartGame::RegisterServices() {
    for (const std::string_view name : kRegistrationOrder)
        if (!ServiceCatalogue::Create(name)) TheAbsent().names.emplace_back(name);
}

void StartGame::InitServices() {
    for (const std::string_view operation : kInitialisationOrder) StepOrGoOn(operation);
}

void StartGame::Afresh() {
    MessageCenter::ClearALLMsgListener();
    Step("StartGame.InitTrackAddMsgListener");
    Step("UIMgr.CloseAndDestroyAllForms");
    Step("ResourcesMgr.Clear");
    Step("AnimationMrg.RemoveAll");
    // The forms' tweens went with the forms.
    engine::Tweens::KillAll();
    Step("Eliminate.Close");
    TemporaryData::Instance().IsInLevel = false;
    Step("TimeMgr.ClearTimers");
    for (const std::string_view operation : kAfreshOrder) Step(operation);
    // Clearing the timers stopped the count of minutes played; it goes on from here.
    Step("StartGame.StartOnlineMinutes");
    TheAbsent().Report("soft restart");
}

void StartGame::Update() {
    // Releasing V wins the level being played: a tester's shortcut, only in debug mode.
    const TemporaryData& play = TemporaryData::Instance();
    if (play.IsDebugMode && play.IsInLevel && engine::Input::KeyReleased(engine::Key{'v'}))
        Step("EliminateServices.WinByTester");
}

void StartGame::ApplicationQuit() {
    if (StartGame* boot = GetInstance()) boot->SayQuit();
}

void StartGame::SayQuit() {
    if (std::exchange(quitSaid, true)) return;
    // Said from the boot's destruction too, where nothing may be thrown: a listener that fails is logged, and quitting
    // goes on.
    try {
        MessageCenter::SendMessage("Message_Update_End_Game");
    } catch (const std::exception& failure) {
        engine::Log::Error("quitting: a listener of the end of the game failed: {}", failure.what());
    }
    try {
        UnbiasedTime::ApplicationQuit();
    } catch (const std::exception& failure) {
        engine::Log::Error("quitting: the trusted clock could not save its state: {}", failure.what());
    }
}

void StartGame::OnDestroy() {
    SayQuit();
}

void BackButtonClickCommond::Execute() {
    if (const engine::Ref<SdkUtils> utility = SdkUtils::This())
        utility->OnBackButtonClick.Add(engine::Action<>::Unowned([this] { BackButtonClickCallBack(); }));
}

// The soft restart closes the level on show; a core that was never set up shows none.
APP_BOOT_STEP("Eliminate.Close", [] {
    core::Eliminate& eliminate = core::Eliminate::Instance();
    if (eliminate.GetManager()) eliminate.Close();
});

// One handler for the life of the world, subscribed once at start-up.
APP_BOOT_STEP("BackButtonClickCommond.Execute", [] { engine::World::Shared<BackButtonClickCommond>().Execute(); });

void BackButtonClickCommond::BackButtonClickCallBack() {
    const engine::Ref<UIMgr> forms = UIMgr::GetInstance();
    const TemporaryData& play = TemporaryData::Instance();
    if (!play.IsInLevel) {
        forms->ReturnKeyCloseUIForm();
        return;
    }
    // The mandatory first levels cannot be left with the back key.
    const auto* mandatory = ExcelMgr::GetInstance().Require<tables::Common::Sheet1>("MandatoryGame");
    if (mandatory && play.InLevel <= mandatory->Consume) return;
    if (forms->CurrentShowUIFormsTop()) {
        forms->ReturnKeyCloseUIForm();
    } else {
        ServiceCatalogue::RunWith("LevelQuitUIForm.Open", play.InLevel);
    }
}

}  // namespace app
