#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/bounded_json.h"
#include "engine/host/device.h"
#include "engine/host/input.h"
#include "engine/host/log.h"
#include "engine/host/native.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "platform/desktop.h"
#include "platform/json_lines.h"
#include "platform/links.h"
#include "platform/overlay.h"
#include "platform/records.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using engine::Native::Arguments;
using Json = nlohmann::ordered_json;

constexpr std::string_view kTrue = "True";
constexpr std::string_view kFalse = "False";
constexpr std::string_view kDefaultCountry = "US";
/// A stand-in's kept state is a few lines; a file far larger than this is none of them, and is not read into memory.
constexpr std::uintmax_t kLargestKeptState = std::uintmax_t(1) << 20;
/// Where the consent rules of the European Economic Area, and the like of the United Kingdom, apply.
constexpr std::array kConsentCountries{"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR",
                                       "GB", "GR", "HR", "HU", "IE", "IS", "IT", "LI", "LT", "LU", "LV",
                                       "MT", "NL", "NO", "PL", "PT", "RO", "SE", "SI", "SK"};

std::string_view Bool(bool value) {
    return value ? kTrue : kFalse;
}

const std::string& Argument(const Arguments& arguments, std::size_t index) {
    static const std::string none;
    return index < arguments.size() ? arguments[index] : none;
}

/// A random id in the advertising id's form, 8-4-4-4-12 hexadecimal digits.
std::string NewDeviceId() {
    std::random_device source;
    std::string digits;
    for (int i = 0; i < 4; ++i) digits += fmt::format("{:08x}", source());
    return fmt::format("{}-{}-{}-{}-{}", digits.substr(0, 8), digits.substr(8, 4), digits.substr(12, 4),
                       digits.substr(16, 4), digits.substr(20, 12));
}

/// What every stand-in of a world shares: the data folder and the thread that writes the trackers' lines.
struct Desktop {
    fs::path dataFolder;
    std::string appVersion;
    std::string localeCountry;
    std::string sourceNetwork;
    std::string sourceCampaign;
    std::optional<bool> euOverride;
    Json unsavedUtilityState = Json::object();
    std::unique_ptr<JsonLineWriter> writer = std::make_unique<JsonLineWriter>();

    fs::path File(std::string_view name) const { return dataFolder / std::string(name); }

    /// One line of a tracker's file, stamped with the calendar's time.
    void Record(std::string_view file, Json line) {
        // Without a data folder there is nowhere to keep them, rather than wherever the program was started.
        if (dataFolder.empty()) return;
        Json stamped = {{"time", engine::Time::UnixMilliseconds()}};
        stamped.update(line);
        writer->Append(File(file), stamped.dump());
    }

    /// Kept in the data folder; only in memory when there is none.
    Json UtilityState() const {
        return dataFolder.empty() ? unsavedUtilityState : detail::ReadJsonFile(File(files::Utility));
    }
    void SaveUtilityState(const Json& state) {
        if (dataFolder.empty())
            unsavedUtilityState = state;
        else
            detail::WriteJsonFile(File(files::Utility), state);
    }

    std::string DeviceId() {
        Json state = UtilityState();
        if (const auto id = state.find("deviceId"); id != state.end() && id->is_string() && !id->empty())
            return id->get<std::string>();
        state["deviceId"] = NewDeviceId();
        SaveUtilityState(state);
        return state["deviceId"];
    }

    std::string Country() const {
        const Json state = UtilityState();
        if (const auto set = state.find("country"); set != state.end() && set->is_string() && !set->empty())
            return set->get<std::string>();
        return localeCountry;
    }
};

Desktop& TheDesktop() {
    return engine::World::Shared<Desktop>();
}

/// Does what a phone does by itself: reports the plug-in's start once its receiver is in the scene, turns the Escape
/// key into the back key (which a stand-in's sheet or advert takes while it is shown), and, having no motor, writes
/// each vibration as a line of the log.
class DesktopDevice : public engine::Component {
protected:
    void OnCreate() override {
        engine::Device::Vibrated().Add(
            Bind([](int milliseconds) { engine::Log::Info("desktop: vibrate {} ms", milliseconds); }));
    }

    void Update() override {
        if (!started && engine::Node::FindInScene(UtilityReceiver)) {
            started = true;
            engine::Native::Deliver(UtilityReceiver, "OnInitializedEvent");
        }
        if (started && engine::Input::KeyPressed(engine::Key::Escape) && !overlay::PressBack())
            engine::Native::Deliver(UtilityReceiver, "OnBackButtonClickCallBack");
    }

private:
    bool started = false;
};
ENGINE_COMPONENT(DesktopDevice);

