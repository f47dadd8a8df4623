#include <algorithm>
#include <filesystem>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/host/input.h"
#include "engine/host/native.h"
#include "engine/net/backend_settings.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/text.h"
#include "platform/desktop.h"
#include "platform/overlay.h"

namespace {

using engine::Native::Call;
using Json = nlohmann::json;

// Turns seconds into calls of World::Step: three seconds are 180 frames.
constexpr int kFramesPerSecond = 60;

/// Stands where the game's store bridge stands and keeps what the agent tells it, in order.
class StoreBridge : public engine::Component {
public:
    void Setup(std::string error) { heard.push_back({{"event", "setup"}, {"error", error}}); }
    void Canceled() { heard.push_back({{"event", "canceled"}}); }
    // The detail arrives as JSON text and is parsed on arrival, so a malformed message throws here
    // and not in a later expectation.
    void Completed(std::string detail) { heard.push_back({{"event", "completed"}, {"detail", Json::parse(detail)}}); }
    void Verified(std::string detail) { heard.push_back({{"event", "verified"}, {"detail", Json::parse(detail)}}); }
    void Methods(auto& method) {
        method("OnSetupFinishedEvent", &StoreBridge::Setup);
        method("OnPurchaseCanceledEvent", &StoreBridge::Canceled);
        method("OnPurchaseCompletedEvent", &StoreBridge::Completed);
        method("OnVerifyPurchaseCompletedEvent", &StoreBridge::Verified);
    }

    std::vector<Json> heard;
};
ENGINE_COMPONENT(StoreBridge);

/// Stands where the game's advert bridge stands.
class AdvertBridge : public engine::Component {
public:
    void Started(std::string) { ++starts; }
    void Event(std::string event) { events.push_back(Json::parse(event)); }
    void Methods(auto& method) {
        method("OnSdkInitSuccess", &AdvertBridge::Started);
        method("OnAdEvent", &AdvertBridge::Event);
    }

    /// "video:7" for each event, in order.
    std::vector<std::string> Codes() const {
        std::vector<std::string> codes;
        for (const Json& event : events)
            codes.push_back(event["type"].get<std::string>() + ":" + std::to_string(event["eventType"].get<int>()));
        return codes;
    }

    int starts = 0;
    std::vector<Json> events;
};
ENGINE_COMPONENT(AdvertBridge);

class StandInTest : public testing::Test {
protected:
    // The world is a member and exists before this body installs the plug-ins. The empty data
    // folder leaves no state on disk for the next test to find.
    StandInTest() { platform::InstallDesktopPlugins({.dataFolder = {}, .locale = "en_US.UTF-8"}); }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::World::Step();
    }
    // Gives "?" when the call has no answer at all. An accepted word is answered with an empty
    // text and a refused one with something else, so "?" counts as refused.
    static std::string Script(std::string_view command, std::string word) {
        return Call(platform::classes::Script, command, {std::move(word)}).value_or("?");
    }
    static engine::Ref<engine::Node> Shown(std::string_view name) { return engine::Node::FindInScene(name); }

    engine::World world{engine::WorldOptions{.draws = false}};
};

class StoreAgentTest : public StandInTest {
protected:
    // The bridge is a member and is created before this body runs, so it is already listening when
    // Setup answers. The Step delivers that answer, which makes "setup" the first event of each
    // store test.
    StoreAgentTest() {
        Call(platform::classes::Store, "Setup", {"activity", "true@zodoz.coins.1#zodoz.coins.2@zodoz.vip.month"});
        Step();
    }

    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const Json& heard : bridge->heard) events.push_back(heard["event"]);
        return events;
    }

    engine::Ref<StoreBridge> bridge = engine::Node::Create("InAppPurchase")->AddComponent<StoreBridge>();
};

