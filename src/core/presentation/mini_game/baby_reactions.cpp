// What the baby does when a gift arrives.

#include "core/presentation/mini_game.h"
#include "engine/animation/animator.h"
#include "engine/animation/particle_system.h"
#include "engine/animation/skeleton.h"
#include "engine/audio/audio_source.h"

namespace core {
namespace {

using enum EliminateItemType;

// Used both for the delay before the idle clip and for stopping the clapping sound, so that the
// two end together.
constexpr float kClapSeconds = 2.067f;
// Holds back the baby's voice while the sound of the bottle comes first.
constexpr float kFirstSipDelay = 0.7f;
// Shared, because `ReactToToy` must recognise the very clip that `Rejoice` starts.
constexpr std::string_view kHappyClip = "happy2";

}  // namespace

// Soap and towel wait in the middle, so their second step comes after the busy time; the other
// types react within the same call.
Routine EliminateMiniGame::React(ItemType itemType) {
    if (itemType == MiniGameSoap) {
        effects.soapBubble->SetActive(true);
        PlayAudio(audio.soapBubble);
        co_await BusyFor(soapChangeCleanSkinTime);
        ChangeSkin("clean");
        StopAudio(audio.babyNervous);
        babySpine->Play(0, "idle_normal1", true);
    } else if (itemType == MiniGameTowel) {
        PlayAudio(audio.towelWipe);
        // Ends the bubbles that the soap switched on.
        ClearBubbles();
        co_await BusyFor(towelBabyHappyTime);
        Rejoice(audio.shine);
    } else {
        ReactAtOnce(itemType);
    }
    // Comes after the waits, so soap and towel show it only once their reaction is through. Gifts
    // without such an effect are skipped.
    if (const Ref<Node> done = gifts.At(itemType).doneEffect) done->SetActive(true);
}

void EliminateMiniGame::ReactAtOnce(ItemType itemType) {
    switch (itemType) {
        case MiniGameCloth:
            ChangeSkin("clothing");
            Rejoice(audio.shine);
            break;
        case MiniGameUnicorn:
            PlayThenIdle({"happy", 3.167f}, "idle_normal2");
            PlayAudio(audio.babyHappy);
            PlayAudio(audio.shine);
            break;
        case MiniGameDiaper:
            ChangeSkin("clean");
            effects.diaperGas->SetActive(false);
            Applaud();
            break;
        case MiniGameBottle:
            PlayThenIdle({"drink_milk", 6.967f});
            // This and the next two lines take back the signs of wanting milk: the hint, the tears
            // and the crying.
            effects.bottlePopHint->GetComponent<engine::Animator>()->SetBool("hide", true);
            effects.wantToDrinkMilkTears->SetActive(false);
            StopAudio(audio.babyCry);
            PlayAudio(audio.bottleDrop);
            Start(DelayPlayAudio(audio.babyA, kFirstSipDelay));
            break;
        case MiniGameClothBearHat:
            ChangeSkin("bear3");
            PlayThenIdle({"bear_happy1", 2.5f});
            PlayAudio(audio.babyHappy);
            break;
        case MiniGameClothBearBody:
            ChangeSkin("bear1");
            PlayThenIdle({"bear_idle_stay", 1.567f});
            PlayAudio(audio.babySurprice);
            break;
        case MiniGameClothBearSocks:
            ChangeSkin("bear2");
            PlayThenIdle({"bear_single_blink", 1.333f});
            PlayAudio(audio.oneDrop);
            PlayAudio(audio.babyHeHe);
            break;
        // Every type without a case of its own counts as a toy.
        default: ReactToToy();
    }
}

// The first toy earns applause. Later ones bring the happy clip, unless it is already running:
// toys that land in quick succession are counted but do not restart it.
void EliminateMiniGame::ReactToToy() {
    if (++toyCount == 1) {
        Applaud();
        PlayAudio(audio.oneShine);
    } else if (babySpine->CurrentClip(0) != babySpine->ClipIndex(kHappyClip)) {
        Rejoice(audio.muchShine);
    }
}

// Stops the particle systems below the node and leaves the node itself active.
void EliminateMiniGame::ClearBubbles() {
    for (const auto& bubbles : effects.soapBubble->GetComponentsInChildren<engine::ParticleSystem>()) bubbles->Stop();
}

// `shine` is the sound that differs between gifts; the clip and the laugh stay the same.
void EliminateMiniGame::Rejoice(Ref<engine::AudioSource> shine) {
    PlayThenIdle({kHappyClip, 3.167f});
    PlayAudio(audio.babyHappy);
    PlayAudio(shine);
}

void EliminateMiniGame::Applaud() {
    PlayThenIdle({"bear_applaud", kClapSeconds});
    PlayAudio(audio.babyHiHiHi);
    PlayAudio(audio.babyClap);
    // Runs beside the clip and does not hold up the caller.
    Start(DelayStopAudio(audio.babyClap, kClapSeconds));
}

// `Play` has to come first, as the idle clip is queued behind it on the same track. For {"happy",
// 3.167f} the looping idle follows 3.167 seconds after the start.
void EliminateMiniGame::PlayThenIdle(BabyClip clip, std::string_view idle) {
    babySpine->Play(0, clip.name, false);
    babySpine->Queue(0, idle, true, clip.queueDelay);
}

}  // namespace core
