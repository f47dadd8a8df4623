#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/json_record.h"
#include "app/core/message_center.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "meta/home/guide_mrg.h"
#include "meta/levelflow/level_messages.h"
#include "meta/teams/battle/battle_forms.h"
#include "meta/teams/battle/regimental_warfare_services.h"
#include "sdk/ossilune_sdk.h"
#include "team_screens_session.h"

/// Players of one team on the backend, each with the team battle started as the boot starts it, its team guide done.
/// Medals go up through the same request as the account's upload, or wait while a test holds them.
class BattleGames : public TeamScreens {
public:
    using Battle = meta::teams::RegimentalWarfareActivityServices;
    using State = meta::teams::RegimentalWarfareEnum;

    BattleGames() : TeamScreens(0) {}

    static constexpr const char* kLevelFrontStandIn = R"(
BattleLevelFront:
  extends: _ui_form
  ConfirmUIForm: {uiType: {UIForms_Type: PopUp}}
)";

    /// Boots the player's game at `level` with the battle service and its screens.
    void Open(const std::string& player, int level = 30, app::LanguageType language = app::LanguageType::EN) {
        shownLanguage = language;
        Play(player);
        // The pre-level screen needs the level core, which these games do without: a plain popup stands in.
        engine::Templates::Define(kLevelFrontStandIn, "battle_level_front.yaml");
        app::UIMgr::GetInstance()->AddFormPath("LevelFrontUIForm", "BattleLevelFront");
        const auto forms = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&forms);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(language);
        for (const char* name : {"GiftConfigureData", "LifeServices", "PopUpServices"}) app::ServiceCatalogue::Create(name);
        for (const char* step : {"GiftConfigureData.Init", "LifeServices.Init", "PopUpServices.Init"})
            app::ServiceCatalogue::Run(step);
        ReachLevel(level);
        app::DataMgr::SaveObjectData(meta::home::GuideMrg::kSaveKey, std::vector<int>{meta::home::GuideMrg::kTeamGuide});
        for (const char* name : {"GuideMrg", "RegimentalWarfareActivityServices"}) app::ServiceCatalogue::Create(name);
        for (const char* step : {"GuideMrg.Init", "RegimentalWarfareActivityServices.Init"}) app::ServiceCatalogue::Run(step);
        War().SetUploader([this](const app::json::Json& members, std::function<void(bool)> done) {
            uploads.push_back(members.at("RegimentalWarfareNum").get<int>());
            if (holdUploads) return held.push_back(std::move(done));
            Send(members, std::move(done));
        });
        Frames(1);
    }

    /// The medals into the user record, as the account's upload writes them.
    void Send(const app::json::Json& members, std::function<void(bool)> done) {
        const std::string data = app::json::Json{{"userData", members.dump()}}.dump();
        sdk::OssiluneSdk::UserSaveData(current->userId.value(), data,
                                       sdk::Completion<sdk::Res_UserSaveData>::Unowned(
                                           [done](std::optional<sdk::Res_UserSaveData> reply) {
                                               done(reply && reply->code == 200);
                                           }));
    }

    /// A new team founded by the current player.
    std::string Found(const std::string& name) {
        Inventory().AddData(app::GameDataEnum::CION, 100, "test");
        EXPECT_EQ(MakeTeam("Item12", name), 200);
        return Team().GetTeamID();
    }
    void JoinTeam(const std::string& teamId) {
        Team().is_club_activity_skip(true);
        const auto joined =
            Await<std::optional<sdk::Res_TeamJoin>>([&](auto done) { Team().TeamJoin("TeamInfo", teamId, done); });
        EXPECT_TRUE(joined && *joined && (*joined)->code == 200);
    }

    /// What the home page's popup queue does at the start: opens the battle and its start popup.
    engine::Ref<meta::teams::RegimentalWarfareStartUIForm> QueueOpens(std::function<void()> next = nullptr) {
        auto& queue = meta::levelflow::Neighbours().homeQueue;
        EXPECT_TRUE(queue.battleIsOpen());
        queue.battleOpen();
        queue.showBattleStart(next ? next : [this] { ++nextPopUps; });
        Frames(2);
        return Shown<meta::teams::RegimentalWarfareStartUIForm>("RegimentalWarfareStartUIForm");
    }
    /// Through the start popup into the battle, as a player with a team.
    void JoinBattle() {
        const auto popup = QueueOpens();
        ASSERT_TRUE(popup);
        Tap(popup->_play);
        ASSERT_TRUE(StepUntil([] { return War().State() == State::Open; }, std::chrono::seconds(5)))
            << "toast " << ToastId() << ", team " << Team().GetTeamID();
        Frames(2);
    }

    /// The founder starts a team, the mate joins it and, through the start popup, its battle; the mate's game stays
    /// the current one.
    std::string MatesInBattle(const std::string& teamName, const std::string& founder = "ann",
                              const std::string& mate = "bea") {
        Open(founder);
        const std::string team = Found(teamName);
        Open(mate);
        JoinTeam(team);
        JoinBattle();
        return team;
    }

    static void Win(app::LevelBtnEnum kind = app::LevelBtnEnum::Normal, bool newLevel = true) {
        app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage,
                                        meta::levelflow::EliminateData{.Level = 30, .ClearanceNewLevel = newLevel, .Type = kind});
        Frames(1);
    }

    /// The player comes back to the game at `moment`: it starts again and arms the battle's end anew.
    void ComeBackAt(const std::string& player, app::DateTime moment) {
        engine::Time::SetUnixMilliseconds(moment.UnixMilliseconds());
        Open(player, current ? current->highestLevel : 30, shownLanguage);
        Seconds(2);
    }

    static Battle& War() { return *app::GetService<Battle>(); }

    app::LanguageType shownLanguage = app::LanguageType::EN;
    std::vector<int> uploads;
    bool holdUploads = false;
    std::vector<std::function<void(bool)>> held;
    int nextPopUps = 0;
};
