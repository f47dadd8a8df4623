#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

/// How this run of the game was started: the program's options, read once by main() before the boot.
struct AppSettings {
    /// The save store, downloaded levels, the embedded backend's database and the stand-ins' records.
    std::filesystem::path dataFolder;
    /// The backend that the game talks to: the one inside the game, unless `--server` names another.
    std::optional<std::string> serverUrl;
    /// A language to act as the device's own (an ISO code such as "fr" or "zh_TW"); the locale's otherwise.
    std::optional<std::string> language;
    bool testMode = false;
    /// The application's version text, as the store and analytics report it.
    std::string version = "1.0.0";
};

/// The settings of the running world; tests set them before they boot.
AppSettings& Settings();

}  // namespace app
