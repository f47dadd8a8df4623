#pragma once

#include <string>
#include <vector>

#include "app/core/store/preferences.h"
#include "engine/base/containers.h"
#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/ui/text.h"

namespace tools::tester {

/// The tester's switch: one for the process, on the object "_TestModeInEditor" under the boot object. While it is on,
/// the frame-rate overlay shows and the panel gesture opens the tester panel.
class TestModeInEditor : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "_TestModeInEditor";

    /// Makes the object and the component on first use, with the overlay and the gesture under it.
    static engine::Ref<TestModeInEditor> GetInstance();
    /// Whether test mode is on; off while there is no instance yet.
    static bool IsOn();

    void Fields(auto& field) { field("_TestModeInEditor", _TestModeInEditor); }

    bool _TestModeInEditor = false;
};

/// The frame rate, averaged over each second of frames shown, in the screen's top right corner.
class FPS : public engine::Component {
public:
    /// The label's text for a rate, as "FPS:15.00".
    static std::string Caption(float fps);

    void Fields(auto& field) {
        field("updateInterval", updateInterval);
        field("label", label);
    }

    float updateInterval = 1;
    float accumulated = 0;
    float frames = 0;
    float timeRemaining = 0;
    float fps = 15;
    double lastSample = 0;

protected:
    void OnFirstFrame() override;
    void Update() override;
    void LateUpdate() override;

private:
    /// Shows the label, only in test mode. Its template puts it in the screen's top right corner, inside a border of
    /// 10 on a box 150 from the right edge and 30 from the top.
    void Draw();

    engine::Ref<engine::Text> label;
    bool started = false;
};

/// Opens the tester panel on Ctrl+G, or when the finger or mouse draws a closed circle: samples taken every 0.1 s of a
/// hold must lie near the circle whose diameter runs from the press to the farthest sample, and the release must come
/// back within its radius of the press.
class JudgeDraw : public engine::Component {
public:
    static constexpr float kHoldReset = 1.2f;
    static constexpr float kSampleSeconds = 0.1f;
    static constexpr std::string_view kPanelName = "GMUIForm";

    void Fields(auto& field) {
        field("point", point);
        field("num", num);
    }

    /// Samples needed near the circle, beyond which the drawing counts as one.
    int point = 6;
    /// How far a sample may lie from the circle, in screen pixels.
    float num = 100;
    float beginTimer = 0;
    float betweenTimer = 0;
    engine::Vec2 beginPos{}, endPos{}, betweenPos{};
    std::vector<float> posFloat;
    std::vector<engine::Vec2> posVector2;
    int maxIndex = 0;
    int i = 0;
    bool isBool = false;

protected:
    void OnFirstFrame() override;
    void Update() override;

private:
    /// Judges the samples of the hold that has just ended; true when they drew a closed circle.
    bool Released(engine::Vec2 position);
    static void OpenPanel();

    bool held = false;
    /// The finger (or the mouse) that draws.
    int finger = 0;
};

/// Raises an error on its first frame and on every 61st after, to show that the crash reports arrive.
class CrashReportTest : public engine::Component {
public:
    static constexpr int kFramesBetween = 60;
    static constexpr std::string_view kMessage = "test exception please ignore";

    void Fields(auto& field) { field("updatesBeforeException", updatesBeforeException); }

    int updatesBeforeException = 0;

protected:
    void OnFirstFrame() override { updatesBeforeException = 0; }
    void Update() override;
};

/// What the save-store demonstration keeps.
struct InfoA {
    std::string name;
    std::string add;

    void Fields(auto& field) {
        field("name", name);
        field("add", add);
    }
};

/// The save store, shown by hand: S saves an `InfoA` under "object", L logs it, Space writes the store out.
class PreferencesDemo : public engine::Component {
public:
    static constexpr std::string_view kKey = "object";

    void Save(const std::string& name);

    void Fields(auto& field) {
        field("names", names);
        field("index", index);
    }

    engine::List<std::string> names;
    int index = 0;

protected:
    void OnFirstFrame() override;
    void Update() override;

private:
    app::prefs::Preferences* _preferences = nullptr;
};

}  // namespace tools::tester
