#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/containers.h"
#include "engine/scene/signal.h"

namespace engine {

using HttpHeaders = OrderedMap<std::string, std::string>;

struct HttpRequest {
    std::string method = "GET";
    std::string url{};
    HttpHeaders headers{};

    /// What is sent: `body`, then the contents of `bodyFile`, streamed, then `bodyAfterFile`.
    std::string body{};
    std::string bodyFile{};
    std::string bodyAfterFile{};

    /// Streams the reply's body into this file, which it replaces, rather than into memory.
    std::string downloadTo{};
    /// Hands the reply's body over chunk by chunk, on the main thread and before `done`, rather than keeping it.
    std::function<void(std::string chunk)> onBody{};
    /// Asks for the bytes from this offset on.
    std::optional<std::int64_t> rangeFrom{};

    /// For the whole exchange. Without one, it fails only when nothing has moved for a long time.
    int timeoutMilliseconds = 0;
    bool keepAlive = true;
    bool http10 = false;
};

struct HttpResponse {
    /// Whether a whole reply arrived, whatever its status.
    bool Arrived() const { return failure.empty(); }
    bool Succeeded() const { return Arrived() && status >= 200 && status <= 299; }
    /// Names are compared without regard to case.
    std::optional<std::string> Header(std::string_view name) const;

    std::string failure;  ///< Never holds a body or a file name, so it is safe to log.
    int status = 0;
    HttpHeaders headers;
    std::string body;
};

/// HTTP and HTTPS, with certificates verified, on one worker thread that reuses connections. Make it on the main
/// thread. Destroying it abandons the requests in flight.
class HttpClient : public Object {
public:
    /// A reply held in memory fails beyond this size.
    static constexpr std::size_t kLargestBody = 16 << 20;

    HttpClient();
    ~HttpClient() override;

    /// May be called from any thread. `done` is called once, on the main thread.
    void Send(HttpRequest request, Action<HttpResponse> done);
    /// The requests sent whose `done` has not been called. Read on the main thread between frames, it counts already
    /// a request that a `done` sent in its turn.
    std::size_t Unanswered() const;

private:
    struct Worker;
    std::unique_ptr<Worker> worker;
};

/// Lower-cases, or upper-cases, the letters A to Z.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

}  // namespace engine
