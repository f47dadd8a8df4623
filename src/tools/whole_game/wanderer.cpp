#include "tools/whole_game/wanderer.h"

#include <algorithm>
#include <array>
#include <thread>

#include <fmt/format.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/boot/start_game.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/service_mgr.h"
#include "app/core/temporary_data.h"
#include "app/core/unbiased_time.h"
#include "engine/host/device.h"
#include "engine/host/input.h"
#include "engine/host/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/pointer.h"
#include "meta/home/bg_item_mgr.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/life_services.h"
#include "meta/monetisation/offers/vip_services.h"
#include "tools/whole_game/driver.h"

namespace tools {
namespace {

using Json = nlohmann::ordered_json;

/// Frames after each action, as a player glances at the screen before the next touch.
constexpr int kFramesAfterAction = 20;
/// Frames of a new start before its state is compared with the old one's: the services have loaded the save, and
/// no reply of the backend has had time to change it.
constexpr int kFramesBeforeTheComparison = 3;
/// Frames that let the game's second timers catch up with the calendar (a life refilled, an event opened), so that
/// what it holds is what a new start on the same calendar finds.
constexpr int kFramesToSettle = 120;
/// Frames that a finger stays down on a button.
constexpr int kPressFrames = 3;
/// While it waits as a person would, it looks for a way out every this many frames.
constexpr int kFramesBetweenLooks = 10;

/// What the player holds, by the kinds the game counts.
constexpr std::array kCountedKinds = {app::GameDataEnum::CION,   app::GameDataEnum::BOMB, app::GameDataEnum::CUBE,
                                      app::GameDataEnum::PLANES, app::GameDataEnum::HAMMER, app::GameDataEnum::HORIZ,
                                      app::GameDataEnum::VERT,   app::GameDataEnum::DICE};

/// The actions and how often each is chosen, out of their sum.
struct Weighted {
    const char* action;
    int weight;
};
constexpr std::array kActions = {
    Weighted{"tap", 46}, Weighted{"board", 20}, Weighted{"back", 8},      Weighted{"drag", 5},
    Weighted{"wait", 6}, Weighted{"hours", 3},  Weighted{"day", 2},       Weighted{"online", 2},
    Weighted{"store", 2}, Weighted{"advert", 2}, Weighted{"social", 1},   Weighted{"soft restart", 1},
    Weighted{"restart", 1}, Weighted{"long wait", 1},
};

void WanderFrames(int frames) {
    for (; frames > 0; --frames) engine::World::Step();
}

void WalkButtons(const engine::Node& node, std::vector<engine::Ref<engine::Node>>& found) {
    if (!node.ActiveInHierarchy()) return;
    // A button that takes touches, or any other handler of touches: a form may listen for a tap on a bare picture.
    const auto button = node.GetComponent<engine::Button>();
    if (button ? button->IsInteractable() : node.GetComponent<engine::PointerHandler>() != nullptr)
        found.emplace_back(const_cast<engine::Node*>(&node));
    for (const auto& child : node.Children()) WalkButtons(*child, found);
}

bool Within(const engine::Node& node, engine::Ref<engine::Node> hit) {
    for (; hit; hit = hit->Parent())
        if (hit.Get() == &node) return true;
    return false;
}

}  // namespace

struct Wanderer::Reachable {
    engine::Ref<engine::Node> node;
    engine::Vec2 point;
};

Wanderer::Wanderer(GameOptions options, std::uint64_t seed, float deadEndSeconds)
    : driver(std::make_unique<Driver>(std::move(options))),
      random(seed),
      errorsSeen(engine::Log::ErrorCount()),
      deadEndSeconds(deadEndSeconds) {
    // The stand-ins answer at once, as a player would answer their sheets, until an action tells them otherwise.
    for (const char* answer : {"store approve", "advert watch"}) driver->Execute(answer);
}

Wanderer::~Wanderer() = default;

std::int64_t Wanderer::UnixMilliseconds() const {
    return engine::Time::UnixMilliseconds();
}

Json Wanderer::PlayerState() const {
    Json state = {{"user", app::DataMgr::GetUserId()}};
    if (const engine::Ref<app::GameData> inventory = app::GameData::GetInstance()) {
        for (const app::GameDataEnum kind : kCountedKinds)
            state["kinds"][std::to_string(static_cast<int>(kind))] = inventory->GetData(kind);
        state["lives"] = inventory->GetData<app::LifeData>(app::GameDataEnum::LIFE).num;
    }
    if (const auto* lives = app::GetService<meta::levelflow::LifeServices>()) state["lifeCap"] = lives->GetMaxLife();
    // The VIP's flag stays up until its timer fires, which counts the game's own running time; its end is compared
    // with the calendar as a new start would take it, which the running game's clock learns only from the backend.
    if (const auto* vip = app::GetService<meta::monetisation::VipServices>())
        state["vipRunOut"] = vip->GetVip() && vip->Record().endDateTime <= app::UnbiasedTime::Instance()->Now();
    if (auto* levels = app::GetService<meta::levelflow::AllLevelData>())
        state["levels"] = meta::levelflow::AllLevelData::Dictionary2String(levels->LevelDic());
    // The decoration scene being built: a new start pays the gift of one finished while no home page played its last
    // step, and moves it on.
    state["scene"] = app::DataMgr::GetObjectData<std::string>(meta::home::BgItemMgr::kBuildingKey, "");
    return state;
}

std::vector<Wanderer::Reachable> Wanderer::ReachableButtons() const {
    std::vector<engine::Ref<engine::Node>> buttons;
    for (const auto& root : engine::World::Roots()) WalkButtons(*root, buttons);
    const engine::Vec2 screen = engine::Screen::Size();
    std::vector<Reachable> reachable;
    for (const engine::Ref<engine::Node>& button : buttons) {
        const engine::Rect rect = engine::Pointer::ScreenRect(*button);
        const engine::Vec2 centre = (rect.min + rect.max) / 2.0f;
        if (centre.x <= 0 || centre.y <= 0 || centre.x >= screen.x || centre.y >= screen.y) continue;
        // Only what a finger on that point would press: nothing lies over it that takes the touch.
        if (Within(*button, engine::Pointer::Raycast(centre))) reachable.push_back({button, centre});
    }
    return reachable;
}

std::string Wanderer::Choose() {
    int total = 0;
    for (const Weighted& action : kActions) total += action.weight;
    int pick = std::uniform_int_distribution<int>(0, total - 1)(random);
    for (const Weighted& action : kActions) {
        if (pick < action.weight) return action.action;
        pick -= action.weight;
    }
    return kActions.front().action;
}

std::optional<std::string> Wanderer::Act() {
    return Act(Choose());
}

std::optional<std::string> Wanderer::Act(const std::string& action) {
    std::string line = action;
    const auto pickOf = [&](const auto& answers) {
        return answers[std::uniform_int_distribution<std::size_t>(0, answers.size() - 1)(random)];
    };
    if (action == "tap" || (action == "board" && !app::TemporaryData::Instance().IsInLevel)) {
        line = TapButton();
    } else if (action == "board") {
        line = MoveOnBoard();
    } else if (action == "drag") {
        line = Drag();
    } else if (action == "back") {
        driver->Execute("back");
    } else if (action == "wait") {
        WanderFrames(std::uniform_int_distribution<int>(60, 300)(random));
    } else if (action == "long wait") {
        WanderFrames(60 * 30);
    } else if (action == "hours") {
        line = fmt::format("clock +{}", 3600 * std::uniform_int_distribution<int>(1, 12)(random));
        driver->Execute(line);
    } else if (action == "day") {
        line = "clock +86400";
        driver->Execute(line);
    } else if (action == "online") {
        online = !online;
        line = online ? "online on" : "online off";
        driver->Execute(line);
    } else if (action == "store") {
        line = fmt::format("store {}", pickOf(std::array{"approve", "approve", "cancel", "fail"}));
        driver->Execute(line);
    } else if (action == "advert") {
        line = fmt::format("advert {}", pickOf(std::array{"watch", "watch", "close", "none"}));
        driver->Execute(line);
    } else if (action == "social") {
        line = fmt::format("social {}", pickOf(std::array{"Wanderer", "cancel", "error"}));
        driver->Execute(line);
    } else if (action == "soft restart") {
        if (app::StartGame* boot = app::StartGame::GetInstance()) boot->Afresh();
        app::ServiceCatalogue::Run("UIMgr.ShowLoagingUIForm");
    } else if (action == "restart") {
        Restart();
    }
    return Look(line);
}

std::string Wanderer::TapButton() {
    const std::vector<Reachable> buttons = ReachableButtons();
    if (buttons.empty()) return "tap: nothing to press";
    const Reachable& chosen = buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random)];
    engine::Input::Press(chosen.point);
    WanderFrames(kPressFrames);
    engine::Input::Release(chosen.point);
    return "tap " + chosen.node->Path();
}

