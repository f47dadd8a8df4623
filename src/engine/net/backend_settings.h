#pragma once

#include <cstdint>
#include <string_view>

/// What the game's backend client and the local backend must agree on. Both sides take their defaults from here.
namespace engine::backend {

/// Every byte of a request and a reply body is XORed with this. It hides nothing; it only has to match.
inline constexpr std::uint8_t kBodyMask = 0x5a;
inline constexpr std::string_view kProjectId = "zodoz";
/// The local backend listens on loopback only unless told otherwise.
inline constexpr std::string_view kHost = "127.0.0.1";
inline constexpr int kPort = 8080;
/// The prefix of every operation's path.
inline constexpr std::string_view kPathPrefix = "/ossiluneServer/";
/// The local social network's accounts of the backend's first bots, which every local player has among its friends:
/// the prefix and the bot's number from 1.
inline constexpr std::string_view kBotSocialIdPrefix = "bot-friend-";
inline constexpr int kBotSocialFriends = 12;
/// The levels that the game ships: the backend's bots, like its players, go no further than the last.
inline constexpr int kLevelsShipped = 100;

}  // namespace engine::backend