void DefineUtility() {
    using engine::Native::Define;
    const auto cls = classes::Utility;
    Define(cls, "getGAID", [](const Arguments&) { return TheDesktop().DeviceId(); });
    Define(cls, "getGeo", [](const Arguments&) { return TheDesktop().Country(); });
    Define(cls, "isEu", [](const Arguments&) {
        const Desktop& desktop = TheDesktop();
        if (desktop.euOverride) return std::string(Bool(*desktop.euOverride));
        const std::string country = desktop.Country();
        return std::string(Bool(std::ranges::find(kConsentCountries, country) != kConsentCountries.end()));
    });
    Define(cls, "setPolicyResult", [](const Arguments& arguments) {
        Json state = TheDesktop().UtilityState();
        state["consent"] = Argument(arguments, 0) == kTrue;
        TheDesktop().SaveUtilityState(state);
        return std::string();
    });
    Define(cls, "rateUs", [](const Arguments&) {
        Json state = TheDesktop().UtilityState();
        const auto asked = state.find("reviewRequests");
        const bool counted = asked != state.end() && asked->is_number_unsigned();
        state["reviewRequests"] = (counted ? asked->get<std::uint64_t>() : 0) + 1;
        TheDesktop().SaveUtilityState(state);
        engine::Log::Info("desktop: the store's review would open now");
        return std::string();
    });
    Define(cls, "getPlayerSourceNetwork", [](const Arguments&) { return TheDesktop().sourceNetwork; });
    Define(cls, "getPlayerSourceCampaign", [](const Arguments&) { return TheDesktop().sourceCampaign; });
    Define(cls, "getAppVersion", [](const Arguments&) { return TheDesktop().appVersion; });
    Define(cls, "getOnlineParam", [](const Arguments& arguments) {
        const Json parameters = detail::ReadJsonFile(TheDesktop().File(files::OnlineParameters));
        const auto found = parameters.find(Argument(arguments, 0));
        if (found == parameters.end()) return std::string();
        return found->is_string() ? found->get<std::string>() : found->dump();
    });

    // What a tester does to the device: move it to another country, answer the attribution, press the back key.
    Define(cls, "setGeo", [](const Arguments& arguments) {
        Json state = TheDesktop().UtilityState();
        if (Argument(arguments, 0).empty())
            state.erase("country");
        else
            state["country"] = Argument(arguments, 0);
        TheDesktop().SaveUtilityState(state);
        return std::string();
    });
    Define(cls, "setEu", [](const Arguments& arguments) {
        const std::string& value = Argument(arguments, 0);
        TheDesktop().euOverride = value.empty() ? std::nullopt : std::optional<bool>(value == kTrue);
        return std::string();
    });
    Define(cls, "setPlayerSource", [](const Arguments& arguments) {
        TheDesktop().sourceNetwork = Argument(arguments, 0);
        TheDesktop().sourceCampaign = Argument(arguments, 1);
        return std::string();
    });
    Define(cls, "pressBack", [](const Arguments&) {
        engine::Native::SendMessage(std::string(UtilityReceiver), "OnBackButtonClickCallBack");
        return std::string();
    });
}

void DefineDevice() {
    using engine::Native::Define;
    // The desktop's clock is the device's own, so the device-time plug-in knows of no offset.
    Define(classes::DeviceTime, "getOffset", [](const Arguments&) { return std::string("0"); });
    Define(classes::DeviceTime, "appActive", [](const Arguments&) { return std::string(); });
    Define(classes::DeviceTime, "appInactive", [](const Arguments&) { return std::string(); });
    // A desktop shows no splash screen of its own.
    Define(classes::Activity, "closeSplashView", [](const Arguments&) { return std::string(); });
    const auto vibrate = [](std::string_view how) {
        return [how](const Arguments& arguments) {
            engine::Log::Info("desktop: vibrate {}{}", how, Argument(arguments, 0));
            return std::string();
        };
    };
    Define(classes::Vibration, "vibrateShort", vibrate("short"));
    Define(classes::Vibration, "vibrateMedium", vibrate("medium"));
    Define(classes::Vibration, "vibrateLong", vibrate("long"));
    Define(classes::Vibration, "vibrate", vibrate("ms "));
}

/// A JSON text as a value, or the text itself when it is none.
Json ParsedOrText(const std::string& text) {
    Json parsed = engine::ParseBoundedJson<Json>(text);
    return parsed.is_discarded() ? Json(text) : parsed;
}

