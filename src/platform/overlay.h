#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/node.h"

/// What the desktop's stand-ins draw of their own: the store's sheet and the advert, each a template with its own
/// camera and canvas, shown over every screen of the game as the phone's system shows its sheets over an app.
namespace platform::overlay {

/// Makes the template as a root of the scene, named as the template's last path word; it stays until destroyed.
engine::Ref<engine::Node> Show(std::string_view templatePath);

void SetText(const engine::Ref<engine::Node>& root, std::string_view path, const std::string& text);
void SetSprite(const engine::Ref<engine::Node>& root, std::string_view path, const std::string& sprite);
/// Runs `onClick` when the button at path is clicked; the owner's death ends it.
void OnClick(const engine::Ref<engine::Node>& root, std::string_view path, engine::Object& owner,
             std::function<void()> onClick);
/// Presses a button from a script, as a click would.
bool Click(const engine::Ref<engine::Node>& root, std::string_view path);
/// Makes the back key press the button at path while the overlay is shown, as a phone's sheet or advert takes the
/// back key from the app beneath it: the sheet's cancel, the advert's close once it may be closed.
void BackPresses(const engine::Ref<engine::Node>& root, std::string_view path);
/// Gives the back key to the overlay shown last; false when none is shown, and the key is the game's.
bool PressBack();

}  // namespace platform::overlay
