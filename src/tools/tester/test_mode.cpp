/*
 * Creates the test-mode switch at boot and runs the tools that depend on it, along with two
 * demonstrations that ignore it. The switch sits in a slot of the world: GetInstance fills the
 * slot, while IsOn merely reads it. FPS and JudgeDraw ask IsOn on each update, so flipping the
 * field takes effect without telling them. JudgeDraw collects samples during a hold and leaves the
 * verdict to Released, which also clears them for the next hold.
 */
#include "tools/tester/test_mode.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/boot/start_game.h"
#include "app/core/date_time.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"
#include "engine/host/input.h"
#include "engine/host/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace tools::tester {

ENGINE_COMPONENT(TestModeInEditor);
ENGINE_COMPONENT(FPS);
ENGINE_COMPONENT(JudgeDraw);
ENGINE_COMPONENT(CrashReportTest);
ENGINE_COMPONENT(PreferencesDemo);

namespace {

/// The overlay and the gesture, which the test-mode object carries.
constexpr std::string_view kAidsTemplate = "Tester/TestModeAids";

// Returns the slot itself, not a copy, so GetInstance can fill it through the reference.
engine::Ref<TestModeInEditor>& TestModeSlot() {
    return engine::World::Shared<engine::Ref<TestModeInEditor>>();
}

}  // namespace

engine::Ref<TestModeInEditor> TestModeInEditor::GetInstance() {
    engine::Ref<TestModeInEditor>& instance = TestModeSlot();
    if (instance) return instance;
    const engine::Ref<engine::Node> node = engine::Node::Create(std::string(kObjectName));
    if (engine::Node* boot = app::StartGame::SingletonParent()) node->SetParent(boot, false);
    // The slot is filled before the aids are instantiated, so a call to GetInstance or IsOn during
    // their set-up finds this component instead of building a second one.
    instance = node->AddComponent<TestModeInEditor>();
    if (const engine::Ref<engine::Node> aids = engine::Templates::Load(kAidsTemplate))
        engine::Instantiate(aids, node)->SetName("aids");
    return instance;
}

bool TestModeInEditor::IsOn() {
    // Reads the slot directly, because going through GetInstance would create the object just by
    // asking.
    const engine::Ref<TestModeInEditor>& instance = TestModeSlot();
    return instance && instance->_TestModeInEditor;
}

// The boot copies its own switch into test mode as it is made.
APP_BOOT_STEP("TestModeInEditor.Create", [] {
    const engine::Ref<TestModeInEditor> testMode = TestModeInEditor::GetInstance();
    // Without a boot object the field is left as it was, which for a new component is false.
    if (const app::StartGame* boot = app::StartGame::GetInstance()) testMode->_TestModeInEditor = boot->TestModeInEditor;
});

// -- the frame-rate overlay --

std::string FPS::Caption(float fps) {
    // The rate is rounded to two decimals, so 59.987 reads 59.99, and the tags colour it green.
    return fmt::format("<color=#00ff00>FPS:{:.2f}</color>", fps);
}

void FPS::OnFirstFrame() {
    timeRemaining = updateInterval;
    lastSample = engine::Time::HostSeconds();
    started = true;
}

void FPS::Update() {
    // Until OnFirstFrame has set lastSample and timeRemaining there is no interval to measure,
    // hence the check of started.
    if (!TestModeInEditor::IsOn() || !started) return;
    // A window shows one picture for each batch of steps, and the rate is of pictures shown: the later steps of a
    // batch read the same clock and are not counted again.
    const double now = engine::Time::HostSeconds();
    const double dt = now - lastSample;
    // This also keeps the division by dt below away from zero.
    if (dt <= 0) return;
    frames += 1;
    lastSample = now;
    timeRemaining -= static_cast<float>(dt);
    accumulated += static_cast<float>(1 / dt);
    if (timeRemaining <= 0) {
        // The result is the mean of the rates of single pictures: gaps of 0.25 s and 0.5 s give 4
        // and 2, so 3. Until the first interval ends, fps keeps its initial 15.
        fps = accumulated / frames;
        accumulated = 0;
        frames = 0;
        timeRemaining = updateInterval;
    }
}

void FPS::LateUpdate() {
    Draw();
}

void FPS::Draw() {
    if (!label) return;
    const bool shown = TestModeInEditor::IsOn();
    // Only the label's node is switched, and only on a change; this component goes on running, so
    // it can show the label again.
    if (label->GetNode()->ActiveSelf() != shown) label->GetNode()->SetActive(shown);
    if (shown) label->text = Caption(fps);
}

// -- the panel gesture --

void JudgeDraw::OnFirstFrame() {
    posFloat.clear();
    posVector2.clear();
}

