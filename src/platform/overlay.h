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

}  // namespace platform::overlay
