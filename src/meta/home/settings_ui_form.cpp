/*
 * Runs the settings page: it shows the player's present choices and passes clicks on to the
 * managers, dialogs and optional services behind Hooks(). The first OnEnable wires everything
 * once; from then on messages keep the page current, each handler rereading the state from its
 * source before redrawing. The nickname field cleans itself through its own change handler.
 * Signing in is asynchronous and may outlast the page, so the account work sits in static
 * functions that need no page, and a switch of account ends in Restart.
 */
#include "meta/home/settings_ui_form.h"

#include <any>

#include <fmt/format.h>

#include "app/core/data_mgr.h"
#include "app/core/sdk_utils.h"
#include "app/core/sound_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/dialogs/confirm_ui_form.h"
#include "app/ui/dialogs/error_prompt_ui_form.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/format_text.h"
#include "app/ui/head_item.h"
#include "app/ui/peer_links.h"
#include "app/ui/peer_text.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"
#include "engine/host/native.h"
#include "meta/home/home_messages.h"
#include "meta/home/main_ui_form.h"
#include "meta/home/member_key.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::home {

ENGINE_COMPONENT(SettingsUIForm);

namespace {

constexpr std::string_view kLanguageForm = "LanguageUIForm";
constexpr std::string_view kHeadForm = "HeadUIForm";
constexpr std::string_view kUserIdMessage = "Message_User_Id_Update";
constexpr std::string_view kOpenUrl = "openUrl";

bool IsNameCharacter(char c) {
    // Every byte of a multi-byte UTF-8 character lies outside these ranges, whether char is signed
    // or not, so accented and non-Latin letters are refused.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
}

/// The byte where the last UTF-8 character of `text` starts.
std::size_t LastCharacterStart(std::string_view text) {
    // The text must not be empty, or the subtraction wraps round; CleanNickname checks this first.
    // For "abé" the last byte is a continuation byte (10xxxxxx), so the loop steps back from 3 to
    // 2.
    std::size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

/// The first `count` UTF-8 characters of `text`.
std::string_view FirstCharacters(std::string_view text, int count) {
    std::size_t at = 0;
    for (int seen = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        // Stops on the first byte of character count + 1, so the cut never splits a character: the
        // first 2 of "aéb" end at byte 3 and give "aé". A shorter text runs to its end and is
        // returned whole.
        if (seen++ == count) break;
    }
    return text.substr(0, at);
}

int CharacterCount(std::string_view text) {
    int count = 0;
    // Adds one for each byte that is not a continuation byte, that is, one per character.
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

/// Percent-encodes a text for a link's query.
std::string QueryEncode(std::string_view text) {
    std::string out;
    // The bytes are taken as unsigned char because std::isalnum is undefined for negative values
    // other than EOF. A space becomes %20 and "é" becomes %C3%A9.
    for (const unsigned char c : text) {
        const bool plain = std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
        out += plain ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
    }
    return out;
}

levelflow::NeighbourHooks& Hooks() { return levelflow::Neighbours(); }

}  // namespace

CleanedName CleanNickname(std::string_view typed) {
    CleanedName name{std::string(typed)};
    std::string& text = name.text;
    // One call removes one character from the end, wherever the refused one stands; the field's
    // handler calls again until the text passes. "a!b" becomes "a!" and then "a". The empty check
    // also guards LastCharacterStart.
    if (!text.empty() && !std::ranges::all_of(text, IsNameCharacter)) {
        text.erase(LastCharacterStart(text));
        name.refused = true;
    }
    // Runs after the removal above, so a refused character typed behind a lone space leaves an
    // empty name and not a blank one.
    if (text == " ") text.clear();
    if (text.size() >= 2 && text.ends_with("  ")) text.pop_back();
    // Comes last, so a space already dropped does not count towards the limit.
    if (CharacterCount(text) > SettingsUIForm::kNameLimit)
        text = std::string(FirstCharacters(text, SettingsUIForm::kNameLimit));
    return name;
}

std::string MemberKey(std::string_view userId) {
    // Hashing an empty id would still give 32 digits that look like a player's key; the empty
    // result lets PlayerIdLine leave the key out.
    return userId.empty() ? std::string() : Md5Hex(userId);
}

void OpenLink(std::string_view url) {
    engine::Native::Call(app::SdkUtils::kPluginClass, kOpenUrl, {std::string(url)});
}

// -- wiring --

void SettingsUIForm::OnEnable() {
    // OnEnable runs at every activation, and wiring again would register each handler twice. The
    // flag is never reset, so later changes reach the page through the messages in Listen.
    if (wired) return;
    wired = true;
    Wire();
}

void SettingsUIForm::Wire() {
    CreateLink(_TermsOfService, app::Handle(this, &SettingsUIForm::TermsOfServiceClicked));
    CreateLink(_PrivacyPolicy, app::Handle(this, &SettingsUIForm::PrivacyPolicyClicked));
    const auto sound = app::SoundMgr::GetInstance();
    // Both settings must be read before Sound() and Music() draw, since those look only at these
    // fields. GetVoice reads here what SetSound writes.
    _SettingMusic = sound->GetMusic();
    _SettingSound = sound->GetVoice();
    Sound();
    Music();
    BindButtons();
    SetLauguageType(app::SavedLanguageChoice().value_or(app::LanguageType::EN));
    Listen();
    UpdateFBLoginButtons();
    if (_Headitem)
        if (const auto head = _Headitem->GetComponent<app::HeadItem>()) head->Init(false);
    InitNameAndHand();
}

void SettingsUIForm::BindButtons() {
    RigisterButtonObjectEvent(_Sound, app::HandleAs(this, "Sound", [this](auto) {
                                  // The click is asked for before the setting flips, so switching
                                  // the sound off still requests it under the old setting.
                                  app::ui_links::PlayUISound("UI_Btn");
                                  _SettingSound = !_SettingSound;
                                  // The slant is not redrawn here; that happens in Listen when
                                  // kSoundMessage arrives. Music works in the same way.
                                  app::SoundMgr::GetInstance()->SetSound(_SettingSound);
                              }));
    RigisterButtonObjectEvent(_Music, app::HandleAs(this, "Music", [this](auto) {
                                  app::ui_links::PlayUISound("UI_Btn");
                                  _SettingMusic = !_SettingMusic;
                                  app::SoundMgr::GetInstance()->SetMusic(_SettingMusic);
                              }));
    RigisterButtonObjectEvent(_FBLogin, app::Handle(this, &SettingsUIForm::SignIn));
    RigisterButtonObjectEvent(_FBLogout, app::Handle(this, &SettingsUIForm::SignOut));
    // These only sound and say so in the log.
    for (const auto& [button, name] : {std::pair{_Support, "_Support"}, std::pair{_Message, "_Message"},
                                       std::pair{_Like, "_Like"}, std::pair{_Follow, "_Follow"}})
        RigisterButtonObjectEvent(button, app::HandleAs(this, name, [name](auto) {
                                      // The captured name is a pointer to a string literal, so it
                                      // stays valid after the loop's temporary list is gone.
                                      app::ui_links::PlayUISound("UI_Btn");
                                      engine::Log::Info("{}", name);
                                  }));
    RigisterButtonObjectEvent(_Language, app::HandleAs(this, "Language", [](auto) {
                                  app::ui_links::PlayUISound("UI_Btn");
                                  app::UIMgr::GetInstance()->ShowForm(kLanguageForm);
                              }));
    RigisterButtonObjectEvent(_Headitem, app::HandleAs(this, "Head", [](auto) {
                                  app::ui_links::PlayUISound("UI_Btn");
                                  if (const auto picker = app::UIMgr::GetInstance()->ShowUIForms<app::HeadUIForm>(kHeadForm))
                                      picker->Init([] {});
                              }));
    RigisterButtonObjectEvent(_ContactUs, app::Handle(this, &SettingsUIForm::Contact));
}

void SettingsUIForm::Listen() {
    // These three texts were composed from the language table when last shown, so each has to be
    // built again for the new language.
    ReceiveMessage(app::kUpdateLanguageMessage, app::ListenAs(this, "Language", [this](const app::Payload&) {
                       SetLauguageType(app::SavedLanguageChoice().value_or(app::LanguageType::EN));
                       ShowPlayerId();
                       ShowNickname();
                   }));
    ReceiveMessage(app::SoundMgr::kMusicMessage, app::ListenAs(this, "Music", [this](const app::Payload&) {
                       // Read back from the manager instead of relying on the page's own flip, so
                       // a change made elsewhere shows here too.
                       _SettingMusic = app::SoundMgr::GetInstance()->GetMusic();
                       Music();
                   }));
    ReceiveMessage(app::SoundMgr::kSoundMessage, app::ListenAs(this, "Sound", [this](const app::Payload&) {
                       _SettingSound = app::SoundMgr::GetInstance()->GetVoice();
                       Sound();
                   }));
    ReceiveMessage(kUserIdMessage, app::Listen(this, &SettingsUIForm::ShowPlayerId));
    // The name may have been chosen elsewhere meanwhile, as the team page asks for one on joining.
    ReceiveMessage(kEndDragSelectedMessage, app::ListenAs(this, "Tab", [this](const app::Payload& payload) {
                       // The pointer form of any_cast gives null for a payload of another type,
                       // where the value form would throw.
                       const int* tab = std::any_cast<int>(&payload);
                       if (tab && *tab == MainUIForm::kSettingsTab) ShowNickname();
                   }));
}

// -- what the page shows --

void SettingsUIForm::Sound() {
    // The slant marks a setting that is off, hence the negation; Music() does the same.
    if (_SoundSlant) _SoundSlant->SetActive(!_SettingSound);
}

void SettingsUIForm::Music() {
    if (_MusicSlant) _MusicSlant->SetActive(!_SettingMusic);
}

void SettingsUIForm::SetLauguageType(app::LanguageType lauguageType) {
    if (!_LanguageText) return;
    // Every other language keeps the label's id, whose text each language table gives as its own name.
    if (lauguageType == app::LanguageType::EN) _LanguageText->SetLauguageID(kEnglishLabelText);
    if (lauguageType == app::LanguageType::CN) _LanguageText->SetLauguageID(kChineseLabelText);
}

void SettingsUIForm::UpdateFBLoginButtons() {
    // One answer drives both buttons, so only one of the pair is switched on. This has to run
    // again after a failed sign-in, as SignedIn does.
    const bool login = Hooks().IsLogin();
    if (_FBLogin) _FBLogin->SetActive(!login);
    if (_FBLogout) _FBLogout->SetActive(login);
}

void SettingsUIForm::InitNameAndHand() {
    RigisterButtonObjectEvent(_NameEedit, app::HandleAs(this, "NameEdit", [this](auto) {
                                  app::ui_links::PlayUISound("UI_Btn");
                                  if (!Hooks().openEnterName) return Toast(kNotAvailableText);
                                  // The name dialog may answer after this page is gone; the
                                  // handler holds a Ref and tests it instead of using a bare this.
                                  const engine::Ref<SettingsUIForm> self = this;
                                  Hooks().openEnterName([self] {
                                      if (self) self->ShowNickname();
                                  });
                              }));
    if (_Name) _Name->changed.Add(Bind([this](const std::string& value) { SearchTeamOnValueChanged(value); }));
    ShowPlayerId();
    ShowNickname();
}

void SettingsUIForm::SearchTeamOnValueChanged(const std::string& value) {
    // Setting the cleaned text calls this again with a shorter value, so the recursion ends:
    // "abc!" becomes "abc", which comes back unchanged and is not set a second time.
    const CleanedName name = CleanNickname(value);
    if (name.refused) Toast(kInvalidNameText);
    // Setting it runs this handler again, until nothing more is to be cleaned.
    if (_Name && name.text != value) _Name->SetText(name.text);
}

std::string SettingsUIForm::PlayerIdLine() {
    const std::string label = app::LanguageMgr::GetInstance().GetLanguageStr(kPlayerIdText);
    // Empty when nobody is signed in, and then the label stands alone without a line break.
    const std::string key = MemberKey(Hooks().SignedInUserId());
    // The key is one word of 32 digits: under its label it keeps a size that reads, where beside it it would not.
    return key.empty() ? label : label + "\n" + key;
}

void SettingsUIForm::ShowPlayerId() {
    if (_PlayerID) _PlayerID->text = PlayerIdLine();
}

void SettingsUIForm::ShowNickname() {
    if (!_Name) return;
    // The name may have come with a social profile or a cloud save rather than typed here: it keeps to the field as
    // another player's keeps to its row, and reads no mark-up.
    const std::string name =
        app::PeerName(Hooks().userNickName ? Hooks().userNickName() : app::ui_links::OwnNickName());
    // The name goes into the placeholder and not into the field's text, so showing it does not
    // fire changed and CleanNickname does not trim it.
    if (const engine::Ref<engine::Node> placeholder = _Name->GetNode()->Find("placeholder"))
        if (const auto text = placeholder->GetComponent<engine::Text>()) {
            text->richText = false;
            text->text = name.empty() ? app::LanguageMgr::GetInstance().GetLanguageStr(kNoNameText) : name;
        }
}

// -- links and mail --

void SettingsUIForm::CreateLink(engine::Ref<engine::Node> text, app::ObjectHandler handler) {
    if (!text) return;
    RigisterButtonObjectEvent(text, std::move(handler));
}

void SettingsUIForm::TermsOfServiceClicked() { OpenLink(app::PrivacyPolicy::TermsOfServiceUrl); }

void SettingsUIForm::PrivacyPolicyClicked() { OpenLink(app::PrivacyPolicy::PrivacyPolicyUrl); }

std::string SettingsUIForm::SupportMailLink() {
    // The key is taken from LastLoggedInUserId, whereas PlayerIdLine uses SignedInUserId, so the
    // mail and the page need not show the same key.
    const std::string subject = app::FormatText(app::LanguageMgr::GetInstance().GetLanguageStr(kContactSubjectText),
                                                MemberKey(Hooks().LastLoggedInUserId()));
    // Unencoded, a space, & or # in the translated subject could break the link or cut the subject
    // short.
    return fmt::format("mailto:{}?subject={}", kSupportMail, QueryEncode(subject));
}

void SettingsUIForm::Contact() {
    app::ui_links::PlayUISound("UI_Btn");
    engine::Log::Info("_ContactUs");
    // The service takes address and subject as separate arguments, so the subject goes in plain;
    // only the mailto link needs QueryEncode.
    if (Hooks().sendEmail) {
        const std::string subject = app::FormatText(app::LanguageMgr::GetInstance().GetLanguageStr(kContactSubjectText),
                                                    MemberKey(Hooks().LastLoggedInUserId()));
        Hooks().sendEmail(std::string(kSupportMail), subject, "");
        return;
    }
    // Without the mail service the page opens the composer itself, as that service would.
    OpenLink(SupportMailLink());
}

// -- signing in and out --

void SettingsUIForm::SignIn() {
    app::ui_links::PlayUISound("UI_Btn");
    engine::Log::Info("_FBLogin");
    // Checked before the loading form opens, because no answer would come to close it again.
    if (!Hooks().CanSignIn()) return Toast(kNotAvailableText);
    const engine::Ref<SettingsUIForm> self = this;
    // Shown before asking: a sign-in that fails at once answers inside the call, and its answer closes it.
    app::GlobalLoadingUIForm::Show();
    Hooks().loginWithFacebook([self](int code, const std::string& user) {
        // SignedIn closes the loading form and calls FollowSignIn itself, so both paths do the
        // same account work; only the failure dialog and the button refresh need the page.
        if (self) return self->SignedIn(code, user);
        // The page is gone by now; the answer still switches to the account, or signs out of it, so that the game
        // never plays the old save while signed in as another player.
        app::GlobalLoadingUIForm::Close();
        FollowSignIn(code, user);
    });
}

bool SettingsUIForm::FollowSignIn(int code, const std::string& user) {
    // Success needs both code 200 and a user id; a 200 with an empty id is handled as a refusal,
    // since there would be no account to switch to.
    if (code == kSuccess && !user.empty()) {
        app::TemporaryData::Instance().IsFBLogin = 1;
        engine::Log::Info("重新加载");
        // The account's archive is requested before Restart, so the restart does not begin ahead
        // of the switch.
        if (Hooks().overrideCloudArchive) Hooks().overrideCloudArchive(user);
        Restart();
        return true;
    }
    // Clears whatever sign-in state the refused attempt left, and does so before SignedIn asks
    // IsLogin again for the buttons.
    if (Hooks().logoutFacebook) Hooks().logoutFacebook();
    engine::Log::Warning("登录失败->{}", code);
    return false;
}

void SettingsUIForm::SignedIn(int code, const std::string& user) {
    app::GlobalLoadingUIForm::Close();
    // After a switch the game is already restarting, so the page touches nothing more.
    if (FollowSignIn(code, user)) return;
    if (const auto dialog = app::UIMgr::GetInstance()->ShowUIForms<app::ConfirmUIForm>()) {
        dialog->SetInfo(kSignInFailedTitle, kSignInFailedText, true, nullptr, "");
        dialog->SetBlueButton(kOkText, nullptr);
    }
    UpdateFBLoginButtons();
}

void SettingsUIForm::SignOut() {
    app::ui_links::PlayUISound("UI_Btn");
    engine::Log::Info("_FBLogout");
    const auto dialog = app::UIMgr::GetInstance()->ShowUIForms<app::ConfirmUIForm>();
    if (!dialog) return;
    dialog->SetInfo(kSignOutTitle, kSignOutText, true, nullptr, "");
    // Nothing is signed out until this button is pressed. The handler captures nothing and calls
    // only static functions, so it does not depend on the page still being there.
    dialog->SetGreenButton(kSignOutButton, [] {
        app::GlobalLoadingUIForm::Show();
        if (Hooks().logout) Hooks().logout();
        engine::Log::Info("重新加载");
        Restart();
        app::GlobalLoadingUIForm::Close();
    });
    dialog->SetRedButton(kCancelButton, nullptr);
}

void SettingsUIForm::OnServerAccountChanged(const std::string&, const std::string&) {
    // Nothing subscribes this page to the account's changes, so there is nothing to take off here.
    engine::Log::Info("重新加载");
    Restart();
}

void SettingsUIForm::Restart() {
    // Keeps both steps in a local object, so the second is still at hand after the first has run.
    // Either may be unset and is then skipped.
    const app::LanguageMgr::Restart restart = app::LanguageMgr::BootRestart();
    if (restart.afresh) restart.afresh();
    if (restart.openLoadingForm) restart.openLoadingForm();
}

void SettingsUIForm::Toast(int id) {
    if (const auto toast = app::UIMgr::GetInstance()->ShowUIForms<app::ErrorPromptUIForm>()) toast->Init(id, "");
}

}  // namespace meta::home
