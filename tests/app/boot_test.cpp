#include <gtest/gtest.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/boot/start_game.h"
#include "app/core/message_center.h"
#include "support/world_test.h"

namespace {

// Services made for this test under names that the boot knows, recording the order of what happens to them. They
// are services of the meta game, which this test program never links, so their names stay free here.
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
RECORDING_SERVICE(TurntableActivityServices);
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
        "new LevelConfigServices", "new AllLevelData", "new TurntableActivityServices",
        "new IndividualCompetitionServices", "new UserDataUpdateServices", "AllLevelData.Init",
        "LevelConfigServices.Init", "TurntableActivityServices.Init", "IndividualCompetitionServices.Init"};
    EXPECT_EQ(Journal(), expected);
    // The application core's own services are among them, all in the order of registration.
    const std::vector<std::string> names = app::ServiceMgr::Instance().Names();
    const auto& order = app::StartGame::RegistrationOrder();
    auto place = order.begin();
    for (const std::string& name : names) {
        place = std::find(place, order.end(), name);
        EXPECT_NE(place, order.end()) << name << " is registered out of order";
    }
    EXPECT_GE(names.size(), 9u);
}

TEST_F(BootTest, TheSoftRestartInitialisesThePlayerStateAgainAndStartsTheUserDataUpload) {
    app::StartGame& boot = app::StartGame::Boot(false);
    Step();
    Journal().clear();
    boot.Afresh();
    const std::vector<std::string> expected = {"AllLevelData.Init", "TurntableActivityServices.Init",
                                               "IndividualCompetitionServices.Init", "UserDataUpdateServices.Init"};
    EXPECT_EQ(Journal(), expected);
}

}  // namespace
