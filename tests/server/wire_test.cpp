/*
 * Drives the test server over its HTTP interface and checks the exact reply bytes, the refusal
 * codes and the stored record. Most requests go through a Player from the fixture. The chunked
 * case writes to a raw socket instead, because it has to leave its body unfinished.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

#include "../sdk/bytes.h"
#include "backend_test.h"

namespace server {
namespace {

std::string Hex(std::string_view bytes) {
    std::string hex;
    // Where char is signed, a byte such as 0x92 would be negative and print with a minus sign; the
    // cast keeps it at two digits.
    for (const char byte : bytes) hex += fmt::format("{:02x}", static_cast<unsigned char>(byte));
    return hex;
}

TEST_F(BackendTest, RepliesUseTheClientsForms) {
    Player player = NewPlayer();
    // The code and every int32 in the five-byte form, int64 in the nine-byte one, a bare code followed by nil.
    EXPECT_EQ(Hex(*player.Post("v1/queryServerTime", Bytes("'zodoz"))),
              fmt::format("92d2000000c8d3{:016x}", kWednesdayNoon));
    // 92 opens an array of two, d2000003ea is the int32 1002, and c0 is nil.
    EXPECT_EQ(Hex(*player.Post("v1/readUserEmail", Bytes("'zodoz") + Bytes("a1 78 a1 79"))), "92d2000003eac0");
    const std::string version = *player.Post("v1/queryVersionUpdateInfo",
                                             Bytes("'zodoz d200000002 d200000001 '1.0 'u '"));
    // An array of five: code 200, false, int32 zero and two empty strings.
    EXPECT_EQ(Hex(version), "95d2000000c8c2d200000000a0a0");
}

TEST_F(BackendTest, BadInputIsRefusedWithACodeAndChangesNothing) {
    Player player = NewPlayer();
    // The stored level 3 differs from the 99 in the body built below, so a refused save that was
    // applied anyway would show in the final comparison.
    ASSERT_EQ(player.SaveUserData({{"PlayerLevel", 3}})->code, 200);
    const nlohmann::ordered_json before = player.Record();

    sdk::Writer save;
    save("zodoz", player.userId, R"({"userData":"{\"PlayerLevel\":99}"})", 2);
    // The fixed seed gives the same 300 bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(300, '\0');
    for (char& byte : noise) byte = static_cast<char>(random());
    // The oversized count is an array header, dd7fffffff, that claims 2147483647 elements with
    // none following. The deep nesting is 100 one-element arrays, each opened inside the last.
    const struct {
        const char* what;
        std::string path;
        std::string body;
        int code;
    } kCases[] = {
        {"empty", "v2/userSaveData", "", 1001},
        {"truncated", "v2/userSaveData", save.bytes.substr(0, save.bytes.size() - 3), 1001},
        {"wrongly masked", "v2/userSaveData", Player::Mask(save.bytes), 1001},
        {"random", "v2/userSaveData", noise, 1001},
        {"an integer where a text goes", "v2/userSaveData", Bytes("'zodoz d200000001 'x d200000002"), 1001},
        {"a count beyond the body", "v4/queryTopInfo", Bytes("'zodoz 'u d200000002 dd7fffffff"), 1001},
        {"deep nesting", "v1/dataEvent", std::string(100, '\x91'), 1001},
        {"an unknown operation", "v9/dropAllTables", save.bytes, 1000},
        {"a path that climbs", "../v2/userSaveData", save.bytes, 1000},
    };
    for (const auto& bad : kCases) {
        const std::optional<std::string> reply = player.Post(bad.path, bad.body);
        // Stops the test when no reply came, since the next line dereferences it.
        ASSERT_TRUE(reply) << bad.what;
        EXPECT_EQ(sdk::Deserialize<sdk::Res_OperationStatus>(*reply).code, bad.code) << bad.what;
    }
    // Larger than any request may be: the connection is refused before the body is read.
    EXPECT_FALSE(player.Post("v2/userSaveData", std::string(11 << 20, 'x')));
    EXPECT_EQ(player.Record()["userData"], before["userData"]);
}

TEST_F(BackendTest, ABodySentInChunksIsRefusedBeforeItIsRead) {
    // The listener would read such a body whole, however large, so the answer comes before the first chunk is
    // taken: here while the body is still open.
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server->Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The one chunk is complete, but the zero-length chunk that ends a body is never sent.
    const std::string request =
        "POST /ossiluneServer/v2/userSaveData HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
        "5\r\nhello\r\n";
    ASSERT_EQ(::send(connection, request.data(), request.size(), MSG_NOSIGNAL), std::ssize(request));
    // A server that waits for the rest of the body makes recv fail after five seconds instead of
    // hanging the test.
    const timeval wait{.tv_sec = 5, .tv_usec = 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // Reading at most 63 bytes into the zeroed buffer keeps it terminated for the string below.
    char reply[64] = {};
    const ssize_t received = ::recv(connection, reply, sizeof reply - 1, 0);
    ::close(connection);
    ASSERT_GT(received, 0) << "no answer while the body is open";
    EXPECT_THAT(std::string(reply), testing::StartsWith("HTTP/1.1 411"));
    Player player = NewPlayer();
    EXPECT_EQ(player.Login()->code, 200) << "the server goes on serving";
}

}  // namespace
}  // namespace server
