/*
 * Plays the advert agent on desktop: the game asks through native calls whether an advert is ready
 * and shows it, and hears back through events sent to its receiver object. Both kinds of advert,
 * the current mode and the one on screen live in a single state shared by the world. A kind goes
 * from loading to ready to shown to closed, and closing it starts the next load. The component's
 * per-frame update drives loading and the on-screen countdown, while a script command switches the
 * mode to answer show calls at once or to have no adverts.
 */
#include <cmath>
#include <map>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/host/log.h"
#include "engine/host/native.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "platform/desktop.h"
#include "platform/overlay.h"
#include "platform/records.h"

namespace platform {
namespace advert_agent {

using engine::Native::Arguments;
using Json = nlohmann::ordered_json;

constexpr std::string_view kAdvertTemplate = "Platform/Advert";
constexpr std::string_view kDebuggerTemplate = "Platform/AdvertDebugger";
/// A rewarded video earns its reward when it has played this long; an interstitial may be closed after the other.
constexpr double kVideoSeconds = 5.0;
constexpr double kInterstitialSkipSeconds = 3.0;
/// How long the agent takes to have the next advert of a kind ready, at start and after one was shown.
constexpr double kLoadSeconds = 2.0;
/// What an impression earns, in US dollars.
constexpr double kVideoRevenue = 0.012;
constexpr double kInterstitialRevenue = 0.004;

// The agent's event codes, as its callers read them.
constexpr int kLoaded = 1;
constexpr int kError = 3;
constexpr int kClicked = 4;
constexpr int kRewarded = 5;
constexpr int kClosed = 6;
constexpr int kShown = 7;

// The numeric values index the debugger's table of answers, so a new or moved entry needs the same
// change there.
enum class Mode { Play, Watch, Close, None };

// One advert slot. It is ready from the end of a load until it is shown; `readyAt` is a moment on
// the `RealNow` clock and matters only while `ready` is false.
struct Kind {
    std::string_view type;
    std::string_view unit;
    double revenue;
    bool ready = false;
    double readyAt = kLoadSeconds;
};

struct AdvertState {
    Mode mode = Mode::Play;
    bool started = false;
    Kind video{"video", "desktop-rewarded", kVideoRevenue};
    Kind interstitial{"interstitial", "desktop-interstitial", kInterstitialRevenue};
    /// The advert on screen.
    engine::Ref<engine::Node> shown;
    /// The mediation debugger, while it is open.
    engine::Ref<engine::Node> debugger;
    // Points at one of the two kinds above, so the state must stay in place while it is set. It is
    // also set during Watch and Close answers, which open no overlay and leave `shown` null.
    Kind* shownKind = nullptr;
    double shownAt = 0;
    // Whether the current showing has paid out; each showing starts with it false.
    bool rewarded = false;
};

AdvertState& State() {
    return engine::World::Shared<AdvertState>();
}

// Reports one step of an advert's life to the game as JSON text. Only the shown event carries
// revenue: a rewarded video sends a score of 0.012 when shown and 0.0 when loaded, clicked,
// rewarded or closed.
void Event(const Kind& kind, int eventType) {
    const Json event = {{"adId", kind.unit}, {"name", "desktop"}, {"type", kind.type},
                        // The agent does not know the placement: the game fills in that of its last show call.
                        {"page", ""},        {"score", eventType == kShown ? kind.revenue : 0.0},
                        {"eventType", eventType}};
    engine::Native::SendMessage(std::string(AdvertReceiver), "OnAdEvent", event.dump());
}

void Reload(Kind& kind) {
    kind.ready = false;
    kind.readyAt = engine::Time::RealNow() + kLoadSeconds;
}

// Ends the current showing, with or without an overlay. A second call finds `shownKind` null and
// does nothing, so each showing gives one record and one closed event. An interstitial is always
// recorded as "closed", because only a video can set `rewarded`.
void Close() {
    AdvertState& state = State();
    if (!state.shownKind) return;
    Kind& kind = *state.shownKind;
    detail::Record(files::Adverts, {{"type", kind.type}, {"result", state.rewarded ? "watched" : "closed"}});
    if (state.shown) state.shown->Destroy();
    // Both pointers are cleared before the closed event goes out, so the state no longer counts an
    // advert as showing by then.
    state.shown = nullptr;
    state.shownKind = nullptr;
    Event(kind, kClosed);
    Reload(kind);
}

// Pays out at most once per showing, and only for the video. The countdown relies on this, since
// it calls here on every frame after the video has played long enough.
void Reward() {
    AdvertState& state = State();
    if (!state.shownKind || state.rewarded || state.shownKind != &state.video) return;
    state.rewarded = true;
    Event(state.video, kRewarded);
}

class AdvertAgent : public engine::Component {
public:
    void Play(Kind& kind) {
        AdvertState& state = State();
        state.shown = overlay::Show(kAdvertTemplate);
        state.shownKind = &kind;
        state.shownAt = engine::Time::RealNow();
        state.rewarded = false;
        // The kinds are told apart by address, so callers must pass the state's own objects and
        // not copies.
        const bool video = &kind == &state.video;
        overlay::SetText(state.shown, "canvas/badge/label", video ? "Rewarded ad" : "Ad");
        // A video can be closed from the start, at the price of its reward; an interstitial hides
        // the button until its skip time has passed.
        if (const auto close = state.shown->Find("canvas/close")) close->SetActive(video);
        overlay::OnClick(state.shown, "canvas/close", *this, [] { Close(); });
        overlay::BackPresses(state.shown, "canvas/close");
        overlay::OnClick(state.shown, "canvas/poster/play", *this, [&kind] {
            detail::Record(files::Adverts, {{"type", kind.type}, {"result", "clicked"}});
            Event(kind, kClicked);
        });
        // Fills in the timer now, so the overlay does not wait for the next update to show it.
        Countdown();
    }