std::string Wanderer::Drag() {
    const engine::Vec2 screen = engine::Screen::Size();
    std::uniform_real_distribution<float> x(0, screen.x), y(0, screen.y);
    const engine::Vec2 from{x(random), y(random)}, to{x(random), y(random)};
    constexpr int kSteps = 8;
    engine::Input::Press(from);
    WanderFrames(1);
    for (int step = 1; step <= kSteps; ++step) {
        engine::Input::Move(from + (to - from) * (static_cast<float>(step) / kSteps));
        WanderFrames(1);
    }
    engine::Input::Release(to);
    return fmt::format("drag {:.0f},{:.0f} to {:.0f},{:.0f}", from.x, from.y, to.x, to.y);
}

std::string Wanderer::MoveOnBoard() {
    const Json board = Json::parse(driver->Execute("board"));
    const Json pieces = board.value("pieces", Json::array());
    if (pieces.empty()) return "board: no piece";
    const Json& piece = pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    static constexpr std::array<std::array<int, 2>, 4> kNeighbours = {{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}};
    const auto& step = kNeighbours[std::uniform_int_distribution<std::size_t>(0, 3)(random)];
    const int h = piece.value("h", 0), w = piece.value("w", 0);
    const std::string line = fmt::format("swap {} {} {} {}", h, w, h + step[0], w + step[1]);
    driver->Execute(line);
    return line;
}

