#include "server/server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <httplib.h>

#include "engine/host/log.h"
#include "engine/net/address.h"
#include "server/archives.h"
#include "server/backend.h"
#include "server/bots.h"
#include "server/connection_threads.h"
#include "server/packs.h"

namespace server {
namespace {

/// A request body is refused beyond this size, before it is read whole.
constexpr std::size_t kLargestBody = 10 << 20;
/// The status for a body sent in chunks: the listener reads those whole, beyond any size, so they are refused
/// before their first byte is read. The game's client always sends the length.
constexpr int kLengthRequired = 411;
constexpr int kReadTimeoutSeconds = 10;
// A connection that stays idle longer is closed; stopping waits for the idle ones, so this is short.
constexpr int kKeepAliveSeconds = 2;
constexpr int kRequestsPerConnection = 100'000;
/// Connections that may wait to be accepted. The library's own queue of 5 drops a burst of new clients.
constexpr int kListenQueue = 1024;
/// Each open connection holds a thread while it lives, so this is how many clients are served at once.
constexpr std::size_t kConnectionThreads = 128;

/// How often the bots play a round.
constexpr auto kBotRound = std::chrono::seconds(5);

/// Refuses a port outside the range before anything is opened: the listener would take the number modulo 65536 and
/// listen somewhere else than asked.
Settings WithPortInRange(Settings settings) {
    if (settings.port < 0 || settings.port > engine::kHighestPort)
        throw std::runtime_error(
            fmt::format("cannot listen on port {}: a port is from 0 to {}", settings.port, engine::kHighestPort));
    return settings;
}

}  // namespace

/// The bots, and the thread on which they play until the server stops.
struct Server::Rivals {
    Rivals(Backend& backend, const Settings& settings) : bots(backend, settings.bots, settings.botSeed) {
        playing = std::thread([this] {
            // A backend that cannot commit fails every round alike: said once until a round is played again.
            bool failing = false;
            std::unique_lock lock(mutex);
            while (!stopping.wait_for(lock, kBotRound, [this] { return stop; })) {
                lock.unlock();
                try {
                    bots.Play();
                    failing = false;
                } catch (const std::exception& error) {
                    if (!std::exchange(failing, true))
                        engine::Log::Warning("the bots could not play: {}", error.what());
                }
                lock.lock();
            }
        });
    }
    ~Rivals() {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        stopping.notify_all();
        playing.join();
    }

    Bots bots;
    std::mutex mutex;
    std::condition_variable stopping;
    bool stop = false;
    std::thread playing;
};

struct Server::Http {
    httplib::Server listener;
    /// Made before the port is bound, and handed to the listener when it starts serving, which owns it from then on.
    std::unique_ptr<ConnectionThreads> connections = std::make_unique<ConnectionThreads>(kConnectionThreads);
    std::thread serving;
    std::atomic<bool> served = false;  ///< The serving thread has ended.
    int listening = -1;                ///< The listening socket, once bound.

    /// Stops serving and waits for the requests in flight, also when the server that holds it fails to be made.
    ~Http() {
        if (!serving.joinable()) return;
        listener.stop();
        serving.join();
    }
};

Server::Server(Settings settings) : backend(std::make_unique<Backend>(WithPortInRange(std::move(settings)))) {
    const Settings& set = backend->GetSettings();
    Listen(set.port);
    if (set.bots > 0) rivals = std::make_unique<Rivals>(*backend, set);
}

void Server::Listen(int wanted) {
    const Settings& set = backend->GetSettings();
    http = std::make_unique<Http>();
    httplib::Server& listener = http->listener;
    listener.set_payload_max_length(kLargestBody)
        .set_read_timeout(kReadTimeoutSeconds, 0)
        .set_keep_alive_timeout(kKeepAliveSeconds)
        .set_keep_alive_max_count(kRequestsPerConnection)
        .set_tcp_nodelay(true);
    listener.set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        http->listening = socket;
    });
    listener.new_task_queue = [held = http.get()] { return held->connections.release(); };
    listener.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!request.has_header("Transfer-Encoding")) return httplib::Server::HandlerResponse::Unhandled;
        response.status = kLengthRequired;
        // What follows on the connection is the rest of that body: a client that is told reads no more from it.
        response.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
    });
    const std::string prefix(engine::backend::kPathPrefix);
    // The archive transfers are plain HTTP, without the mask.
    listener.Post(prefix + "v1/uploadArchive", [this](const httplib::Request& request, httplib::Response& response) {
        const auto field = [&](const char* name) { return request.get_file_value(name).content; };
        response.set_content(UploadArchive(*backend, {field("userId"), field("projectId"), field("uploadCode"),
                                                      field("file")}),
                             "text/plain");
    });
    listener.Post(prefix + "v1/downloadArchive", [this](const httplib::Request& request, httplib::Response& response) {
        ArchiveDownload download = DownloadArchive(*backend, request.body);
        response.set_header("code", std::to_string(download.code));
        response.set_header("uploadCode", download.uploadCode);
        response.set_content(std::move(download.content), "application/octet-stream");
    });
    listener.Post(prefix + "(.+)", [this](const httplib::Request& request, httplib::Response& response) {
        response.set_content(backend->Handle(request.matches[1].str(), request.body), "application/x-msgpack");
    });
    listener.Get("/levelupdate/(.+)", [this](const httplib::Request& request, httplib::Response& response) {
        ServePackFile(backend->GetSettings().packsFolder, request.matches[1].str(), response);
    });
    const int bound =
        wanted == 0 ? listener.bind_to_any_port(set.host) : (listener.bind_to_port(set.host, wanted) ? wanted : -1);
    if (bound <= 0) {
        http.reset();
        throw std::runtime_error(fmt::format("cannot listen on {}:{}", set.host, wanted));
    }
    port = bound;
    // Listening again on the bound socket only makes its queue longer.
    if (http->listening >= 0) ::listen(http->listening, kListenQueue);
    try {
        http->serving = std::thread([held = http.get()] {
            try {
                held->listener.listen_after_bind();
            } catch (const std::exception& error) {
                engine::Log::Warning("the backend stopped listening: {}", error.what());
            }
            held->served = true;
        });
    } catch (...) {
        // The listener closes its socket only once it has served.
        if (http->listening >= 0) ::close(http->listening);
        http.reset();
        throw;
    }
    while (!http->listener.is_running() && !http->served) std::this_thread::yield();
}

void Server::StopListening() {
    http.reset();
}

void Server::SetListening(bool listening) {
    if (listening == IsListening()) return;
    if (listening) {
        Listen(port);
    } else {
        StopListening();
    }
}

bool Server::IsListening() const {
    return http != nullptr;
}

Server::~Server() {
    Stop();
}

std::string Server::Url() const {
    return fmt::format("http://{}:{}", backend->GetSettings().host, port);
}

void Server::PlayBots() {
    if (rivals) rivals->bots.Play();
}

void Server::Stop() {
    rivals.reset();
    StopListening();
}

}  // namespace server
