#pragma once

#include <string>
#include <string_view>

#include "app/core/language/language_mgr.h"
#include "app/core/language/lauguage.h"
#include "app/ui/base_item.h"
#include "engine/ui/controls.h"
#include "engine/ui/text.h"

namespace meta::home {

/// What the nickname field keeps of a text as it is typed, and whether a character was refused.
struct CleanedName {
    std::string text;
    bool refused = false;
};

/// Cleans the nickname field's text as the player types: a character other than a Latin letter, a digit or a space is
/// dropped (the last one typed), a lone space goes, a second space in a row goes, and the name stops at 15 characters.
CleanedName CleanNickname(std::string_view text);

/// The key by which the backend knows a player: the MD5 of the user id in 32 lowercase hexadecimal digits; empty for
/// no user. The settings show and send this in place of the id, which is the player's only sign-in credential.
std::string MemberKey(std::string_view userId);

/// Hands a web page or a mail link to the system's browser or mail composer, through the utility plug-in. Nothing is
/// logged of the link.
void OpenLink(std::string_view url);

/// The settings page, page 5 of the main screen: sound and music, the social sign-in and sign-out, the language, the
/// avatar, the nickname and the player's key, the support mail and the publisher's pages.
class SettingsUIForm : public app::BaseItem {
public:
    static constexpr int kNameLimit = 15;
    static constexpr int kInvalidNameText = 842;
    static constexpr int kChineseLabelText = 212;
    static constexpr int kEnglishLabelText = 214;
    static constexpr int kSignInFailedTitle = 224;
    static constexpr int kSignInFailedText = 225;
    static constexpr int kOkText = 223;
    static constexpr int kSignOutTitle = 228;
    static constexpr int kSignOutText = 229;
    static constexpr int kSignOutButton = 230;
    static constexpr int kCancelButton = 231;
    static constexpr int kContactSubjectText = 3701;
    /// The toast of a button whose service this game does not have.
    static constexpr int kNotAvailableText = 5212;
    /// The nickname field's hint while the player has no name.
    static constexpr int kNoNameText = 5208;
    static constexpr int kSuccess = 200;
    /// The label of the player-id line.
    static constexpr int kPlayerIdText = 5209;
    /// The publisher's support address.
    static constexpr std::string_view kSupportMail = "support@zodoz-ivid.example";

    void Sound();
    void Music();
    void SetLauguageType(app::LanguageType lauguageType);
    void UpdateFBLoginButtons();
    void InitNameAndHand();
    void TermsOfServiceClicked();
    void PrivacyPolicyClicked();
    void SearchTeamOnValueChanged(const std::string& value);
    /// Binds a click to a text link; nothing for a link that is not set.
    static void CreateLink(engine::Ref<engine::Node> text, app::ObjectHandler handler);
    void OnServerAccountChanged(const std::string& oldUserId, const std::string& newUserId);

    /// The player-id line: its label in the player's language and, on a line of its own, the signed-in player's key.
    static std::string PlayerIdLine();
    /// The support mail's link: the address and, as its subject, text 3701 with the player's key.
    static std::string SupportMailLink();

    void Fields(auto& field) {
        field("_MainUIID", _MainUIID);
        field("_Sound", _Sound);
        field("_SoundSlant", _SoundSlant);
        field("_Music", _Music);
        field("_MusicSlant", _MusicSlant);
        field("_FBLogin", _FBLogin);
        field("_FBLogout", _FBLogout);
        field("_Support", _Support);
        field("_Language", _Language);
        field("_LanguageText", _LanguageText);
        field("_Message", _Message);
        field("_Like", _Like);
        field("_Follow", _Follow);
        field("_TermsOfService", _TermsOfService);
        field("_PrivacyPolicy", _PrivacyPolicy);
        field("_Name", _Name);
        field("_NameEedit", _NameEedit);
        field("_PlayerID", _PlayerID);
        field("_Headitem", _Headitem);
        field("_ContactUs", _ContactUs);
    }

protected:
    void OnEnable() override;

private:
    /// Everything that the page binds, once, when it first becomes active.
    void Wire();
    void BindButtons();
    void Listen();
    void SignIn();
    void SignedIn(int code, const std::string& user);
    /// Switches to the signed-in account and restarts, or signs out of it after a refusal; true when it switched.
    static bool FollowSignIn(int code, const std::string& user);
    void SignOut();
    void Contact();
    void ShowPlayerId();
    void ShowNickname();
    static void Toast(int id);
    static void Restart();

    int _MainUIID = 0;
    engine::Ref<engine::Node> _Sound, _SoundSlant, _Music, _MusicSlant;
    engine::Ref<engine::Node> _FBLogin, _FBLogout, _Support, _Language;
    engine::Ref<app::Lauguage> _LanguageText;
    engine::Ref<engine::Node> _Message, _Like, _Follow;
    engine::Ref<engine::Node> _TermsOfService, _PrivacyPolicy;
    engine::Ref<engine::InputField> _Name;
    engine::Ref<engine::Node> _NameEedit;
    engine::Ref<engine::Text> _PlayerID;
    engine::Ref<engine::Node> _Headitem, _ContactUs;
    bool _SettingMusic = true;
    bool _SettingSound = true;
    bool wired = false;
};

}  // namespace meta::home
