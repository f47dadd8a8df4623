// A save archive mail in the whole game: from the home page's button through the claim to the soft restart.

#include <gmock/gmock.h>

#include "app/app_session.h"
#include "app/core/boot/start_game.h"
#include "app/core/game_data.h"
#include "mail_session.h"
#include "meta/home_host.h"
#include "meta/levelflow/all_level_data.h"

namespace {

using meta::levelflow::AllLevelData;
using meta::levelflow::LevelBtnType;
using meta::online::EmailCategory;
using meta::online::EmailStatus;

/// The game booted as the program boots it, on a data folder of its own, beside a local backend.
class MailInTheGame : public AppSession {
protected:
    static constexpr int kMostPopups = 10;

    // The game's client keeps its connection open until the world goes, and the backend waits for it to close.
    ~MailInTheGame() override { world.reset(); }

    static engine::Ref<app::BaseUIForm> Shown(std::string_view form) {
        return app::UIMgr::GetInstance()->GetCurrentShowUIForm(form);
    }

    MailBackend mail{folder};
};

TEST_F(MailInTheGame, AnArchiveMailOpenedFromHomeRestoresLevelFiveWithItsCoinsAndRestartsIntoTheLoadingScreen) {
    // A player at level 12 with 1234 coins, whose support sends back the progress of level 5.
    meta::levelflow::LevelMap records;
    for (int won = 1; won < 12; ++won)
        records[won] = {.Score = 1000, .Star = 3, .EnterNum = 1, .WinNum = 1, .Type = LevelBtnType::Pass};
    records[12] = {.Type = LevelBtnType::Unlock};
    app::DataMgr::SaveObjectData(AllLevelData::kSaveKey, AllLevelData::Dictionary2String(records));
    app::DataMgr::SaveObjectData(app::kCountedKinds[0].key, 1234);
    const MailBackend::Json userData = {{"PlayerLevel", 5}, {"ItemInfo", {{"1", 500}}}};
    mail.Send(EmailCategory::Archive,
              MailBackend::Json{{"title", "Your progress"}, {"strategyInfo", {{"userData", userData.dump()}}}}, 50);

    app::StartGame::Boot(false);
    ASSERT_TRUE(StepFramesUntil([] { return Shown("MainUIForm") != nullptr; }));
    // Signed in as the backend's player, and back from a won level, which asks for mail.
    mail.Connect();
    MailBackend::Mail().SetUserIdSource([this] { return mail.userId; });
    MailBackend::Query();
    // The offers that greet the player at home are turned down first.
    for (int popup = 0; popup < kMostPopups; ++popup) {
        home_session::Step(30);
        const auto top = app::UIMgr::GetInstance()->CurrentShowUIFormsTop();
        if (!top || top->FormName() == "MainUIForm") break;
        top->OnClose();
    }

    engine::Ref<engine::Node> button;
    for (const auto& entrance : Shown("MainUIForm")->GetNode()->GetComponentsInChildren<meta::online::EmailEntrance>())
        button = entrance->GetNode();
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->ActiveInHierarchy());
    home_session::Tap(*button);
    const auto form = Shown("EmailUIForm");
    ASSERT_TRUE(form);
    const auto screen = form->GetNode()->GetComponent<meta::online::EmailUIForm>();
    ASSERT_TRUE(StepFramesUntil([&] { return screen->ShownEmail()->Status == EmailStatus::Read; }));
    home_session::Step(30);

    home_session::Tap(*screen->claimButton);
    ASSERT_TRUE(StepFramesUntil([] { return Shown("LoagingUIForm") != nullptr; }));
    EXPECT_EQ(app::GetService<AllLevelData>()->CurrentMaxLevel(), 5);
    EXPECT_EQ(app::GameData::GetInstance()->GetData(app::GameDataEnum::CION), 500);
    EXPECT_TRUE(MailBackend::Mail().activeEmails.empty());
    EXPECT_TRUE(mail.Listed().empty());
}

}  // namespace
