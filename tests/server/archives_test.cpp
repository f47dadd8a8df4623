/*
 * Checks the storing of a player's archive, where an upload is accepted only with the code of the
 * version it replaces. Upload returns the reply's text, "200#" and a new code on success or a bare
 * error code, while Fetch returns the current code with the content. Both post plain, unmasked
 * requests through a fresh HTTP client and take from the Player just its ids.
 */
#include "backend_test.h"

namespace server {
namespace {

/// The archive transfers as the game's client makes them: a form for the upload, JSON for the download.
class ArchivesTest : public BackendTest {
protected:
    // An empty code means that the client holds no version yet. A missing reply becomes a text
    // that matches no expected code, so the check fails with a readable message.
    std::string Upload(const Player& player, std::string_view code, std::string content) {
        httplib::Client http("127.0.0.1", server->Port());
        const httplib::MultipartFormDataItems form = {{"file", std::move(content), "save.bin", "application/octet-stream"},
                                                      {"userId", player.userId, "", ""},
                                                      {"projectId", player.projectId, "", ""},
                                                      {"uploadCode", std::string(code), "", ""}};
        const auto reply = http.Post("/ossiluneServer/v1/uploadArchive", form);
        return reply ? reply->body : "no reply";
    }

    struct Download {
        std::string code, uploadCode, content;
    };
    // The body is the raw archive, so the result and the upload code travel in headers.
    Download Fetch(const Player& player) {
        httplib::Client http("127.0.0.1", server->Port());
        const auto reply = http.Post("/ossiluneServer/v1/downloadArchive",
                                     fmt::format(R"({{"projectId":"{}","userId":"{}"}})", player.projectId, player.userId),
                                     "application/json");
        return {reply->get_header_value("code"), reply->get_header_value("uploadCode"), reply->body};
    }
};

TEST_F(ArchivesTest, AnUploadCountsOnlyOverTheVersionThatTheClientHolds) {
    Player phone = NewPlayer();
    EXPECT_EQ(Fetch(phone).code, "1004");  // nothing stored yet
    // The explicit length keeps the zero byte and what follows; without it the string would end at
    // "save".
    const std::string first = Upload(phone, "", std::string("save\0one", 8));
    ASSERT_THAT(first, testing::MatchesRegex("200#[0-9a-f]{32}"));

    const Download tablet = Fetch(phone);
    EXPECT_EQ(tablet.code, "200");
    EXPECT_EQ(tablet.content, std::string("save\0one", 8));
    // The phone uploads again over the version it holds; the tablet's code now belongs to an older one.
    EXPECT_THAT(Upload(phone, first.substr(4), "save two"), testing::StartsWith("200#"));
    // A code that was once valid gets 1005, while one never issued, or none at all, gets 1004 now
    // that an archive exists. None of the three refusals may touch the stored content.
    EXPECT_EQ(Upload(phone, tablet.uploadCode, "stale"), "1005");
    EXPECT_EQ(Upload(phone, "made up", "forged"), "1004");
    EXPECT_EQ(Upload(phone, "", "no code"), "1004");
    EXPECT_EQ(Fetch(phone).content, "save two");

    Player stranger(server->Port(), phone.projectId);
    stranger.userId = "ffffffffffffffffffffffffffffffff";
    EXPECT_EQ(Upload(stranger, "", "x"), "1002");
}

}  // namespace
}  // namespace server
