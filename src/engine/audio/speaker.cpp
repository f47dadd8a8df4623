#include "engine/audio/speaker.h"

#include <map>

#include <SDL_mixer.h>

#include "engine/audio/recipe.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

constexpr int kChannels = 64;
constexpr int kBufferFrames = 1024;
constexpr int kFadeOutMilliseconds = 60;
/// The share of the way back to full gain that the limiter goes with each sample.
constexpr float kRecovery = 4.0f / kSampleRate;

struct Rendering {
    Rendering(const Recipe& recipe, float pitch) {
        for (const Vec2 frame : recipe.Render(pitch)) {
            const Vec2 scaled = frame * (32767 / Limiter::kHeadroom);
            samples.insert(samples.end(), {static_cast<std::int16_t>(scaled.x), static_cast<std::int16_t>(scaled.y)});
        }
        chunk = {0, reinterpret_cast<Uint8*>(samples.data()), static_cast<Uint32>(samples.size() * 2), MIX_MAX_VOLUME};
    }

    std::vector<std::int16_t> samples;
    Mix_Chunk chunk;
};

}  // namespace

void Limiter::Process(std::span<std::int16_t> samples) {
    for (std::int16_t& sample : samples) {
        gain += (kHeadroom - gain) * kRecovery;
        if (sample != 0) gain = std::min(gain, kCeiling / std::abs(static_cast<float>(sample)));
        sample = static_cast<std::int16_t>(sample * gain);
    }
}

struct Speaker::State {
    Limiter limiter;  ///< Belongs to the audio thread.
    std::map<std::pair<const Recipe*, float>, Rendering> renderings;
    Array<int, kChannels> voiceOnChannel{};
    int lastVoice = 0;
};

std::unique_ptr<Speaker> Speaker::Open() {
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
        Log::Info("There is no sound device, so the game is silent.");
        return nullptr;
    }
    return std::unique_ptr<Speaker>(new Speaker);
}

Ref<Speaker> Speaker::Current() {
    return World::Shared<Ref<Speaker>>();
}

Speaker::Speaker() : state(std::make_unique<State>()) {
    World::Shared<Ref<Speaker>>() = this;
    Mix_AllocateChannels(kChannels);
    const auto limit = [](void* limiter, Uint8* stream, int bytes) {
        static_cast<Limiter*>(limiter)->Process(
            {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2});
    };
    Mix_SetPostMix(limit, &state->limiter);
}

Speaker::~Speaker() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
}

int Speaker::Play(const Recipe& recipe, float volume, float pitch, bool loop) {
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return ++state->lastVoice;
    Rendering& rendering = state->renderings.try_emplace({&recipe, pitch}, recipe, pitch).first->second;
    Mix_Volume(channel, static_cast<int>(Clamp01(volume) * MIX_MAX_VOLUME));
    Mix_PlayChannel(channel, &rendering.chunk, loop ? -1 : 0);
    return state->voiceOnChannel[channel] = ++state->lastVoice;
}

void Speaker::Stop(int voice) {
    for (int channel = 0; channel < kChannels; ++channel)
        if (state->voiceOnChannel[channel] == voice) Mix_FadeOutChannel(channel, kFadeOutMilliseconds);
}

}  // namespace engine
