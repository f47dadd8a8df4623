#include "backend_test.h"
#include "engine/base/bounded_json.h"
#include "sdk/records.h"
#include "server/embedded.h"
#include "server_program.h"

namespace server {
namespace {

constexpr std::string_view kProject = engine::backend::kProjectId;
constexpr int kPlatform = sdk::Constants::platform_android;

/// An array `depth` deep, around a number.
std::string Nested(int depth) {
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

/// A value of a hostile client: 100,000 levels in 200 KB, far below every size limit, enough to end a program that
/// copied it recursively.
const std::string kHostile = Nested(100'000);

/// Each value that holds JSON in each operation, deep beyond reason, in the body that the game's client writes.
struct Case {
    const char* what;
    std::string path;
    std::string body;
};

std::vector<Case> DeepValues(const std::string& userId) {
    const auto body = [](const auto&... values) {
        sdk::Writer write;
        write(values...);
        return write.bytes;
    };
    const std::string wrapped = nlohmann::ordered_json{{"userData", kHostile}}.dump();
    const std::string member = R"({"userData":{"LifeData":)" + kHostile + "}}";
    const std::int64_t start = kWednesdayNoon, end = kWednesdayNoon + 86'400'000;
    const sdk::List<sdk::DataEvent> events{{std::string(kProject), userId, "{}", kHostile}};
    const sdk::List<std::string> mails{"1"};
    return {
        {"a save", "v2/userSaveData", body(kProject, userId, kHostile, kPlatform)},
        {"a save's user data as a text", "v2/userSaveData", body(kProject, userId, wrapped, kPlatform)},
        {"a member of a save's user data", "v2/userSaveData", body(kProject, userId, member, kPlatform)},
        {"an override", "v1/userOverrideData", body(kProject, userId, kHostile, kPlatform)},
        {"an override's user data as a text", "v1/userOverrideData", body(kProject, userId, wrapped, kPlatform)},
        {"a join of a group", "v3/joinGroup", body(kProject, kPlatform, userId, start, end, kHostile, 2, 1)},
        {"a save to a group", "v2/saveDataToGroup", body(kProject, kPlatform, userId, "g", kHostile, 2)},
        {"a join of a senior group", "v1/joinSeniorGroup", body(kProject, kPlatform, userId, kHostile, 1)},
        {"a save to a senior group", "v1/saveDataSeniorGroup", body(kProject, kPlatform, userId, "g", kHostile, 1)},
        {"a new team's data", "v1/createTeam", body(kProject, userId, "Item1", "Deep", "", 1, 0, kHostile)},
        {"a completed mail", "v1/completeUserEmail", body(kProject, userId, "1", kHostile)},
        {"completed mails", "v1/multiCompleteUserEmail", body(kProject, userId, mails, kHostile)},
        {"an analytics event", "v1/dataEvent", body(events)},
    };
}

/// Sends every deep value to the backend on `port`, and then a save and a sign-in as the game makes them: each deep
/// value is refused as a bad request, and the backend still serves.
void ExpectDeepValuesRefused(int port) {
    Player player(port, std::string(kProject));
    player.Register();
    for (const Case& deep : DeepValues(player.userId)) {
        const std::optional<std::string> reply = player.Post(deep.path, deep.body);
        ASSERT_TRUE(reply) << deep.what << ": the backend no longer answers";
        EXPECT_EQ(sdk::Deserialize<sdk::Res_OperationStatus>(*reply).code, 1001) << deep.what;
    }
    httplib::Client http("127.0.0.1", port);
    const auto download = http.Post("/ossiluneServer/v1/downloadArchive",
                                    R"({"projectId":"zodoz","userId":)" + kHostile + "}", "application/json");
    ASSERT_TRUE(download);
    EXPECT_EQ(download->get_header_value("code"), "1001") << "an archive's download";

    ASSERT_EQ(player.SaveUserData({{"PlayerLevel", 7}})->code, 200);
    EXPECT_EQ(player.Record()["userData"]["PlayerLevel"], 7);
}

TEST(DeepJson, TheServerProgramAndTheBackendInsideTheGameRefuseItAndServeOn) {
    const std::string folder = testing::TempDir() + "zodoz-deep-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(folder);
    {
        ServerProgram alone(folder + "alone.db", {"--packs", ""});
        ASSERT_GT(alone.port, 0);
        ExpectDeepValuesRefused(alone.port);
    }
    {
        EmbeddedBackend inside(folder, kWednesdayNoon);
        ExpectDeepValuesRefused(inside.GetServer().Port());
    }
    std::filesystem::remove_all(folder);
}

TEST_F(BackendTest, RecordsAsDeepAsTheLimitAreKeptAndReadBack) {
    Player player = NewPlayer();
    // The record holds the user data, which holds the member: the member may nest two less than the limit.
    const std::string deepest = Nested(engine::kDeepestJson - 2);
    const nlohmann::ordered_json member = nlohmann::ordered_json::parse(deepest);
    ASSERT_EQ(player.SaveUserData({{"Deep", member}})->code, 200);
    EXPECT_EQ(player.Record()["userData"]["Deep"], member);
    EXPECT_EQ(player.SaveUserData({{"Deep", nlohmann::ordered_json::parse(Nested(engine::kDeepestJson - 1))}})->code,
              1001);
    // Written unwrapped, the whole write may reach the limit.
    ASSERT_EQ(player.Save({{"userData", {{"Deep", member}}}})->code, 200);
    EXPECT_EQ(player.Save({{"userData", {{"Deep", nlohmann::ordered_json::array({member})}}}})->code, 1001);
    EXPECT_EQ(player.Record()["userData"]["Deep"], member);
}

}  // namespace
}  // namespace server
