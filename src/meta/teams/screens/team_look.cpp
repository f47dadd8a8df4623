/*
 * Turns team values into what the screens draw, and tidies what a player types. A logo name passes
 * through LogoName both on its way into an image and on its way back, so an unknown name ends as
 * the first logo in either direction. The minimum joining level has no variable here: the raise
 * and lower steps read it from the text control and write it back there. Typed text runs through
 * small passes that cut only from the end, combined differently for each kind of field. Functions
 * that take a control accept an empty reference.
 */
#include "meta/teams/screens/team_look.h"

#include <charconv>

#include "app/core/language/lauguage.h"
#include "app/core/service_mgr.h"
#include "app/ui/dfa_algorithm.h"
#include "app/ui/dialogs/error_prompt_ui_form.h"
#include "app/ui/peer_links.h"
#include "app/ui/peer_text.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/teams/team_services.h"

namespace meta::teams::team_look {

static_assert(app::kLongestPeerName == TeamServices::kLongestName, "the rows hold the names that a player may choose");

namespace {

// One to three digits without a leading zero, so "7" and "104" pass while "007", "" and "1000" do
// not. The length limit also keeps the later conversion to int from overflowing.
bool LookIsDigits(std::string_view text) {
    return !text.empty() && text.size() <= 3 &&
           text.find_first_not_of("0123456789") == std::string_view::npos && text.front() != '0';
}

/// The byte where the last UTF-8 character of a non-empty text starts.
std::size_t LookLastCharacter(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so the walk back stops at the first byte
    // that is not one. Erasing from there never leaves half a character.
    std::size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

}  // namespace

std::string LogoName(std::string_view logo) {
    constexpr std::string_view kPrefix = "Item";
    if (logo.starts_with(kPrefix)) {
        const std::string_view digits = logo.substr(kPrefix.size());
        // Stays 0 when the digits are refused, which the range check below then rejects. "Item12"
        // gives 12 and is kept; "Item105" gives 105 and falls through to the first logo.
        int number = 0;
        if (LookIsDigits(digits)) std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (number >= 1 && number <= kLogoCount) return std::string(logo);
    }
    return std::string(kFirstLogo);
}

std::string LogoPath(std::string_view logo) {
    return std::string(kLogoFolder) + LogoName(logo);
}

void ShowLogo(const engine::Ref<engine::Image>& image, std::string_view logo) {
    if (!image) return;
    engine::Sprite sprite = app::ui_links::LoadSprite(LogoPath(logo));
    // A valid name can still fail to load, and then the first logo's picture is tried instead.
    if (!sprite) sprite = app::ui_links::LoadSprite(LogoPath(kFirstLogo));
    image->sprite = sprite;
}

std::string ShownLogo(const engine::Ref<engine::Image>& image) {
    if (!image || !image->sprite) return std::string(kFirstLogo);
    const std::string& name = image->sprite->Name();
    // Sprites loaded by ShowLogo are named by their path, so "Texture/Team/Item/Item12" is cut to
    // "Item12" before the check.
    const std::size_t slash = name.rfind('/');
    return LogoName(slash == std::string::npos ? name : name.substr(slash + 1));
}

TeamTypeEnum TypeOfStatus(int status) {
    // Any status other than 1 counts as closed, including numbers that the backend does not list.
    return status == kStatusOpen ? TeamTypeEnum::OPEN : TeamTypeEnum::CLOSED;
}

int StatusOfType(TeamTypeEnum type) {
    return type == TeamTypeEnum::OPEN ? kStatusOpen : kStatusClosed;
}

TeamTypeEnum Flipped(TeamTypeEnum type) {
    // CLOSED (0) becomes 1 and OPEN (1) becomes 2 % 2 = 0, so the result is never END.
    return static_cast<TeamTypeEnum>((static_cast<int>(type) + 1) % 2);
}

void ShowType(const engine::Ref<engine::Text>& text, TeamTypeEnum type) {
    if (!text) return;
    const int id = type == TeamTypeEnum::OPEN ? kOpenText : kClosedText;
    if (const auto label = text->GetNode()->GetComponent<app::Lauguage>())
        label->SetLauguageID(id);
    else
        app::ui_links::ShowText(id, text);
}

void ShowLiteral(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (!text) return;
    text->richText = false;
    text->text = app::PeerName(value);
}

int LevelOf(const engine::Ref<engine::Text>& text) {
    if (!text) return 0;
    int level = 0;
    const std::string& shown = text->text;
    // A text that does not start with a number leaves the level at 0.
    std::from_chars(shown.data(), shown.data() + shown.size(), level);
    return level;
}

void LowerLevel(const engine::Ref<engine::Text>& level) {
    const int lowered = LevelOf(level) - kLevelStep;
    // From 50 the text becomes "0"; from 30 the result would be -20, so the text stays at "30".
    if (lowered >= 0 && level) level->text = std::to_string(lowered);
}

void RaiseLevel(const engine::Ref<engine::Text>& level) {
    const int raised = LevelOf(level) + kLevelStep;
    auto* levels = app::GetService<levelflow::AllLevelData>();
    // With a highest level of 120, a text of "100" would rise to 150 and is refused with "150" in
    // the toast. Without the level service the highest level counts as 0, so every raise from 0 or
    // above is refused.
    if ((levels ? levels->CurrentMaxLevel() : 0) < raised) return Toast(kLevelTooHighText, std::to_string(raised));
    if (level) level->text = std::to_string(raised);
}

Typed DropRefused(std::string text) {
    Typed typed;
    // The whole text is tested again after each cut, so a refused character in the middle takes
    // everything after it along: "ab!c" loses "c", then "!", and ends as "ab".
    while (!text.empty() && !TeamServices::IsEnterRegex(text)) {
        text.erase(LookLastCharacter(text));
        typed.refused = true;
    }
    typed.text = std::move(text);
    return typed;
}

std::string NoDoubleSpace(std::string text) {
    if (text == " ") return {};
    while (text.size() > 1 && text.ends_with("  ")) text.pop_back();
    return text;
}

std::string FirstUnits(std::string text, int count) {
    while (engine::InputField::Utf16Length(text) > count) text.erase(LookLastCharacter(text));
    return text;
}

Typed NameTyped(std::string text) {
    Typed typed = DropRefused(std::move(text));
    typed.text = FirstUnits(NoDoubleSpace(std::move(typed.text)), TeamServices::kLongestName);
    return typed;
}

Typed SearchTyped(std::string text) {
    // Tidying first means that spaces uncovered by a dropped character stay: "ab  !" ends as "ab
    // " here, but as "ab " in NameTyped.
    Typed typed = DropRefused(NoDoubleSpace(std::move(text)));
    typed.text = FirstUnits(std::move(typed.text), TeamServices::kLongestName);
    return typed;
}

std::string DescriptionTyped(std::string text) {
    return FirstUnits(NoDoubleSpace(std::move(text)), kLongestDescription);
}

void Toast(int id, const std::string& value) {
    if (const auto toast = app::UIMgr::GetInstance()->ShowUIForms<app::ErrorPromptUIForm>()) toast->Init(id, value);
}

bool HasBannedWord(std::string_view text) {
    const auto filter = app::GetService<app::DFAAlgorithm>();
    // Without a registered filter the answer is false.
    return filter && filter->IsSensitiveWords(text);
}

}  // namespace meta::teams::team_look
