/*
 * Carries one request through a libcurl easy handle. Prepare opens the files and lists the headers
 * before it sets any option; libcurl then calls the static functions, which get the Transfer back
 * as their last argument, to pull the body out of memory and file and to deliver the reply. A
 * failure noted on the way is the one that Finish reports, and libcurl's own description serves
 * only when there is none.
 */
#include "engine/net/transfer.h"

#include <sys/stat.h>

#include <system_error>

namespace engine {
namespace {

constexpr long kLongestStallSeconds = 100;

// For text that is all blanks, the first search finds nothing and the minimum removes everything;
// the second search then gives npos, and npos + 1 wraps to 0, so the result is empty.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
    return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

bool BreaksLine(std::string_view text) {
    return text.find_first_of("\r\n") != text.npos;
}

}  // namespace

Transfer::Transfer(int id, HttpRequest request) : id(id), request(std::move(request)) {}

// Returns false so that callers can return it directly. The system error is read from errno, so
// call this before anything else can change it.
bool Transfer::Fail(std::string_view what, bool withSystemError) {
    response.failure = std::string(what) + (withSystemError ? ": " + std::generic_category().message(errno) : "");
    return false;
}

bool Transfer::Prepare() {
    if (!OpenFiles() || !ListHeaders()) return false;
    // curl_easy_setopt is variadic and converts nothing, so numbers must be passed as long.
    const auto set = [this](CURLoption option, auto value) { curl_easy_setopt(Handle(), option, value); };
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_HTTPHEADER, headerLines.get());
    set(CURLOPT_TIMEOUT_MS, long{request.timeoutMilliseconds});
    // Zero means no time limit to libcurl, so a stall limit stands in: under one byte a second for
    // kLongestStallSeconds fails the transfer.
    if (request.timeoutMilliseconds == 0) {
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, kLongestStallSeconds);
    }
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_QUICK_EXIT, 1L);  // Quitting does not wait for a name lookup.
    set(CURLOPT_WRITEFUNCTION, &TakeBody);
    set(CURLOPT_WRITEDATA, this);
    set(CURLOPT_HEADERFUNCTION, &TakeHeader);
    set(CURLOPT_HEADERDATA, this);
    if (request.http10) set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_0});
    if (request.rangeFrom) set(CURLOPT_RANGE, fmt::format("{}-", *request.rangeFrom).c_str());
    // A GET goes out without a body, even if the request holds one.
    if (request.method != "GET") SetBody();
    return true;
}

bool Transfer::OpenFiles() {
    if (!request.bodyFile.empty()) {
        source.reset(std::fopen(request.bodyFile.c_str(), "rb"));
        struct stat facts {};
        if (!source || fstat(fileno(source.get()), &facts) != 0) return Fail("cannot read the file", true);
        // This size goes into the announced length, and Supply sends no more of the file than
        // this, even if it grows meanwhile.
        sourceSize = static_cast<std::size_t>(facts.st_size);
    }
    if (!request.downloadTo.empty()) {
        // Opening empties the file before the request is sent, so its former contents are gone
        // even if the transfer fails.
        target.reset(std::fopen(request.downloadTo.c_str(), "wb"));
        if (!target) return Fail("cannot write the file", true);
    }
    return true;
}

bool Transfer::ListHeaders() {
    if (BreaksLine(request.method)) return Fail("the method holds a line break");
    if (!request.keepAlive) request.headers["Connection"] = "close";
    // An empty value withholds a header that libcurl would add: this one would wait for leave to send the body.
    request.headers["Expect"] = "";
    for (const auto& [name, value] : request.headers) {
        const std::string line = name + ":" + (value.empty() ? "" : " " + value);
        if (BreaksLine(line)) return Fail("a header holds a line break");
        // libcurl reads this list without copying it, so the transfer must keep it until the
        // handle is done.
        headerLines.reset(curl_slist_append(headerLines.release(), line.c_str()));
    }
    return true;
}

