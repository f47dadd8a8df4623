/*
 * Sends HTTP requests through libcurl's multi interface from a single worker thread. Send files
 * the callback under a number and queues the request; the worker's loop turns queued requests into
 * transfers, drives them side by side and posts each finished response with its number to the main
 * thread, where the callback is taken out and called. The mutex guards what both sides touch,
 * while the running transfers belong to the worker until it is joined.
 */
#include "engine/net/http.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "engine/net/transfer.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Only bounds one wait: activity on a connection or a wakeup ends the poll sooner.
constexpr int kLongestPollMilliseconds = 1000;

std::string ShiftLetters(std::string_view text, char from, char to) {
    std::string shifted(text);
    for (char& letter : shifted)
        if (letter >= from && letter < from + 26) letter = static_cast<char>(letter - from + to);
    return shifted;
}

}  // namespace

std::string ToLower(std::string_view text) {
    return ShiftLetters(text, 'A', 'a');
}

std::string ToUpper(std::string_view text) {
    return ShiftLetters(text, 'a', 'A');
}

// TakeHeader stores names in lower case, so lowering the name asked for is enough to ignore case.
std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    const std::string* value = headers.Find(ToLower(name));
    return value ? std::optional(*value) : std::nullopt;
}

/// Callbacks never cross to the worker thread: it knows a request by number, and posts the number back.
struct HttpClient::Worker : Object {
    Worker() {
        [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        // Started last, because Run uses the multi handle at once.
        thread = std::thread([this] { Run(); });
    }

    // The flag is set before the wakeup, so that the woken loop sees it. Only after the join may
    // this thread touch the running transfers, and each handle leaves the multi handle before its
    // transfer cleans it up.
    ~Worker() override {
        quitting = true;
        curl_multi_wakeup(multi);
        thread.join();
        for (const auto& [handle, transfer] : running) curl_multi_remove_handle(multi, handle);
        running.clear();
        curl_multi_cleanup(multi);
    }

    void Enqueue(HttpRequest request, Action<HttpResponse> done) {
        // One lock covers both entries, so the worker cannot finish a request whose callback is
        // not yet filed.
        const std::lock_guard lock(mutex);
        callbacks[++lastId] = std::move(done);
        waiting.emplace_back(lastId, std::move(request));
        curl_multi_wakeup(multi);
    }

    void Run() {
        while (!quitting) {
            StartWaiting();
            int count = 0;
            curl_multi_perform(multi, &count);
            while (const CURLMsg* message = curl_multi_info_read(multi, &count)) {
                // Copied first, because libcurl invalidates the message once its handle is
                // removed.
                const CURLcode result = message->data.result;
                const auto finished = running.extract(message->easy_handle);
                curl_multi_remove_handle(multi, finished.key());
                Report(*finished.mapped(), result);
            }
            // A wakeup that came before this call makes it return at once, so a request queued
            // since StartWaiting is not left waiting.
            curl_multi_poll(multi, nullptr, 0, kLongestPollMilliseconds, nullptr);
        }
    }

    void StartWaiting() {
        std::unique_lock lock(mutex);
        auto requests = std::exchange(waiting, {});
        // Files are opened and handles set up without the lock, so Send is not held up by them.
        lock.unlock();
        for (auto& [id, request] : requests) {
            auto transfer = std::make_unique<Transfer>(id, std::move(request));
            CURL* const handle = transfer->Handle();
            if (transfer->Prepare() && curl_multi_add_handle(multi, handle) == CURLM_OK) {
                running[handle] = std::move(transfer);
            } else {
                Report(*transfer, CURLE_FAILED_INIT);
            }
        }
    }

    void Report(Transfer& transfer, CURLcode result) {
        mainThread->Post([worker = self, id = transfer.id, response = transfer.Finish(result)]() mutable {
            if (worker) worker->TakeCallback(id)(std::move(response));
        });
    }

    // The lock is released before the caller runs the callback, so a callback may itself call
    // Send.
    Action<HttpResponse> TakeCallback(int id) {
        const std::lock_guard lock(mutex);
        return std::move(callbacks.extract(id).mapped());
    }

    const Ref<Worker> self = this;
    const std::shared_ptr<MainThreadQueue> mainThread = World::MainThread();
    CURLM* multi = nullptr;
    std::atomic<bool> quitting = false;
    std::map<CURL*, std::unique_ptr<Transfer>> running;  ///< The worker thread's own.

    std::mutex mutex;  ///< Guards the three below.
    std::vector<std::pair<int, HttpRequest>> waiting;
    std::map<int, Action<HttpResponse>> callbacks;
    int lastId = 0;

    std::thread thread;
};

HttpClient::HttpClient() : worker(std::make_unique<Worker>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::Send(HttpRequest request, Action<HttpResponse> done) {
    if (request.onBody) {
        // Posted in the order received, so every chunk runs before the reply that follows them.
        auto take = std::make_shared<std::function<void(std::string)>>(std::move(request.onBody));
        request.onBody = [queue = worker->mainThread, guard = worker->self, take](std::string chunk) {
            queue->Post([guard, take, chunk = std::move(chunk)] {
                if (guard) (*take)(chunk);
            });
        };
    }
    worker->Enqueue(std::move(request), std::move(done));
}

std::size_t HttpClient::Unanswered() const {
    const std::lock_guard lock(worker->mutex);
    return worker->callbacks.size();
}

}  // namespace engine
