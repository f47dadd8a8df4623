/*
 * Records why the boot failed and puts up a screen that says so, with a button that closes the
 * window. FailBoot stores the line in the world's shared BootState, logs it and then calls
 * ShowScreen; BootFailure lets other code read the stored line. Only the first failure of a world
 * counts.
 */
#include "app/core/boot/boot_fault.h"

#include "engine/assets/templates.h"
#include "engine/host/log.h"
#include "engine/host/window.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/text.h"

namespace app {
namespace {

/// The screen that tells the player why the game cannot start. It is held here rather than in content/templates/,
/// whose files may be the very ones that are damaged, and it uses no picture, shader or text of the content: plain
/// shapes in the game's colours, and English, since the language files may be what failed.
constexpr std::string_view kScreenName = "BootFaultScreen";
// ShowScreen finds nodes by the paths canvas/panel/cause, canvas/panel/remedy and
// canvas/panel/quit, so a renamed or moved node has to change there too. cause and remedy start
// empty and are filled at run time. cause turns richText off so that markup characters in an error
// line show as they are. The label lies over the quit button and switches raycastTarget off so
// that it does not take the press.
constexpr std::string_view kScreen = R"(
BootFaultScreen:
  layer: BootFault
  children:
    camera:
      position: [0, 0, -100]
      Camera: {orthographicSize: 6.4, depth: 2000000, layers: [BootFault], clearColor: "#2a1746"}
    canvas:
      RectTransform: {}
      Canvas: {camera: ../camera, sortingLayer: UI, sortingOrder: 32760}
      children:
        backdrop:
          RectTransform: {anchor: [0, 0, 1, 1]}
          Image: {color: "#ffffff"}
          VerticalGradient: {top: "#4b2a7a", bottom: "#1d0f33"}
        shadow:
          RectTransform: {size: [640, 760]}
          position: [0, -12]
          Image: {color: "#0e0620a0", raycastTarget: false}
        panel:
          RectTransform: {size: [640, 760]}
          Image: {color: "#ffffff", raycastTarget: false}
          VerticalGradient: {top: "#fff8e8", bottom: "#ffe7c2"}
          children:
            ribbon:
              RectTransform: {size: [640, 140]}
              position: [0, 310]
              Image: {color: "#ffffff", raycastTarget: false}
              VerticalGradient: {top: "#ff9a3d", bottom: "#e8612c"}
            title:
              RectTransform: {size: [580, 100]}
              position: [0, 310]
              Text: {text: "The game cannot start", fontSize: 46, bold: true, bestFit: true, minFontSize: 24,
                     color: "#ffffff", outlineColor: "#9c3a12", outlineWidth: 4, raycastTarget: false}
            cause:
              RectTransform: {size: [560, 330]}
              position: [0, 70]
              Text: {text: "", fontSize: 30, bold: true, wrap: true, bestFit: true, minFontSize: 16,
                     color: "#5a3217", richText: false, raycastTarget: false}
            remedy:
              RectTransform: {size: [560, 90]}
              position: [0, -150]
              Text: {text: "", fontSize: 24, wrap: true, bestFit: true, minFontSize: 14, color: "#8a6243",
                     raycastTarget: false}
            quit:
              RectTransform: {size: [360, 110]}
              position: [0, -282]
              Image: {color: "#ffffff"}
              VerticalGradient: {top: "#7ed957", bottom: "#3fa52e"}
              Button: {pressedScale: 0.95}
              children:
                label:
                  RectTransform: {size: [300, 80]}
                  Text: {text: "Quit", fontSize: 44, bold: true, color: "#ffffff", outlineColor: "#2b7a1e",
                         outlineWidth: 4, raycastTarget: false}
)";

// Shared through the world, so the failure belongs to the running world and not to the process. An
// empty value means that no failure has been reported.
struct BootState {
    std::optional<std::string> failure;
};

void ShowScreen(const std::string& line, std::string_view remedy) {
    const std::unique_ptr<engine::Node> screen = engine::Templates::BuildApart(kScreen, kScreenName);
    // The built tree is only the pattern and is freed when this function returns. Texts and the
    // click handler are therefore set on the instance, not on the pattern.
    const engine::Ref<engine::Node> shown = engine::Instantiate(screen.get());
    shown->SetName(std::string(kScreenName));
    // Each lookup is tested, so a path that no longer matches costs that one part of the screen
    // and the rest still appears.
    if (const engine::Ref<engine::Node> cause = shown->Find("canvas/panel/cause"))
        cause->GetComponent<engine::Text>()->text = line;
    if (const engine::Ref<engine::Node> advice = shown->Find("canvas/panel/remedy"))
        advice->GetComponent<engine::Text>()->text = std::string(remedy);
    if (const engine::Ref<engine::Node> quit = shown->Find("canvas/panel/quit"))
        quit->GetComponent<engine::Button>()->clicked.Add(shown->Bind([] { engine::Window::Close(); }));
}

}  // namespace

const std::optional<std::string>& BootFailure() {
    return engine::World::Shared<BootState>().failure;
}

void FailBoot(const std::string& line, std::string_view remedy) {
    BootState& state = engine::World::Shared<BootState>();
    // Later calls return before logging or showing anything, since a first fault often brings
    // others after it. This keeps the first cause on record and prevents a second screen on top of
    // the first.
    if (state.failure) return;
    // Stored before the screen is attempted, so BootFailure reports the line even if ShowScreen
    // throws, and a failure raised while the screen is being built stops at the test above.
    state.failure = line;
    engine::Log::Error("the game cannot start: {}", line);
    try {
        ShowScreen(line, remedy);
    } catch (const std::exception& error) {
        // Without the screen the game still ends with the line; a window closes on its own then.
        engine::Log::Error("the fault screen cannot be shown: {}", error.what());
        engine::Window::Close();
    }
}

}  // namespace app
