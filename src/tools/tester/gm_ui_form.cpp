/*
 * Wires the tester panel's controls to commands that act on the game's services, tables and saved
 * data. OnFirstFrame sets the controls to the current state and attaches the handlers, while
 * Display fills in the id lines. Typed numbers pass through Number, which turns unusable text into
 * nothing, and the handlers then leave everything as it was. Services are looked up at the moment
 * of use and a missing one is skipped, so the panel keeps no copy of game state that could go
 * stale.
 */
#include "tools/tester/gm_ui_form.h"

#include <charconv>
#include <limits>

#include "app/core/analytics/abcd_tag_services.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/sdk_utils.h"
#include "app/core/service_mgr.h"
#include "app/core/tables/table_registry.h"
#include "app/core/time_mgr.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/boot/start_game.h"
#include "app/core/message_center.h"
#include "app/ui/event_trigger_listener.h"
#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "core/controller/eliminate.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "meta/competitions/racing/racing_activity_services.h"
#include "meta/competitions/racing/racing_forms.h"
#include "meta/events/collect/collect_activity_services.h"
#include "meta/events/pass/pass_check_services.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/eliminate_services.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/monetisation/advertising.h"
#include "meta/online/account.h"
#include "meta/online/facebook_login.h"
#include "meta/online/level_updater.h"
#include "meta/online/server_service.h"

