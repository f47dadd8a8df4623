/*
 * Takes the player from the loading screen to the home screen or straight into the newest level.
 * With a network it first checks for level packs and may download them; the check, the download
 * and the offline road then meet in PreloadResources, which loads the tables and templates. After
 * that the sign-in is started and InitMainUI runs without waiting for its answer. The callbacks
 * that touch the form test their reference to it first, because it may be gone by the time they
 * run. isDownloading decides whether the end of a download may still carry the loading on.
 */
#include "meta/home/loaging_ui_form.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/core/boot/boot_fault.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/message_center.h"
#include "app/core/resources_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/core/time_mgr.h"
#include "app/ui/animation.h"
#include "app/ui/dialogs/confirm_ui_form.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/ui_mgr.h"
#include "core/controller/eliminate.h"
#include "engine/base/bounded_json.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "meta/home/home_messages.h"
#include "meta/home/home_services.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/eliminate_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::home {

ENGINE_COMPONENT(LoagingUIForm);

// The boot opens the loading screen once the services have started, and again after each soft restart.
APP_BOOT_STEP("UIMgr.ShowLoagingUIForm", [] {
    // Everything after the boot goes on from the loading screen: without it, nothing would ever be drawn.
    if (!app::UIMgr::GetInstance()->ShowForm("LoagingUIForm"))
        throw app::BootFault("the loading screen, the form LoagingUIForm, cannot be shown (the lines above say why)");
});

// Each entry becomes the path \"UIPrefabs/\", folder, \"/\", name, and is registered with the pool
// under its name alone, so names have to be unique across folders. The map pages must stay at the
// front, because InitMainUI picks the first kMapPages entries by position.
const PooledTemplate kPooledTemplates[44] = {
    {"UIMap", "Map1"},
    {"UIMap", "Map2"},
    {"UIMap", "Map3"},
    {"UIMap", "Map4"},
    {"UIMain/ShopItem", "ShopBigItem"},
    {"UIMain/ShopItem", "ShopSmallItem"},
    {"UIReward", "RewardItem"},
    {"Item", "fly_coin"},
    {"Item", "PromptText"},
    {"Item", "Sound"},
    {"UIPopUps/Turntable", "PreviewRewardItem"},
    {"UIPopUps/BeginnerPack", "BeginnerPackItem"},
    {"UIPopUps/EndlessTreasure", "EndlessTreasureItemA1"},
    {"UIPopUps/EndlessTreasure", "EndlessTreasureItemA2"},
    {"UIPopUps/EndlessTreasure", "EndlessTreasureItemB1"},
    {"UIPopUps/EndlessTreasure", "EndlessTreasureItemB2"},
    {"UIPopUps/EndlessTreasure", "EndlessTreasureRewardItem"},
    {"UIPopUps/EndlessTreasure", "EndlessTreasureRewardBox"},
    {"UIMain/LeaderboardItem", "LeaderboardItem"},
    {"UIMain/LeaderboardItem", "LeaderboardTeamItem"},
    {"UIMain/TeamItem", "TeamItem"},
    {"UIMain/TeamItem", "TeamInfoItem"},
    {"UIMain/TeamItem", "SelectBadgeItem"},
    {"UIMain/TeamItem", "OtherAskLivesItem"},
    {"UIMain/TeamItem", "OtherChatBoxItem"},
    {"UIMain/TeamItem", "MyAskLivesItem"},
    {"UIMain/TeamItem", "MyChatBoxItem"},
    {"UIMain/TeamItem", "SystemMessagesItem"},
    {"UIMain/TeamItem", "FreeLivesItem"},
    {"UIPopUps/CollectActivity", "CollectRewardItem"},
    {"UIReward", "RewardItemShow"},
    {"UIReward", "CoinRotateImage"},
    {"UIReward", "CoinRotateImageShadow"},
    {"UIPopUps/Turntable", "PassCheckRewardItem"},
    {"UIPopUps/PassCheck", "PassCheckTitle"},
    {"UIPopUps/PassCheck", "PassCheckBox"},
    {"UIPopUps/PassCheck", "PassCheckBounsBank"},
    {"UIPopUps/Competition", "CompetitionItem"},
    {"UIPopUps/Racing", "NotGettingItem"},
    {"UIPopUps/Racing", "RacingItem"},
    {"UIPopUps/RegimentalWarfare", "RegimentalWarfareItem"},
    {"UIPopUps/IndividualCompetition", "IndividualCompetitionItem"},
    {"UIPopUps/PassCheck", "PassCheckShopItem"},
    {"UIPopUps/PassCheck", "PassCheckPropItem"},
};

