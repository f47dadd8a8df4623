#pragma once

#include <cstdio>
#include <memory>

#include <curl/curl.h>

#include "engine/net/http.h"

namespace engine {

/// One request on its way, as libcurl sees it. Only the client's worker thread touches it.
class Transfer {
public:
    Transfer(int id, HttpRequest request);

    /// Opens its files and sets up its handle. When that fails, `Finish` tells why.
    bool Prepare();
    CURL* Handle() const { return handle.get(); }
    HttpResponse Finish(CURLcode result);

    const int id;

private:
    using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

    bool OpenFiles();
    bool ListHeaders();
    void SetBody();
    bool Fail(std::string_view what, bool withSystemError = false);

    static std::size_t Supply(char* out, std::size_t, std::size_t room, void* self);
    static std::size_t TakeBody(char* data, std::size_t, std::size_t size, void* self);
    static std::size_t TakeHeader(char* data, std::size_t, std::size_t size, void* self);

    HttpRequest request;
    HttpResponse response;
    File source{nullptr, std::fclose};
    File target{nullptr, std::fclose};
    std::size_t sourceSize = 0;
    std::size_t supplied = 0;
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerLines{nullptr, curl_slist_free_all};
    std::unique_ptr<CURL, void (*)(CURL*)> handle{curl_easy_init(), curl_easy_cleanup};
};

}  // namespace engine
