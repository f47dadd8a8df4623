#pragma once

#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/boot/service_catalogue.h"
#include "app/core/language/language_mgr.h"
#include "app/core/sdk_utils.h"
#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/native.h"
#include "local_backend.h"
#include "meta/level_flow_session.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/online/mail/email_services.h"
#include "meta/online/mail/email_ui_form.h"
#include "sdk/ossilune_sdk.h"
#include "server/backend.h"
#include "server/database.h"

/// A local backend on loopback with one registered player, whom the game's client of the current world reaches. The
/// mail is put in the player's box as the backend's operators would put it.
class MailBackend {
public:
    using Json = nlohmann::ordered_json;

    explicit MailBackend(const std::filesystem::path& folder) : backend(StartLocalBackend(folder)) {
        Connect();
        userId = Register();
    }

    /// Points the game's client at this backend.
    void Connect() const { ConnectGameClient(*backend); }

    /// Puts a mail in the player's box; its content is written as it stands, JSON or not.
    void Send(int category, std::string content, std::int64_t created) {
        backend->GetBackend().Transact([&](server::Context& context) {
            context.db.Run("INSERT INTO mails(user_id, category, content, created) VALUES(?, ?, ?, ?)",
                           {userId, std::int64_t{category}, content, created});
        });
    }
    void Send(int category, const Json& content, std::int64_t created) { Send(category, content.dump(), created); }

    /// The mail that the backend still lists: its creation time and status.
    std::vector<std::pair<int, int>> Listed() {
        std::vector<std::pair<int, int>> mails;
        bool answered = false;
        sdk::OssiluneSdk::EmailQuery(userId, sdk::Completion<sdk::Res_EmailQuery>::Unowned([&](auto reply) {
                                         if (reply && reply->userEmailsList)
                                             for (const auto& mail : *reply->userEmailsList)
                                                 mails.emplace_back(static_cast<int>(mail.createTime), mail.status);
                                         answered = true;
                                     }));
        EXPECT_TRUE(StepFramesUntil([&] { return answered; }));
        return mails;
    }

    static meta::online::EmailServices& Mail() { return *app::GetService<meta::online::EmailServices>(); }

    /// Runs `ask`, which asks for the mail box, and waits for the answer.
    static void AwaitQuery(const std::function<void()>& ask) {
        bool heard = false;
        const auto listener = Mail().OnEmailQuerySuccessEvent.Add(
            engine::Action<const std::vector<meta::online::EmailServices::Entry>&>::Unowned(
                [&](const auto&) { heard = true; }));
        ask();
        EXPECT_TRUE(StepFramesUntil([&] { return heard; }));
        Mail().OnEmailQuerySuccessEvent.Remove(listener);
    }
    /// Asks as a won level does.
    static void Query() {
        AwaitQuery([] { Mail().EmailQuery(); });
    }

    std::unique_ptr<server::Server> backend;
    std::string userId;

private:
    std::string Register() {
        std::optional<std::string> made;
        bool answered = false;
        sdk::OssiluneSdk::UserUidRegister(sdk::Completion<sdk::Res_UserRegister>::Unowned([&](auto reply) {
            if (reply && reply->serverUserInfo) made = reply->serverUserInfo->userId;
            answered = true;
        }));
        EXPECT_TRUE(StepFramesUntil([&] { return answered; }));
        return made.value_or("");
    }
};

/// A player signed in to a local backend, with the mail service made as the boot makes it, and the shipped forms in
/// English. The soft restart is counted, and the links handed to the phone are kept.
class MailSession : public LevelFlowSession, public MailBackend {
protected:
    MailSession() : MailBackend(folder) {
        meta::levelflow::Neighbours() = {};
        signedIn = userId;
        app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::EN);
        const auto paths = app::ui_links::FormPaths();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&paths);
        for (const char* name : {"GiftConfigureData", "PopUpServices", "EmailServices"})
            app::ServiceCatalogue::Create(name);
        app::ServiceCatalogue::Run("GiftConfigureData.Init");
        Mail().SetUserIdSource([this] { return signedIn; });
        meta::online::EmailUIForm::SetRestart([this] { ++restarts; });
        engine::Native::Define(app::SdkUtils::kPluginClass, "openUrl", [this](const engine::Native::Arguments& a) {
            links.push_back(a.at(0));
            return std::string("True");
        });
    }
    ~MailSession() override {
        meta::levelflow::Neighbours() = {};
        // The game's client keeps its connection open until the world goes, and the backend waits for it to close.
        world.reset();
    }

    /// Starts the service as the boot does, which asks for the mail box at once.
    static void StartMail() {
        AwaitQuery([] { app::ServiceCatalogue::Run("EmailServices.Init"); });
    }

    std::optional<std::string> signedIn;
    int restarts = 0;
    std::vector<std::string> links;
};
