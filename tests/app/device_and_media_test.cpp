// The utility bridge, resource loading and the sound manager, as a player's device meets them.

#include "device_session.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/device_time_plugin.h"
#include "app/core/host_hooks.h"
#include "app/core/message_center.h"
#include "app/core/resources_mgr.h"
#include "app/core/sdk_utils.h"
#include "app/core/sound_mgr.h"
#include "app/ui/peer_links.h"
#include "engine/audio/recipe.h"
#include "engine/host/input.h"
#include "support/log_capture.h"

namespace {

using app::ResourcesMgr;
using app::SdkUtils;
using app::SoundMgr;

// Launch builds the world and creates the bridge but runs no frame, so each test here starts with
// a bridge that has yet to hear from its plugin and can still add listeners in time.
class UtilityBridgeTest : public DeviceSession {
protected:
    void SetUp() override { Launch(); }
};

TEST_F(UtilityBridgeTest, TheUtilityBridgeAsksThePluginAndHearsItsCallbacks) {
    const engine::Ref<SdkUtils> utils = SdkUtils::This();
    int started = 0;
    int backs = 0;
    utils->OnInitialized().Add(engine::Callback::Unowned([&] { ++started; }));
    utils->OnBackButtonClick.Add(engine::Callback::Unowned([&] { ++backs; }));
    EXPECT_FALSE(utils->IsInitialized);

    // The first frame brings the answer that turns IsInitialized true, which is why the listeners
    // went in before it.
    engine::World::Step();
    EXPECT_TRUE(utils->IsInitialized);
    engine::Input::PressKey(engine::Key::Escape);
    engine::World::Step();
    engine::World::Step();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(backs, 1);

    // The country is the one in the locale that Launch gives the desktop plugins, en_GB.UTF-8, and
    // IsEu counts GB in, so these checks depend on that setting.
    EXPECT_EQ(SdkUtils::GetGeo(), "GB");
    EXPECT_TRUE(SdkUtils::IsEu());
    EXPECT_EQ(SdkUtils::GetDeviceUniqueID().size(), 36u);
    EXPECT_EQ(SdkUtils::GetPlayerSourceNetwork(), "");

    engine::Node::Create("later scene")->AddComponent<SdkUtils>();
    EXPECT_EQ(SdkUtils::This(), utils) << "a second bridge does not take the first one's place";
    // The check comes a frame later, after the destroyed node has gone. The second bridge is still
    // in the world, yet This() is empty: it is not promoted when the first one leaves.
    utils->GetNode()->Destroy();
    engine::World::Step();
    EXPECT_FALSE(SdkUtils::This());
}

TEST_F(UtilityBridgeTest, TheTrustedClockAsksTheDeviceTimePlugin) {
    app::ConnectDeviceTimePlugin();
    EXPECT_EQ(app::DeviceTime().offset(), 0);
    // Defining getOffset again replaces the earlier answer, and the next offset() already shows
    // it, so the value is asked for anew and not kept: 0, then -300, then none.
    engine::Native::Define("DeviceTimePlugin", "getOffset", [](const engine::Native::Arguments&) {
        return std::string("-300");
    });
    EXPECT_EQ(app::DeviceTime().offset(), -300);
    engine::Native::Define("DeviceTimePlugin", "getOffset", [](const engine::Native::Arguments&) {
        return std::string("soon");
    });
    EXPECT_FALSE(app::DeviceTime().offset()) << "an answer that is no number is no offset";
}

TEST_F(UtilityBridgeTest, AgreeingToThePolicyIsKeptAndReported) {
    EXPECT_EQ(app::PrivacyPolicy::PrivacyPolicyState(), 0);
    for (int time = 0; time < 2; ++time) {
        app::PrivacyPolicy::Agree();
        EXPECT_EQ(app::PrivacyPolicy::PrivacyPolicyState(), 1);
        // The file is opened anew in each pass, so both agreements are checked against what is on
        // disk. A missing or empty file makes the parse throw, which also fails the test.
        std::ifstream kept(folder / std::string(platform::files::Utility));
        EXPECT_EQ(Json::parse(kept)["consent"], true);
    }
}

class ResourcesMgrTest : public DeviceSession {
protected:
    void SetUp() override {
        Launch();
        resources = ResourcesMgr::GetInstance();
    }

