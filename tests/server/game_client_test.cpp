// The game's own client, as it runs in the game, against the backend: the two were written apart, so each checks
// the other's reading of the wire.

#include "backend_test.h"
#include "sdk/ossilune_sdk.h"

namespace server {
namespace {

using namespace sdk::OssiluneSdk;

// Runs the game's client against the fixture's backend over a local port. The constructor fills
// `config` before it hands it to `Init`, with the port on which the server really listens and the
// project id that the backend knows.
class GameClientTest : public BackendTest {
protected:
    GameClientTest() {
        config->hostName = "127.0.0.1";
        config->port = server->Port();
        config->projectId = std::string(engine::backend::kProjectId);
        config->version = "1.0";
        config->platformId = 2;
        config->channelId = 1;
        config->country = "de";
        config->userCategory = "None";
        Init(config);
    }

    // Turns a call that answers through a callback into one that returns. It steps the engine's
    // world, about a millisecond apart, until a result is heard or 10,000 frames have passed, so a
    // lost answer ends the wait after some ten seconds or more. `Result` cannot be deduced and
    // must be named by the caller.
    template <class Result>
    Result Await(const auto& start) {
        std::vector<Result> heard;
        engine::Object owner;
        start(owner.Bind([&](Result result) { heard.push_back(std::move(result)); }));
        for (int frames = 0; frames < 10'000 && heard.empty(); ++frames) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine::World::Step();
        }
        // A failed check does not stop here: if nothing was heard, `at(0)` throws and ends the
        // test instead of reading an empty list.
        EXPECT_EQ(heard.size(), 1u);
        return heard.at(0);
    }

    // Destroyed before the base class's members, so the world is gone before the fixture's server
    // is.
    engine::World world;
    const std::shared_ptr<sdk::SdkConfig> config = std::make_shared<sdk::SdkConfig>();
};

TEST_F(GameClientTest, AFirstSessionOfTheGameGoesThrough) {
    const auto registered = Await<std::optional<sdk::Res_UserRegister>>([](auto done) { UserUidRegister(done); });
    ASSERT_EQ(registered->code, 200);
    const std::string userId = *registered->serverUserInfo->userId;
    EXPECT_EQ(nlohmann::json::parse(*registered->serverUserInfo->data)["country"], "DE");

    const auto login = Await<std::optional<sdk::Res_UserLogin>>([&](auto done) { UserLogin(userId, done); });
    EXPECT_EQ(login->code, 200);
    // The user data travels as JSON text inside the JSON, hence the escaped quotes.
    const auto saved = Await<std::optional<sdk::Res_UserSaveData>>(
        [&](auto done) { UserSaveData(userId, R"({"userData":"{\"PlayerStars\":7}"})", done); });
    EXPECT_EQ(saved->code, 200);
    EXPECT_FALSE(saved->serverUserInfo);

    const auto created = Await<std::optional<sdk::Res_TeamCreate>>([&](auto done) {
        TeamCreate(userId, sdk::CreateTeamParams{"logo3", "Night Owls", "we play late", 1, 0, ""}, done);
    });
    ASSERT_EQ(created->code, 200);
    const auto launch = Await<std::optional<sdk::Res_Launch>>([&](auto done) {
        Launch(userId, sdk::LaunchParams{{1, 2, 3, 4, 6}, {1, 2, 3, 4, 5}, {}}, done);
    });
    ASSERT_EQ(launch->code, 200);
    EXPECT_EQ(launch->userTeamId, created->team.id);
    EXPECT_EQ(launch->teamTopInfoDictionary->At(4).at(0).name, "Night Owls");
    EXPECT_EQ(launch->userStrategyList->size(), 2u);

    const auto chat = Await<std::optional<sdk::Res_TeamChat>>([&](auto done) { TeamChat(userId, "hi all", done); });
    // One more than the message just sent: the new team's chat already held one.
    ASSERT_EQ(chat->teamMsgList.size(), 2u);
    const auto poll =
        Await<std::optional<sdk::Res_TeamQueryMsg>>([&](auto done) { TeamQueryMsg(userId, "", done); });
    EXPECT_TRUE(poll->isUpdate);
    EXPECT_EQ(poll->teamMsgList.size(), 2u);
    const auto top = Await<std::optional<sdk::Res_TopInfo>>(
        [&](auto done) { QueryTopInfo(userId, engine::List<int>{1, 2, 3, 4, 5}, done); });
    EXPECT_EQ(top->topInfoDictionary.At(2).size(), 1u);
    const auto time = Await<std::optional<sdk::Res_QueryServerTime>>([](auto done) { QueryServerTime(done); });
    // Exactly equal although the waits above took real time, because the fixture's clock moves
    // only when a test sets it.
    EXPECT_EQ(time->curServerTime, kWednesdayNoon);
}

}  // namespace
}  // namespace server
