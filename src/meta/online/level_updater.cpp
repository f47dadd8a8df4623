/*
 * Asks a server for its list of level packs, downloads those not yet recorded, unpacks them into
 * one folder and keeps a record of them in the preferences. A check fetches the list and filters
 * it; an update filters again, hands the remaining packs to a downloader and, once the whole batch
 * has arrived, unpacks them one after another. Each pack's manifest is merged into the record,
 * which later checks compare the server's list with. Both steps first run the one-time set-up,
 * since it supplies the address and loads the record. A batch number, raised whenever an update
 * has packs to fetch, lets late callbacks notice that a newer update has replaced theirs.
 */
#include "meta/online/level_updater.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>

#include <fmt/format.h>

#include "app/core/app_settings.h"
#include "app/core/boot/start_game.h"
#include "app/core/json_record.h"
#include "app/core/store/preferences.h"
#include "engine/assets/content.h"
#include "engine/host/log.h"
#include "engine/scene/node.h"
#include "meta/online/downloader.h"
#include "meta/online/level_pack_container.h"

namespace meta::online {
namespace {

constexpr int kMillisecondsPerSecond = 1000;
constexpr std::size_t kPackHashDigits = 8;
constexpr int kLevelsPerReportLine = 10;
constexpr int kReportDashes = 54;
// Downloading fills the bar from 0 to 0.5 and unpacking from 0.5 to 1, so both progress formulas
// depend on this value.
constexpr float kDownloadShare = 0.5f;

// Hands out the pointer by reference, so that the creation and destruction hooks can set it
// through the same function that readers use.
LevelUpdater*& TheLevelUpdater() {
    static LevelUpdater* instance = nullptr;
    return instance;
}

app::prefs::Preferences& PlatformPrefs() {
    return app::prefs::Preferences::GetGlobalPreferences();
}

/// A pack's CRC names its file in the data folder, so nothing but eight hexadecimal digits may stand there.
bool IsPackHash(std::string_view hash) {
    // The length is compared first, then each character: "12ab34CD" passes, while "../12345" has
    // eight characters too but fails at the first dot. The cast matters because isxdigit is
    // undefined for negative char values.
    return hash.size() == kPackHashDigits &&
           std::ranges::all_of(hash, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Puts one "/" between the parts and passes over empty ones, so "a", "", "b" gives "a/b" rather
// than a doubled slash.
std::string JoinUrl(std::initializer_list<std::string_view> parts) {
    std::string url;
    for (const std::string_view part : parts) {
        if (part.empty()) continue;
        if (!url.empty()) url += '/';
        url += part;
    }
    // Runs over the joined text, so backslashes inside a part are turned as well.
    std::ranges::replace(url, '\\', '/');
    return url;
}

// Reads two to four whole numbers separated by dots and gives nothing for any other text. "1.2.10"
// becomes 1, 2, 10, whereas "1", "1..2", "1.2." and "1.2a" are refused.
std::optional<std::vector<int>> VersionNumbers(const std::string& text) {
    constexpr std::size_t kFewestParts = 2;
    constexpr std::size_t kMostParts = 4;
    std::vector<int> parts;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (true) {
        int part = 0;
        const auto [next, error] = std::from_chars(at, end, part);
        // A number too large for an int arrives here as an error. from_chars does accept a minus
        // sign, so negative parts need the test of their own.
        if (error != std::errc() || part < 0) return std::nullopt;
        parts.push_back(part);
        if (next == end) break;
        // The end was ruled out on the line before, so there is a character to look at.
        if (*next != '.') return std::nullopt;
        at = next + 1;
    }
    if (parts.size() < kFewestParts || parts.size() > kMostParts) return std::nullopt;
    return parts;
}

// Gives nothing when the file cannot be opened or read; an empty file gives an empty text instead.
std::optional<std::string> ReadTextFile(const std::string& path) {
    try {
        std::ifstream file(path, std::ios::binary);
        if (!file) return std::nullopt;
        return std::string{std::istreambuf_iterator<char>(file), {}};
    } catch (const std::exception&) {
        // The stream's buffer throws when the read fails, as it does for a folder of that name.
        return std::nullopt;
    }
}

}  // namespace

namespace level_update_utils {

std::string SubVersionLastNum(const std::string& version) {
    const std::size_t dot = version.rfind('.');
    return dot == version.npos ? version : version.substr(0, dot);
}

// Compares part by part as numbers, so "1.10" is later than "1.9", which a text comparison would
// get wrong. A version that cannot be parsed is never later, and a readable one is later than a
// stored text that cannot be parsed.
bool IsLaterVersion(const std::string& version, const std::string& stored) {
    const auto mine = VersionNumbers(version);
    const auto theirs = VersionNumbers(stored);
    if (!mine) return false;
    if (!theirs) return true;
    for (std::size_t i = 0; i < std::max(mine->size(), theirs->size()); ++i) {
        // A missing part counts as -1, below a written 0, so "1.2.0" is later than "1.2".
        const int a = i < mine->size() ? (*mine)[i] : -1;
        const int b = i < theirs->size() ? (*theirs)[i] : -1;
        if (a != b) return a > b;
    }
    return false;
}

}  // namespace level_update_utils

// A text already present wins over the four numbers. Otherwise the text is built on the first call
// and kept, so changing the numbers afterwards does not change it.
const std::string& LevelManifest::Version() const {
    if (version.empty()) version = fmt::format("{0}.{1}.{2}.{3}", major, minor, revision, build);
    return version;
}

std::string LevelManifest::Report() const {
    const std::string dashes(kReportDashes, '-');
    std::string text = fmt::format("关卡版本号:\t{0}.{1}.{2}.{3}\n", major, minor, revision, build);
    text += fmt::format("云更关卡总数:\t{0}\n", levelInfos.size());
    if (header) text += "hash:" + header->hash + "\n" + fmt::format("length:{0}\n", header->length);
    text += "覆盖最大关卡数:\t" + (overrideMaxLevelCount ? std::to_string(maxLevelCount) : std::string("无")) + "\n";
    text += dashes + "\n";
    // The map would order branches by name; this list keeps the order in which they first appear
    // among the levels.
    std::vector<std::string> branches;
    std::map<std::string, std::vector<int>> levels;
    for (const LevelInfo& info : levelInfos) {
        // This test must come before the next line, because indexing the map creates the branch's
        // entry.
        if (!levels.contains(info.branch)) branches.push_back(info.branch);
        levels[info.branch].push_back(info.level);
    }
    for (const std::string& branch : branches) {
        const std::vector<int>& numbers = levels[branch];
        text += fmt::format("分支[{0}]\t数量：{1}\n", branch, numbers.size());
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            text += std::to_string(numbers[i]);
            // The last number gets no separator. Before that, each tenth number ends its line:
            // twelve levels print as ten on one line and two on the next.
            if (i + 1 == numbers.size()) break;
            text += (i + 1) % kLevelsPerReportLine == 0 ? ",\n" : ", ";
        }
        text += "\n" + dashes + "\n";
    }
    return text;
}

LevelUpdater* LevelUpdater::This() {
    return TheLevelUpdater();
}

// Returns the registered updater if there is one, otherwise builds a node that carries both the
// updater and the component that drives its downloads.
LevelUpdater& LevelUpdater::Ensure() {
    if (LevelUpdater* existing = This()) return *existing;
    const engine::Ref<engine::Node> node = engine::Node::Create("LevelUpdater");
    node->AddComponent<DownloaderUpdater>();
    return *node->AddComponent<LevelUpdater>();
}

void LevelUpdater::OnCreate() {
    // The first updater stays registered; a second one does not take its place.
    if (!TheLevelUpdater()) TheLevelUpdater() = this;
}

void LevelUpdater::OnDestroy() {
    // Only the registered updater clears the pointer, so destroying another one leaves the
    // registered one reachable.
    if (TheLevelUpdater() == this) TheLevelUpdater() = nullptr;
}

void LevelUpdater::OnFirstFrame() {
    SetUp();
}

std::string LevelUpdater::LevelUpdatePath() {
    return PersistentDataPath() + "/Level";
}

std::string LevelUpdater::GetLevelFilePath(const std::string& version) {
    return "levelupdate/" + level_update_utils::SubVersionLastNum(version) + "/" + version + ".levels";
}

// The hash becomes a file name as it stands, so it must have passed IsPackHash before a header
// comes here. No header gives an empty path.
std::string LevelUpdater::GetDownloadFileName(const std::optional<LevelUpdateHeader>& header) {
    return header ? PersistentDataPath() + "/" + header->hash : std::string();
}

void LevelUpdater::SetUp() {
    if (setUp) return;
    // Set before the work starts, so settings that are missing or unreadable are logged once and
    // not tried again on later calls.
    setUp = true;
    const app::StartGame* boot = app::StartGame::GetInstance();
    DebugMode = boot ? boot->TestModeInEditor : app::Settings().testMode;
    // Outside debug mode the release settings are used whatever the stored switch says; the switch
    // counts in debug mode alone.
    const std::string_view settingsName = !DebugMode || UseReleaseSettings() ? kReleaseSettings : kTestSettings;
    LevelUpdateSettings settings;
    if (const auto text = engine::Content::LoadText(settingsName)) {
        try {
            settings = app::json::Parse<LevelUpdateSettings>(*text);
        } catch (const app::json::ReadError& error) {
            engine::Log::Error("LevelUpdate: the settings {} cannot be read: {}", settingsName, error.what());
        }
    } else {
        engine::Log::Error("LevelUpdate: the settings {} are missing", settingsName);
    }
    // Reached after a failed load too, in which case the settings still hold their defaults.
    ApplySettings(settings);

    const std::string appVersion = app::Settings().version;
    const std::string stored = PlatformPrefs().GetString(kVersionKey);
    // With no stored version, or a newer app than the stored one, the unpacked levels and their
    // record are dropped together. An equal or older app version keeps both.
    if (stored.empty() || level_update_utils::IsLaterVersion(appVersion, stored)) {
        std::error_code ignored;
        std::filesystem::remove_all(LevelUpdatePath(), ignored);
        PlatformPrefs().SetString(kVersionKey, appVersion);
        PlatformPrefs().Remove(kDataKey);
    }
    // Must follow the clean-up above; loaded earlier, the record would still list packs whose
    // files have just been deleted.
    _levelUpdateData = GetLevelUpdateData();
    _needDownloadHeaders.clear();
}

// The address in the settings wins, and the app's own server stands in when it is empty.
void LevelUpdater::ApplySettings(const LevelUpdateSettings& settings) {
    std::string base = settings.downloadURL;
    if (base.empty()) base = app::Settings().serverUrl.value_or("");
    downloadUrl = settings.urlAppendChannel ? JoinUrl({base, kChannel}) : base;
    engine::Log::Info("LevelUpdate: downloadUrl = {}", downloadUrl);
}

void LevelUpdater::CheckLevelUpdate(OnCheckCompleted onCheckCompleted) {
    SetUp();
    // Shared by the paths below, so that a reply is filtered in one place. An empty error text
    // counts as success, and a list left empty by the filter is passed on without an error,
    // meaning there is nothing new.
    auto report = [this, onCheckCompleted](std::optional<std::string> error,
                                           std::optional<std::vector<LevelUpdateHeader>> headers) {
        if ((!error || error->empty()) && headers && !headers->empty()) {
            std::vector<LevelUpdateHeader> remaining;
            for (LevelUpdateHeader& header : *headers) {
                if (HasVersion(header.version)) continue;
                if (!IsPackHash(header.hash)) {
                    engine::Log::Error("LevelUpdate: pack {} is skipped, its hash is not eight hex digits",
                                       header.version);
                    continue;
                }
                remaining.push_back(std::move(header));
            }
            headers = std::move(remaining);
        }
        if (onCheckCompleted) onCheckCompleted(std::move(error), std::move(headers));
    };
    // A game that knows no backend has nowhere to ask.
    if (downloadUrl.empty()) {
        report(std::string("no level server"), std::nullopt);
        return;
    }
    try {
        _timeOut = timeOut;
        const std::string url = JoinUrl({downloadUrl, "levelupdate", app::Settings().version, "version.json"});
        engine::Log::Info("LevelUpdate: DownloadVersions:{}", url);
        // The list is read in memory, where a reply has a largest size, so that a server that never stops sending
        // cannot fill the disk with it; the file in which earlier versions took it goes.
        std::error_code ignored;
        std::filesystem::remove(TemporaryCachePath() + "/version.json", ignored);
        engine::HttpRequest request;
        request.url = url;
        // The timeout is held in seconds and the request wants milliseconds: 10 becomes 10000.
        request.timeoutMilliseconds = _timeOut * kMillisecondsPerSecond;
        // Created at the first check and used again by later ones.
        if (!versionRequest) versionRequest = std::make_unique<engine::HttpClient>();
        // The request goes with the updater, so the reply never outlives it.
        versionRequest->Send(
            std::move(request), engine::Action<engine::HttpResponse>::Unowned([report](engine::HttpResponse response) {
                if (!response.Succeeded()) {
                    // A reply with a failing status is reported as, for example, "HTTP/1.1 404";
                    // when no reply arrived, the client's own failure text is passed on.
                    report(response.Arrived() ? fmt::format("HTTP/1.1 {}", response.status) : response.failure,
                           std::nullopt);
                    return;
                }
                try {
                    report(std::nullopt, app::json::Parse<std::vector<LevelUpdateHeader>>(response.body));
                } catch (const std::exception& error) {
                    report(std::string(error.what()), std::nullopt);
                }
            }));
    } catch (const std::exception& error) {
        if (onCheckCompleted) onCheckCompleted(std::string(error.what()) + "\n", std::nullopt);
    }
}

// Filters the headers, queues what remains and starts one download for the whole batch. An empty
// list, or one with nothing left after filtering, finishes at once with ERROR_NO_UPDATE_CONTENT.
void LevelUpdater::StartLevelUpdate(const std::vector<LevelUpdateHeader>& headers, OnUpdate onUpdate,
                                    OnFinished onFinished) {
    SetUp();
    try {
        if (headers.empty()) {
            if (onFinished) onFinished(std::string(ERROR_NO_UPDATE_CONTENT));
            return;
        }
        // A batch that the player skipped may still lie paused in the driver; it must not write the same temporary
        // files beside this one, nor finish for it. What it fetched stays for this batch to resume.
        if (const auto previous = std::exchange(activeBatch, {}).lock(); previous && !previous->isDone) {
            // The callbacks are cleared before Finish, so that ending the old batch cannot call
            // back into this updater.
            previous->onUpdate = nullptr;
            previous->onFinished = nullptr;
            previous->Finish();
        }
        // The player skipped that one; a new update starts unskipped, or it would pause at its first report and the
        // loading screen would wait for it for ever.
        isPauseDownload = false;
        _needDownloadHeaders.clear();
        for (const LevelUpdateHeader& header : headers) {
            // The same two tests as in the check, repeated because the caller may pass headers
            // that did not come from it.
            if (HasVersion(header.version)) continue;
            if (!IsPackHash(header.hash)) {
                engine::Log::Error("LevelUpdate: pack {} is skipped, its hash is not eight hex digits", header.version);
                continue;
            }
            _needDownloadHeaders.push_back(header);
            if (!downloader) downloader = std::make_shared<Downloader>();
            downloader->AddDownload(JoinUrl({downloadUrl, GetLevelFilePath(header.version)}), GetDownloadFileName(header),
                                    header.hash, header.length);
        }
        if (_needDownloadHeaders.empty()) {
            if (onFinished) onFinished(std::string(ERROR_NO_UPDATE_CONTENT));
            return;
        }
        // Replaced only once there is something to fetch. A call that ends above leaves the
        // listeners and the batch number alone, so packs still being unpacked for an earlier
        // update go on reporting.
        _onDownloading = std::move(onUpdate);
        _onDownloadFinished = std::move(onFinished);
        // Only this update reports from now on: one whose packs are still unpacking stops at its next step.
        const int number = ++_batch;
        // Taking the downloader out of the member makes the next update create its own instead of
        // adding to this one.
        const std::shared_ptr<Downloader> batch = std::exchange(downloader, nullptr);
        batch->stallSeconds = downloadStallSeconds;
        batch->onUpdate = [this, number](std::int64_t downloaded, std::int64_t total, float) {
            if (number == _batch) OnDownloadProgress(downloaded, total);
        };
        // The queue is copied into the callback because a later update clears the member.
        // Unpacking begins at index 0, after the whole batch has arrived without an error.
        batch->onFinished = [this, number, queued = _needDownloadHeaders](const std::string& error) {
            if (number != _batch) return;
            if (!error.empty()) {
                engine::Log::Warning("LevelUpdate: 云更关卡下载失败：{}", error);
                if (_onDownloadFinished) _onDownloadFinished(error);
                return;
            }
            DeCombineFile(queued, 0, number);
        };
        // An updater that was not built by Ensure may sit on a node without the driving component.
        if (!GetNode()->GetComponent<DownloaderUpdater>()) GetNode()->AddComponent<DownloaderUpdater>();
        DownloaderUpdater::AddDownloader(batch);
        batch->Start();
        activeBatch = batch;
    } catch (const std::exception& error) {
        if (onFinished) onFinished(std::string(error.what()) + "\n");
    }
}

// Besides reporting, this is where the pause flag takes effect: changing it does nothing until the
// next progress report compares it with the batch's state.
void LevelUpdater::OnDownloadProgress(std::int64_t downloaded, std::int64_t total) {
    if (const auto batch = activeBatch.lock()) {
        if (isPauseDownload && !batch->Paused()) {
            batch->Pause();
            engine::Log::Info("LevelUpdate: 云更关卡已暂停。");
        } else if (!isPauseDownload && batch->Paused()) {
            batch->UnPause();
            engine::Log::Info("LevelUpdate: 云更关卡已重启。");
        }
    }
    // An unknown or zero total reports 0 and avoids the division. Otherwise 30 of 120 bytes is a
    // quarter of the download and 0.125 of the bar.
    Report(total > 0 ? static_cast<float>(downloaded) / static_cast<float>(total) * kDownloadShare : 0);
}

void LevelUpdater::Report(float progress) const {
    // A copy: the listener may start another update, which replaces it.
    if (const OnUpdate listener = _onDownloading) listener(progress);
}

// Unpacks the pack at this index and calls itself with the next one from the completion callback,
// so packs are unpacked singly and in list order. An index past the end means that all are done,
// and finishes without an error.
void LevelUpdater::DeCombineFile(std::vector<LevelUpdateHeader> headers, std::size_t index, int batch) {
    if (index >= headers.size()) {
        engine::Log::Info("LevelUpdate: 关卡已全部拆分完成！");
        if (const OnFinished finished = _onDownloadFinished) finished(std::nullopt);
        return;
    }
    // A manifest left by the pack before must never stand in for a missing one.
    const std::string manifestPath = LevelUpdatePath() + "/" + std::string(kManifestName);
    std::error_code ignored;
    std::filesystem::remove_all(manifestPath, ignored);
    const std::string packFile = GetDownloadFileName(headers[index]);
    const float count = static_cast<float>(headers.size());
    const engine::Ref<LevelUpdater> self = this;
    FileCombine::DeCombineFileAsync(
        packFile, LevelUpdatePath(),
        // Pack i of n fills its own n-th of the unpacking half, so that the bar never runs back as the next starts.
        [self, index, count, batch](float progress) {
            // With four packs, the second one half unpacked gives (1 + 0.5) / 4 * 0.5 + 0.5 =
            // 0.6875.
            if (self && self->_batch == batch)
                self->Report((static_cast<float>(index) + progress) / count * kDownloadShare + kDownloadShare);
        },
        [self, headers, index, packFile, manifestPath, batch](std::optional<std::string> error,
                                                              std::optional<FileCombineHeader>) {
            // A superseded update leaves the pack file and the record to the one that replaced it.
            if (!self || self->_batch != batch) return;
            // An error ends the chain here: the downloaded file stays, later packs are not tried,
            // and packs recorded before this one remain recorded.
            if (error) {
                engine::Log::Error("LevelUpdate: 拆分关卡失败！{}", *error);
                if (const OnFinished finished = self->_onDownloadFinished) finished(error);
                return;
            }
            std::error_code ignoredError;
            // Goes before the manifest is read, so a pack with an unreadable manifest is not kept
            // either.
            std::filesystem::remove(packFile, ignoredError);
            // Stays empty when the manifest is missing or unreadable; AddVersion then refuses the
            // pack and the update ends with ERROR_ADD_VERSION_FAIL.
            std::optional<LevelManifest> manifest;
            if (const auto text = ReadTextFile(manifestPath)) {
                try {
                    manifest = app::json::Parse<LevelManifest>(*text);
                } catch (const std::exception& readError) {
                    engine::Log::Error("LevelUpdate: {} cannot be read: {}", kManifestName, readError.what());
                }
            }
            // The pack is recorded before the next one starts, so an update that stops midway
            // keeps what it has finished.
            if (self->AddVersion(headers[index], manifest)) {
                self->DeCombineFile(headers, index + 1, batch);
            } else if (const OnFinished finished = self->_onDownloadFinished) {
                finished(std::string(ERROR_ADD_VERSION_FAIL));
            }
        },
        kUnpackBufferSize);
}

// Merges one unpacked pack into the record and saves it. Without a manifest or a header it returns
// false and leaves the record untouched.
bool LevelUpdater::AddVersion(const std::optional<LevelUpdateHeader>& header,
                              const std::optional<LevelManifest>& manifest) {
    if (!manifest) {
        engine::Log::Error("LevelUpdate: Add Version失败，LevelManifest=null");
        return false;
    }
    if (!header) {
        engine::Log::Error("LevelUpdate: Add Version失败，LevelUpdateHeader=null");
        return false;
    }
    if (!_levelUpdateData) _levelUpdateData.emplace();
    LevelUpdateData& data = *_levelUpdateData;
    // The version and the highest level count come from the pack added last, while the history
    // grows by one header per pack; HasVersion looks in that history.
    data.version = manifest->Version();
    data.historyVersions.push_back(*header);
    data.maxLevelCount = manifest->maxLevelCount;
    for (const LevelInfo& info : manifest->levelInfos) {
        // Branch and level together identify an entry. A level already held is overwritten in its
        // place, a new one goes to the end, so no pair is added twice.
        const auto same = std::ranges::find_if(data.levelInfos, [&](const LevelInfo& held) {
            return held.branch == info.branch && held.level == info.level;
        });
        if (same == data.levelInfos.end()) {
            data.levelInfos.push_back(info);
        } else {
            *same = info;
        }
    }
    PlatformPrefs().SetString(kDataKey, app::json::Dump(data));
    engine::Log::Info("LevelUpdate: Add Version成功");
    return true;
}

// A missing record and an unreadable one both give nothing, after which no version counts as held.
std::optional<LevelUpdateData> LevelUpdater::GetLevelUpdateData() {
    if (!PlatformPrefs().ContainsKey(kDataKey)) return std::nullopt;
    try {
        return app::json::Parse<LevelUpdateData>(PlatformPrefs().GetString(kDataKey));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Levels of other branches stay in the record but are left out here; without a record the list is
// empty.
std::vector<LevelInfo> LevelUpdater::GetLevelInfos() const {
    std::vector<LevelInfo> main;
    if (!_levelUpdateData) return main;
    for (const LevelInfo& info : _levelUpdateData->levelInfos)
        if (info.branch == "main") main.push_back(info);
    return main;
}

bool LevelUpdater::UseReleaseSettings() {
    return PlatformPrefs().GetInt(kUseReleaseKey, 0) != 0;
}

// The choice is read during set-up, which runs once, so an updater already set up keeps the
// settings it loaded.
void LevelUpdater::SetUseReleaseSettings(bool value) {
    PlatformPrefs().SetInt(kUseReleaseKey, value ? 1 : 0);
}

void LevelUpdater::DeleteAllLevelUpdateVersions() {
    std::error_code ignored;
    // The overloads with an error code are used so that a folder that cannot be examined or
    // removed does not throw.
    if (std::filesystem::exists(LevelUpdatePath(), ignored)) std::filesystem::remove_all(LevelUpdatePath(), ignored);
    PlatformPrefs().Remove(kDataKey);
    engine::Log::Info("LevelUpdate: 删除云更关卡缓存成功");
}

// Compares the version texts exactly, so "1.2" and "1.2.0" are different packs. Without a record
// nothing is held.
bool LevelUpdater::HasVersion(const std::string& version) const {
    return _levelUpdateData && std::ranges::any_of(_levelUpdateData->historyVersions, [&](const LevelUpdateHeader& h) {
               return h.version == version;
           });
}

ENGINE_COMPONENT(LevelUpdater);

}  // namespace meta::online
