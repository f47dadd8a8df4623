#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/http.h"
#include "engine/scene/component.h"

namespace meta::online {

/// The app's folders: the persistent one (the save, downloaded levels) and the temporary cache below it.
std::string PersistentDataPath();
std::string TemporaryCachePath();

class Download;

/// Appends what one request receives to its download's temporary file.
class DownloadHandler {
public:
    explicit DownloadHandler(Download& download) : _download(&download) {}
    /// False (stop) for an empty chunk.
    bool ReceiveData(const std::string& chunk);
    void CompleteContent();

private:
    Download* _download;
};

/// One file: fetched into a temporary file named after its expected CRC-32, resumed from where that file ends,
/// verified by size and CRC-32, then copied to its place.
class Download {
public:
    Download() = default;
    virtual ~Download();
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    bool CopyAfterDownloadFinished = true;
    std::string filename;
    int id = 0;
    std::string error;
    std::int64_t len = 0;
    std::string hash;
    std::string url;
    std::int64_t position = 0;
    bool isCopying = false;
    std::string patchVersion;
    std::string patchName;
    bool isFinished = false;
    bool canceled = false;

    virtual int assetType() const { return 1; }
    /// Opens the temporary file and asks for the bytes past its end.
    virtual void Start();
    /// Moves the verified file to its place; false, with `error` set, when the disk refuses it.
    virtual bool Copy();
    void Cancel(bool save);
    /// Takes the request's outcome into `error`, closes the file and lets the request go.
    void Finish();
    bool IsValid();
    void Write(const char* buffer, std::size_t index, std::size_t dataLength);
    void BeginCopy() { isCopying = true; }
    std::string tempPath() const;
    std::string ToString() const;

    /// Real seconds when bytes last arrived (or the transfer started): how a stall is seen.
    double lastActivity = 0;
    /// Transfers that ended and failed their check, in a row.
    int failedChecks = 0;

private:
    friend class DownloadHandler;

    std::unique_ptr<engine::HttpClient> _request;
    std::unique_ptr<DownloadHandler> _handler;
    std::optional<engine::HttpResponse> _response;
    std::unique_ptr<std::ofstream> _stream;
};

/// One batch of downloads, at most three at a time, with progress and speed once per sample period. A download that
/// fails its check three times running, or a transfer that receives nothing for `stallSeconds`, ends the batch with
/// an error, as does a verified file that cannot be copied to its place; the temporary file of a stalled transfer is
/// kept, so the next batch resumes it.
class Downloader {
public:
    static constexpr int kMostFailedChecks = 3;

    int maxDownloads = 3;
    std::function<void(std::int64_t downloaded, std::int64_t total, float speed)> onUpdate;
    /// Empty text when every file arrived intact, else why the batch gave up.
    std::function<void(const std::string& error)> onFinished;
    std::int64_t size = 0;
    std::int64_t position = 0;
    float speed = 0;
    float sampleTime = 1.0f;
    double stallSeconds = 30;
    bool isDone = false;

    ~Downloader();

    template <class T = Download>
    T& AddDownload(const std::string& url, const std::string& filename, const std::string& hash, std::int64_t len) {
        auto made = std::make_unique<T>();
        T& download = *made;
        Add(std::move(made), url, filename, hash, len);
        return download;
    }
    void Start();
    void Update();
    void Pause();
    void UnPause();
    void Finish(const std::string& error = {});
    std::int64_t GetDownloadSize() const;
    bool Paused() const { return _paused; }

private:
    void Add(std::unique_ptr<Download> download, const std::string& url, const std::string& filename,
             const std::string& hash, std::int64_t len);
    /// The check of one ended transfer; false when the batch gave up on it.
    bool Check(Download& download);

    std::vector<std::unique_ptr<Download>> _downloads;
    std::vector<Download*> _progressing;
    std::vector<Download*> _prepared;
    int _index = 0;
    double _startTime = 0;
    double _lastTime = 0;
    std::int64_t _lastSize = 0;
    bool _paused = false;
};

/// Drives every live batch from the frame loop and pauses them all when the network changes.
class DownloaderUpdater : public engine::Component {
public:
    static void AddDownloader(std::shared_ptr<Downloader> downloader);
    /// The batches driven now.
    static std::size_t Count();

    void Fields(auto&) {}

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;
};

/// Samples the internet reachability twice a second and announces each change.
class NetworkMonitor : public engine::Component {
public:
    enum Reachability { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };

    /// Where the device's reachability is read. A desktop is on its local network.
    static std::function<Reachability()>& ReachabilitySource();
    static NetworkMonitor& Instance();

    std::function<void(Reachability)> onReachabilityChanged;
    Reachability reachability = ViaLocalAreaNetwork;
    float sampleTime = 0.5f;

    void Fields(auto&) {}

protected:
    void OnFirstFrame() override;
    void OnDestroy() override;
    void Update() override;

private:
    double _time = 0;
    bool _paused = false;
};

}  // namespace meta::online
