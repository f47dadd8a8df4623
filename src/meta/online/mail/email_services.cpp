#include "meta/online/mail/email_services.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/host_hooks.h"
#include "app/core/sdk_utils.h"
#include "app/core/tables/excel_mgr.h"
#include "engine/base/bounded_json.h"
#include "engine/host/log.h"
#include "engine/host/native.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/online/hashes.h"
#include "meta/online/server_service.h"
#include "sdk/ossilune_sdk.h"

namespace meta::online {

APP_SERVICE(EmailServices);

namespace {

using Json = app::json::Json;

constexpr std::string_view kMailOpenUrl = "openUrl";

/// The key by which the logs name a player: never the user id, which is the player's only credential.
std::string MailMemberKey(const std::string& userId) {
    return Utility::GetMD5Hash(userId);
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

std::string EmailValueText(const Json& value) {
    // A value that is null holds no text: shown as the word, a title or a mail's words would read "null".
    if (value.is_null()) return {};
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::optional<int> EmailParseInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void EmailServices::Init() {
    activeEmails.clear();
    if (const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Common::Sheet1>(kOpenLevelRow))
        openLevel = row->Consume;
    WireEmailHooks(*this);
    EmailQuery();
}

bool EmailServices::IsOpen() const {
    return app::LevelFlow().CurrentMaxLevel() >= openLevel;
}

std::optional<std::string> EmailServices::UserId() const {
    if (userIdSource) return userIdSource();
    const std::optional<UserInfo> user = ServerService::GetUserInfo();
    if (!user) return std::nullopt;
    return user->Userid;
}

void EmailServices::EmailQuery() {
    if (!IsOpen()) return;
    const std::optional<std::string> userId = UserId();
    if (!userId) return;
    sdk::OssiluneSdk::EmailQuery(
        *userId, sdk::Completion<sdk::Res_EmailQuery>::Unowned([this](std::optional<sdk::Res_EmailQuery> reply) {
            if (!reply || reply->code != sdk::Constants::code_200) return;
            Refill(reply->userEmailsList.value_or(sdk::List<sdk::UserEmail>{}));
        }));
}

void EmailServices::Refill(const std::vector<sdk::UserEmail>& mails) {
    activeEmails.clear();
    for (const sdk::UserEmail& mail : mails) {
        if (mail.category != EmailCategory::OrderRecover && mail.category != EmailCategory::Archive) continue;
        if (mail.status == EmailStatus::Completed) continue;
        // One unreadable mail must not keep the others from the player; it stays on the backend untouched.
        std::optional<EmailDetails> details = ToEmailDetails(mail);
        if (!details) {
            engine::Log::Warning("邮件内容无法解析，已跳过：{}", mail.id.value_or(""));
            continue;
        }
        activeEmails.push_back(std::make_shared<EmailDetails>(std::move(*details)));
    }
    // Stable, so that mails of the same moment keep the backend's order on every refill.
    std::stable_sort(activeEmails.begin(), activeEmails.end(),
                     [](const Entry& left, const Entry& right) { return OrderByEmailIdDesc(*left, *right) < 0; });
    OnEmailQuerySuccessEvent.Emit(activeEmails);
}

EmailServices::Entry EmailServices::GetFirstEmail() const {
    return activeEmails.empty() ? nullptr : activeEmails.front();
}

EmailServices::Entry EmailServices::Find(std::string_view emailId) const {
    for (const Entry& mail : activeEmails)
        if (mail->EmailId == emailId) return mail;
    return nullptr;
}

void EmailServices::EmailRead(const std::string& emailId, Result onReadCompleted) {
    const std::optional<std::string> userId = UserId();
    if (!userId) {
        if (onReadCompleted) onReadCompleted(kNoAnswer);
        return;
    }
    const std::string memberKey = MailMemberKey(*userId);
    sdk::OssiluneSdk::EmailRead(*userId, emailId,
                                sdk::Completion<sdk::Res_OperationStatus>::Unowned(
                                    [this, emailId, memberKey,
                                     done = std::move(onReadCompleted)](std::optional<sdk::Res_OperationStatus> reply) {
                                        int code = kNoAnswer;
                                        if (!reply) {
                                            engine::Log::Warning("无法连接服务器，阅读邮件失败");
                                        } else if (reply->code != sdk::Constants::code_200) {
                                            engine::Log::Warning("阅读邮件失败，错误码：{}", reply->code);
                                            code = reply->code;
                                        } else {
                                            engine::Log::Info("用户{}邮件{}已读", memberKey, emailId);
                                            if (const Entry mail = Find(emailId)) mail->Status = EmailStatus::Read;
                                            code = sdk::Constants::code_200;
                                        }
                                        if (done) done(code);
                                    }));
}

void EmailServices::EmailCompleted(const std::string& emailId, Result onQueryCompleted) {
    const std::optional<std::string> userId = UserId();
    if (!userId) {
        if (onQueryCompleted) onQueryCompleted(kNoAnswer);
        return;
    }
    const std::string memberKey = MailMemberKey(*userId);
    sdk::OssiluneSdk::EmailComplete(*userId, emailId, "",
                                    sdk::Completion<sdk::Res_OperationStatus>::Unowned(
                                        [this, emailId, memberKey, done = std::move(onQueryCompleted)](
                                            std::optional<sdk::Res_OperationStatus> reply) {
                                            if (!reply) {
                                                engine::Log::Warning("无法连接服务器，处理邮件失败");
                                                if (done) done(kNoAnswer);
                                            } else if (reply->code != sdk::Constants::code_200) {
                                                engine::Log::Warning("处理邮件失败，错误码：{}", reply->code);
                                                if (done) done(reply->code);
                                            } else {
                                                Completed(emailId, memberKey, reply->code, done);
                                            }
                                        }));
}

void EmailServices::Completed(const std::string& emailId, const std::string& memberKey, int code, const Result& done) {
    engine::Log::Info("用户{}邮件{}已处理", memberKey, emailId);
    const Entry mail = Find(emailId);
    if (mail) {
        mail->Status = EmailStatus::Completed;
        RemoveEmail(emailId);
    }
    // The backend has claimed the mail even when a newer list no longer holds it, so the caller still pays it.
    if (done) done(code);
    OnEmailQueryCompletedEvent.Emit(code, mail);
}

void EmailServices::RemoveEmail(std::string_view emailId) {
    std::erase_if(activeEmails, [emailId](const Entry& mail) { return mail->EmailId == emailId; });
}

std::optional<EmailDetails> EmailServices::ToEmailDetails(const sdk::UserEmail& userEmail) {
    EmailDetails details;
    details.EmailId = userEmail.id.value_or("");
    details.CreateTime = userEmail.createTime;
    details.Status = userEmail.status;
    details.Category = userEmail.category;
    details.RawData = userEmail.content.value_or("");
    const Json content = engine::ParseBoundedJson<Json>(details.RawData);
    if (content.is_discarded()) {
        // An empty content is a mail without anything; only a text that is not JSON is unreadable.
        if (IsBlank(details.RawData)) return details;
        return std::nullopt;
    }
    if (content.is_null()) return details;
    if (!content.is_object()) return std::nullopt;
    if (const auto title = content.find("title"); title != content.end()) details.Title = EmailValueText(*title);
    if (const auto text = content.find("content"); text != content.end()) details.Content = EmailValueText(*text);
    if (const auto category = content.find("category"); category != content.end())
        if (const std::optional<int> value = EmailParseInt(EmailValueText(*category))) details.Category = *value;
    if (const auto items = content.find("itemInfo"); items != content.end())
        details.ItemInfoJson = EmailValueText(*items);
    if (const auto strategy = content.find("strategyInfo"); strategy != content.end() && !strategy->is_null()) {
        const std::string text = EmailValueText(*strategy);
        Json parsed = engine::ParseBoundedJson<Json>(text);
        // As with the content, an empty or null "strategyInfo" is a mail without one, not an unreadable mail.
        if (parsed.is_null() || (parsed.is_discarded() && IsBlank(text))) return details;
        if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
        details.StrategyInfoDict = std::move(parsed);
    }
    return details;
}

int EmailServices::OrderByEmailIdDesc(const EmailDetails& left, const EmailDetails& right) {
    if (left.CreateTime < right.CreateTime) return -1;
    return left.CreateTime > right.CreateTime ? 1 : 0;
}

void EmailServices::SendEmail(std::string_view address, std::string_view subject, std::string_view body) {
    const std::string link =
        fmt::format("mailto:{}?subject={}&body={}", address, MyEscapeURL(subject), MyEscapeURL(body));
    engine::Log::Info("发送邮件：{}", link);
    engine::Native::Call(app::SdkUtils::kPluginClass, kMailOpenUrl, {link});
}

std::string EmailServices::MyEscapeURL(std::string_view url) {
    // Form encoding would write a space as "+"; a mail application reads that literally, so it goes as "%20".
    std::string escaped;
    for (const unsigned char c : url) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '*';
        if (plain)
            escaped += static_cast<char>(c);
        else if (c == ' ')
            escaped += "%20";
        else
            escaped += fmt::format("%{:02X}", c);
    }
    return escaped;
}

void WireEmailHooks(EmailServices& service) {
    levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    // A hook that a test has set stays.
    if (!hooks.emailQuery) hooks.emailQuery = [&service] { service.EmailQuery(); };
    if (!hooks.continueEmailQuery) hooks.continueEmailQuery = [&service] { service.EmailQuery(); };
    if (!hooks.sendEmail)
        hooks.sendEmail = [&service](const std::string& address, const std::string& subject, const std::string& body) {
            service.SendEmail(address, subject, body);
        };
}

}  // namespace meta::online