void JudgeDraw::Update() {
    if (!TestModeInEditor::IsOn()) return;
    const std::span<const engine::Touch> touches = engine::Input::Touches();
    // The mouse, or a finger on a touch screen, draws: the one that went down first, until it comes up.
    const auto primary = held ? std::ranges::find(touches, finger, &engine::Touch::finger)
                              : std::ranges::find(touches, engine::TouchPhase::Began, &engine::Touch::phase);
    // A hold begins only while none is under way, so a second finger cannot take over the drawing
    // or move beginPos.
    const bool down = !held && primary != touches.end();
    const bool up = primary != touches.end() &&
                    (primary->phase == engine::TouchPhase::Ended || primary->phase == engine::TouchPhase::Canceled);
    const float frameTime = engine::Time::Delta();

    if (down) {
        beginPos = primary->position;
        finger = primary->finger;
        held = true;
    }
    if (held && !up && primary != touches.end()) {
        beginTimer += frameTime;
        // Samples already taken survive this restart of the timer; the frame itself adds none.
        if (beginTimer > kHoldReset) {
            beginTimer = 0;
            return;
        }
        betweenTimer += frameTime;
        if (betweenTimer >= kSampleSeconds) {
            // Both lists grow together, so an index into posFloat names the same sample in
            // posVector2; Released relies on that.
            posVector2.push_back(primary->position);
            posFloat.push_back(glm::distance(primary->position, beginPos));
            // The excess is dropped, not carried over: with frames of 0.04 s a sample falls at
            // 0.12 s, on the third frame.
            betweenTimer = 0;
        }
    }
    const bool control =
        engine::Input::KeyHeld(engine::Key::LeftCtrl) || engine::Input::KeyHeld(engine::Key::RightCtrl);
    if (control && engine::Input::KeyPressed(engine::Key{'g'})) OpenPanel();
    if (up) {
        held = false;
        if (Released(primary->position)) OpenPanel();
    }
}

// Finds the farthest sample, takes the line from the press to it as a diameter and counts the
// samples near that circle. A press at (100, 100) with its farthest sample at (100, 500) gives
// centre (100, 300) and radius 200; with num at 100, samples between 100 and 300 pixels from the
// centre count, and the release must be within 200 of the press.
bool JudgeDraw::Released(engine::Vec2 position) {
    endPos = position;
    beginTimer = 0;
    betweenTimer = 0;
    maxIndex = 0;
    for (int index = 1; index < static_cast<int>(posFloat.size()); ++index)
        if (posFloat[index] > posFloat[maxIndex]) maxIndex = index;
    bool closed = false;
    // A hold too short for a sample leaves the lists empty, and maxIndex 0 would then point at
    // nothing.
    if (!posVector2.empty()) {
        const engine::Vec2 far = posVector2[maxIndex];
        betweenPos = (beginPos + far) / 2.0f;
        const float radius = glm::distance(beginPos, far) / 2;
        for (const engine::Vec2 sample : posVector2)
            if (std::abs(glm::distance(sample, betweenPos) - radius) < num) ++i;
        // The comparison is strict: with point at 6, seven samples are needed. The farthest sample
        // lies on the circle and counts too.
        if (i > point) isBool = true;
        closed = isBool && glm::distance(beginPos, endPos) <= radius;
    }
    maxIndex = 0;
    // The counter and the flag are members, so without this reset one hold's samples would count
    // towards the next.
    i = 0;
    posFloat.clear();
    posVector2.clear();
    isBool = false;
    return closed;
}

void JudgeDraw::OpenPanel() {
    const engine::Ref<app::UIMgr> forms = app::UIMgr::GetInstance();
    if (!forms) return;
    // The panel stays open while its commands act, so a screen they open (the win screen after Win) lies over it;
    // shown again from under that screen, it comes back on top rather than staying out of sight.
    if (const engine::Ref<app::BaseUIForm> panel = forms->GetCurrentShowUIForm(kPanelName);
        panel && forms->CurrentShowUIFormsTopPopUp() != panel)
        forms->CloseUIForms(kPanelName);
    forms->ShowForm(kPanelName);
}

// -- the crash-report test --

void CrashReportTest::Update() {
    if (updatesBeforeException <= 0) {
        // Reset before the throw, since nothing after it runs; otherwise the next update would
        // throw again.
        updatesBeforeException = kFramesBetween;
        throw std::runtime_error(std::string(kMessage));
    }
    --updatesBeforeException;
}

// -- the save-store demonstration --

void PreferencesDemo::OnFirstFrame() {
    // With no names the pointer stays null, and Save and Update then do nothing.
    if (!names.empty()) _preferences = &app::prefs::Preferences::GetPreferences(names[0]);
}

void PreferencesDemo::Save(const std::string& name) {
    if (!_preferences) return;
    // The offset is added to the UTC count so that the hour, minute and second read below are
    // those of the local clock.
    const std::int64_t localMilliseconds =
        engine::Time::UnixMilliseconds() + std::int64_t{engine::Time::LocalOffsetSeconds()} * 1000;
    const app::DateTime now = app::DateTime::FromUnixMilliseconds(localMilliseconds, app::DateTime::Kind::Local);
    _preferences->SetObject(kKey, InfoA{name, fmt::format("{:02}:{:02}:{:02}", now.Hour(), now.Minute(), now.Second())});
}

void PreferencesDemo::Update() {
    if (!_preferences) return;
    if (engine::Input::KeyPressed(engine::Key{'s'})) Save(names[0]);
    if (engine::Input::KeyPressed(engine::Key{'l'})) {
        // The null default is what tells a missing entry from a stored one.
        const app::json::Json stored = _preferences->GetObject(kKey, app::json::Json());
        if (stored.is_null()) {
            engine::Log::Info("没有object存档");
        } else {
            InfoA info;
            app::json::Read(stored, info);
            engine::Log::Info("name:{}, add:{}", info.name, info.add);
        }
    }
    if (engine::Input::KeyPressed(engine::Key{' '})) _preferences->Save();
}

}  // namespace tools::tester