    /// Opens the mediation debugger over the game, or keeps the one that is open; it follows the agent's state.
    void OpenDebugger() {
        AdvertState& state = State();
        if (!state.debugger) {
            state.debugger = overlay::Show(kDebuggerTemplate);
            const auto close = [] {
                AdvertState& current = State();
                if (current.debugger) current.debugger->Destroy();
                // Clearing the pointer stops the per-frame refresh and lets the next call build a
                // new sheet.
                current.debugger = nullptr;
            };
            overlay::OnClick(state.debugger, "canvas/backdrop", *this, close);
            overlay::OnClick(state.debugger, "canvas/sheet/close", *this, close);
            overlay::BackPresses(state.debugger, "canvas/sheet/close");
        }
        ShowDebugger();
    }

protected:
    void Update() override {
        AdvertState& state = State();
        const double now = engine::Time::RealNow();
        // Start-up waits until the game's receiver is in the scene, as the success message and the
        // events after it are addressed to it.
        if (!state.started && engine::Node::FindInScene(AdvertReceiver)) {
            state.started = true;
            engine::Native::Deliver(AdvertReceiver, "OnSdkInitSuccess", "{}");
            // Loading counts from this moment and not from launch: a receiver found at 10 s makes
            // both kinds ready at 12 s.
            for (Kind* kind : {&state.video, &state.interstitial}) kind->readyAt = now + kLoadSeconds;
        }
        if (!state.started) return;
        for (Kind* kind : {&state.video, &state.interstitial}) {
            // The kind on screen is skipped because its old `readyAt` has already passed; without
            // that test it would be announced as loaded again while still showing.
            if (kind->ready || state.mode == Mode::None || now < kind->readyAt || state.shownKind == kind) continue;
            kind->ready = true;
            Event(*kind, kLoaded);
        }
        if (state.shown) Countdown();
        if (state.debugger) ShowDebugger();
    }

private:
    static void ShowDebugger() {
        static constexpr engine::Color kReady{0.094f, 0.502f, 0.220f, 1};
        static constexpr engine::Color kWaiting{0.373f, 0.388f, 0.408f, 1};
        const AdvertState& state = State();
        const auto line = [&state](std::string_view row, std::string_view unit, std::string_view text, bool good) {
            const std::string path = fmt::format("canvas/sheet/{}/", row);
            overlay::SetText(state.debugger, path + "unit", std::string(unit));
            overlay::SetText(state.debugger, path + "state", std::string(text));
            if (const auto node = state.debugger->Find(path + "state"))
                if (const auto label = node->GetComponent<engine::Text>()) label->color = good ? kReady : kWaiting;
        };
        for (const Kind* kind : {&state.video, &state.interstitial}) {
            // Showing is tested first, since a kind on screen has `ready` false and would
            // otherwise read as loading.
            const bool showing = state.shownKind == kind;
            const std::string_view text = showing                     ? "Showing"
                                          : state.mode == Mode::None ? "No fill"
                                          : kind->ready              ? "Ready"
                                                                     : "Loading";
            line(kind == &state.video ? "rewarded" : "interstitial", kind->unit, text, kind->ready || showing);
        }
        static constexpr std::string_view kAnswers[] = {"Played in full", "Watched at once", "Closed at once",
                                                        "None to show"};
        line("answers", "advert play|watch|close|none", kAnswers[static_cast<int>(state.mode)],
             state.mode != Mode::None);
    }

