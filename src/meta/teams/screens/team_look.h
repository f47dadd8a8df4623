#pragma once

#include <string>
#include <string_view>

#include "engine/scene/node.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace meta::teams {

/// The type that the team screens offer; the backend numbers a team's `status` its own way (1 open, 2 closed).
enum class TeamTypeEnum { CLOSED = 0, OPEN = 1, END = 2 };

namespace team_look {

inline constexpr std::string_view kLogoFolder = "Texture/Team/Item/";
inline constexpr std::string_view kFirstLogo = "Item1";
inline constexpr int kLogoCount = 104;
/// The minimum joining level moves in these steps.
inline constexpr int kLevelStep = 50;
inline constexpr int kLongestDescription = 70;
inline constexpr int kCreateCost = 100;
inline constexpr int kOpenText = 837;
inline constexpr int kClosedText = 838;
inline constexpr int kStatusOpen = 1;
inline constexpr int kStatusClosed = 2;

// Toasts.
inline constexpr int kNoTeamFoundText = 822;
inline constexpr int kRequestFailedText = 823;
inline constexpr int kBannedNameText = 841;
inline constexpr int kBadCharacterText = 842;
inline constexpr int kBannedTextText = 843;
inline constexpr int kLevelTooHighText = 844;
inline constexpr int kTooShortText = 845;
inline constexpr int kTooManyGiftsText = 911;
inline constexpr int kAskLivesCoolingText = 912;
inline constexpr int kTeamFullText = 932;
inline constexpr int kTeamClosedText = 935;

/// A logo name that the game draws: "Item1" to "Item104". Any other name, which another player may have written,
/// shows the first logo.
std::string LogoName(std::string_view logo);
/// The picture of a logo name, by the same rule.
std::string LogoPath(std::string_view logo);
/// Puts a logo into an image; the image's sprite name is the logo's name afterwards.
void ShowLogo(const engine::Ref<engine::Image>& image, std::string_view logo);
/// The logo name that an image shows.
std::string ShownLogo(const engine::Ref<engine::Image>& image);

TeamTypeEnum TypeOfStatus(int status);
int StatusOfType(TeamTypeEnum type);
TeamTypeEnum Flipped(TeamTypeEnum type);
void ShowType(const engine::Ref<engine::Text>& text, TeamTypeEnum type);

/// A team's name, which a player wrote: shown as it stands, never read as mark-up, and cut as `app::PeerName` cuts it.
void ShowLiteral(const engine::Ref<engine::Text>& text, const std::string& value);

/// The number that a level text holds; 0 when it holds none.
int LevelOf(const engine::Ref<engine::Text>& text);

/// Lowers a minimum level text by one step; below 0 it stays.
void LowerLevel(const engine::Ref<engine::Text>& level);
/// Raises it by one step up to the player's highest level; past that it stays, with toast 844 and the refused level.
void RaiseLevel(const engine::Ref<engine::Text>& level);

/// The typing rules of names, search texts and descriptions. Each works on the text as the last left it and says
/// what it turned the text into; a text that passes comes back as it was.
struct Typed {
    std::string text;
    /// A character outside letters, digits and spaces was dropped.
    bool refused = false;
};
/// Drops the last character while the text is not letters, digits and spaces.
Typed DropRefused(std::string text);
/// A lone space becomes nothing; a second space at the end goes.
std::string NoDoubleSpace(std::string text);
/// The first `count` characters, counted as phones count them (UTF-16 units).
std::string FirstUnits(std::string text, int count);
/// A team name or a nickname: letters, digits and spaces only, no lone or doubled end space, 15 characters.
Typed NameTyped(std::string text);
/// A search text: as a name, but the spaces are tidied first.
Typed SearchTyped(std::string text);
/// A description: any character, no lone or doubled end space, 70 characters.
std::string DescriptionTyped(std::string text);

/// Shows a toast with a text id and the value of its "{0}".
void Toast(int id, const std::string& value = "");
/// Whether the word filter finds a listed word in the text.
bool HasBannedWord(std::string_view text);

}  // namespace team_look
}  // namespace meta::teams
