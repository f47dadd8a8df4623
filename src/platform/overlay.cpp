/*
 * Shows templates over the scene and lets other code fill, wire and press their parts by path. The
 * setters pass quietly over a path or component that is not there. BackPresses notes an overlay in
 * a list that the world shares, and PressBack drops the entries whose overlay is gone, then
 * presses the button of the last one left.
 */
#include "platform/overlay.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/assets/templates.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace platform::overlay {
namespace {

/// The overlays that take the back key, the one shown last at the end, with the button that it presses.
struct BackButtons {
    std::vector<std::pair<engine::Ref<engine::Node>, std::string>> shown;
};

}  // namespace

engine::Ref<engine::Node> Show(std::string_view templatePath) {
    const engine::Ref<engine::Node> shown = engine::Instantiate(engine::Templates::Require(templatePath));
    // "Platform/TestStore" is named "TestStore"; a path without a slash is taken whole.
    const std::size_t slash = templatePath.rfind('/');
    shown->SetName(std::string(slash == templatePath.npos ? templatePath : templatePath.substr(slash + 1)));
    return shown;
}

void SetText(const engine::Ref<engine::Node>& root, std::string_view path, const std::string& text) {
    if (const engine::Ref<engine::Node> node = root->Find(path))
        if (const auto label = node->GetComponent<engine::Text>()) label->text = text;
}

void SetSprite(const engine::Ref<engine::Node>& root, std::string_view path, const std::string& sprite) {
    if (const engine::Ref<engine::Node> node = root->Find(path))
        if (const auto image = node->GetComponent<engine::Image>()) image->sprite = engine::Sprite::Load(sprite);
}

void OnClick(const engine::Ref<engine::Node>& root, std::string_view path, engine::Object& owner,
             std::function<void()> onClick) {
    if (const engine::Ref<engine::Node> node = root->Find(path))
        if (const auto button = node->GetComponent<engine::Button>())
            button->clicked.Add(owner.Bind([onClick = std::move(onClick)] { onClick(); }));
}

bool Click(const engine::Ref<engine::Node>& root, std::string_view path) {
    const engine::Ref<engine::Node> node = root ? root->Find(path) : nullptr;
    const auto button = node ? node->GetComponent<engine::Button>() : nullptr;
    // A button that is inactive, itself or through a parent, is not pressed, neither from a script
    // nor by the back key.
    if (!button || !node->ActiveInHierarchy()) return false;
    button->clicked.Emit();
    return true;
}

void BackPresses(const engine::Ref<engine::Node>& root, std::string_view path) {
    engine::World::Shared<BackButtons>().shown.emplace_back(root, std::string(path));
}

bool PressBack() {
    auto& shown = engine::World::Shared<BackButtons>().shown;
    // Closing an overlay does not touch the list, so dead entries are cleared here, before the
    // last one is chosen.
    std::erase_if(shown, [](const auto& entry) { return !entry.first; });
    if (shown.empty()) return false;
    // An advert that may not be closed yet keeps the key all the same: the game beneath never sees it.
    const auto [root, path] = shown.back();
    // Root and path are copies, because the button's handler may register another overlay and move
    // the list's storage.
    Click(root, path);
    return true;
}

}  // namespace platform::overlay
