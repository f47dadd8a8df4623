#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/http.h"
#include "engine/scene/component.h"

namespace meta::online {

class Downloader;
struct FileCombineHeader;

/// The announcement of one pack in a version file. Two are the same pack when their versions are.
struct LevelUpdateHeader {
    std::string version;
    /// CRC-32 of the pack file, eight hexadecimal digits.
    std::string hash;
    std::int64_t length = 0;

    bool operator==(const LevelUpdateHeader& other) const { return version == other.version; }
    void Fields(auto& field) {
        field("version", version);
        field("hash", hash);
        field("length", length);
    }
};

/// One level in a pack; "main" is the main road.
struct LevelInfo {
    int level = 0;
    int type = 0;
    std::string branch;

    bool operator==(const LevelInfo&) const = default;
    void Fields(auto& field) {
        field("level", level);
        field("type", type);
        field("branch", branch);
    }
};

/// "LevelManifest.json" at the root of every pack.
struct LevelManifest {
    int major = 0;
    int minor = 0;
    int revision = 0;
    int build = 0;
    std::int64_t length = 0;
    std::string hash;
    std::vector<LevelInfo> levelInfos;
    int maxLevelCount = 0;
    bool overrideMaxLevelCount = false;
    std::optional<LevelUpdateHeader> header;

    /// The four parts joined by dots.
    const std::string& Version() const;
    /// What the pack tool prints about a pack.
    std::string Report() const;

    void Fields(auto& field) {
        field("major", major);
        field("minor", minor);
        field("revision", revision);
        field("build", build);
        field("length", length);
        field("hash", hash);
        field("levelInfos", levelInfos);
        field("maxLevelCount", maxLevelCount);
        field("overrideMaxLevelCount", overrideMaxLevelCount);
        field("header", header);
    }

private:
    mutable std::string version;
};

/// What this installation has applied.
struct LevelUpdateData {
    std::string version;
    int maxLevelCount = 0;
    std::vector<LevelInfo> levelInfos;
    std::vector<LevelUpdateHeader> historyVersions;

    void Fields(auto& field) {
        field("version", version);
        field("maxLevelCount", maxLevelCount);
        field("levelInfos", levelInfos);
        field("historyVersions", historyVersions);
    }
};

/// Where the pack server is. An empty `downloadURL` stands for the backend that the game talks to, which serves
/// the packs beside its operations.
struct LevelUpdateSettings {
    std::string downloadURL;
    bool urlAppendVersion = false;
    bool urlAppendChannel = false;

    void Fields(auto& field) {
        field("downloadURL", downloadURL);
        field("urlAppendVersion", urlAppendVersion);
        field("urlAppendChannel", urlAppendChannel);
    }
};

/// Finds the level packs that this installation lacks, fetches, checks and unpacks them into the data folder's
/// "Level" folder, and records what was applied. The loading screen drives it:
///
///     LevelUpdater::Ensure().CheckLevelUpdate([](auto error, auto headers) {
///         if (error || !headers || headers->empty()) return GoOnLoading();
///         updater.StartLevelUpdate(*headers, ShowProgress, [](auto error) { ...; GoOnLoading(); });
///     });
///
/// Every way it ends, a failure included, reaches `onFinished`, so the loading never waits for ever.
class LevelUpdater : public engine::Component {
public:
    using OnCheckCompleted =
        std::function<void(std::optional<std::string> error, std::optional<std::vector<LevelUpdateHeader>> headers)>;
    using OnUpdate = std::function<void(float progress)>;
    using OnFinished = std::function<void(std::optional<std::string> error)>;

    static constexpr std::string_view ERROR_NO_UPDATE_CONTENT = "ERROR_NO_UPDATE_CONTENT";
    static constexpr std::string_view ERROR_ADD_VERSION_FAIL = "ERROR_ADD_VERSION_FAIL";
    static constexpr std::string_view kVersionKey = "[LEVEL_UPDATER]-LevelUpdateVersion";
    static constexpr std::string_view kDataKey = "[LEVEL_UPDATER]-LevelUpdateData";
    static constexpr std::string_view kUseReleaseKey = "[LEVEL_UPDATER]-UseReleaseSettings";
    static constexpr std::string_view kReleaseSettings = "DefaultSettings";
    static constexpr std::string_view kTestSettings = "DebugSettings";
    static constexpr std::string_view kChannel = "googleplay";
    static constexpr std::string_view kManifestName = "LevelManifest.json";
    static constexpr int kUnpackBufferSize = 4096;

    /// The instance, or null when none is in the scene.
    static LevelUpdater* This();
    /// The instance, placed on the node "LevelUpdater" beside the downloads' driver when the scene has none yet.
    static LevelUpdater& Ensure();

    /// Seconds the version file may take.
    int timeOut = 5;
    /// Seconds a pack download may receive nothing before the update ends with an error.
    double downloadStallSeconds = 30;
    std::string downloadUrl;
    bool DebugMode = false;
    bool isPauseDownload = false;

    void CheckLevelUpdate(OnCheckCompleted onCheckCompleted);
    void StartLevelUpdate(const std::vector<LevelUpdateHeader>& headers, OnUpdate onUpdate, OnFinished onFinished);
    void PauseDownload() { isPauseDownload = true; }
    void UnPauseDownload() { isPauseDownload = false; }

    static std::optional<LevelUpdateData> GetLevelUpdateData();
    /// The applied levels of the main road.
    std::vector<LevelInfo> GetLevelInfos() const;
    static bool UseReleaseSettings();
    static void SetUseReleaseSettings(bool value);
    static void DeleteAllLevelUpdateVersions();
    bool HasVersion(const std::string& version) const;
    const std::optional<LevelUpdateData>& Data() const { return _levelUpdateData; }

    static std::string LevelUpdatePath();
    static std::string GetLevelFilePath(const std::string& version);
    static std::string GetDownloadFileName(const std::optional<LevelUpdateHeader>& header);

    void Fields(auto& field) { field("timeOut", timeOut); }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void SetUp();
    void ApplySettings(const LevelUpdateSettings& settings);
    void OnDownloadProgress(std::int64_t downloaded, std::int64_t total);
    /// `batch` is the number of the update that runs it: a later `StartLevelUpdate` supersedes it, and then it
    /// neither records nor reports.
    void DeCombineFile(std::vector<LevelUpdateHeader> headers, std::size_t index, int batch);
    bool AddVersion(const std::optional<LevelUpdateHeader>& header, const std::optional<LevelManifest>& manifest);
    void Report(float progress) const;

    bool setUp = false;
    std::vector<LevelUpdateHeader> _needDownloadHeaders;
    int _timeOut = 0;
    OnUpdate _onDownloading;
    OnFinished _onDownloadFinished;
    std::optional<LevelUpdateData> _levelUpdateData;
    /// The number of the current update; each `StartLevelUpdate` that queues packs counts on.
    int _batch = 0;
    std::shared_ptr<Downloader> downloader;
    std::weak_ptr<Downloader> activeBatch;
    std::unique_ptr<engine::HttpClient> versionRequest;
};

namespace level_update_utils {
/// The text before the last ".", or the text itself without one.
std::string SubVersionLastNum(const std::string& version);
/// Whether `version` (two to four numbers) is later than `stored`; a missing part counts lower than any number.
bool IsLaterVersion(const std::string& version, const std::string& stored);
}  // namespace level_update_utils

}  // namespace meta::online