// The templates loaded ahead, before the main screen opens. Each name must also stand in
// kPooledTemplates, since PooledPath finds the folder there.
const std::string_view kPreloadedTemplates[12] = {
    "Map1",
    "Map2",
    "Map3",
    "Map4",
    "ShopBigItem",
    "ShopSmallItem",
    "RewardItem",
    "fly_coin",
    "PromptText",
    "LeaderboardItem",
    "LeaderboardTeamItem",
    "PassCheckShopItem",
};

// Searches the table by name: \"fly_coin\" gives \"UIPrefabs/Item/fly_coin\". An unknown name
// gives an empty string, not an error.
std::string PooledPath(std::string_view name) {
    for (const PooledTemplate& entry : kPooledTemplates)
        if (entry.name == name) return fmt::format("UIPrefabs/{}/{}", entry.folder, entry.name);
    return {};
}

namespace {

constexpr std::string_view kMandatoryGame = "MandatoryGame";
constexpr std::string_view kInitCoin = "InitCoin";
constexpr std::string_view kLeaderboardMessage = "Message_Update_Leaderboard";
constexpr std::string_view kUserCategoryKey = "userCategory";
constexpr std::string_view kGiftReason = "LoagingUIForm";

void SendBus(std::string_view name, const app::Payload& payload = {}) {
    app::MessageCenter::SendMessage(name, payload);
}

/// Whether the server's user data names the player's category. A text that is no JSON object is logged and read
/// as one without it: a damaged record must not stop the start.
bool NamesUserCategory(const std::string& userData) {
    const auto data = engine::ParseBoundedJson<nlohmann::json>(userData);
    if (data.is_discarded()) {
        engine::Log::Warning("UserData 解析失败->{}", "no JSON, or nested too deep");
        return false;
    }
    // Valid JSON that is not an object, such as a list or a number, also counts as having no
    // category, but without a warning.
    return data.is_object() && data.contains(kUserCategoryKey);
}

}  // namespace

void LoagingUIForm::OnFirstFrame() {
    isDownloading = false;
    if (progressText) progressText->GetNode()->SetActive(false);
    // Offline there is nothing to ask, so loading goes straight on with the levels at hand.
    if (levelflow::Neighbours().NetworkReachable())
        CheckLevelUpdate();
    else
        PreloadResources();
}

void LoagingUIForm::CheckLevelUpdate() {
    if (progressBarRoot) progressBarRoot->SetActive(false);
    SetProgress(0);
    const levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    // The hook is optional; without it the check is skipped and loading goes on at once.
    if (!hooks.checkLevelUpdate) {
        PreloadResources();
        return;
    }
    const engine::Ref<LoagingUIForm> self(this);
    hooks.checkLevelUpdate([self](const std::string& error, int packs) {
        engine::Log::Info("关卡云更新检测完成->{0}, 云更个数->{1}", error, packs >= 0 ? std::to_string(packs) : "");
        // The answer may come after the form has gone; then nobody is left to carry on and the
        // result is only logged.
        if (!self) return;
        const levelflow::NeighbourHooks& later = levelflow::Neighbours();
        // A download starts only when the check succeeded, found at least one pack and the hook to
        // fetch it exists. A failed check, or one that reports 0 packs, goes on to
        // PreloadResources, so it can't hold up the start.
        if (error.empty() && packs > 0 && later.startLevelUpdate) {
            // Set before the download starts, because OnLevelUpdateFinished ignores any end that
            // arrives while the flag is down. If the hook reported a failure at once with the flag
            // still unset, loading would never go on.
            self->isDownloading = true;
            later.startLevelUpdate(
                [self](float progress) {
                    if (self) self->SetProgress(progress);
                },
                [self](const std::string& failure) {
                    if (self) self->OnLevelUpdateFinished(failure);
                });
            return;
        }
        self->PreloadResources();
    });
}

// The value is a fraction from 0 to 1: 0.25 fills a quarter of the bar and is written as 25%.
void LoagingUIForm::SetProgress(float value) {
    if (fill) fill->fillAmount = value;
    if (progressText)
        progressText->text =
            fmt::format("{0}: {1}%", app::LanguageMgr::GetInstance().GetLanguageStr(kProgressTextId), value * 100);
}

