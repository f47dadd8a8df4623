#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/json_record.h"
#include "app/core/service_mgr.h"
#include "engine/scene/signal.h"
#include "sdk/records.h"

namespace meta::online {

/// The backend's kinds of mail. This client acts on two: order recovery and the save archive.
struct EmailCategory {
    static constexpr int Normal = 1;
    static constexpr int LevelUp = 2;
    static constexpr int OrderRecover = 3;
    static constexpr int FeedbackAward = 4;
    static constexpr int GameNotify = 5;
    /// Team lives travel as mail too, but belong to the team service.
    static constexpr int TeamGiveLife = 6;
    static constexpr int System = 7;
    static constexpr int Archive = 8;
};

/// A mail's state on the backend.
struct EmailStatus {
    static constexpr int UnCompleted = 0;
    static constexpr int Completed = 1;
    static constexpr int Read = 2;
};

/// One mail that this client shows, read from the backend's record and its JSON content.
struct EmailDetails {
    std::string EmailId{};
    std::string Title{};
    std::string Content{};
    /// The backend's creation time, in its own unit; only its order counts.
    std::int64_t CreateTime = 0;
    int Status = EmailStatus::UnCompleted;
    /// The backend's kind, or the content's "category" when that is a number.
    int Category = 0;
    /// The gift that the mail pays: item-type id to count, as a gift's content text.
    std::string ItemInfoJson{};
    /// The content's "strategyInfo" object; a save archive carries its "userData" here.
    std::optional<app::json::Json> StrategyInfoDict{};
    /// The whole content text as it came.
    std::string RawData{};
};

/// The player's mail box on the backend: it keeps the order-recovery and save-archive mails, oldest first, tells the
/// backend when one is read and when it is claimed, and announces both to the home button and the mail screen. It
/// also writes contact mails for the settings page.
class EmailServices : public app::Service {
public:
    using Entry = std::shared_ptr<EmailDetails>;
    using EmailQueryEvent = engine::Signal<const std::vector<Entry>&>;
    /// The code and the claimed mail; the mail is null when the list no longer held it.
    using EmailQueryCompletedEvent = engine::Signal<int, const Entry&>;
    using Result = std::function<void(int code)>;
    /// Who is signed in with the backend: the user id, or nothing.
    using UserIdSource = std::function<std::optional<std::string>()>;

    static constexpr int kDefaultOpenLevel = 10;
    static constexpr std::string_view kOpenLevelRow = "EmailOpenLevel";
    static constexpr int kNoAnswer = -1;

    EmailQueryEvent OnEmailQuerySuccessEvent;
    EmailQueryCompletedEvent OnEmailQueryCompletedEvent;
    std::vector<Entry> activeEmails;
    int openLevel = kDefaultOpenLevel;

    /// Runs once at start-up; the soft restart keeps the list and the bound.
    void Init() override;
    /// Mail is offered from `openLevel` on.
    bool IsOpen() const;
    /// Asks the backend for the mail box and replaces the list when it answers.
    void EmailQuery();
    Entry GetFirstEmail() const;
    /// Each calls its callback exactly once: 200, the backend's code, or -1 without a user or an answer.
    void EmailRead(const std::string& emailId, Result onReadCompleted);
    void EmailCompleted(const std::string& emailId, Result onQueryCompleted);
    void RemoveEmail(std::string_view emailId);
    /// Nothing for a mail whose content cannot be read, which the list leaves out.
    static std::optional<EmailDetails> ToEmailDetails(const sdk::UserEmail& userEmail);
    /// Older first, despite the name.
    static int OrderByEmailIdDesc(const EmailDetails& left, const EmailDetails& right);
    /// Opens the device's mail application on a new mail.
    void SendEmail(std::string_view address, std::string_view subject, std::string_view body);
    /// Percent-encoding as UTF-8, with spaces as "%20".
    static std::string MyEscapeURL(std::string_view url);

    /// Where the user id comes from: the server service's current user unless a test says otherwise.
    void SetUserIdSource(UserIdSource source) { userIdSource = std::move(source); }

private:
    std::optional<std::string> UserId() const;
    Entry Find(std::string_view emailId) const;
    void Refill(const std::vector<sdk::UserEmail>& mails);
    void Completed(const std::string& emailId, const std::string& memberKey, int code, const Result& done);

    UserIdSource userIdSource;
};

/// A mail content's value as text: a string as it stands, anything else as its JSON.
std::string EmailValueText(const app::json::Json& value);
/// The whole text as a 32-bit integer, or nothing.
std::optional<int> EmailParseInt(std::string_view text);

/// Fills the hooks by which the level flow and the settings page reach the mail service.
void WireEmailHooks(EmailServices& service);

}  // namespace meta::online
