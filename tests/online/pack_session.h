#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_session.h"
#include "engine/assets/level_pack.h"
#include "meta/online/downloader.h"
#include "meta/online/level_updater.h"
#include "support/step_until.h"

/// A game on a fresh data folder, with a pack server to publish level packs on, and the loading screen's side of
/// the updater: check, then update, and go on however it ends.
class PackSession : public AppSession {
protected:
    using Files = std::map<std::string, std::string>;

    /// How one start of the game went with the packs.
    struct Outcome {
        std::optional<std::string> checkError;
        std::vector<meta::online::LevelUpdateHeader> offered;
        bool finished = false;
        std::optional<std::string> updateError;
        /// What the loading bar was told, in order.
        std::vector<float> progress;
    };

    const std::filesystem::path packs = folder.parent_path() / (folder.filename().string() + "-packs");

    /// Where the packs are served; every start of the game is told again, as the game's options tell it.
    std::string packServer;

    ~PackSession() override { std::filesystem::remove_all(packs); }

    /// Writes the pack with its manifest (unless left out) where the server finds it, and announces it.
    engine::LevelPack Publish(const std::string& version, const Files& files, bool withManifest = true,
                              int maxLevelCount = 0) {
        const std::filesystem::path staging = packs / ("staging-" + version);
        std::filesystem::remove_all(staging);
        nlohmann::ordered_json infos = nlohmann::ordered_json::array();
        for (const auto& [name, text] : files) {
            const std::filesystem::path path = staging / name;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << text;
            const std::filesystem::path relative(name);
            infos.push_back({{"level", std::stoi(relative.stem().string())},
                             {"type", 1},
                             {"branch", relative.parent_path().generic_string()}});
        }
        if (withManifest) {
            const nlohmann::ordered_json manifest = {
                {"major", 1}, {"minor", 0}, {"revision", 0}, {"build", std::stoi(version.substr(version.rfind('.') + 1))},
                {"length", 0}, {"hash", ""}, {"levelInfos", infos}, {"maxLevelCount", maxLevelCount},
                {"overrideMaxLevelCount", maxLevelCount > 0},
                {"header", {{"version", version}, {"hash", ""}, {"length", 0}}}, {"Version", version}};
            std::ofstream(staging / "LevelManifest.json") << manifest.dump();
        }
        const engine::LevelPack pack = engine::WriteLevelPack(staging, PackFile(version));
        std::filesystem::remove_all(staging);
        Announce({{version, pack.hash, pack.length}});
        return pack;
    }

    std::filesystem::path PackFile(const std::string& version) const {
        return packs / "levelupdate" / "1.0.0" / (version + ".levels");
    }

    void Announce(const std::vector<meta::online::LevelUpdateHeader>& headers) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& header : headers)
            list.push_back({{"version", header.version}, {"hash", header.hash}, {"length", header.length}});
        std::filesystem::create_directories(packs / "levelupdate" / "1.0.0");
        std::ofstream(packs / "levelupdate" / "1.0.0" / "version.json") << list.dump();
    }

    /// One start of the game: the loading screen checks and, when something is offered, updates.
    Outcome StartWithPacks(double stallSeconds = 30) {
        app::Settings().serverUrl = packServer;
        meta::online::LevelUpdater& updater = meta::online::LevelUpdater::Ensure();
        Outcome outcome;
        bool checked = false;
        updater.CheckLevelUpdate([&](auto error, auto headers) {
            outcome.checkError = error;
            if (headers) outcome.offered = *headers;
            checked = true;
        });
        EXPECT_TRUE(StepUntil([&] { return checked; }));
        if (outcome.checkError || outcome.offered.empty()) return outcome;
        updater.downloadStallSeconds = stallSeconds;
        updater.StartLevelUpdate(
            outcome.offered, [&](float progress) { outcome.progress.push_back(progress); },
            [&](std::optional<std::string> error) {
                outcome.updateError = error;
                outcome.finished = true;
            });
        EXPECT_TRUE(StepUntil([&] { return outcome.finished; }));
        return outcome;
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    std::filesystem::path LevelFolder() const { return folder / "Level"; }
};
