#include "engine/audio/speaker.h"

#include <future>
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

/// A sound of at least this many bytes of samples, as a tune's, is rendered on a thread of its own, which takes a few
/// hundred milliseconds, and is let go of once no voice has played it for a while; the effects, shorter, are rendered
/// at once when first played, in a few milliseconds, and kept.
constexpr std::size_t kLongBytes = 1 << 20;
constexpr double kForgetSeconds = 5;
constexpr double kSecondsBetweenSweeps = 1;

using Key = std::pair<const Recipe*, float>;

std::size_t BytesOf(const Recipe& recipe, float pitch) {
    return (static_cast<std::size_t>(recipe.Length() * kSampleRate / pitch) + 1) * 2 * sizeof(std::int16_t);
}

}  // namespace

struct Speaker::Rendering {
    Rendering(const Recipe& recipe, float pitch) {
        for (const Vec2 frame : recipe.Render(pitch)) {
            const Vec2 scaled = frame * (32767 / Limiter::kHeadroom);
            samples.insert(samples.end(), {static_cast<std::int16_t>(scaled.x), static_cast<std::int16_t>(scaled.y)});
        }
        chunk = {0, reinterpret_cast<Uint8*>(samples.data()), static_cast<Uint32>(samples.size() * 2), MIX_MAX_VOLUME};
    }

    std::size_t Bytes() const { return samples.size() * sizeof(std::int16_t); }

    std::vector<std::int16_t> samples;
    Mix_Chunk chunk;
    /// Whether a voice started it since the last sweep, and when a sweep last found it heard.
    bool started = true;
    double heardAt = 0;
};

void Limiter::Process(std::span<std::int16_t> samples) {
    for (std::int16_t& sample : samples) {
        gain += (kHeadroom - gain) * kRecovery;
        if (sample != 0) gain = std::min(gain, kCeiling / std::abs(static_cast<float>(sample)));
        sample = static_cast<std::int16_t>(sample * gain);
    }
}

struct Speaker::State {
    /// A voice whose sound is still being rendered.
    struct Waiting {
        int voice;
        Key key;
        float volume;
        bool loop;
    };

    Limiter limiter;  ///< Belongs to the audio thread.
    std::map<Key, std::unique_ptr<Rendering>> renderings;
    std::map<Key, std::future<std::unique_ptr<Rendering>>> rendering;
    std::vector<Waiting> waiting;
    Array<int, kChannels> voiceOnChannel{};
    int lastVoice = 0;
    double nextSweep = 0;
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
    const int voice = ++state->lastVoice;
    const Key key{&recipe, pitch};
    if (const auto found = state->renderings.find(key); found != state->renderings.end()) {
        Start(voice, *found->second, volume, loop);
    } else if (!(pitch > 0) || BytesOf(recipe, pitch) < kLongBytes) {
        if (Mix_GroupAvailable(-1) < 0) return voice;
        Start(voice, *state->renderings.emplace(key, std::make_unique<Rendering>(recipe, pitch)).first->second, volume,
              loop);
    } else {
        // Recipes live as long as the content, and rendering one reads it only.
        if (!state->rendering.contains(key)) {
            state->rendering.emplace(key, std::async(std::launch::async, [&recipe, pitch] {
                return std::make_unique<Rendering>(recipe, pitch);
            }));
        }
        state->waiting.push_back({voice, key, volume, loop});
    }
    return voice;
}

void Speaker::Start(int voice, Rendering& rendering, float volume, bool loop) {
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return;
    rendering.started = true;
    Mix_Volume(channel, static_cast<int>(Clamp01(volume) * MIX_MAX_VOLUME));
    Mix_PlayChannel(channel, &rendering.chunk, loop ? -1 : 0);
    state->voiceOnChannel[channel] = voice;
}

void Speaker::Stop(int voice) {
    std::erase_if(state->waiting, [voice](const State::Waiting& waiting) { return waiting.voice == voice; });
    for (int channel = 0; channel < kChannels; ++channel)
        if (state->voiceOnChannel[channel] == voice) Mix_FadeOutChannel(channel, kFadeOutMilliseconds);
}

void Speaker::Update(double now) {
    for (auto entry = state->rendering.begin(); entry != state->rendering.end();) {
        if (entry->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++entry;
            continue;
        }
        const Key key = entry->first;
        Rendering& made = *state->renderings.emplace(key, entry->second.get()).first->second;
        entry = state->rendering.erase(entry);
        // The voices that waited for it start now, in the order in which they were asked for.
        std::vector<State::Waiting> starting;
        std::erase_if(state->waiting, [&](const State::Waiting& waiting) {
            if (waiting.key != key) return false;
            starting.push_back(waiting);
            return true;
        });
        for (const State::Waiting& waiting : starting) Start(waiting.voice, made, waiting.volume, waiting.loop);
    }

    if (now < state->nextSweep) return;
    state->nextSweep = now + kSecondsBetweenSweeps;
    for (auto entry = state->renderings.begin(); entry != state->renderings.end();) {
        Rendering& rendering = *entry->second;
        const bool heard = std::exchange(rendering.started, false) || [&] {
            for (int channel = 0; channel < kChannels; ++channel)
                if (Mix_Playing(channel) && Mix_GetChunk(channel) == &rendering.chunk) return true;
            return false;
        }();
        if (heard) rendering.heardAt = now;
        if (rendering.Bytes() < kLongBytes || now - rendering.heardAt < kForgetSeconds) {
            ++entry;
        } else {
            entry = state->renderings.erase(entry);
        }
    }
}

std::size_t Speaker::RenderedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, rendering] : state->renderings) bytes += rendering->Bytes();
    return bytes;
}

}  // namespace engine
