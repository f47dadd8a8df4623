/*
 * Fetches files over HTTP into temporary files, resumes them by byte range, checks length and
 * CRC32, then copies them to their targets. A batch queues its entries in Start; its Update,
 * called by the updater component, starts them up to the parallel limit and moves each through
 * receiving, checking and copying. HTTP callbacks only write bytes and set flags, so checks,
 * retries and copies happen in Update. A separate monitor polls the network state, and a change
 * pauses the batches and resumes them when a network is there. The list of batches and the pointer
 * to the monitor live in one shared state.
 */
#include "meta/online/downloader.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "app/core/app_settings.h"
#include "engine/host/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "meta/online/hashes.h"

namespace meta::online {
namespace {

constexpr std::string_view kCacheFolder = "Cache";

/// The batches that the updater drives, in the order added.
struct DriverState {
    std::vector<std::shared_ptr<Downloader>> downloaders;
    // Not owned: the component clears this pointer when it is destroyed, and the next call of
    // NetworkMonitor::Instance then creates a new one.
    NetworkMonitor* monitor = nullptr;
};

DriverState& TheDriverState() {
    return engine::World::Shared<DriverState>();
}

// Gives -1 when the size cannot be read, for instance when the file is missing, which keeps that
// case apart from an empty file of size 0.
std::int64_t SizeOfFile(const std::string& path) {
    std::error_code failed;
    const auto size = std::filesystem::file_size(path, failed);
    return failed ? -1 : static_cast<std::int64_t>(size);
}

}  // namespace

std::string PersistentDataPath() {
    return app::Settings().dataFolder.generic_string();
}

std::string TemporaryCachePath() {
    return (app::Settings().dataFolder / kCacheFolder).generic_string();
}

bool DownloadHandler::ReceiveData(const std::string& chunk) {
    // An empty chunk is refused before it reaches Write, so it does not count as activity for the
    // stall check.
    if (chunk.empty()) return false;
    if (!_download->canceled) _download->Write(chunk.data(), 0, chunk.size());
    return true;
}

// Runs for failed responses too: the flag only says that the transfer ended, and Finish and
// IsValid decide later whether it succeeded.
void DownloadHandler::CompleteContent() {
    _download->isFinished = true;
}

Download::~Download() {
    _request.reset();
}

// The name is the expected hash, not the URL, so a later batch that wants the same content finds
// the partial file and resumes it. Entries with equal hashes share one temporary file.
std::string Download::tempPath() const {
    const std::string folder = TemporaryCachePath();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return fmt::format("{}/{}", folder, hash);
}

std::string Download::ToString() const {
    return fmt::format("{}, size:{}, hash:{}", url, len, hash);
}

void Download::Start() {
    error.clear();
    isFinished = false;
    canceled = false;
    _response.reset();
    const std::string temp = tempPath();
    // Append mode keeps the bytes of an earlier attempt; the size read next is the offset from
    // which the request resumes.
    _stream = std::make_unique<std::ofstream>(temp, std::ios::binary | std::ios::app);
    position = std::max<std::int64_t>(SizeOfFile(temp), 0);
    lastActivity = engine::Time::RealNow();
    // Nothing is left to request, as after a pause that came between the last byte and the check.
    // A file longer than announced also ends here, and the length check then rejects it.
    if (position >= len) {
        isFinished = true;
        return;
    }
    engine::HttpRequest request;
    request.url = url;
    // An open-ended range from the first missing byte: with 300 bytes held, the header is
    // "bytes=300-".
    request.headers["Range"] = fmt::format("bytes={}-", position);
    _handler = std::make_unique<DownloadHandler>(*this);
    request.onBody = [handler = _handler.get()](std::string chunk) { handler->ReceiveData(chunk); };
    _request = std::make_unique<engine::HttpClient>();
    // Both callbacks hold raw pointers, to this object and to its handler. That is why Finish and
    // Cancel drop the request before the handler.
    _request->Send(std::move(request), engine::Action<engine::HttpResponse>::Unowned([this](engine::HttpResponse response) {
        _response = std::move(response);
        _handler->CompleteContent();
    }));
}

void Download::Write(const char* buffer, std::size_t index, std::size_t dataLength) {
    if (!_stream) return;
    // A server that sends more than the list announced is cut at the announced length, and the check then tells
    // whether those bytes are the file: what came beyond would fill the disk for as long as it went on.
    const auto room = static_cast<std::size_t>(std::max<std::int64_t>(len - position, 0));
    // With a length of 100 and 90 bytes written, a chunk of 16 gives 10 bytes to the file. Being
    // cut short, it also closes the stream, so later chunks are ignored, and marks the transfer
    // finished without waiting for the response.
    const std::size_t taken = std::min(dataLength, room);
    _stream->write(buffer + index, static_cast<std::streamsize>(taken));
    _stream->flush();
    position += static_cast<std::int64_t>(taken);
    lastActivity = engine::Time::RealNow();
    if (taken < dataLength) {
        _stream.reset();
        isFinished = true;
    }
}

// Turns a failed transfer or a status of 400 and above into an error text, then releases
// everything. Closing the stream here matters, because IsValid reads the same file from disk.
// Without a response, as when no request was needed, no error is set.
void Download::Finish() {
    if (_response) {
        if (!_response->Arrived()) {
            error = fmt::format("Error downloading [{}]: [{}]", url, _response->failure);
        } else if (_response->status >= 400) {
            error = fmt::format("Error downloading [{}]: [{}] [{}]", url, _response->status, "HTTP error");
        }
    }
    _stream.reset();
    _request.reset();
    _handler.reset();
}

bool Download::IsValid() {
    const std::string temp = tempPath();
    const std::int64_t size = SizeOfFile(temp);
    if (size < 0) return false;
    // The length is compared first, which spares hashing a file that cannot match.
    if (size != len) {
        error = fmt::format("文件长度校验不通过，期望值:{}，实际值:{}", len, size);
        return false;
    }
    std::ifstream file(temp, std::ios::binary);
    const std::string computed = Utility::GetCRC32Hash(file);
    // Hex digits may differ in case between the list and the computed hash.
    if (engine::ToLower(computed) == engine::ToLower(hash)) return true;
    error = fmt::format("文件hash校验不通过，期望值:{}，实际值:{}", hash, computed);
    return false;
}

bool Download::Copy() {
    const std::string temp = tempPath();
    try {
        if (std::filesystem::exists(temp)) {
            const std::filesystem::path target(filename);
            if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
            // Copying and then removing also works when the target lies on another file system,
            // where a plain rename fails.
            std::filesystem::copy_file(temp, target, std::filesystem::copy_options::overwrite_existing);
            std::filesystem::remove(temp);
        }
    } catch (const std::filesystem::filesystem_error& failure) {
        // A full or read-only disk: the verified file stays where it is, for the next batch to take.
        error = fmt::format("Error copying [{}] to [{}]: {}", url, filename, failure.what());
        return false;
    }
    isCopying = false;
    return true;
}

// With `save` the temporary file stays, and a later Start resumes from it; without it the next
// attempt begins at byte 0. The stream is closed first, since some platforms refuse to delete an
// open file.
void Download::Cancel(bool save) {
    _stream.reset();
    if (!save) {
        std::error_code ignored;
        std::filesystem::remove(tempPath(), ignored);
    }
    canceled = true;
    _request.reset();
    _handler.reset();
}

Downloader::~Downloader() {
    for (auto& download : _downloads) download->Cancel(true);
}

void Downloader::Add(std::unique_ptr<Download> download, const std::string& url, const std::string& filename,
                     const std::string& hash, std::int64_t len) {
    download->url = url;
    download->filename = filename;
    download->hash = hash;
    download->len = len;
    const std::int64_t held = SizeOfFile(download->tempPath());
    // Only the missing bytes count towards the batch: a file of 100 bytes with 30 held adds 70.
    size += held >= 0 ? len - held : len;
    // What the temporary file holds counts as fetched from the start, so that a download still waiting for its turn
    // does not take its held bytes off the batch's count: the first reports would fall below nothing.
    download->position = std::max<std::int64_t>(held, 0);
    _downloads.push_back(std::move(download));
}

void Downloader::Start() {
    _index = 0;
    _lastSize = 0;
    _startTime = engine::Time::RealNow();
    _lastTime = 0;
    isDone = false;
    for (auto& download : _downloads) _prepared.push_back(download.get());
}

// Returns true when the file passed. Otherwise the temporary file is deleted and the download
// starts over at once, until the limit of failed checks ends the whole batch. A transfer error
// takes this path too, so it also costs the bytes already held, unlike a pause or a stall.
bool Downloader::Check(Download& download) {
    if (download.error.empty()) {
        download.Finish();
        if (download.error.empty() && download.IsValid()) {
            download.failedChecks = 0;
            return true;
        }
    } else {
        download.Finish();
    }
    engine::Log::Warning("Download Error:{}, {}", download.url, download.error);
    // The bytes thrown away are fetched again, so the batch has that much more to fetch.
    size += download.position;
    download.Cancel(false);
    if (++download.failedChecks >= kMostFailedChecks) {
        engine::Log::Warning("Download gave up after {} failed checks: {}", kMostFailedChecks, download.url);
        Finish(fmt::format("{} ({} failed checks)", download.error, kMostFailedChecks));
        return false;
    }
    download.Start();
    engine::Log::Info("Retry Download：{}", download.url);
    return false;
}

void Downloader::Update() {
    // While paused no stall is measured, and UnPause restarts the activity clock through Start.
    if (_paused || isDone) return;
    while (!_prepared.empty() && std::ssize(_progressing) < maxDownloads) {
        Download* download = _prepared.front();
        _prepared.erase(_prepared.begin());
        download->Start();
        engine::Log::Info("Start Download:{}", download->url);
        _progressing.push_back(download);
    }
    const double now = engine::Time::RealNow();
    // The index moves on only when the entry stays in the list, since erasing shifts the next one
    // into its place. Any step may end the batch, so isDone is tested on every turn.
    for (std::size_t i = 0; i < _progressing.size() && !isDone;) {
        Download& download = *_progressing[i];
        if (download.isCopying) {
            if (download.Copy()) {
                _progressing.erase(_progressing.begin() + static_cast<std::ptrdiff_t>(i));
                ++_index;
                engine::Log::Info("Finish Download：{}", download.url);
                continue;
            }
            engine::Log::Warning("Download Error:{}, {}", download.url, download.error);
            Finish(download.error);
        } else if (download.isFinished) {
            if (Check(download)) {
                if (download.CopyAfterDownloadFinished) {
                    download.BeginCopy();
                } else {
                    _progressing.erase(_progressing.begin() + static_cast<std::ptrdiff_t>(i));
                    ++_index;
                    engine::Log::Info("Finish Download without copy：{}", download.url);
                    continue;
                }
            }
        } else if (now - download.lastActivity >= stallSeconds) {
            engine::Log::Warning("Download stalled for {}s: {}", stallSeconds, download.url);
            Finish(fmt::format("Error downloading [{}]: nothing arrived for {}s", download.url, stallSeconds));
        }
        ++i;
    }
    if (isDone) return;
    // Files are counted as they leave the list, after their copy or, where none is wanted, after
    // their check. An empty batch has 0 of 0 and finishes at its first Update.
    if (_index == std::ssize(_downloads)) Finish();
    position = GetDownloadSize();
    const double elapsed = now - _startTime;
    if (elapsed - _lastTime >= sampleTime) {
        // Bytes per second since the previous sample, not since the start: going from 500 to 1500
        // bytes within 0.5 seconds gives 2000.
        speed = static_cast<float>(static_cast<double>(position - _lastSize) / (elapsed - _lastTime));
        if (onUpdate) onUpdate(position, size, speed);
        _lastTime = elapsed;
        _lastSize = position;
    }
}

// Entries being copied are left alone, as their bytes are complete and need no network. The others
// drop their request but keep their temporary file.
void Downloader::Pause() {
    if (_paused) return;
    for (Download* download : _progressing)
        if (!download->isCopying) download->Cancel(true);
    _paused = true;
}

void Downloader::UnPause() {
    if (!_paused) return;
    for (Download* download : _progressing)
        if (!download->isCopying) download->Start();
    _paused = false;
}

void Downloader::Finish(const std::string& error) {
    if (isDone) return;
    // A batch that gives up keeps what arrived, so that the next one resumes from there.
    for (Download* download : _progressing)
        if (!download->isCopying) download->Cancel(true);
    if (onFinished) onFinished(error);
    isDone = true;
}

// Sums what was fetched beyond the bytes held at Add. For a length of 100 with 30 held, size is 70
// and the result starts at 70 + 30 - 100 = 0. If the complete file fails its check, size grows to
// 170, and the restart at position 0 gives 170 + 0 - 100 = 70, so the count does not fall back.
std::int64_t Downloader::GetDownloadSize() const {
    std::int64_t fetched = size;
    for (const auto& download : _downloads) fetched += download->position - download->len;
    return fetched;
}

void DownloaderUpdater::AddDownloader(std::shared_ptr<Downloader> downloader) {
    if (downloader) TheDriverState().downloaders.push_back(std::move(downloader));
}

std::size_t DownloaderUpdater::Count() {
    return TheDriverState().downloaders.size();
}

void DownloaderUpdater::OnCreate() {
    NetworkMonitor::Instance().onReachabilityChanged = [](NetworkMonitor::Reachability reachability) {
        // Pausing comes first even when another network is available: it drops the requests made
        // over the old connection, and UnPause sends new ones from the bytes held.
        for (const auto& downloader : TheDriverState().downloaders) downloader->Pause();
        if (reachability == NetworkMonitor::NotReachable) return;
        for (const auto& downloader : TheDriverState().downloaders) downloader->UnPause();
    };
}

void DownloaderUpdater::OnDestroy() {
    TheDriverState().downloaders.clear();
}

void DownloaderUpdater::Update() {
    auto& downloaders = TheDriverState().downloaders;
    for (std::size_t i = 0; i < downloaders.size();) {
        // This copy of the pointer keeps the batch alive through its own Update, whose callbacks
        // may change the list.
        const std::shared_ptr<Downloader> downloader = downloaders[i];
        downloader->Update();
        if (downloader->isDone) {
            engine::Log::Info("[Downloader] RemoveDownloader {}", i);
            downloaders.erase(downloaders.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

// Returned by reference so that the source can be replaced; the default reports a local network.
std::function<NetworkMonitor::Reachability()>& NetworkMonitor::ReachabilitySource() {
    static std::function<Reachability()> source = [] { return ViaLocalAreaNetwork; };
    return source;
}

NetworkMonitor& NetworkMonitor::Instance() {
    DriverState& state = TheDriverState();
    if (!state.monitor) state.monitor = engine::Node::Create("NetworkMonitor")->AddComponent<NetworkMonitor>().Get();
    return *state.monitor;
}

void NetworkMonitor::OnFirstFrame() {
    // The first reading is only the baseline, so it is not announced as a change.
    reachability = ReachabilitySource()();
    _time = engine::Time::RealNow();
}

void NetworkMonitor::OnDestroy() {
    DriverState& state = TheDriverState();
    // Only the registered monitor clears the entry, so destroying another instance leaves it in
    // place.
    if (state.monitor == this) state.monitor = nullptr;
}

void NetworkMonitor::Update() {
    if (_paused) return;
    const double now = engine::Time::RealNow();
    // The source is asked once per sample time; a loss and return between two samples goes
    // unnoticed.
    if (now - _time < sampleTime) return;
    const Reachability current = ReachabilitySource()();
    if (current != reachability) {
        reachability = current;
        if (onReachabilityChanged) onReachabilityChanged(current);
    }
    _time = now;
}

ENGINE_COMPONENT(DownloaderUpdater);
ENGINE_COMPONENT(NetworkMonitor);

}  // namespace meta::online
