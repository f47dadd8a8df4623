/*
 * Keeps one player in a socket of the world and hands it out only in auto mode.
 */
#include "core/controller/auto_player.h"

namespace core {
namespace {

struct Socket {
    AutoPlayer* player = nullptr;
};

}  // namespace

AutoPlayer* AutoPlayer::Active() {
    AutoPlayer* player = World::Shared<Socket>().player;
    return player && player->IsAutoMatchingModel() ? player : nullptr;
}

void AutoPlayer::PlugIn(AutoPlayer* player) {
    World::Shared<Socket>().player = player;
}

AutoPlayer::~AutoPlayer() {
    // A player that was already replaced must not unplug its successor.
    if (World::Exists() && World::Shared<Socket>().player == this) PlugIn(nullptr);
}

}  // namespace core
