/*
 * Follows a level pack from the files that it is made of to the bytes that an HTTP client
 * receives. The first test writes a small pack, takes its layout apart and downloads it whole, in
 * part and under names that must be refused. The second compares what the embedded backend and the
 * separate server program serve with the shipped files on disk.
 */
#include <fstream>

#include "backend_test.h"
#include "engine/assets/level_pack.h"
#include "server/embedded.h"
#include "server_program.h"
#include "support/scratch_folder.h"

namespace server {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Needs at least eight bytes. It starts at the last byte and shifts, so 01 02 followed by six
// zeros gives 0x0201, 513. The cast to unsigned char keeps a byte of 0x80 or more from being
// sign-extended over the higher bits.
std::int64_t LittleInt64(std::string_view bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return static_cast<std::int64_t>(value);
}

TEST_F(BackendTest, ALevelPackIsServedWholeOrFromWhereADownloadStopped) {
    const std::filesystem::path levels = folder + "levels";
    std::filesystem::create_directories(levels / "main");
    std::ofstream(levels / "main" / "31.txt") << "level thirty-one";
    std::ofstream(levels / "main" / "32.txt");  // empty
    const std::filesystem::path packFile = folder + "packs/levelupdate/1.0.0/1.0.0.1.levels";
    const engine::LevelPack pack = engine::WriteLevelPack(levels, packFile);

    // Size, header, then the contents back to back; the size and CRC are of the whole file.
    const std::string whole = ReadFile(packFile);
    ASSERT_EQ(pack.length, static_cast<std::int64_t>(whole.size()));
    EXPECT_EQ(pack.hash, engine::Crc32Hex(whole));
    const std::int64_t headerSize = LittleInt64(whole);
    // Eight bytes of size, the header, and 16 bytes of contents: the text of the first file is 16
    // characters long, and the empty second file adds none.
    EXPECT_EQ(8 + headerSize + 16, pack.length);
    EXPECT_EQ(whole.substr(8, headerSize), engine::SerializeLevelPackHeader(pack.files));
    // The explicit length keeps the zero bytes; without it the literal would end at its first
    // byte.
    EXPECT_EQ(whole.substr(8, 17), std::string("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00", 17));
    EXPECT_TRUE(whole.ends_with("level thirty-one"));
    ASSERT_EQ(pack.files.size(), 2u);
    EXPECT_EQ(pack.files[0].name, "/main/31.txt");
    EXPECT_EQ(pack.files[1].length, 0);
    EXPECT_EQ(pack.files[1].hash, "00000000");

    httplib::Client http("127.0.0.1", server->Port());
    const auto full = http.Get("/levelupdate/1.0.0/1.0.0.1.levels");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 200);
    EXPECT_EQ(full->body, whole);
    const auto rest = http.Get("/levelupdate/1.0.0/1.0.0.1.levels", {{"Range", "bytes=20-"}});
    EXPECT_EQ(rest->status, 206);
    EXPECT_EQ(rest->body, whole.substr(20));
    // A pack that does not exist, a climb out of the folder, plain or percent-encoded, and a
    // hidden name get the same answer: 404 with an empty body.
    for (const char* missing : {"/levelupdate/1.0.0/9.9.9.9.levels", "/levelupdate/../backend.db",
                                "/levelupdate/%2e%2e/backend.db", "/levelupdate/.hidden"}) {
        const auto refused = http.Get(missing);
        ASSERT_TRUE(refused) << missing;
        EXPECT_EQ(refused->status, 404) << missing;
        EXPECT_EQ(refused->body, "") << missing;
    }
}

TEST(ShippedPacks, TheServerProgramServesThePacksThatTheGamesOwnBackendServes) {
    const std::string shipped = ShippedPacksFolder();
    ASSERT_FALSE(shipped.empty()) << "the build makes the shipped packs with the tool";
    const std::string announced = ReadFile(std::filesystem::path(shipped) / "levelupdate/1.0.0/version.json");
    // ReadFile gives an empty string for a file that it cannot open, so this stops the test before
    // two empty texts could pass as equal.
    ASSERT_THAT(announced, testing::HasSubstr("1.0.0.1"));

    const ScratchFolder folder(testing::TempDir() + "zodoz-shipped-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder.path);
    EmbeddedBackend inside(folder.path, kWednesdayNoon);
    ServerProgram alone((folder.path / "alone.db").string());
    ASSERT_GT(alone.port, 0);
    for (const int port : {inside.GetServer().Port(), alone.port}) {
        httplib::Client http("127.0.0.1", port);
        const auto versions = http.Get("/levelupdate/1.0.0/version.json");
        ASSERT_TRUE(versions);
        EXPECT_EQ(versions->body, announced);
        const auto pack = http.Get("/levelupdate/1.0.0/1.0.0.1.levels");
        ASSERT_TRUE(pack);
        EXPECT_EQ(pack->body, ReadFile(std::filesystem::path(shipped) / "levelupdate/1.0.0/1.0.0.1.levels"));
    }
    // End clears the pid, so the destructor sends no second signal.
    alone.End(SIGKILL);
}

}  // namespace
}  // namespace server
