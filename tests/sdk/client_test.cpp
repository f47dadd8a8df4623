/*
 * Runs the client against a real HTTP server on loopback and checks the bytes sent, the results
 * delivered and the lines logged. A test sets the answer, starts an operation and steps the world
 * until the completion has run on the main thread. Meanwhile the server notes the request on a
 * thread of its own, and the test takes it out afterwards to compare. The mutex guards the noted
 * requests, which both sides touch. The answer is read outside that lock, so it has to be set
 * before the request it is meant for.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>

#include <gmock/gmock.h>
#include <httplib.h>

#include "bytes.h"
#include "engine/scene/world.h"
#include "sdk/client.h"
#include "sdk/http_tools.h"

namespace sdk {
namespace {

using namespace OssiluneSdk;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// XOR with one byte undoes itself, so the same function reads a request body and prepares a reply:
// 0x70 ('p') becomes 0x2a, and 0x2a becomes 0x70 again.
std::string Masked(std::string bytes) {
    for (char& byte : bytes) byte ^= 0x5a;
    return bytes;
}

// A file that cannot be opened reads as empty, so a comparison with "" would not tell the two
// apart.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

/// A client, and a real server on loopback that notes each request and answers as the test tells it to.
class ClientTest : public testing::Test {
protected:
    ClientTest() {
        const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(mutex);
            requests.push_back(request);
            // The answer may block for the rest of the test (see NeverAnswer). Held any longer,
            // the lock would stop RequestCount and NextRequest on the main thread.
            lock.unlock();
            answer(response);
        };
        server.Post(".*", handle).Get(".*", handle).set_tcp_nodelay(true).set_keep_alive_timeout(1);
        // The server would take a form apart, and wants a line end after its last boundary. The tests want it raw.
        server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
            auto& headers = const_cast<httplib::Request&>(request).headers;
            if (request.is_multipart_form_data()) headers.find("Content-Type")->second.insert(0, "raw/");
            return httplib::Server::HandlerResponse::Unhandled;
        });
        config->hostName = "127.0.0.1";
        // The system picks a free port here, before the serving thread starts, so the
        // configuration holds the real port by the time a test builds its URL.
        config->port = server.bind_to_any_port(config->hostName);
        serving = std::thread([this] { server.listen_after_bind(); });
        // The destructor stops the server and joins its thread, so even the shortest test must not
        // get there before the server runs.
        RunUntil([this] { return server.is_running(); });

        config->projectId = "p";
        config->version = "1.0";
        config->platformId = 2;
        config->channelId = 1;
        // Country is set in lower case and language in upper case on purpose: the table of bodies
        // expects 'DE from UserUidLogin and 'en from EmailQuery, which only a change of case on
        // the way out can give.
        config->country = "de";
        config->language = "EN";
        config->userCategory = "A";
        config->origin = "o";
        config->campaign = "c";
        RegisterLogEventHandleFunc([this](std::string_view line) { log.emplace_back(line); });
        std::filesystem::create_directory(folder);
    }

    // The order matters. The world goes first, so no completion runs into a half-destroyed
    // fixture; then waiting handlers are released, since the serving thread could not be joined
    // while one of them still blocks.
    ~ClientTest() override {
        world.reset();
        released.set_value();
        server.stop();
        serving.join();
        std::filesystem::remove_all(folder);
    }

    // Steps the world on the calling thread, about a millisecond apart, until the condition holds.
    // It gives up after 30,000 frames, so at least 30 seconds. The condition is asked once more at
    // the end, so asking it again must do no harm.
    static void RunUntil(const auto& holds) {
        for (int frames = 0; frames < 30'000 && !holds(); ++frames) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine::World::Step();
        }
        EXPECT_TRUE(holds());
    }

    /// Starts an operation with a completion, and returns what that hears.
    template <class Result>
    Result Await(const auto& start) {
        // Declared before the owner and so destroyed after it: the completion writes here for as
        // long as its owner lives.
        std::vector<Result> heard;
        engine::Object owner;
        start(owner.Bind([&, mainThread = std::this_thread::get_id()](Result result) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            heard.push_back(std::move(result));
        }));
        RunUntil([&] { return !heard.empty(); });
        // One more frame gives a wrongly repeated completion the chance to show up in the count
        // below.
        engine::World::Step();
        EXPECT_EQ(heard.size(), 1u);
        // If nothing was heard in time, at() throws and ends the test, where an index would read
        // past the end.
        return heard.at(0);
    }

    std::optional<Res_UserLogin> Login(std::string_view userId = "u1") {
        return Await<std::optional<Res_UserLogin>>([&](auto done) { UserLogin(userId, done); });
    }

    // Hands out the noted requests one at a time in order of arrival, waiting for the next if need
    // be. Requests that a test does not take stay in line, so a later call returns the oldest one
    // left.
    httplib::Request NextRequest() {
        RunUntil([this] { return RequestCount() > taken; });
        const std::lock_guard lock(mutex);
        // Returned as a copy, because the handler may add to the vector and move its elements once
        // the lock is gone.
        return requests.at(taken++);
    }

    std::size_t RequestCount() {
        const std::lock_guard lock(mutex);
        return requests.size();
    }

    void AnswerWith(int status, std::string body, httplib::Headers headers = {}) {
        answer = [=](httplib::Response& response) {
            response.status = status;
            // Assigning the headers replaces them all, so this comes before set_content, which
            // adds the content type.
            response.headers = headers;
            response.set_content(body, "application/octet-stream");
        };
    }

    // Keeps the handler waiting until the destructor releases it. A promise gives out its future
    // only once, so a test can call this a single time.
    void NeverAnswer() {
        answer = [end = released.get_future().share()](httplib::Response&) { end.wait(); };
    }

    // Optional, so that a test can end the game early with reset(); the destructor's own reset()
    // then does nothing.
    std::optional<engine::World> world{std::in_place};
    const std::shared_ptr<SdkConfig> config = std::make_shared<SdkConfig>();
    // The process id keeps test processes that run side by side out of each other's folder.
    const std::string folder = testing::TempDir() + "zodoz-archives-" + std::to_string(getpid()) + "/";
    std::vector<std::string> log;
    std::function<void(httplib::Response&)> answer = [](httplib::Response&) {};

private:
    httplib::Server server;
    std::thread serving;
    std::promise<void> released;
    std::mutex mutex;
    std::vector<httplib::Request> requests;
    // Index of the first request NextRequest has not handed out. Only the test's thread uses it,
    // so it needs no lock.
    std::size_t taken = 0;
};

TEST_F(ClientTest, SignsIn) {
    config->requestTimeOutSecond = 0;
    Init(config);
    // An array of two: the code 200 (cc c8), then the user as an array of id and data.
    AnswerWith(200, Masked(Bytes("92 ccc8 92 'u1 '{}")));
    EXPECT_EQ(Login()->serverUserInfo->data, "{}");

    const httplib::Request request = NextRequest();
    EXPECT_EQ(request.path, "/ossiluneServer/v2/userLogin");
    EXPECT_EQ(request.get_header_value("Content-Type"), "application/x-msgpack");
    // The arguments follow one another with no array around them: "p", "u1", "1.0", then platform
    // 2 as a 32-bit integer in full width.
    EXPECT_EQ(Masked(request.body), Bytes("a1 70 a2 75 31 a3 31 2e 30 d2 00 00 00 02"));
    EXPECT_EQ(Client::Current().requestTimeoutSeconds, 15);  // as none was set
    EXPECT_THAT(log, testing::IsSupersetOf({"### Req_UserLogin Serialize", "### Res_UserLogin Deserialize"}));
}

// Each row calls one operation and gives the path and the unmasked body it must produce. Several
// bodies reorder their arguments: TeamEdit takes 30 and then 2 but sends 2 before 0x1e, and
// SeniorGroupJoin sends its leading 4 last. In Launch an empty first list ends the body at 90,
// even when the second list holds something. EmailMultiComplete sends an empty text as '{}, while
// TeamQueryMsg sends it as it is.
TEST_F(ClientTest, BodiesAreInWireOrderWhereThatDiffersFromTheArguments) {
    const struct {
        void (*send)();
        const char* path;
        const char* body;
    } kRequests[] = {
        {[] { UserUidLogin("uid", "", {}); }, "v1/userUidLogin", "'p 'DE d200000002 d200000001 '1.0 'uid 'A 'o 'c '"},
        {[] { UserUidBind("u", "qq", "uid", {}); }, "v1/userBind", "'p 'u 'qq 'uid '1.0 d200000002 d200000001"},
        {[] {
             Launch("u", LaunchParams{{7}, {}, {{3, "sum"}}}, {});
         },
         "v5/launch", "'p 'u 'EN d200000002 d200000001 91 d200000007 90 91 92 d200000003 'sum"},
        {[] {
             Launch("u", LaunchParams{{}, {1}, {}}, {});
         },
         "v5/launch", "'p 'u 'EN d200000002 d200000001 90"},
        {[] {
             Launch("u", LaunchParams{{1, 2, 3, 4, 6}, {1, 2, 3, 4, 5}, {}}, {});
         },
         "v5/launch",
         "'p 'u 'EN d200000002 d200000001 95 d200000001 d200000002 d200000003 d200000004 d200000006"
         " 95 d200000001 d200000002 d200000003 d200000004 d200000005 90"},
        {[] { EmailQuery("u", {}); }, "v2/queryUserEmail", "'p 'u 'en"},
        {[] {
             EmailMultiComplete("u", {"a", "b"}, "", {});
         },
         "v1/multiCompleteUserEmail", "'p 'u 92 'a 'b '{}"},
        {[] {
             TeamEdit("u", EditTeamParams{"l", "d", 30, 2}, {});
         },
         "v1/editTeam", "'p 'u 'l 'd d200000002 d20000001e"},
        {[] { TeamSearch("name", {}); }, "v2/searchTeam", "'p d200000002 'name"},
        {[] { TeamQueryMsg("u", "", {}); }, "v2/queryTeamMsg", "'p 'u '"},
        {[] {
             TeamCreate("u", CreateTeamParams{"l", "n", "d", 1, 20, ""}, {});
         },
         "v1/createTeam", "'p 'u 'l 'n 'd d200000001 d200000014 '"},
        {[] { CompleteTeamTreasure("t", "u", {}); }, "v1/completeTeamTreasure", "'p 'u 't"},
        {[] { QueryHistoryTeamTreasureInfo("t", "u", {}); }, "v1/queryHistoryTeamTreasureInfo", "'p 't 'u"},
        {[] {
             GroupJoin(JoinGroupParams{"u", 1000, 2000, "{}", 3, 1}, {});
         },
         "v3/joinGroup", "'p d200000002 'u d300000000000003e8 d300000000000007d0 '{} d200000003 d200000001"},
        {[] { SeniorGroupJoin(4, "u", "data", {}); }, "v1/joinSeniorGroup", "'p d200000002 'u 'data d200000004"},
        {[] { QueryTopInfo("u", {}, {}); }, "v4/queryTopInfo", "'p 'u d200000002 90"},
        {[] {
             QueryConfigInfo("u", {{1, "x"}, {3, "y"}}, {});
         },
         "v1/queryConfigInfo", "'p d200000002 d200000001 '1.0 'u 'EN 92 92 d200000001 'x 92 d200000003 'y"},
    };
    Init(config);
    for (const auto& [send, path, body] : kRequests) {
        send();
        // Waiting for each request before sending the next keeps the noted requests in step with
        // the rows.
        const httplib::Request request = NextRequest();
        EXPECT_EQ(request.path, std::string("/ossiluneServer/") + path);
        EXPECT_EQ(Masked(request.body), Bytes(body)) << path;
    }
}

TEST_F(ClientTest, ARefusalLogsItsFirstFaultAndSendsNothing) {
    const std::string notInit = "### SDK is not init.Please call OssiluneSdk.init() when launch application";
    // Login returns only when its completion has run, so this also shows that a refused call still
    // completes, with nothing.
    EXPECT_FALSE(Login());
    AddDataEvent("u1", "{}", true);
    DownloadArchive("u1", folder, "save", {});
    EXPECT_THAT(log, ElementsAre(notInit, notInit, notInit));

    Init(config);
    log.clear();
    EXPECT_FALSE(Login(""));
    // Two texts are empty here, yet only the group id is reported: checking ends at the first
    // fault.
    GroupSaveData("u", "", "", 1, {});
    TeamCreate("u", std::nullopt, {});
    // Compared before the valid login below, which adds lines of its own to the log.
    EXPECT_THAT(log, ElementsAre("### UserLogin userId could not to be null or empty string",
                                 "### GroupSaveData groupId could not to be null or empty string",
                                 "### TeamCreate createTeamParams could not to be null"));
    Login();
    // The one request is the valid login, which has arrived by now; a refused call that had sent
    // something would raise the count.
    EXPECT_EQ(RequestCount(), 1u);
}

TEST_F(ClientTest, EveryFailureCompletesOnceWithNothing) {
    const auto failures = [this] {
        return std::ranges::count_if(log, [](auto& line) { return line.starts_with("### Network is disable:"); });
    };
    Init(config);
    // The body is well-formed and holds the code 200, but the status decides. An answer with
    // status 500 gives no result and is not logged as a network failure either.
    AnswerWith(500, Masked(Bytes("92 ccc8 c0")));
    EXPECT_FALSE(Login());
    EXPECT_EQ(failures(), 0);

    // Three more failures follow: an empty body, a time-out and a refused connection. Each one
    // logs a network line, and the count of 3 at the end covers them together.
    AnswerWith(200, "");
    EXPECT_FALSE(Login());
    NeverAnswer();
    config->requestTimeOutSecond = 1;
    EXPECT_FALSE(Login());
    config->port = 1;
    // Requests go to a URL made earlier from host and port, so a new port has no effect until the
    // URL is made again.
    config->RefreshRequestUrl();
    EXPECT_FALSE(Login());
    EXPECT_EQ(failures(), 3);
}

TEST_F(ClientTest, ACompletionIsSkippedOnceItsOwnerIsGoneOrTheGameHasQuit) {
    Init(config);
    const auto fail = [](std::optional<Res_UserLogin>) { ADD_FAILURE() << "the completion ran"; };
    // The temporary owner is gone at the end of this statement, before a frame can deliver the
    // result.
    UserLogin("u1", engine::Object().Bind(fail));
    // The default answer has an empty body, which is logged as a network failure. That line shows
    // the request is over although its completion stayed silent. Init has logged already, so
    // back() has a line to return.
    RunUntil([this] { return log.back().starts_with("### Network"); });

    NeverAnswer();
    config->requestTimeOutSecond = 100'000;
    // With no owner to lose, this completion can be held back only by the end of the game.
    UserLogin("u1", Completion<Res_UserLogin>::Unowned(fail));
    DownloadArchive("u1", folder, "save", {});
    // One login from above, plus the login and the download that are now waiting.
    RunUntil([this] { return RequestCount() == 3; });

    // Frames go on while the requests wait, and quitting does not wait for them: with a time-out of a day, either
    // would hang here. How quickly both happen is measured in the benchmarks.
    for (int frame = 0; frame < 100; ++frame) engine::World::Step();
    EXPECT_EQ(RequestCount(), 3);
    world.reset();
    // A download cut off by quitting leaves no partial file behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(ClientTest, TheThirdDataEventSendsTheBatchWithItsEscapedLabel) {
    // Set before Init, which builds the label; a later change would not reach it.
    config->origin = "a\"b";
    Init(config);
    // An event may come from another thread. Joining it at once fixes its place as the first of
    // the batch.
    std::thread([] { AddDataEvent("u", "one", false); }).join();
    AddDataEvent("u", "two", false);
    AddDataEvent("u", "three", false);

    const std::string label =
        R"({"version":"1.0","platform":2,"userCategory":"A","country":"de","origin":"a\"b","campaign":"c"})";
    // The label has 95 bytes (0x5f), too long for the one-byte marker that Bytes writes, so its d9
    // marker and length are spelled out. A change to the label's values has to change this length
    // too.
    const std::string event = Bytes("94 'p 'u d9 5f") + label;
    EXPECT_EQ(Masked(NextRequest().body),
              Bytes("93") + event + Bytes("'one") + event + Bytes("'two") + event + Bytes("'three"));
}

TEST_F(ClientTest, AnArchiveGoesUpAndComesDownIntact) {
    std::string archive;
    // Each block of 256 bytes holds every byte value once, zero and line ends included, because 7
    // is odd. Adding i / 256 shifts the next block by one, so swapped or repeated neighbours would
    // show.
    for (int i = 0; i < 200'000; ++i) archive += static_cast<char>(i * 7 + i / 256);
    // The quote and the line break would end the file name or the header line early if they were
    // sent as they are.
    const std::string name = "a\"\r\nb";
    std::ofstream(folder + name, std::ios::binary) << archive;
    std::ofstream(folder + "copy") << "an older save";
    Init(config);
    testing::internal::CaptureStdout();

    // The code stands before the '#' and the upload code after it, up to the line end: "next".
    AnswerWith(200, "200#next\r\nignored");
    const auto up =
        Await<Outcome<Res_UploadArchive>>([&](auto done) { UploadArchive("secret", folder, name, "last", done); });
    const httplib::Request upload = NextRequest();
    // A download carries its code and upload code in headers, as the body is the archive itself.
    AnswerWith(200, archive, {{"code", "200"}, {"uploadCode", "newest"}});
    const auto down =
        Await<Outcome<Res_DownloadArchive>>([&](auto done) { DownloadArchive("secret", folder, "copy", done); });
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::AllOf(HasSubstr("### sendContext:"), Not(HasSubstr("secret"))));

    EXPECT_EQ(up.value->uploadCode, "next");
    // The "raw/" was put in front by the fixture's routing handler and is cut off again here. The
    // boundary is taken from the request, since the body has to use the same one.
    const std::string boundary =
        upload.get_header_value("Content-Type").substr(strlen("raw/multipart/form-data; boundary="));
    const std::string part = "--" + boundary + "\r\nContent-Disposition: form-data; name=";
    // Compared inside EXPECT_TRUE, so a mismatch does not print both bodies of 200,000 bytes.
    EXPECT_TRUE(upload.body == part + "\"file\"; filename=\"a%22%0D%0Ab\"\r\n\r\n" + archive + "\r\n" + part +
                                   "\"userId\"\r\n\r\nsecret\r\n" + part + "\"projectId\"\r\n\r\np\r\n" + part +
                                   "\"uploadCode\"\r\n\r\nlast\r\n--" + boundary + "--");
    EXPECT_EQ(NextRequest().body, R"({"projectId":"p","userId":"secret"})");
    EXPECT_EQ(down.value->uploadCode, "newest");
    EXPECT_TRUE(ReadFile(folder + "copy") == archive);
}

TEST_F(ClientTest, AFailedTransferSaysSoAndLeavesTheArchiveAlone) {
    std::ofstream(folder + "save") << "kept";
    Init(config);
    const auto upload = [&](const char* name) {
        return Await<Outcome<Res_UploadArchive>>([&](auto done) { UploadArchive("u", folder, name, "", done); });
    };
    const auto download = [&] {
        return Await<Outcome<Res_DownloadArchive>>([&](auto done) { DownloadArchive("u", folder, "save", done); });
    };

    // A file that is not there gives no value at all, whereas a bad answer below gives a value
    // with an error code.
    EXPECT_FALSE(upload("missing").value);
    // A code alone is passed on, as with 1005. A 200 without an upload code, a code that is no
    // number and an empty answer all become 100.
    for (const auto& [line, code] : {std::pair("1005", 1005), {"200", 100}, {"oops#x", 100}, {"", 100}}) {
        AnswerWith(200, line);
        EXPECT_EQ(upload("save").value->code, code) << line;
    }
    // The last answer of the loop still stands: status 200 with an empty body and no code header,
    // which is no result for a download.
    EXPECT_FALSE(download().value);
    // The code header counts even with status 403, and the text of the refusal must not end up in
    // the saved file.
    AnswerWith(403, "refused", {{"code", "1004"}});
    EXPECT_EQ(download().value->code, 1004);
    EXPECT_EQ(ReadFile(folder + "save"), "kept");
}

TEST_F(ClientTest, TheGeneralUtilitiesEscapeWhatTheySendAndReportFailures) {
    using namespace HttpTools;
    // The content type is recognised despite the leading space and the capitals. A value that
    // parses as a JSON object is nested; "{oops" does not parse and stays a text.
    EXPECT_EQ(FormatPostParameters({{"a", "x\"y"}, {"b", R"({"c":1})"}, {"d", "{oops"}}, " Application/JSON"),
              R"({"a":"x\"y","b":{"c":1},"d":"{oops"})");
    // The address has a query already, so the pair is joined with '&'. A space becomes '+', and
    // other bytes are escaped one by one: é is two bytes in UTF-8.
    EXPECT_EQ(FormatGetParametersToUrl("http://h/?a=1", {{"b c", "é&"}}), "http://h/?a=1&b+c=%c3%a9%26");

    // There is no Init in this test, so the URL has to be made by hand.
    config->RefreshRequestUrl();
    const auto post = [&](const std::string& url) {
        return Await<Outcome<std::string>>([&](auto done) { HttpPost(url, "{}", done); });
    };
    AnswerWith(404, "no such page");
    // With the same 404, a post hands over the body while a get reports failure.
    EXPECT_EQ(post(config->requestUrl).value, "no such page");
    EXPECT_FALSE(Await<Outcome<std::string>>([&](auto done) { HttpGet(config->requestUrl, done); }).value);
    EXPECT_FALSE(post("http://127.0.0.1:1/").value);
    EXPECT_FALSE(post("file:///etc/passwd").value);
}

TEST_F(ClientTest, ADownloadCanResumeFromAnOffset) {
    config->RefreshRequestUrl();
    AnswerWith(206, "0123456789");
    engine::HttpClient http;
    // The handler offers all ten bytes and the server cuts them to the range asked for: from
    // offset 7 to the end is "789", bytes 7 to 9 of 10.
    const auto response =
        Await<engine::HttpResponse>([&](auto done) { http.Send({.url = config->requestUrl, .rangeFrom = 7}, done); });
    EXPECT_EQ(response.body, "789");
    // Header names are found whatever their case.
    EXPECT_EQ(response.Header("CONTENT-RANGE"), "bytes 7-9/10");
}

TEST_F(ClientTest, ARequestIsUnansweredUntilItsCompletionHasRunAndOneSentThereIsCountedAtOnce) {
    config->RefreshRequestUrl();
    AnswerWith(200, "ok");
    engine::HttpClient http;
    // The follow-up is captured by value, because this call returns long before the answer
    // arrives.
    const auto send = [&](std::function<void()> then) {
        http.Send({.url = config->requestUrl}, engine::Action<engine::HttpResponse>::Unowned([then](auto) { then(); }));
    };
    bool last = false;
    // The second request is sent from inside the first one's completion. Were the first taken off
    // the count before its completion ran, or the second added late, a sample could read 0.
    send([&] { send([&] { last = true; }); });
    std::vector<std::size_t> betweenFrames;
    RunUntil([&] {
        if (!last) betweenFrames.push_back(http.Unanswered());
        return last;
    });
    ASSERT_GE(betweenFrames.size(), 2u) << "two answers, each a frame or more away";
    EXPECT_THAT(betweenFrames, testing::Each(1u));
    EXPECT_EQ(http.Unanswered(), 0u);
}

}  // namespace
}  // namespace sdk
