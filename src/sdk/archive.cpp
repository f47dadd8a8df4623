// Moving a whole save archive to and from the server, as plain HTTP.

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "sdk/client.h"
#include "sdk/http_tools.h"

namespace sdk {
namespace {

using engine::HttpResponse;
using OssiluneSdk::Log;

constexpr int kUploadTimeoutMilliseconds = 30'000;
constexpr std::string_view kNotInitialised = "the client is not initialised";

/// The local time in ticks of 100 nanoseconds since the year 1, in hexadecimal.
std::string Boundary() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // 719,162 days of 86,400 seconds lie between the first day of the year 1 and the start of
    // 1970.
    constexpr std::chrono::seconds kYear1To1970{62'135'596'800};
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // Fills a struct of the caller's own, so uploads on several threads do not share one; the
    // local offset from UTC comes out of it.
    localtime_r(&seconds, &local);
    const Ticks ticks = std::chrono::duration_cast<Ticks>(now.time_since_epoch()) + kYear1To1970;
    // The offset is in seconds east of UTC: two hours ahead adds 7,200 seconds, or 72,000,000,000
    // ticks. The sum stays well within 64 bits.
    return fmt::format("{:x}", (ticks + std::chrono::seconds(local.tm_gmtoff)).count());
}

/// Keeps a file name inside its quotation marks.
std::string QuotableName(std::string_view name) {
    std::string safe;
    for (const char letter : name) {
        // A quote would end the name early and a line break would end the header line. These
        // characters become their hexadecimal codes, so a"b is sent as a%22b.
        const bool escapes = letter == '"' || letter == '\\' || letter == '\r' || letter == '\n';
        safe += escapes ? fmt::format("%{:02X}", static_cast<int>(letter)) : std::string(1, letter);
    }
    return safe;
}

engine::HttpRequest MultipartRequest(std::string url, std::string file, std::string_view fileName,
                                     const HttpTools::Parameters& fields) {
    const std::string boundary = Boundary();
    // Has no line break in front, because the first part opens the body. The parts after it, and
    // the closing boundary, add their own "\r\n" to end what came before.
    const std::string part = "--" + boundary + "\r\nContent-Disposition: form-data; name=";
    std::string after;
    for (const auto& [name, value] : fields) after += fmt::format("\r\n{}\"{}\"\r\n\r\n{}", part, name, value);
    // The request names the file instead of holding its bytes. They go between the body, which
    // ends with the file part's headers, and the text after the file, which has the fields and the
    // closing boundary.
    return {.method = "POST",
            .url = std::move(url),
            .headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}},
            .body = fmt::format("{}\"file\"; filename=\"{}\"\r\n\r\n", part, QuotableName(fileName)),
            .bodyFile = std::move(file),
            .bodyAfterFile = after + "\r\n--" + boundary + "--",
            .timeoutMilliseconds = kUploadTimeoutMilliseconds};
}

// The whole text has to be the number. "200" gives 200, while empty text, "200 ", "+200" and a
// number too large for an int give nothing.
std::optional<int> ParseCode(std::string_view text) {
    int code = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), code);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() ? std::optional(code) : std::nullopt;
}

/// The first line of the reply: empty after a failure, and absent when the reply has none.
Text UploadReplyLine(const HttpResponse& response) {
    Text line;
    if (response.Succeeded()) {
        Log("### UploadArchive start parse response...");
        // Without a line break find_first_of returns npos, and substr then takes the whole body.
        if (!response.body.empty()) line = response.body.substr(0, response.body.find_first_of("\r\n"));
    } else {
        // A reply that arrived with a bad status is logged by that status; when none arrived,
        // there is just the transport's own text.
        Log("### UploadArchive error..." +
            (response.Arrived() ? fmt::format("status {}", response.status) : response.failure));
        line = "";
    }
    Log("### UploadArchive close steam...");
    return line;
}

/// Reads "200#uploadCode", or another code alone.
Res_UploadArchive ParseUploadReply(const Text& line) {
    Log("### UploadArchive res:" + line.value_or(""));
    // An absent line and an empty one both end in code_100, but the empty one goes on to the
    // parser and is logged as not understood.
    if (!line) return {{Constants::code_100}, {}};

    const std::size_t mark = line->find('#');
    const std::optional<int> code = ParseCode(line->substr(0, mark));
    // Another code stands by itself, and whatever follows a "#" is ignored.
    if (code && code != Constants::code_200) return {{*code}, {}};
    // In "200#abc#x" the marks are at 3 and 7, so 7 - 3 - 1 takes "abc". Without a second mark the
    // length is far too large, and substr stops at the end of the line. A 200 without any mark
    // falls through to code_100.
    if (code && mark != line->npos) return {{*code}, line->substr(mark + 1, line->find('#', mark + 1) - mark - 1)};
    Log("The reply to the upload cannot be understood.");
    return {{Constants::code_100}, {}};
}

/// Where a download gathers, beside its target. It is removed unless it has become the target.
struct PartialFile {
    explicit PartialFile(std::string targetPath) : target(std::move(targetPath)) {
        static std::atomic<int> downloads = 0;
        // The process id and the counter keep downloads of the same archive apart, in one process
        // or several. The file lies in the target's folder, so the later rename stays within one
        // file system.
        path = fmt::format("{}.{}-{}.partial", target, getpid(), ++downloads);
    }