TEST_F(StoreAgentTest, TheSheetSellsTheProductAndTheStoreVerifiesTheOrderAMomentLater) {
    Call(platform::classes::Store, "buyProduct", {"zodoz.coins.2"});
    Step();
    const engine::Ref<engine::Node> sheet = Shown("TestStore");
    ASSERT_TRUE(sheet);
    // The sheet is up and the player has not decided, so the game has heard nothing since the
    // setup.
    EXPECT_EQ(Events(), (std::vector<std::string>{"setup"}));

    ASSERT_TRUE(platform::overlay::Click(sheet, "canvas/sheet/buy"));
    Step();
    EXPECT_FALSE(Shown("TestStore"));
    ASSERT_EQ(Events(), (std::vector<std::string>{"setup", "completed"}));
    // Stays valid when heard grows during the wait below, because a JSON object keeps its members
    // in separate nodes that move along with it. A reference to heard[1] itself might not.
    const Json& detail = bridge->heard[1]["detail"];
    EXPECT_EQ(detail["error"], "");
    EXPECT_EQ(detail["productId"], "zodoz.coins.2");
    EXPECT_EQ(detail["priceDisplay"], "$ 4.99");
    EXPECT_EQ(detail["priceCurrencyCode"], "USD");
    EXPECT_EQ(detail["valid"], 1);

    // 62 frames: a second for the verification to fall due, and two more for its message to
    // arrive.
    Step(kFramesPerSecond + 2);
    ASSERT_EQ(Events(), (std::vector<std::string>{"setup", "completed", "verified"}));
    EXPECT_EQ(bridge->heard[2]["detail"]["orderId"], detail["orderId"]);
}

TEST_F(StoreAgentTest, EachPurchaseGetsExactlyOneAnswer) {
    // Cancelled by a tap beside the sheet, and a second tap on Buy while the sheet is up is refused.
    Call(platform::classes::Store, "buyProduct", {"zodoz.coins.1"});
    Step();
    Call(platform::classes::Store, "buyProduct", {"zodoz.coins.2"});
    Step();
    ASSERT_TRUE(Shown("TestStore"));
    ASSERT_TRUE(platform::overlay::Click(Shown("TestStore"), "canvas/backdrop"));
    Step(kFramesPerSecond * 2);
    // The two answers belong to different purchases. The second request is refused while the sheet
    // is up and gets "completed" with an error; the tap on the backdrop then cancels the first.
    // Two seconds have passed, so a late verification would be in the list too.
    ASSERT_EQ(Events(), (std::vector<std::string>{"setup", "completed", "canceled"}));
    EXPECT_EQ(bridge->heard[1]["detail"]["error"], "A purchase is already in progress");

    // Scripted answers, for the purchases to come.
    struct Case {
        // The word given to the script, the product asked for, the exact events expected and the
        // error in the first of them. The error stays empty for a purchase that succeeds and for a
        // cancelled one, whose event has no detail.
        std::string answer, product;
        std::vector<std::string> events;
        std::string error;
    };
    // The last row is told to approve and fails all the same: approval does not help a product
    // that was not named in Setup.
    for (const Case& scripted : {Case{"approve", "zodoz.coins.1", {"completed", "verified"}, ""},
                                 Case{"fail", "zodoz.coins.1", {"completed"}, "Payment declined"},
                                 Case{"cancel", "zodoz.coins.1", {"canceled"}, ""},
                                 Case{"approve", "not.in.the.store", {"completed"}, "Item unavailable"}}) {
        // Drops the setup and the events of the row before, so that heard[0] below is the first
        // answer to this purchase.
        bridge->heard.clear();
        EXPECT_EQ(Script("store", scripted.answer), "");
        Call(platform::classes::Store, "buyProduct", {scripted.product});
        // Longer than the second that a verification takes, so "verified" appears where it is due
        // and would be noticed where it is not.
        Step(kFramesPerSecond * 2);
        EXPECT_FALSE(Shown("TestStore")) << scripted.answer;
        EXPECT_EQ(Events(), scripted.events) << scripted.answer;
        if (!scripted.error.empty()) {
            EXPECT_EQ(bridge->heard[0]["detail"]["error"], scripted.error);
        }
    }
    EXPECT_NE(Script("store", "maybe"), "");
}

TEST_F(StoreAgentTest, AScriptAnswersTheSheetOnScreen) {
    Call(platform::classes::Store, "buyProduct", {"zodoz.coins.1"});
    Step();
    ASSERT_TRUE(Shown("TestStore"));
    Script("store", "approve");
    Step();
    EXPECT_FALSE(Shown("TestStore"));
    // A single frame has passed since the approval, so the verification, which takes about a
    // second, is not in the list yet.
    EXPECT_EQ(Events(), (std::vector<std::string>{"setup", "completed"}));
}