void LoagingUIForm::OnLevelUpdateFinished(const std::string& error) {
    // Loading goes on once: a download that the player gave up may still finish, and one superseded by a soft
    // restart's may report its end to this form too. A second start would enter the level twice and take two lives.
    if (!isDownloading) return;
    // Lowered before loading goes on, so a second report of the same download stops at the check
    // above.
    isDownloading = false;
    const levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    if (error.empty()) {
        // The new data is taken over before PreloadResources, which asks for the downloaded levels
        // and hands them to the tables. After a failure this step is left out and the loading
        // still goes on.
        if (hooks.takeLevelUpdateData) hooks.takeLevelUpdateData();
    } else {
        engine::Log::Warning("云关卡更新失败->{}", error);
    }
    PreloadResources();
}

void LoagingUIForm::Update() {
    const levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    const bool reachable = hooks.NetworkReachable();
    // The dialog opens only while a download is running without a network, and only when none is
    // held already. The time check keeps it from coming back on the very next frame after the
    // player has closed it.
    if (isDownloading && !reachable && nextOpenNoNetworkFormsTime <= engine::Time::RealNow() && !_networkConfirmUIForm)
        ShowNoNetworkTipsForms();
    // The network is back: the dialog closes as if answered, so it may open again 2 s later.
    if (isNoNetworkShowing && reachable && _networkConfirmUIForm)
        std::exchange(_networkConfirmUIForm, nullptr)->Close();
}

void LoagingUIForm::ShowNoNetworkTipsForms() {
    const engine::Ref<app::ConfirmUIForm> confirm =
        app::UIMgr::GetInstance()->ShowUIForms<app::ConfirmUIForm>("ConfirmUIForm");
    // Nothing has been recorded yet, so if the dialog can't be shown, Update simply tries again on
    // a later frame.
    if (!confirm) return;
    const engine::Ref<LoagingUIForm> self(this);
    confirm->SetInfo(
        kDialogTitleId, kDialogTextId, true,
        [self] {
            if (!self) return;
            self->isNoNetworkShowing = false;
            self->_networkConfirmUIForm = nullptr;
            // Counted from the moment of closing on the real clock: closed at 100 s with an
            // interval of 2 s, the dialog stays away until 102 s.
            self->nextOpenNoNetworkFormsTime = engine::Time::RealNow() + self->openNoNetworkFormsInterval;
        },
        "");
    confirm->SetGreenButton(kGreenButtonId, nullptr);
    // The red button gives the download up. The pause comes before the check on the form, so the
    // download is halted even if the form has gone. The flag is lowered before loading goes on, so
    // that a late end of the download is ignored.
    confirm->SetRedButton(kRedButtonId, [self] {
        if (const auto& pause = levelflow::Neighbours().pauseLevelDownload) pause();
        if (!self) return;
        self->isDownloading = false;
        self->PreloadResources();
    });
    _networkConfirmUIForm = confirm;
    isNoNetworkShowing = true;
}

void LoagingUIForm::ClearConfirmUIForm() {
    // The member is emptied before the dialog closes, so a callback that runs during the closing
    // finds no dialog held. With none open, nothing happens.
    if (const engine::Ref<app::ConfirmUIForm> held = std::exchange(_networkConfirmUIForm, nullptr))
        held->CloseUIForm(nullptr);
}

void LoagingUIForm::OpenLevelUpdateErrorTips() {
    const engine::Ref<app::ConfirmUIForm> confirm =
        app::UIMgr::GetInstance()->ShowUIForms<app::ConfirmUIForm>("ConfirmUIForm");
    if (!confirm) return;
    const engine::Ref<LoagingUIForm> self(this);
    confirm->SetInfo(kDialogTitleId, kDialogTextId, false, nullptr, "");
    confirm->SetGreenButton(kGreenButtonId, [self] {
        if (self) self->CheckLevelUpdate();
    });
    confirm->SetRedButton(kRedButtonId, [self] {
        if (self) self->PreloadResources();
    });
}

// The common road of every start, with or without a download. The no-network dialog is closed
// first, so it doesn't stay over the screens that follow. The downloaded levels go to the tables
// here, before InitMainUI looks anything up in them. All the pooled templates are registered by
// path, but only those in kPreloadedTemplates are queued for loading; what comes next waits in the
// preloading action.
void LoagingUIForm::PreloadResources() {
    SendBus(kLeaderboardMessage);
    ClearConfirmUIForm();
    if (progressBarRoot) progressBarRoot->SetActive(false);
    const std::vector<app::tables::PackLevel> downloaded = levelflow::Neighbours().DownloadedLevels();
    app::ExcelMgr::GetInstance().PreloadResources(downloaded);
    const engine::Ref<app::ObjectPoolMgr> pools = app::ObjectPoolMgr::GetInstance();
    for (const PooledTemplate& entry : kPooledTemplates)
        pools->Registered(entry.name, fmt::format("UIPrefabs/{}/{}", entry.folder, entry.name));
    const engine::Ref<app::ResourcesMgr> resources = app::ResourcesMgr::GetInstance();
    for (const std::string_view name : kPreloadedTemplates) resources->Preloading(PooledPath(name));
    const engine::Ref<LoagingUIForm> self(this);
    resources->PreloadingAction([self] {
        if (!self) return;
        // The sign-in is only started here and InitMainUI follows at once, so a slow or failing
        // server does not keep the player on the loading screen.
        self->StartServerLogin([self](const std::string& userData) {
            if (self) self->SignedIn(userData);
        });
        self->InitMainUI();
    });
}