    static constexpr std::string_view kPicture = "ui/badge";
    static constexpr std::string_view kClip = "Audios/UI_Btn";
    engine::Ref<ResourcesMgr> resources;
};

// LoadsMade rises with each real lookup, found or not, and the test follows it: 1 for the picture,
// 2 for the clip, 3 for the missing text, 5 after two uncached coins, 6 for the path outside the
// folder and 7 for the picture again after ClearAll, which empties the cache but not the count.
TEST_F(ResourcesMgrTest, ACachedPathCostsOneLookupAndKeepsItsType) {
    const auto first = resources->LoadResource<engine::Sprite>(kPicture, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(resources->LoadResource<engine::Sprite>(kPicture, true), first);
    EXPECT_EQ(resources->LoadsMade(), 1);

    ASSERT_TRUE(resources->LoadResource<app::AudioClip>(kClip, true));
    LogCapture log;
    // The cache finds the clip by its path, but a clip does not fit the sprite type, so the result
    // is empty, with neither a new lookup nor a log line.
    EXPECT_FALSE(resources->LoadResource<engine::Sprite>(kClip, true)) << "cached as a sound";
    EXPECT_EQ(resources->LoadsMade(), 2);
    EXPECT_TRUE(log.lines.empty());

    resources->LoadResource<app::TextAsset>("levels/none", false);
    EXPECT_EQ(log.lines.size(), 1u) << "a missing resource is logged";
    for (int time = 0; time < 2; ++time) resources->LoadResource<app::AudioClip>("Audios/UI_Coin", false);
    EXPECT_EQ(resources->LoadsMade(), 5) << "without caching, each call loads";
    EXPECT_FALSE(resources->LoadResource<engine::Sprite>("../../etc/passwd", true));

    resources->ClearAll();
    resources->LoadResource<engine::Sprite>(kPicture, true);
    EXPECT_EQ(resources->LoadsMade(), 7);
}

// Three paths take three frames, the cached one too, but the loads go from 1 to 3, for the clip
// and the missing path. The action has run once by the time the queue is empty.
TEST_F(ResourcesMgrTest, PreloadingTakesAPathAFrameAndRemembersWhatIsMissing) {
    resources->LoadResource<engine::Sprite>(kPicture, true);
    int done = 0;
    resources->PreloadingAction([&] { ++done; });
    for (const std::string_view path : {kPicture, kClip, std::string_view("Audios/no_such_clip")})
        resources->Preloading(std::string(path));
    EXPECT_TRUE(resources->PreloadingMiddle);
    int frames = 0;
    while (resources->PreloadingMiddle && frames < 10) {
        engine::World::Step();
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(resources->LoadsMade(), 3) << "the cached path was not loaded again";
    LogCapture log;
    // The failed lookup is remembered as well: asking again costs no load and logs nothing, unlike
    // a first request for a missing path.
    EXPECT_FALSE(resources->LoadResource<app::AudioClip>("Audios/no_such_clip", true));
    EXPECT_EQ(resources->LoadsMade(), 3);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(resources->LoadResource<app::AudioClip>(kClip, false)) << "preloaded into the cache";
}

TEST_F(ResourcesMgrTest, AFolderListsEveryResourceThatTheGameShips) {
    std::vector<std::string> names;
    for (const app::AudioClip& clip : resources->LoadAllResource<app::AudioClip>("Audios", false))
        names.push_back(clip.name);
    // In the listing's order; the screens of the home add sounds of their own to the folder.
    EXPECT_TRUE(std::ranges::is_sorted(names));
    EXPECT_THAT(names, testing::IsSupersetOf({"Audios/UI_Btn", "Audios/UI_BuyProps", "Audios/UI_Coin",
                                              "Audios/UI_PopUp", "Audios/UI_fail", "Audios/UI_star1",
                                              "Audios/sound_getlife", "Audios/sound_main", "Audios/sound_unlock"}));
    LogCapture log;
    EXPECT_TRUE(resources->LoadAllResource<app::AudioClip>("NoSuchFolder", false).empty());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(resources->LoadAllResource<engine::Sprite>("ui", false).empty());
    EXPECT_FALSE(resources->LoadAsset("e_no_such_template", false));
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(resources->LoadAsset("e_sound", true));
}

class SoundMgrTest : public DeviceSession {
protected:
    void SetUp() override {
        Launch();
        sound = SoundMgr::GetInstance();
    }

    static void Seconds(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame, so a product a hair under a
        // whole number loses none: 0.1 seconds is 6 frames at 60 a second.
        for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5f); ++frame) engine::World::Step();
    }

    engine::Ref<SoundMgr> sound;
};

TEST_F(SoundMgrTest, EverySoundThatTheScreensAskForIsShortAndAudibleAndTheMusicLoops) {
    std::vector<std::string> names = sound->ClipNames();
    EXPECT_GE(names.size(), 9u);
    for (const std::string& name : names) {
        const engine::Recipe& recipe = engine::Recipe::Named("Audios/" + name);
        if (name == "sound_main") {
            EXPECT_TRUE(recipe.loop);
            EXPECT_GT(recipe.Length(), 30);
            continue;
        }
        EXPECT_GT(recipe.Length(), 0.05f) << name;
        EXPECT_LT(recipe.Length(), 2.5f) << name;
        float peak = 0;
        for (const engine::Vec2 sample : recipe.Render())
            peak = std::max({peak, std::abs(sample.x), std::abs(sample.y)});
        EXPECT_GT(peak, 0.05f) << name;
        EXPECT_LE(peak, 0.5f) << name;
    }
}

TEST_F(SoundMgrTest, EffectsRepeatOnTimeAndGoBackToThePoolWhenTheyEnd) {
    EXPECT_TRUE(sound->GetMusic());
    EXPECT_TRUE(sound->GetVoice());
    sound->PlayAudioEffect("UI_star1", 0, 3, 0.1f);
    EXPECT_EQ(sound->PlayingEffects(), 1);
    // The three starts fall at 0, 0.1 and 0.2 seconds and the checks at 0.05, 0.15 and 0.25,
    // midway between, so a frame either way changes nothing. All three overlap, so each needs a
    // player of its own.
    Seconds(0.05f);
    EXPECT_EQ(sound->PlayingEffects(), 1);
    Seconds(0.1f);
    EXPECT_EQ(sound->PlayingEffects(), 2);
    Seconds(0.1f);
    EXPECT_EQ(sound->PlayingEffects(), 3);
    Seconds(3);
    EXPECT_EQ(sound->PlayingEffects(), 0);
    EXPECT_EQ(sound->PooledPlayers(), 3);
    sound->PlayAudioEffect("UI_Btn");
    sound->PlayAudioEffect("no_such_clip");
    EXPECT_EQ(sound->PooledPlayers(), 2) << "a player is reused";
    EXPECT_EQ(sound->PlayingEffects(), 1);
}

TEST_F(SoundMgrTest, TheSoundSwitchSilencesAtOnceAndIsAskedWhenAnEffectIsDue) {
    int announced = 0;
    app::MessageCenter::AddMsgListener(SoundMgr::kSoundMessage,
                                       app::ListenAs(this, "sound", [&](const app::Payload&) { ++announced; }));
    for (int i = 0; i < 3; ++i) sound->PlayAudioEffect("UI_star1");
    sound->PlayAudioEffect("UI_Coin", 0.5f);
    // Turning sound off sends the three playing effects back to the pool at once, while the coin
    // effect, due at 0.5 seconds, is still waiting. The pool staying at 3 further down shows that
    // neither it nor the button sound took a player.
    sound->SetSound(false);
    EXPECT_EQ(sound->PlayingEffects(), 0);
    EXPECT_EQ(sound->PooledPlayers(), 3);
    EXPECT_EQ(announced, 1);
    Seconds(1);
    EXPECT_EQ(sound->PlayingEffects(), 0) << "the delayed effect found the switch off";
    sound->PlayAudioEffect("UI_Btn");
    EXPECT_EQ(sound->PooledPlayers(), 3);

    // The instance is asked for again below because Launch has replaced the world in which the
    // sound field was fetched.
    Launch(kMonday + kHour);
    EXPECT_FALSE(SoundMgr::GetInstance()->GetVoice()) << "the switch is saved";
    EXPECT_TRUE(SoundMgr::GetInstance()->GetMusic());
}

TEST_F(SoundMgrTest, TheBootHandsTheFormsSoundsToTheManager) {
    ASSERT_TRUE(app::ServiceCatalogue::Run("SoundMgr.Create"));
    app::ui_links::PlayUISound("UI_PopUp");
    EXPECT_EQ(sound->PlayingEffects(), 1);
}

TEST_F(SoundMgrTest, TheMusicFollowsItsSwitch) {
    sound->PlayBGAudio("sound_main");
    EXPECT_TRUE(sound->MusicPlayer()->IsPlaying());
    sound->PlayBGAudio("no_such_music");
    EXPECT_EQ(sound->MusicPlayer()->sound, "Audios/sound_main");
    sound->SetMusic(false);
    EXPECT_FALSE(sound->MusicPlayer()->IsPlaying());
    sound->PlayBGAudio("sound_main");
    EXPECT_FALSE(sound->MusicPlayer()->IsPlaying()) << "chosen, but not heard while music is off";
    sound->SetMusic(true);
    EXPECT_TRUE(sound->MusicPlayer()->IsPlaying());
    // StopSound also forgets the chosen music, so the switch has nothing to start again;
    // SetMusic(false) only silences it and keeps the choice.
    sound->StopSound();
    EXPECT_FALSE(sound->MusicPlayer()->IsPlaying());
    sound->SetMusic(true);
    EXPECT_FALSE(sound->MusicPlayer()->IsPlaying()) << "no music chosen";
}

}  // namespace