TEST_F(StoreAgentTest, TheSheetLiesInFrontOfEveryScreenOfTheGame) {
    // The game's front-most canvas is the testers' panel's; a popup over a level sorts far below it.
    constexpr int kTestersPanelOrder = 32000;
    Call(platform::classes::Store, "buyProduct", {"zodoz.coins.1"});
    Step();
    const engine::Ref<engine::Node> sheet = Shown("TestStore");
    ASSERT_TRUE(sheet);
    const auto canvas = sheet->Find("canvas")->GetComponent<engine::Canvas>();
    EXPECT_EQ(canvas->sortingLayer, "UI");
    EXPECT_GT(canvas->sortingOrder, kTestersPanelOrder) << "drawn behind the shop, the sheet could be neither seen nor tapped";
}

class AdvertAgentTest : public StandInTest {
protected:
    /// The game's advert bridge starts, and the agent loads its first adverts.
    void Start() {
        // The agent holds its adverts back until a bridge exists on the node AdSdk, so creating it
        // sets the loading off; the three seconds then leave time for both kinds. A test that
        // needs the state before that calls Start later.
        bridge = engine::Node::Create("AdSdk")->AddComponent<AdvertBridge>();
        Step(kFramesPerSecond * 3);
    }
    static bool Ready(std::string_view question) {
        // A call without an answer compares unequal to "True" and so counts as not ready.
        return Call(platform::classes::Advert, question) == std::optional<std::string>("True");
    }

    engine::Ref<AdvertBridge> bridge;
};

TEST_F(AdvertAgentTest, AdvertsLoadOnceTheGameListens) {
    // As long a wait as the one in Start, after which both adverts are ready. Not ready here
    // therefore means that the agent is waiting for a listener, and not that the time was too
    // short.
    Step(kFramesPerSecond * 3);
    EXPECT_FALSE(Ready("IsRewardedAdReady"));
    Start();
    EXPECT_EQ(bridge->starts, 1);
    EXPECT_EQ(bridge->Codes(), (std::vector<std::string>{"video:1", "interstitial:1"}));
    EXPECT_TRUE(Ready("IsRewardedAdReady"));
    EXPECT_TRUE(Ready("IsInterstitialAdReady"));
    EXPECT_EQ(bridge->events[0]["page"], "");
}

TEST_F(AdvertAgentTest, ARewardedVideoPaysOnlyWhenWatchedToItsEnd) {
    Start();
    bridge->events.clear();

    // Closed early: shown and closed, no reward; the next one loads.
    Call(platform::classes::Advert, "ShowRewardedAd");
    Step(kFramesPerSecond * 2);
    // The advert on screen is used up, and the next one starts to load only after the close.
    EXPECT_FALSE(Ready("IsRewardedAdReady"));
    ASSERT_TRUE(platform::overlay::Click(Shown("Advert"), "canvas/close"));
    Step();
    // 7 is sent when the advert is shown and 6 when it is closed. The 5 that carries the reward is
    // absent, because two seconds are less than the countdown.
    EXPECT_EQ(bridge->Codes(), (std::vector<std::string>{"video:7", "video:6"}));
    EXPECT_FALSE(Shown("Advert"));
    Step(kFramesPerSecond * 3);
    ASSERT_TRUE(Ready("IsRewardedAdReady"));

    // Watched: the reward comes when the countdown ends, and the close after it.
    bridge->events.clear();
    Call(platform::classes::Advert, "ShowRewardedAd");
    // Six seconds outlast the countdown, so the reward is already sent, but the advert stays on
    // screen until its close button is tapped.
    Step(kFramesPerSecond * 6);
    ASSERT_TRUE(platform::overlay::Click(Shown("Advert"), "canvas/close"));
    Step();
    EXPECT_EQ(bridge->Codes(), (std::vector<std::string>{"video:7", "video:5", "video:6"}));
}

TEST_F(AdvertAgentTest, AnInterstitialCanBeClosedOnlyAfterItsCountdown) {
    Start();
    bridge->events.clear();
    Call(platform::classes::Advert, "ShowInterstitialAd");
    Step(kFramesPerSecond);
    // Click returns false when the button cannot be tapped. After one second the countdown still
    // runs; after four in all, the same tap goes through.
    EXPECT_FALSE(platform::overlay::Click(Shown("Advert"), "canvas/close"));
    Step(kFramesPerSecond * 3);
    EXPECT_TRUE(platform::overlay::Click(Shown("Advert"), "canvas/close"));
    Step();
    EXPECT_EQ(bridge->Codes(), (std::vector<std::string>{"interstitial:7", "interstitial:6"}));
}