    // After a successful rename nothing is left under this path, and the removal does nothing. The
    // error code keeps the destructor from throwing.
    ~PartialFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }

    std::string target;
    std::string path;
};

Outcome<Res_DownloadArchive> FinishDownload(const HttpResponse& response, const PartialFile& file) {
    if (!response.Arrived()) return {.error = response.failure};
    // The code travels in a header because the body is the archive itself.
    const std::optional<int> code = ParseCode(response.Header("code").value_or(""));
    if (!code) return {.error = "the reply to the download has no code"};
    // A refusal by the server is a result with a code, not an error. The target keeps its old
    // content, and the partial file goes with its owner.
    if (code != Constants::code_200) return {Res_DownloadArchive{{*code}, {}}};

    std::error_code failure;
    // The old archive is replaced in one step and not before the code is known to be good, so a
    // broken download leaves it whole.
    std::filesystem::rename(file.path, file.target, failure);
    if (failure) return {.error = "cannot replace the archive: " + failure.message()};
    Log("### Download archive success.");
    return {Res_DownloadArchive{{*code}, response.Header("uploadCode")}};
}

}  // namespace

namespace HttpTools {

// Returns a text when nothing was sent, and done is then not run. After nullopt the answer comes
// through done.
std::optional<std::string> Upload_Request(std::string url, std::string filePath, std::string_view fileName,
                                          std::string_view userId, std::string_view projectId,
                                          std::string_view uploadCode, engine::Action<Text> done) {
    Log("### UploadArchive start reading archive file...");
    std::error_code ignored;
    // A regular file may still be unreadable, so it is opened once as well.
    if (!std::filesystem::is_regular_file(filePath, ignored) || !std::ifstream(filePath))
        return "cannot read the archive";

    const Parameters fields = {{"userId", std::string(userId)},
                               {"projectId", std::string(projectId)},
                               {"uploadCode", std::string(uploadCode)}};
    // Takes its own copy of done, since the reply may come after this function has returned.
    const auto finish = [done](HttpResponse response) { done(UploadReplyLine(response)); };
    Log("### UploadArchive start send request...");
    Client::Current().http.Send(MultipartRequest(std::move(url), std::move(filePath), fileName, fields),
                                engine::Action<HttpResponse>::Unowned(finish));
    return std::nullopt;
}

void Download_Archive(std::string url, const Parameters& param, std::string downloadTo,
                      engine::Action<HttpResponse> done) {
    // The reply's body goes into the file at downloadTo, while its headers stay in the response
    // for FinishDownload.
    Client::Current().http.Send({.method = "POST",
                                 .url = std::move(url),
                                 .headers = {{"Content-Type", "application/json"}},
                                 .body = FormatPostParameters(param, "application/json"),
                                 .downloadTo = std::move(downloadTo)},
                                std::move(done));
}

}  // namespace HttpTools

namespace OssiluneSdk {

void UploadArchive(std::string_view userId, std::string_view filePath, std::string_view fileName,
                   std::string_view uploadCode, engine::Action<Outcome<Res_UploadArchive>> done) {
    const auto config = Client::RequireConfig();
    if (!config) return done({.error = std::string(kNotInitialised)});

    const auto finish = [done](const Text& line) { done({ParseUploadReply(line)}); };
    // Folder and name are joined without a separator, so filePath has to end in a slash: "/saves/"
    // and "a.zip" give "/saves/a.zip". The request URL needs its closing slash in the same way.
    const std::optional<std::string> failure = HttpTools::Upload_Request(
        config->requestUrl + "v1/uploadArchive", fmt::format("{}{}", filePath, fileName), fileName, userId,
        config->projectId, uploadCode, engine::Action<Text>::Unowned(finish));
    // The request was not sent, so finish will not run and done has to be called here.
    if (failure) done({.error = *failure});
}

void DownloadArchive(std::string_view userId, std::string_view downloadPath, std::string_view fileName,
                     engine::Action<Outcome<Res_DownloadArchive>> done) {
    const auto config = Client::RequireConfig();
    if (!config) return done({.error = std::string(kNotInitialised)});

    // The handler shares ownership, so the partial file lives until the reply has been dealt with
    // and is removed with the last copy of the handler, even if that never ran.
    const auto file = std::make_shared<const PartialFile>(fmt::format("{}{}", downloadPath, fileName));
    const auto finish = [file, done](HttpResponse response) {
        const Outcome<Res_DownloadArchive> outcome = FinishDownload(response, *file);
        // The outcome has no value just when FinishDownload failed; a refusal by the server has
        // one and is not logged here.
        if (!outcome.value) Log(outcome.error);
        done(outcome);
    };
    // The download is written to the partial path, not to the target, which changes in
    // FinishDownload.
    HttpTools::Download_Archive(config->requestUrl + "v1/downloadArchive",
                                {{"projectId", config->projectId}, {"userId", std::string(userId)}}, file->path,
                                engine::Action<HttpResponse>::Unowned(finish));
}

}  // namespace OssiluneSdk
}  // namespace sdk