namespace tools::tester {

ENGINE_COMPONENT(GMUIForm);

namespace {

using meta::levelflow::AllLevelData;
using meta::levelflow::LevelBtnType;
using meta::levelflow::LevelData;

/// The last level that can be played: the shipped table, and the downloaded levels with it.
int GmLastLevel() {
    // A negative row count becomes 0 before the neighbour hook turns the shipped count into the
    // full one.
    const int shipped = std::max(0, app::ExcelMgr::GetInstance().GetCount<app::tables::Level::Sheet1>());
    return meta::levelflow::Neighbours().LevelCount(shipped);
}

// The level number is part of the message's name as well as its payload, so each level has a
// message of its own: level 12 sends the refresh prefix followed by 12.
void GmAnnounceLevel(int level) {
    app::MessageCenter::SendMessage(std::string(AllLevelData::kRefreshMessage) + std::to_string(level), level);
}

}  // namespace

// The digit check comes first because from_chars alone would take a leading minus and would stop
// quietly at the first other character. Leading zeros are fine, so "007" gives 7. "2147483648" has
// only digits but does not fit a 32-bit int, so it gives nothing.
std::optional<int> GMUIForm::Number(std::string_view text) {
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    int value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
    return value;
}

// Without a logged-in user the lines still appear, with nothing after their prefixes, so an id
// from an earlier user does not linger.
void GMUIForm::Display() {
    BaseUIForm::Display();
    const std::optional<meta::online::UserInfo>& user = meta::online::Account::CurrentUser();
    const auto write = [](const engine::Ref<engine::Text>& line, std::string text) {
        if (line) line->text = std::move(text);
    };
    write(DeviceIdText, "DeviceId:" + app::SdkUtils::GetDeviceUniqueID());
    write(UserIdText, "UserId:" + (user ? user->Userid : std::string()));
    write(FBIdText, "FacebookId:" + (user && user->ChannelUserInfo ? user->ChannelUserInfo->id : std::string()));
    write(FirstLoginUserIdText,
          "FirstUserId:" + app::DataMgr::GetGlobalObjectData<std::string>(app::DataMgr::DATA_FIRST_LOGIN_USER_ID));
    write(ArchiveIdText, "当前存档Id:" + app::DataMgr::GetUserId());
}

// Each control is tested before use, so a layout may leave some out. Toggles and dropdowns get
// their starting value through the calls that do not notify, and before their handler is added.
// Otherwise opening the panel could run the commands themselves, and ChooseLanguage starts the
// game afresh.
void GMUIForm::OnFirstFrame() {
    BaseUIForm::OnFirstFrame();
    WriteServerLabels();
    BindCommand(_Close, &GMUIForm::OnClose);
    BindCommand(_AllRmoveData, &GMUIForm::AllRmoveData);
    BindCommand(_UnlockAllProps, &GMUIForm::UnlockAllProps);
    BindCommand(_Win, &GMUIForm::Win);
    BindCommand(_Fail, &GMUIForm::Fail);
    BindCommand(_LimitBooster, &GMUIForm::LimitBooster);
    BindCommand(_cs, &GMUIForm::SilverChest);
    BindCommand(maxSdkDebugger, &GMUIForm::MediationDebugger);
    BindCommand(clearLevelUpdate, &GMUIForm::ClearLevelUpdate);
    BindCommand(switchLevelServer, &GMUIForm::SwitchLevelServer);
    BindCommand(switchServer, &GMUIForm::SwitchServer);
    BindCommand(fecthFacebookFriendsButton, &GMUIForm::FetchFacebookFriends);
    // ToggleTimeScale is static and JumpToLevel needs the typed text, so neither fits the member
    // pointer that BindCommand takes. Both are wrapped in lambdas under names of their own.
    if (_TimeScale) RigisterButtonObjectEvent(_TimeScale, app::HandleAs(this, "TimeScale", [](engine::Ref<engine::Node>) { ToggleTimeScale(); }));
    if (_UpdataLevel)
        RigisterButtonObjectEvent(_UpdataLevel, app::HandleAs(this, "UpdataLevel", [this](engine::Ref<engine::Node>) {
                                      if (_LevelInput) JumpToLevel(_LevelInput->GetText());
                                  }));
    if (dropdown) {
        // The enum's number serves as the option's index, so the dropdown's options must stand in
        // the order of LanguageType. ChooseLanguage relies on the same order when it converts the
        // index back.
        dropdown->SelectWithoutNotify(static_cast<int>(app::LanguageMgr::GetInstance().GetCrrLanguage()));
        dropdown->changed.Add(this->Bind([this](int language) { ChooseLanguage(language); }));
    }
    if (_TimeCheating) {
        _TimeCheating->SetOnWithoutNotify(app::TimeMgr::GetTimeCheating());
        _TimeCheating->changed.Add(this->Bind([this](bool on) { SetTimeCheating(on); }));
    }
    if (_ABDCD) {
        if (const auto* tags = app::GetService<app::ABCDTagServices>())
            _ABDCD->SelectWithoutNotify(static_cast<int>(tags->DataABCDTag));
        // The handler is attached even when the service is absent now, because ChooseTag looks it
        // up again on each change.
        _ABDCD->changed.Add(this->Bind([this](int tag) { ChooseTag(tag); }));
    }
    if (levelLogToggle) {
        levelLogToggle->SetOnWithoutNotify(false);
        levelLogToggle->changed.Add(this->Bind([this](bool on) { SetLevelLog(on); }));
    }
    if (_Collect) _Collect->editEnded.Add(this->Bind([this](const std::string& t) { CollectEdited(t); }));
    if (passCheckBadge)
        passCheckBadge->editEnded.Add(this->Bind([this](const std::string& t) { PassBadgeEdited(t); }));
    if (Racing) Racing->editEnded.Add(this->Bind([this](const std::string& t) { RacingEdited(t); }));
}

void GMUIForm::BindCommand(engine::Ref<engine::Node> button, void (GMUIForm::*command)()) {
    if (button) RigisterButtonObjectEvent(button, app::Handle(this, command));
}

// The two flags point opposite ways: true means the release server for levels but the test server
// for the backend. Both switch commands call this after flipping their flag, since the labels do
// not follow it by themselves.
void GMUIForm::WriteServerLabels() {
    if (switchLevelServerText)
        switchLevelServerText->text = meta::online::LevelUpdater::UseReleaseSettings() ? "关卡正式服" : "关卡测试服";
    if (switchServerText)
        switchServerText->text = meta::online::ServerService::UseTestServer() ? "后台测试服" : "后台正式服";
}

void GMUIForm::OnClose() {
    CloseUIForm(nullptr);
}

// -- the commands --

void GMUIForm::MediationDebugger() {
    meta::monetisation::AndroidMAXAdSdk::showMediationDebugger();
}

void GMUIForm::FetchFacebookFriends() {
    if (const engine::Ref<meta::online::FacebookLogin> facebook = meta::online::FacebookLogin::This())
        facebook->FetchFriendsData();
}

void GMUIForm::CollectEdited(const std::string& text) {
    if (const std::optional<int> count = Number(text))
        if (auto* collect = app::GetService<meta::events::CollectActivityServices>()) collect->test = *count;
}

// The room left is found by subtraction because adding first could itself overflow. With 10 badges
// held, 2147483637 more are accepted and 2147483638 are not.
void GMUIForm::PassBadgeEdited(const std::string& text) {
    const std::optional<int> badges = Number(text);
    auto* pass = app::GetService<meta::events::PassCheckServices>();
    if (!badges || !pass) return;
    // The pass keeps its badges in one number: a count that would carry it past the largest changes nothing.
    if (*badges > std::numeric_limits<int>::max() - pass->GetPassCheckServicesData().obtainBadge) return;
    pass->SetItemCollect(*badges);
}

void GMUIForm::RacingEdited(const std::string& text) {
    if (const std::optional<int> medals = Number(text))
        if (auto* race = app::GetService<meta::competitions::RacingActivityServices>()) race->SetNum(*medals);
}

// The gift is found in two steps: row 1 of the competition sheet names a reward, and the gift
// configuration turns that into its contents. If either is missing, nothing opens and the panel
// stays.
void GMUIForm::SilverChest() {
    const auto* first = app::ExcelMgr::GetInstance().Get<app::tables::IndividualCompetition::Sheet3>(1);
    const auto* gifts = app::GetService<app::GiftConfigureData>();
    const app::GiftData* gift = first && gifts ? gifts->GetShopExcelData(first->reward) : nullptr;
    const engine::Ref<app::UIMgr> forms = app::UIMgr::GetInstance();
    if (!gift || !forms) return;
    if (const auto chest = forms->ShowUIForms<meta::competitions::RewardRacingChestUIForm>())
        chest->Giftbox(meta::competitions::RewardRacingChestEnum::Silver, *gift, "", [] {});
    OnClose();
}

// An index outside the known languages is ignored. The restart comes before the new language is
// stored, and the loading form comes last. A missing StartGame skips only the restart.
void GMUIForm::ChooseLanguage(int language) {
    const std::optional<app::LanguageType> type = app::ToLanguageType(language);
    if (!type) return;
    engine::Log::Info("重新加载");
    if (app::StartGame* boot = app::StartGame::GetInstance()) boot->Afresh();
    app::LanguageMgr::GetInstance().UpdateLauguageCache(*type);
    app::ServiceCatalogue::Run("UIMgr.ShowLoagingUIForm");
}

void GMUIForm::SetTimeCheating(bool on) {
    app::TimeMgr::SetTimeCheating(on);
}

void GMUIForm::ChooseTag(int tag) {
    if (auto* tags = app::GetService<app::ABCDTagServices>()) tags->SetTagEnum(tag);
}

void GMUIForm::ToggleTimeScale() {
    // Comparing floats exactly works here because 2 has an exact representation and the same
    // constant is what gets set.
    engine::Time::SetScale(engine::Time::Scale() == kFastSpeed ? 1 : kFastSpeed);
}

void GMUIForm::LimitBooster() {
    const engine::Ref<app::GameData> inventory = app::GameData::GetInstance();
    if (!inventory) return;
    for (const app::GameDataEnum booster :
         {app::GameDataEnum::HAMMER, app::GameDataEnum::HORIZ, app::GameDataEnum::VERT, app::GameDataEnum::DICE})
        inventory->AddData(booster, kBoostersGiven, kChangeReason, true);
}

void GMUIForm::Win() {
    if (auto* bridge = app::GetService<meta::levelflow::EliminateServices>()) bridge->GameWinned(kTestBonus, kTestStars);
}

void GMUIForm::Fail() {
    if (auto* bridge = app::GetService<meta::levelflow::EliminateServices>()) bridge->GameLosed({}, {});
}

// Writes only the saved flags; whatever shows the boosters must read them again to notice.
void GMUIForm::UnlockAllProps() {
    for (const std::string_view key : {"FrontPropsUnlock", "HammerUnlock", "HorizrUnlock", "VertUnlock", "DicerUnlock"})
        app::DataMgr::SaveObjectData(key, true);
}

// Despite its name this deletes no saved data: it passes the number of reshuffle attempts to the
// running level's bridge.
void GMUIForm::AllRmoveData() {
    if (auto* bridge = app::GetService<meta::levelflow::EliminateServices>()) bridge->RefreshTooMany(kReshuffleAttempts);
}

void GMUIForm::ClearLevelUpdate() {
    meta::online::LevelUpdater::DeleteAllLevelUpdateVersions();
}

void GMUIForm::SwitchLevelServer() {
    meta::online::LevelUpdater::SetUseReleaseSettings(!meta::online::LevelUpdater::UseReleaseSettings());
    WriteServerLabels();
}

void GMUIForm::SwitchServer() {
    meta::online::ServerService::SetUseTestServer(!meta::online::ServerService::UseTestServer());
    WriteServerLabels();
}

void GMUIForm::SetLevelLog(bool on) {
    core::Eliminate::Instance().EnableLog(on);
}

void GMUIForm::JumpToLevel(std::string_view text) {
    const std::optional<int> target = Number(text);
    // This check precedes every write, so a refused number leaves the whole progress untouched.
    if (!target || *target > GmLastLevel()) return;
    auto* levels = app::GetService<AllLevelData>();
    if (!levels) return;
    const int level = *target;
    // Read before the loop, because the writes below can change the highest level and the clean-up
    // needs the old one. Jumping from 10 to 5 rewrites 1 to 5 and removes 6 to 10; jumping from 5
    // to 10 removes nothing.
    const int highest = levels->CurrentMaxLevel();
    for (int n = 1; n <= level; ++n) {
        std::optional<LevelData> record = levels->GetLevelDic(n);
        if (n == level) {
            // Starts from the existing record, so fields other than score, stars and type survive
            // the reset.
            LevelData current = record.value_or(LevelData{});
            current.Score = 0;
            current.Star = 0;
            current.Type = LevelBtnType::Unlock;
            levels->SetLevel(n, current);
        } else if (record) {
            levels->SetLevel(n, *record);
        } else {
            levels->SetLevel(n, LevelData{.Score = 0, .Star = kTestStars, .Type = LevelBtnType::Pass});
        }
        GmAnnounceLevel(n);
    }
    for (int n = level + 1; n <= highest; ++n) {
        levels->RmoveLevel(n);
        GmAnnounceLevel(n);
    }
    // The upload comes after all local changes, since both totals are read back from the level
    // data. With no server service the local jump still stands.
    if (auto* server = app::GetService<meta::online::ServerService>()) {
        // The level goes up beside the stars: team mates and rankings read the player's level from the record,
        // which otherwise keeps the last level won.
        app::json::Json progress = app::json::Json::object();
        progress[std::string(kPlayerStarsKey)] = levels->GetTotalStars();
        progress[std::string(kPlayerLevelKey)] = levels->CurrentMaxLevel();
        server->UserSaveData(progress, true, true, nullptr);
    }
}

void RestartOrKillApp() {
    app::ui_links::QuitApplication();
}

}  // namespace tools::tester