TEST_F(AdvertAgentTest, ScriptsWatchCloseOrTakeTheAdvertsAway) {
    Start();
    struct Case {
        std::string mode;
        std::vector<std::string> codes;
    };
    // "none" has to come last, as the check after the loop relies on no advert being ready any
    // more.
    for (const Case& scripted : {Case{"watch", {"video:7", "video:5", "video:6"}},
                                 Case{"close", {"video:7", "video:6"}},
                                 Case{"none", {"video:3"}}}) {
        EXPECT_EQ(Script("advert", scripted.mode), "");
        // Time for the advert that the row before used up to load again. The clear below then
        // drops the message of that load, which would otherwise stand first in the list.
        Step(kFramesPerSecond * 3);
        bridge->events.clear();
        Call(platform::classes::Advert, "ShowRewardedAd");
        // One frame is enough for the whole sequence: a scripted advert runs through its events at
        // once and puts nothing on screen.
        Step();
        EXPECT_EQ(bridge->Codes(), scripted.codes) << scripted.mode;
        EXPECT_FALSE(Shown("Advert")) << scripted.mode;
    }
    EXPECT_FALSE(Ready("IsRewardedAdReady"));
    // Goes back to adverts that are really shown. Loading starts again by itself, without a new
    // bridge.
    Script("advert", "play");
    Step(kFramesPerSecond * 3);
    EXPECT_TRUE(Ready("IsRewardedAdReady"));

    // An advert on screen is finished by the script, as the tester's wait would.
    bridge->events.clear();
    Call(platform::classes::Advert, "ShowRewardedAd");
    Step();
    ASSERT_TRUE(Shown("Advert"));
    // The advert was shown before the script spoke, so the 7 comes from the ordinary showing and
    // the script adds the reward and the close.
    Script("advert", "watch");
    Step();
    EXPECT_EQ(bridge->Codes(), (std::vector<std::string>{"video:7", "video:5", "video:6"}));
}

/// Stands where the game's utility bridge stands and counts the back keys that reach the game.
class BackCounter : public engine::Component {
public:
    void Back() { ++backs; }
    void Methods(auto& method) { method("OnBackButtonClickCallBack", &BackCounter::Back); }

    int backs = 0;
};
ENGINE_COMPONENT(BackCounter);

TEST_F(AdvertAgentTest, ASheetOrAnAdvertOnScreenTakesTheBackKeyFromTheGameBeneath) {
    // Escape pressed to skip an advert closed the pre-level popup under it and then asked whether to quit the game.
    const engine::Ref<BackCounter> game =
        engine::Node::Create(std::string(platform::UtilityReceiver))->AddComponent<BackCounter>();
    const engine::Ref<StoreBridge> store = engine::Node::Create("InAppPurchase")->AddComponent<StoreBridge>();
    Call(platform::classes::Store, "Setup", {"activity", "true@zodoz.coins.1"});
    Start();
    // The key acts in its frame, and the answers that it sends arrive in the next.
    const auto escape = [] {
        engine::Input::PressKey(engine::Key::Escape);
        Step(2);
    };
    escape();
    EXPECT_EQ(game->backs, 1) << "with nothing of the stand-ins shown, the key is the game's";

    Call(platform::classes::Store, "buyProduct", {"zodoz.coins.1"});
    Step();
    escape();
    EXPECT_FALSE(Shown("TestStore"));
    // The back key has the same effect as a tap beside the sheet: the purchase is cancelled and
    // the game is told so.
    EXPECT_EQ(store->heard.back()["event"], "canceled");

    bridge->events.clear();
    Call(platform::classes::Advert, "ShowInterstitialAd");
    Step(kFramesPerSecond);
    escape();
    EXPECT_TRUE(Shown("Advert")) << "an interstitial is not closed before its countdown";
    Step(kFramesPerSecond * 3);
    escape();
    EXPECT_FALSE(Shown("Advert"));
    // The key pressed during the countdown adds nothing here; the single 6 comes from the second
    // press.
    EXPECT_EQ(bridge->Codes(), (std::vector<std::string>{"interstitial:7", "interstitial:6"}));
    // Four presses so far, and the game has had the first alone. Even the one that the
    // interstitial did not act on is held back from it.
    EXPECT_EQ(game->backs, 1);

    // With the advert gone, the key belongs to the game again.
    escape();
    EXPECT_EQ(game->backs, 2);
}