void LoagingUIForm::StartServerLogin(LoginSucceed onLoginSucceed) {
    Login(std::move(onLoginSucceed));
}

// Repeats until it succeeds: each failure sets a timer that fires once and calls Login again with
// the same callback, so at most one retry is pending per chain. Without the login hook nothing is
// started and the callback never runs.
void LoagingUIForm::Login(LoginSucceed onLoginSucceed) {
    const levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    if (!hooks.makeTheFirstLogin) return;
    hooks.makeTheFirstLogin([onLoginSucceed](int code, const std::string& userData) {
        if (code == kLoginSucceeded) {
            if (onLoginSucceed) onLoginSucceed(userData);
            return;
        }
        engine::Log::Warning("登录失败->{0}, 10s后尝试重新登录服务器", code);
        // The timer is the clock's, so a soft restart, which clears every timer, drops a pending retry.
        app::TimeMgr::GetInstance()->SetInterval(
            kLoginRetrySeconds,
            [onLoginSucceed](int) {
                // Something else may have signed the player in during the wait. The chain then
                // ends, and its callback is not called.
                if (levelflow::Neighbours().IsServerLogin()) return;
                engine::Log::Info("尝试重新登录服务器");
                // The form may be gone by now; the retry needs nothing of it.
                Login(onLoginSucceed);
            },
            1, nullptr, app::CountdownEnum::NORMAL);
    });
}

void LoagingUIForm::SignedIn(const std::string& userData) {
    engine::Log::Info("首次登录成功");
    // Without user data neither the category nor the first start launch is handled.
    if (userData.empty()) return;
    const levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    const engine::Ref<LoagingUIForm> self(this);
    auto launch = [self] {
        if (self) self->FirstStartLaunch();
    };
    // When the data already names a category, the launch is handed to the hook, which decides when
    // it runs; without the hook it runs at once. When it names none, the hook is called with no
    // callback and the launch follows without waiting for it.
    if (NamesUserCategory(userData)) {
        if (hooks.userSaveCategory)
            hooks.userSaveCategory(launch);
        else
            launch();
        return;
    }
    if (hooks.userSaveCategory) hooks.userSaveCategory(nullptr);
    launch();
}

void LoagingUIForm::FirstStartLaunch() {
    // The leaderboard message was already sent when preloading began; it goes out again once the
    // launch reports back, now that the player is signed in.
    if (const auto& launch = levelflow::Neighbours().firstStartLaunch) launch([] { SendBus(kLeaderboardMessage); });
}

void LoagingUIForm::InitMainUI() {
    const engine::Ref<app::ObjectPoolMgr> pools = app::ObjectPoolMgr::GetInstance();
    // One copy of each map page is made ahead. The index runs over the front of kPooledTemplates,
    // which is why the map pages stand first there.
    for (int page = 0; page < kMapPages; ++page) pools->PreloadingPrefab(kPooledTemplates[page].name, 1);
    // Holds the number of starts before this one, since the raised count is saved apart from it.
    // Zero therefore means the very first start, the only one that gives the initial coins.
    const int entered = app::DataMgr::GetObjectData<int>(kEnterGameNumKey, 0);
    app::DataMgr::SaveObjectData(kEnterGameNumKey, levelflow::CountPlus(entered));
    const app::ExcelMgr& tables = app::ExcelMgr::GetInstance();
    const auto* mandatory = tables.Require<app::tables::Common::Sheet1>(kMandatoryGame);
    // A missing row counts as 0 and a missing records service as level 1, so without either the
    // comparison below is 0 < 1 and the player goes home.
    const int consume = mandatory ? mandatory->Consume : 0;
    levelflow::AllLevelData* records = OptionalService<levelflow::AllLevelData>();
    const int highest = records ? records->CurrentMaxLevel() : 1;
    if (entered == 0) {
        const auto* gift = tables.Require<app::tables::Common::Sheet1>(kInitCoin);
        const app::GiftConfigureData* gifts = OptionalService<app::GiftConfigureData>();
        if (gift && gifts) gifts->ReceiveGift(gift->Reward, kGiftReason, false);
    }
    const engine::Ref<LoagingUIForm> self(this);
    auto& sequence = app::SequenceAnimation::New()->AppendInterval(0).AppendCallback(
        [] { app::UIMgr::GetInstance()->ShowForm("MainUIForm"); });
    // The row's number is the last level that is entered directly: with Consume at 10, a player
    // whose highest level is 10 goes straight into it, and one at level 11 goes to the home
    // screen.
    if (consume < highest) {
        sequence.AppendInterval(kHomeDelay).AppendCallback([self] {
            if (self) self->CloseUIForm(nullptr);
            SendBus(kStartSceneMessage);
        });
    } else {
        sequence.AppendInterval(kDirectEntryDelay).AppendCallback([self, highest] {
            if (self) self->EnterHighestLevel(highest);
        });
    }
}