void DefineTrackers() {
    using engine::Native::Define;
    Define(classes::Attribution, "trackEvent", [](const Arguments& arguments) {
        TheDesktop().Record(files::Attribution, {{"token", Argument(arguments, 0)}});
        return std::string();
    });
    Define(classes::DataAgent, "trackEvent", [](const Arguments& arguments) {
        TheDesktop().Record(files::DataAgent, {{"event", Argument(arguments, 0)}, {"params", Argument(arguments, 1)}});
        return std::string();
    });
    for (const char* method : {"trackUserSet", "trackUserSetOnce", "trackUserAdd"}) {
        Define(classes::DataAgent, method, [method](const Arguments& arguments) {
            TheDesktop().Record(files::DataAgent,
                                {{"call", method}, {"properties", ParsedOrText(Argument(arguments, 0))}});
            return std::string();
        });
    }
    Define(classes::Analytics, "logEvent", [](const Arguments& arguments) {
        TheDesktop().Record(files::Analytics,
                            {{"event", Argument(arguments, 0)}, {"params", ParsedOrText(Argument(arguments, 1))}});
        return std::string();
    });
    // The client's check of what it needs of the device finds everything there, and answers a frame later.
    Define(classes::Analytics, "checkAndFixDependencies", [](const Arguments&) {
        TheDesktop().Record(files::Analytics, {{"call", "checkAndFixDependencies"}});
        engine::Native::SendMessage(std::string(CrashReceiver), "OnDependencyStatus", "Available");
        return std::string();
    });
    for (const char* method : {"setUserId", "log", "recordException", "createDefaultApp",
                               "setReportUncaughtExceptionsAsFatal", "setAnalyticsCollectionEnabled"}) {
        Define(classes::Analytics, method, [method](const Arguments& arguments) {
            TheDesktop().Record(files::Analytics, {{"call", method}, {"text", Argument(arguments, 0)}});
            return std::string();
        });
    }
    Define(classes::Script, "flush", [](const Arguments&) {
        TheDesktop().writer->Flush();
        return std::string();
    });
}

}  // namespace

Json detail::ReadJsonFile(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (!fs::exists(status)) return Json::object();
    // Only a plain file is opened: a pipe in its place would keep the game waiting for a writer for ever.
    if (fs::is_regular_file(status) && fs::file_size(file, error) > kLargestKeptState) {
        engine::Log::Warning("desktop plug-ins: {} is larger than {} bytes, and is ignored", file.string(),
                             kLargestKeptState);
        return Json::object();
    }
    if (!fs::is_regular_file(status)) {
        engine::Log::Warning("desktop plug-ins: {} is not a plain file, and is ignored", file.string());
        return Json::object();
    }
    std::ifstream stream(file);
    if (!stream) return Json::object();
    std::ostringstream text;
    text << stream.rdbuf();
    const Json read = engine::ParseBoundedJson<Json>(text.str());
    if (read.is_object()) return read;
    engine::Log::Warning("desktop plug-ins: {} is not a JSON object, and is ignored", file.string());
    return Json::object();
}

void detail::WriteJsonFile(const fs::path& file, const Json& content) {
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    const fs::path temporary = file.string() + ".new";
    {
        std::ofstream stream(temporary, std::ios::trunc);
        stream << content.dump(2) << '\n';
        if (!stream.flush()) {
            engine::Log::Warning("desktop plug-ins: cannot write {}", file.string());
            return;
        }
    }
    std::error_code error;
    fs::rename(temporary, file, error);
    if (error) {
        // A folder in the file's place, or a folder that may not be written: what was to be kept is not.
        engine::Log::Warning("desktop plug-ins: cannot write {}: {}", file.string(), error.message());
        fs::remove(temporary, ignored);
    }
}

void detail::Record(std::string_view file, nlohmann::ordered_json line) {
    TheDesktop().Record(file, std::move(line));
}

std::string CountryOfLocale(std::string_view locale) {
    const std::size_t underscore = locale.find_first_of("_-");
    if (underscore == locale.npos || underscore + 3 > locale.size()) return std::string(kDefaultCountry);
    std::string country(locale.substr(underscore + 1, 2));
    for (char& letter : country) {
        if (letter < 'A' || letter > 'Z') return std::string(kDefaultCountry);
    }
    return country;
}

void InstallDesktopPlugins(const DesktopOptions& options) {
    Desktop& desktop = TheDesktop();
    desktop.dataFolder = options.dataFolder;
    desktop.appVersion = options.appVersion;
    std::string locale = options.locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!locale.empty()) break;
        if (const char* value = std::getenv(variable)) locale = value;
    }
    desktop.localeCountry = CountryOfLocale(locale);
    DefineUtility();
    DefineDevice();
    DefineTrackers();
    DefineLinks();
    engine::Node::Create("_DesktopPlugins")->AddComponent<DesktopDevice>();
    InstallStoreAgent();
    InstallAdvertAgent();
    const fs::path social = !options.socialFolder.empty() ? options.socialFolder
                            : options.dataFolder.empty()  ? fs::path()
                                                          : options.dataFolder.parent_path() / "zodoz-ivid-social";
    InstallSocialSignIn(options.dataFolder, social);
}

}  // namespace platform