    // Brings the on-screen timer up to date from the time played. Remaining time is rounded up, so
    // a video at 1.2 s counts 4 and an interstitial at 2.1 s counts 1.
    void Countdown() {
        AdvertState& state = State();
        const double played = engine::Time::RealNow() - state.shownAt;
        if (state.shownKind == &state.video) {
            // Rewarding comes before the label is set, so the text changes in the same frame that
            // the reward is earned.
            if (played >= kVideoSeconds) Reward();
            overlay::SetText(state.shown, "canvas/timer/label",
                             state.rewarded ? "Reward earned"
                                            : fmt::format("Reward in {}", std::ceil(kVideoSeconds - played)));
        } else {
            const bool skippable = played >= kInterstitialSkipSeconds;
            if (const auto close = state.shown->Find("canvas/close")) close->SetActive(skippable);
            overlay::SetText(state.shown, "canvas/timer/label",
                             skippable ? "" : fmt::format("{}", std::ceil(kInterstitialSkipSeconds - played)));
            if (const auto timer = state.shown->Find("canvas/timer")) timer->SetActive(!skippable);
        }
    }
};
ENGINE_COMPONENT(AdvertAgent);

// Answers as the text "True" or "False". Neither kind is ready while any advert is on screen.
std::string Ready(const Kind& kind) {
    const AdvertState& state = State();
    return state.mode != Mode::None && kind.ready && !state.shown ? "True" : "False";
}

// Uses up a ready advert and answers according to the mode. A refused call still sends an event,
// the error one, so the game is not left waiting for a result.
void Show(Kind& kind) {
    AdvertState& state = State();
    if (state.mode == Mode::None || !kind.ready || state.shown) {
        engine::Log::Warning("advert agent: no {} advert is ready", kind.type);
        Event(kind, kError);
        return;
    }
    // Spent before the shown event is sent, so one load gives one showing.
    kind.ready = false;
    Event(kind, kShown);
    switch (state.mode) {
        case Mode::Watch:
            state.shownKind = &kind;
            state.rewarded = false;
            // The reward must precede the close, which clears `shownKind`. A video thus sends
            // shown, rewarded and closed within this one call; an interstitial skips the middle
            // one.
            Reward();
            Close();
            break;
        case Mode::Close:
            state.shownKind = &kind;
            state.rewarded = false;
            Close();
            break;
        // Only Play gets here, since None was refused above. The events that follow come later,
        // from the overlay's clicks and the countdown.
        default:
            if (const auto node = engine::Node::FindInScene("_AdvertAgent"))
                if (const auto agent = node->GetComponent<AdvertAgent>()) agent->Play(kind);
            break;
    }
}

// Switches the mode from the first argument. A missing or unknown word returns the usage text and
// changes nothing; success returns an empty string.
std::string Script(const Arguments& arguments) {
    static const std::map<std::string, Mode, std::less<>> kModes = {
        {"play", Mode::Play}, {"watch", Mode::Watch}, {"close", Mode::Close}, {"none", Mode::None}};
    const auto mode = arguments.empty() ? kModes.end() : kModes.find(arguments[0]);
    if (mode == kModes.end()) return "usage: advert watch|close|none|play";
    AdvertState& state = State();
    const Mode before = state.mode;
    state.mode = mode->second;
    if (mode->second == Mode::None) {
        // Adverts already loaded are withdrawn, and updates load no more while this mode lasts.
        state.video.ready = state.interstitial.ready = false;
    } else if (before == Mode::None) {
        // Leaving None starts both loads afresh, so adverts return after the full 2 s. Changes
        // between the other modes keep what is loaded.
        Reload(state.video);
        Reload(state.interstitial);
    }
    // An advert on screen is watched to its end, or closed, at once.
    if (state.shown && mode->second == Mode::Watch) Reward();
    // A video under Watch has just been rewarded, so it is recorded as watched; Close and None end
    // it with whatever it had earned so far.
    if (state.shown && mode->second != Mode::Play) Close();
    return {};
}

}  // namespace advert_agent

// Creates the node that runs the updates, then registers the native calls. The node's name must
// match the one looked up when an advert is played or the debugger opened.
void InstallAdvertAgent() {
    using namespace advert_agent;
    engine::Node::Create("_AdvertAgent")->AddComponent<AdvertAgent>();
    engine::Native::Define(classes::Advert, "IsRewardedAdReady", [](const Arguments&) { return Ready(State().video); });
    engine::Native::Define(classes::Advert, "IsInterstitialAdReady",
                           [](const Arguments&) { return Ready(State().interstitial); });
    engine::Native::Define(classes::Advert, "ShowRewardedAd", [](const Arguments&) {
        Show(State().video);
        return std::string();
    });
    engine::Native::Define(classes::Advert, "ShowInterstitialAd", [](const Arguments&) {
        Show(State().interstitial);
        return std::string();
    });
    engine::Native::Define(classes::Advert, "showMediationDebugger", [](const Arguments&) {
        const AdvertState& state = State();
        engine::Log::Info("advert agent: rewarded {}, interstitial {}, mode {}", state.video.ready ? "ready" : "loading",
                          state.interstitial.ready ? "ready" : "loading", static_cast<int>(state.mode));
        if (const auto node = engine::Node::FindInScene("_AdvertAgent"))
            if (const auto agent = node->GetComponent<AdvertAgent>()) agent->OpenDebugger();
        return std::string();
    });
    engine::Native::Define(classes::Script, "advert", Script);
}

}  // namespace platform