TEST_F(AdvertAgentTest, TheMediationDebuggerShowsEachAdvertAsItStandsUntilItIsClosed) {
    // Looks the node up afresh at each call, so it reads the text as it is in this frame. "?"
    // stands for a row that does not exist; the debugger itself has to be on screen.
    const auto state = [](std::string_view row) {
        const engine::Ref<engine::Node> node = Shown("AdvertDebugger")->Find(fmt::format("canvas/sheet/{}/state", row));
        return node ? node->GetComponent<engine::Text>()->text.Get() : std::string("?");
    };
    Call(platform::classes::Advert, "showMediationDebugger");
    Step();
    ASSERT_TRUE(Shown("AdvertDebugger"));
    EXPECT_EQ(state("rewarded"), "Loading") << "nothing loads before the game listens";
    Start();
    EXPECT_EQ(state("rewarded"), "Ready");
    EXPECT_EQ(state("interstitial"), "Ready");
    EXPECT_EQ(state("answers"), "Played in full");
    Call(platform::classes::Advert, "ShowRewardedAd");
    Step();
    EXPECT_EQ(state("rewarded"), "Showing");
    Script("advert", "none");
    Step();
    // The script also ends the advert that is on screen: one frame later the row has gone from
    // "Showing" to "No fill".
    EXPECT_EQ(state("rewarded"), "No fill");
    EXPECT_EQ(state("answers"), "None to show");

    Call(platform::classes::Advert, "showMediationDebugger");
    Step();
    // A search by name returns one node and would not reveal a second, so the roots of the scene
    // are counted.
    EXPECT_EQ(std::ranges::count_if(engine::World::Roots(), [](const auto& root) { return root->Name() == "AdvertDebugger"; }),
              1)
        << "opened again, it stays one";
    ASSERT_TRUE(platform::overlay::Click(Shown("AdvertDebugger"), "canvas/sheet/close"));
    Step();
    EXPECT_FALSE(Shown("AdvertDebugger"));
}

/// Stands where the game's social sign-in bridge stands.
class SocialBridge : public engine::Component {
public:
    void LoggedIn(std::string info) { logins.push_back(Json::parse(info)); }
    void Friends(std::string reply) { friends.push_back(Json::parse(reply)); }
    void Methods(auto& method) {
        method("OnLoginCompletedEvent", &SocialBridge::LoggedIn);
        method("OnFetchFriendsDataCompletedEvent", &SocialBridge::Friends);
    }

    std::vector<Json> logins;
    std::vector<Json> friends;
};
ENGINE_COMPONENT(SocialBridge);

/// Two devices of one machine, each with its own data folder, and the machine's social network beside them.
class SocialSignInTest : public testing::Test {
protected:
    SocialSignInTest() { std::filesystem::remove_all(root); }
    ~SocialSignInTest() override {
        // The world goes first, so that nothing it does at its end can write into the folders
        // after their removal.
        world.reset();
        std::filesystem::remove_all(root);
    }

    // Starts the game on the named device, ending the one that ran before. The devices' folders
    // lie side by side under root, so a profile made on one can be found from the other. The
    // bridge is a new one with empty lists, and a test has to copy what it still needs from the
    // old.
    void Launch(std::string_view device) {
        world.reset();
        world = std::make_unique<engine::World>(engine::WorldOptions{.draws = false});
        platform::InstallDesktopPlugins({.dataFolder = root / std::string(device), .locale = "en_US.UTF-8"});
        bridge = engine::Node::Create("FacebookLogin")->AddComponent<SocialBridge>();
    }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::World::Step();
    }
    static std::string Social(std::string_view method) {
        return Call(platform::classes::Social, method).value_or("?");
    }
    /// Signs in through the sheet with a new name.
    void SignInWithTheSheet(const std::string& name) {
        Social("login");
        Step();
        const engine::Ref<engine::Node> sheet = engine::Node::FindInScene("SocialSignIn");
        // A failed ASSERT leaves only this helper and not the test that called it, so the caller
        // checks the outcome for itself.
        ASSERT_TRUE(sheet);
        sheet->Find("canvas/sheet/name")->GetComponent<engine::InputField>()->SetText(name);
        ASSERT_TRUE(platform::overlay::Click(sheet, "canvas/sheet/create"));
        Step();
    }

    const std::filesystem::path root =
        std::filesystem::path(testing::TempDir()) / ("zodoz-social-" + std::to_string(getpid()));
    std::unique_ptr<engine::World> world;
    engine::Ref<SocialBridge> bridge;
};