bool LoagingUIForm::StillShown() const {
    // Compares the form itself and not only its name, because after a soft restart another loading
    // screen can be shown under the same name.
    return app::UIMgr::GetInstance()->GetCurrentShowUIForm(FormName()).Get() == this;
}

void LoagingUIForm::EnterHighestLevel(int lv) {
    // A soft restart closed this form: the new loading screen enters the level, once.
    if (!StillShown()) return;
    app::TemporaryData& play = app::TemporaryData::Instance();
    play.InLevel = lv;
    play.LevelEnum = app::LevelBtnEnum::Normal;
    // The level entered is the newest one: its win moves the player on, as from the pre-level screen.
    play.InNewLevel = true;
    if (const auto inventory = app::GameData::GetInstance())
        inventory->AddData(app::GameDataEnum::LIFE, -1, kGiftReason, true);
    // Notes the life just taken. EnterLoadedLevel sets this back to 0 when it returns the life
    // after a failed entry.
    play.DepositLife = 1;
    const engine::Ref<LoagingUIForm> self(this);
    // Shared by all copies of the callback, so that a load reporting its completion more than once
    // still enters the level only once.
    auto loaded = std::make_shared<bool>(false);
    core::Eliminate& eliminate = core::Eliminate::Instance();
    // A core that was never set up has nothing to load; entering then fails and the player lands at home.
    const bool waits =
        eliminate.GetManager() && eliminate.LoadLastHalfResource(Bind([self, lv, loaded](float, bool complete) {
            // Reports of progress before completion are of no interest here and are dropped.
            if (!complete || *loaded) return;
            *loaded = true;
            if (self) self->EnterLoadedLevel(lv);
        }));
    // Without a core manager, or when the load call returns false, no callback is waited for and
    // the level is entered right away.
    if (!waits) EnterLoadedLevel(lv);
}

void LoagingUIForm::EnterLoadedLevel(int lv) {
    // Checked again because the loading may have taken a while, and the form can have been closed
    // in the meantime.
    if (!StillShown()) return;
    // The screens are cleared before the board is entered. From here on the method works with its
    // argument and the shared services, not with the form's own fields.
    CloseALLUIForms();
    app::TemporaryData& play = app::TemporaryData::Instance();
    SendBus(levelflow::kEnterGameMessage, play.InNewLevel);
    levelflow::EliminateServices* bridge = OptionalService<levelflow::EliminateServices>();
    // A missing bridge is treated as a level data error, so it takes the same road home as a level
    // that fails to load.
    const core::LoadingState state =
        bridge ? bridge->EnterGame(lv, core::LevelDifficulty::Normal, {}, core::ActivityPropSendShowStyle::None, {})
               : core::LoadingState::LEVEL_DATA_ERROR;
    // A board that is already showing counts as a success: the player is in a level, so the life
    // stays spent and the main screen is not opened.
    if (state == core::LoadingState::OK || state == core::LoadingState::AREADY_SHOWING) return;
    // The board could not be shown: the life goes back and the player lands at home instead of nowhere.
    engine::Log::Warning("关卡 {} 无法进入, 返回主界面", lv);
    if (const auto inventory = app::GameData::GetInstance())
        inventory->AddData(app::GameDataEnum::LIFE, 1, kGiftReason, true);
    play.DepositLife = 0;
    app::UIMgr::GetInstance()->ShowForm("MainUIForm");
}

}  // namespace meta::home