void Transfer::SetBody() {
    // Resetting the count is enough, since Supply works out its place from it on every call.
    const auto rewind = [](void* self, curl_off_t offset, int) {
        static_cast<Transfer*>(self)->supplied = static_cast<std::size_t>(offset);
        return int{CURL_SEEKFUNC_OK};
    };
    const auto size = static_cast<curl_off_t>(request.body.size() + sourceSize + request.bodyAfterFile.size());
    curl_easy_setopt(Handle(), CURLOPT_POST, 1L);
    // Replaces only the method's name, so a PUT, for example, sends its body by the same path as a
    // POST.
    curl_easy_setopt(Handle(), CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(Handle(), CURLOPT_POSTFIELDSIZE_LARGE, size);
    curl_easy_setopt(Handle(), CURLOPT_READFUNCTION, &Supply);
    curl_easy_setopt(Handle(), CURLOPT_READDATA, this);
    // A kept connection may turn out to be closed, and then the body is sent again on a new one.
    curl_easy_setopt(Handle(), CURLOPT_SEEKFUNCTION, +rewind);
    curl_easy_setopt(Handle(), CURLOPT_SEEKDATA, this);
}

// Each call serves one part only. With a body of 10 bytes, a file of 100 and 5 after it, offset 10
// reads the file from its start, offset 110 begins the last part, and offset 115 yields 0, which
// ends the body.
std::size_t Transfer::Supply(char* out, std::size_t, std::size_t room, void* self) {
    Transfer& transfer = *static_cast<Transfer*>(self);
    const std::size_t fileStart = transfer.request.body.size();
    const std::size_t fileEnd = fileStart + transfer.sourceSize;
    const std::size_t at = transfer.supplied;

    std::size_t count = 0;
    if (at < fileStart) {
        count = transfer.request.body.copy(out, room, at);
    } else if (at < fileEnd) {
        std::fseek(transfer.source.get(), static_cast<long>(at - fileStart), SEEK_SET);
        count = std::fread(out, 1, std::min(room, fileEnd - at), transfer.source.get());
        // Returning 0 would tell libcurl that the body is complete, though the file came up short
        // of its announced size.
        if (count == 0) return CURL_READFUNC_ABORT;
    } else {
        count = transfer.request.bodyAfterFile.copy(out, room, at - fileEnd);
    }
    transfer.supplied += count;
    return count;
}

// Any count other than the size given makes libcurl abort; the false from Fail becomes such a 0.
std::size_t Transfer::TakeBody(char* data, std::size_t, std::size_t size, void* self) {
    Transfer& transfer = *static_cast<Transfer*>(self);
    if (transfer.target) return std::fwrite(data, 1, size, transfer.target.get());
    if (transfer.request.onBody) {
        transfer.request.onBody(std::string(data, size));
        return size;
    }
    if (transfer.response.body.size() + size > HttpClient::kLargestBody) return transfer.Fail("the reply is too large");
    transfer.response.body.append(data, size);
    return size;
}

std::size_t Transfer::TakeHeader(char* data, std::size_t, std::size_t size, void* self) {
    constexpr int kMostHeaders = 256;
    HttpHeaders& headers = static_cast<Transfer*>(self)->response.headers;
    const std::string_view line(data, size);
    // Lines without a colon, such as the blank one that ends the headers, are skipped. A repeated
    // name keeps its last value.
    if (const std::size_t colon = line.find(':'); colon != line.npos)
        headers[ToLower(line.substr(0, colon))] = Trimmed(line.substr(colon + 1));
    return headers.Count() > kMostHeaders ? 0 : size;
}

HttpResponse Transfer::Finish(CURLcode result) {
    if (response.Arrived() && result != CURLE_OK) Fail(curl_easy_strerror(result));
    // Closing writes out what is still buffered, so a full disk may show only here. It also
    // completes the file before the response is handed on.
    if (target && std::fclose(target.release()) != 0 && response.Arrived()) Fail("cannot write the file", true);
    long status = 0;
    curl_easy_getinfo(Handle(), CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    return std::move(response);
}

}  // namespace engine