bool Wanderer::Keeps(const Json& before, const Json& after) {
    Json restOfBefore = before, restOfAfter = after;
    for (const char* member : {"lives", "lifeCap", "vipRunOut", "scene"}) {
        restOfBefore.erase(member);
        restOfAfter.erase(member);
    }
    // A scene's gift paid by the new start can only add to the coins and boosters.
    if (before.value("scene", "") != after.value("scene", "")) {
        const Json held = before.value("kinds", Json::object()), kinds = after.value("kinds", Json::object());
        for (const auto& [kind, count] : held.items())
            if (!kinds.contains(kind) || kinds[kind].get<long long>() < count.get<long long>()) return false;
        restOfBefore.erase("kinds");
        restOfAfter.erase("kinds");
    }
    if (restOfBefore != restOfAfter) return false;
    // A new start caps the lives at once when the VIP ran out on the calendar, and refills them by the calendar.
    const int cap = before.value("vipRunOut", false) ? meta::levelflow::LifeServices::kMaxLife
                                                     : before.value("lifeCap", meta::levelflow::LifeServices::kMaxLife);
    const int kept = std::min(before.value("lives", 0), cap), lives = after.value("lives", 0);
    return after.value("lifeCap", cap) == cap && lives >= kept && (lives == kept || lives <= cap);
}

void Wanderer::Settle() {
    WanderFrames(kFramesToSettle);
}

void Wanderer::Restart() {
    Settle();
    const Json before = PlayerState();
    driver->Execute("restart");
    for (const char* answer : {"store approve", "advert watch"}) driver->Execute(answer);
    WanderFrames(kFramesBeforeTheComparison);
    FoundWayOut();
    const Json after = PlayerState();
    if (!Keeps(before, after))
        restartFault = fmt::format("the restart lost what the game held: before {}, after {}", before.dump(), after.dump());
}

std::optional<std::string> Wanderer::Look(const std::string& action) {
    history.push_back(action);
    WanderFrames(kFramesAfterAction);
    if (restartFault) return std::exchange(restartFault, std::nullopt);
    const int errors = engine::Log::ErrorCount();
    if (errors != errorsSeen) {
        errorsSeen = errors;
        return fmt::format("an error was logged after \"{}\"", action);
    }
    if (HasWayOut()) {
        FoundWayOut();
        return std::nullopt;
    }
    const auto deadEnd = [&] {
        return static_cast<float>(engine::Time::Frame() - lastWayOutFrame) * engine::Time::kStep;
    };
    if (deadEnd() <= deadEndSeconds || WaitAsAPerson()) return std::nullopt;
    const std::chrono::duration<float> watched = std::chrono::steady_clock::now() - lastWayOutTime;
    const engine::Vec2 centre = engine::Screen::Size() / 2.0f;
    const engine::Ref<engine::Node> cover = engine::Pointer::Raycast(centre);
    return fmt::format("nothing to press for {:.0f} s ({:.1f} s by the watch) after \"{}\"; shown: {}; the screen's "
                       "middle shows {}",
                       deadEnd(), watched.count(), action, driver->Execute("forms"), cover ? cover->Path() : "nothing");
}

bool Wanderer::HasWayOut() const {
    return app::TemporaryData::Instance().IsInLevel || !ReachableButtons().empty();
}

void Wanderer::FoundWayOut() {
    lastWayOutFrame = engine::Time::Frame();
    lastWayOutTime = std::chrono::steady_clock::now();
}

bool Wanderer::WaitAsAPerson() {
    using Clock = std::chrono::steady_clock;
    const Clock::duration frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(engine::Time::kStep));
    const Clock::time_point end =
        lastWayOutTime + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(deadEndSeconds));
    for (Clock::time_point next = Clock::now(); Clock::now() < end;) {
        for (int step = 0; step < kFramesBetweenLooks; ++step) {
            engine::World::Step();
            // A frame that took longer than a frame's time is followed at once, and never caught up with.
            next = std::max(next + frame, Clock::now());
            std::this_thread::sleep_until(next);
        }
        if (HasWayOut()) {
            FoundWayOut();
            return true;
        }
    }
    return false;
}

}  // namespace tools
