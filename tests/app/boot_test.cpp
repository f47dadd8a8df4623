#include <gtest/gtest.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/boot/start_game.h"
#include "app/core/message_center.h"
#include "support/world_test.h"

namespace {

// Services made for this test under names that the boot knows, recording the order of what happens to them.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

#define RECORDING_SERVICE(Name)                                               \
    class Name : public app::Service {                                        \
    public:                                                                   \
        Name() { Journal().push_back("new " #Name); }                         \
        void Init() override { Journal().push_back(#Name ".Init"); }          \
    };                                                                        \
    APP_SERVICE(Name)

RECORDING_SERVICE(LevelConfigServices);
RECORDING_SERVICE(AllLevelData);
RECORDING_SERVICE(HeadServices);
RECORDING_SERVICE(IndividualCompetitionServices);
RECORDING_SERVICE(UserDataUpdateServices);

class BootTest : public WorldTest {
protected:
    void SetUp() override { Journal().clear(); }
};

TEST_F(BootTest, ServicesAreMadeInTheirOrderThenInitialisedInTheOther) {
    app::StartGame::Boot(false);
    Step();
    const std::vector<std::string> expected = {
        "new LevelConfigServices", "new AllLevelData", "new HeadServices", "new IndividualCompetitionServices",
        "new UserDataUpdateServices", "HeadServices.Init", "AllLevelData.Init", "LevelConfigServices.Init",
        "IndividualCompetitionServices.Init"};
    EXPECT_EQ(Journal(), expected);
    EXPECT_EQ(app::ServiceMgr::Instance().Names(),
              (std::vector<std::string>{"LevelConfigServices", "ABCDTagServices", "AllLevelData", "UnlimitedProps",
                                        "GiftConfigureData", "DFAAlgorithm", "HeadServices",
                                        "IndividualCompetitionServices", "UserDataUpdateServices"}));
}

TEST_F(BootTest, TheSoftRestartInitialisesThePlayerStateAgainAndStartsTheUserDataUpload) {
    app::StartGame& boot = app::StartGame::Boot(false);
    Step();
    Journal().clear();
    boot.Afresh();
    const std::vector<std::string> expected = {"HeadServices.Init", "AllLevelData.Init",
                                               "IndividualCompetitionServices.Init", "UserDataUpdateServices.Init"};
    EXPECT_EQ(Journal(), expected);
}

}  // namespace