TEST_F(SocialSignInTest, AProfileSignsInStaysSignedInAndFindsTheOthersAsFriends) {
    Launch("first");
    EXPECT_EQ(Social("isLogin"), "False");
    EXPECT_EQ(Social("getProfileJson"), "");
    SignInWithTheSheet("  Mia\n ");
    ASSERT_EQ(bridge->logins.size(), 1u);
    // A copy and not a reference, because the next Launch replaces the bridge together with its
    // logins. The id is compared again on both devices further down.
    const Json mia = bridge->logins[0];
    EXPECT_EQ(mia["error"], "");
    // The spaces and the line break typed around the name are cut off.
    EXPECT_EQ(mia["name"], "Mia");
    EXPECT_EQ(mia["channel"], "facebook");
    EXPECT_EQ(mia["pictureUri"], "head1");
    EXPECT_FALSE(engine::Node::FindInScene("SocialSignIn"));

    // A second device of the machine signs in as another profile; the sheet lists Mia.
    Launch("second");
    Social("login");
    Step();
    const engine::Ref<engine::Node> sheet = engine::Node::FindInScene("SocialSignIn");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->Find("canvas/sheet/profiles/p0")->ActiveInHierarchy());
    // The row for a second profile exists but is hidden, so the test asks whether it is active and
    // not whether it is there.
    EXPECT_FALSE(sheet->Find("canvas/sheet/profiles/p1")->ActiveInHierarchy());
    ASSERT_TRUE(platform::overlay::Click(sheet, "canvas/sheet/cancel"));
    Step();
    // Giving up is answered as well: the login event comes with an error, and nobody is signed in.
    EXPECT_EQ(bridge->logins.back()["error"], "cancelled");
    EXPECT_EQ(Social("isLogin"), "False");
    // No profile has this name yet. The script makes the next login answer with it, without the
    // sheet.
    Call(platform::classes::Script, "social", {"Leo"});
    Social("login");
    Step();
    EXPECT_EQ(bridge->logins.back()["name"], "Leo");
    Social("fetchFriendsData");
    Step();
    ASSERT_EQ(bridge->friends.size(), 1u);
    const Json& friends = bridge->friends[0]["data"];
    EXPECT_EQ(friends[0]["id"], mia["id"]);
    // One other profile of the machine, listed first, and then the fixed number of bot friends.
    // The profile that is signed in is not in its own list.
    EXPECT_EQ(friends.size(), 1u + engine::backend::kBotSocialFriends);

    // The first device is still Mia's after a restart, until she signs out.
    Launch("first");
    // The session belongs to the device's folder, so the sign-in on the second device has not
    // changed it.
    EXPECT_EQ(Social("isLogin"), "True");
    EXPECT_EQ(Json::parse(Social("getProfileJson"))["id"], mia["id"]);
    Social("logout");
    EXPECT_EQ(Social("isLogin"), "False");
}

TEST_F(SocialSignInTest, AnUnreachableNetworkRefusesSignInAndFriends) {
    Launch("first");
    // "error" is not taken as a profile's name here: it makes the requests that follow fail.
    Call(platform::classes::Script, "social", {"error"});
    Social("login");
    Social("fetchFriendsData");
    // Both requests are made before this one frame, and each gets its own answer in it, with an
    // error and not with silence.
    Step();
    ASSERT_EQ(bridge->logins.size(), 1u);
    EXPECT_NE(bridge->logins[0]["error"], "");
    EXPECT_EQ(bridge->logins[0]["id"], "");
    EXPECT_NE(bridge->friends[0]["error"], "");
    EXPECT_EQ(Social("isLogin"), "False");
}

}  // namespace
