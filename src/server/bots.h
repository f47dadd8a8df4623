#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/random.h"

namespace server {

class Backend;
struct Context;

/// Rival players that the server plays itself, so that every ranking has rivals that move. They are made once, from
/// a seed, and kept in the database like players; each round some of them win levels, earn medals in the team
/// competitions and the races they are in, chat, ask for lives and give lives to their team mates.
class Bots {
public:
    Bots(Backend& backend, int count, std::uint64_t seed);

    /// One round of what the bots do, as one request.
    void Play();

private:
    void MakeMissing(Context& context);
    void PlayOne(Context& context, const std::string& botId);
    /// One round of the balloon races that the bot stands in: a win lifts it, a loss drops it to the ground.
    void PlayRaces(Context& context, const std::string& botId);

    Backend& backend;
    int count;
    engine::Generator random;
};

/// A rival's name of two or three syllables, capitalised.
std::string BotName(engine::Generator& random);

/// Fills a new group with bots up to `size`, each with the member text that the group's competition reads.
void AddBotsToGroup(Context& context, std::string_view groupId, int category, int size);

}  // namespace server
