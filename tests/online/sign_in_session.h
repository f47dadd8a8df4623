#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_session.h"
#include "app/core/boot/start_game.h"
#include "app/core/sdk_utils.h"
#include "engine/net/backend_settings.h"
#include "platform/desktop.h"
#include "sdk/wire.h"
#include "server/server.h"
#include "support/step_until.h"

/// Stands between the game and the local backend, on a port of its own, so that a test can keep the backend out of
/// reach and then bring it up. The port stays bound for the door's whole life (another test program could take it
/// otherwise); while the door is shut it answers every request with a server error, which the client takes as no
/// reply. It notes every request, and can answer a request that carries a marker with a code of its own instead of
/// passing it on.
class BackendDoor {
public:
    struct Request {
        std::string operation;
        /// The body as the client wrote it, unmasked.
        std::string body;
    };

    explicit BackendDoor(int backendPort) : backendPort(backendPort) {
        http.Post("/ossiluneServer/(.+)", [this](const httplib::Request& request, httplib::Response& response) {
            if (!open) {
                response.status = kShut;
                return;
            }
            const std::string operation = request.matches[1].str();
            const std::string body = Mask(request.body);
            if (const std::optional<int> code = Forged(operation, body)) {
                response.set_content(Mask(CodeOnly(*code)), "application/x-msgpack");
                return;
            }
            httplib::Client backend("127.0.0.1", this->backendPort);
            const auto reply = backend.Post(request.path, request.body, "application/x-msgpack");
            if (!reply) {
                response.status = 502;
                return;
            }
            response.status = reply->status;
            response.set_content(reply->body, "application/x-msgpack");
        });
        port = http.bind_to_any_port("127.0.0.1");
        listening = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BackendDoor() {
        http.stop();
        listening.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

    void Open() { open = true; }
    bool IsOpen() const { return open; }
    void Close() { open = false; }

    /// The next requests of the operation whose body holds `marker` are answered with these codes, one each.
    void Answer(const std::string& operation, const std::string& marker, std::vector<int> codes) {
        const std::lock_guard lock(mutex);
        scripts[operation] = {marker, std::deque<int>(codes.begin(), codes.end())};
    }

    std::vector<Request> Requests(const std::string& operation) const {
        const std::lock_guard lock(mutex);
        std::vector<Request> found;
        for (const Request& request : requests)
            if (request.operation == operation) found.push_back(request);
        return found;
    }

    std::size_t CountHolding(const std::string& operation, const std::string& text) const {
        std::size_t count = 0;
        for (const Request& request : Requests(operation)) count += request.body.find(text) != std::string::npos;
        return count;
    }

private:
    struct Script {
        std::string marker;
        std::deque<int> codes;
    };

    static std::string Mask(std::string bytes) {
        for (char& byte : bytes) byte = static_cast<char>(byte ^ engine::backend::kBodyMask);
        return bytes;
    }

    /// A reply of a code alone, as the backend writes one: the array, the code and a nil.
    static std::string CodeOnly(int code) {
        sdk::Writer write;
        write.WriteArrayHeader(2);
        write(code);
        return write.bytes + '\xc0';
    }

    std::optional<int> Forged(const std::string& operation, const std::string& body) {
        const std::lock_guard lock(mutex);
        requests.push_back({operation, body});
        const auto script = scripts.find(operation);
        if (script == scripts.end() || script->second.codes.empty() ||
            body.find(script->second.marker) == std::string::npos)
            return std::nullopt;
        const int code = script->second.codes.front();
        script->second.codes.pop_front();
        return code;
    }

    static constexpr int kShut = 503;

    const int backendPort;
    int port = 0;
    std::atomic<bool> open = false;
    httplib::Server http;
    std::thread listening;
    mutable std::mutex mutex;
    std::vector<Request> requests;
    std::map<std::string, Script> scripts;
};

/// A player's game against the local backend, through the door, on a data folder of its own; the desktop's
/// stand-ins answer for the phone, with a device id that ends in "7f3a" and a German locale.
class SignInSession : public AppSession {
protected:
    static constexpr std::string_view kDeviceId = "4d2c9e01b5a87f3a";

    const std::filesystem::path backendFolder = folder.parent_path() / (folder.filename().string() + "-backend");
    const std::filesystem::path socialFolder = folder.parent_path() / (folder.filename().string() + "-social");

    SignInSession() {
        std::filesystem::create_directories(backendFolder);
        server::Settings settings;
        settings.port = 0;
        settings.databasePath = (backendFolder / "backend.db").string();
        backend = std::make_unique<server::Server>(settings);
        door = std::make_unique<BackendDoor>(backend->Port());
    }

    ~SignInSession() override {
        world.reset();
        door.reset();
        backend.reset();
        std::filesystem::remove_all(backendFolder);
        std::filesystem::remove_all(socialFolder);
    }

    /// The game as `make run` starts it, on the data folder of the world that runs now.
    void StartTheGame() {
        const std::filesystem::path data = app::Settings().dataFolder;
        std::ofstream(data / std::string(platform::files::Utility)) << nlohmann::json{{"deviceId", kDeviceId}}.dump();
        platform::InstallDesktopPlugins(
            {.dataFolder = data, .appVersion = "1.0.0", .socialFolder = socialFolder, .locale = "de_DE.UTF-8"});
        app::SdkUtils::Create();
        app::Settings().serverUrl = door->Url();
        app::StartGame::Boot(false);
    }

    /// A new world on another data folder: a second device.
    void SwitchToDevice(const std::filesystem::path& data) {
        world.reset();
        world.emplace(engine::WorldOptions{.unixMilliseconds = kStart, .localOffsetSeconds = kUtcPlus8});
        std::filesystem::create_directories(data);
        app::Settings().dataFolder = data;
        app::DataMgr::Init();
    }

    /// Runs game seconds, letting the replies in flight arrive meanwhile.
    static void PlayAlong(double seconds) {
        const int until = engine::Time::Frame() + static_cast<int>(seconds * 60);
        StepUntil([until] { return engine::Time::Frame() >= until; });
    }

    std::unique_ptr<server::Server> backend;
    std::unique_ptr<BackendDoor> door;
};
