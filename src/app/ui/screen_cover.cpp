#include "app/ui/screen_cover.h"

#include <algorithm>

#include "app/ui/base_ui_form.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace app {
namespace {

using engine::Ref;

ENGINE_COMPONENT(ScreenCover);

/// What rounding may leave a picture stretched over the canvas short of its edges, in parts of the canvas: far less
/// than a pixel.
constexpr float kSlack = 1e-4f;

/// Where the node's rectangle lies in the world, upright.
std::optional<engine::Rect> WorldRect(const engine::Node& node) {
    const Ref<engine::RectTransform> rectangle = node.GetComponent<engine::RectTransform>();
    if (!rectangle) return std::nullopt;
    const engine::Rect local = rectangle->LocalRect();
    const Vec2 a(node.ToWorld().Point(local.min));
    const Vec2 b(node.ToWorld().Point(local.max));
    return engine::Rect{glm::min(a, b), glm::max(a, b)};
}

}  // namespace

bool ScreenCover::Covers() const {
    const engine::Node& node = OwnNode();
    if (!node.ActiveInHierarchy()) return false;
    const Ref<engine::Image> picture = node.GetComponent<engine::Image>();
    if (!picture || !picture->Enabled() || picture->color->a < 1) return false;
    // Turned, the picture's upright bounds would claim corners that it leaves open.
    const engine::Affine& toWorld = node.ToWorld();
    if (std::abs(toWorld.x.y) > 1e-6f || std::abs(toWorld.y.x) > 1e-6f) return false;
    const engine::Node* root = nullptr;
    for (const engine::Node* above = &node; above; above = above->Parent().Get()) {
        if (const Ref<engine::CanvasGroup> group = above->GetComponent<engine::CanvasGroup>();
            group && group->Enabled() && group->alpha < 1) {
            return false;
        }
        // A mask above would clip the picture to less than the screen.
        if (above != &node && above->GetComponent<engine::RectMask>()) return false;
        if (above->GetComponent<engine::Canvas>()) root = above;
    }
    if (!root || root == &node) return false;
    const std::optional<engine::Rect> own = WorldRect(node);
    const std::optional<engine::Rect> canvas = WorldRect(*root);
    if (!own || !canvas) return false;
    const Vec2 slack = kSlack * canvas->Size();
    return own->min.x <= canvas->min.x + slack.x && own->min.y <= canvas->min.y + slack.y &&
           own->max.x >= canvas->max.x - slack.x && own->max.y >= canvas->max.y - slack.y;
}

std::vector<Ref<BaseUIForm>> ScreenCover::Beneath() const {
    std::vector<Ref<BaseUIForm>> forms;
    const Ref<BaseUIForm> own = GetNode()->GetComponentInParent<BaseUIForm>();
    const Ref<UIMgr> manager = UIMgr::GetInstance();
    if (!own || !manager) return forms;
    // In every frame while a cover shows.
    manager->WalkShownForms([&](const std::string&, const Ref<BaseUIForm>& form) {
        if (form && form != own && form->CurrentUIType().UIForms_Type == UIFormType::Normal &&
            form->SortingOrder() < own->SortingOrder()) {
            forms.push_back(form);
        }
    });
    return forms;
}

void ScreenCover::LateUpdate() {
    // Tweens have moved everything by now, so what is found here is what this frame draws.
    std::vector<Ref<BaseUIForm>> beneath = Covers() ? Beneath() : std::vector<Ref<BaseUIForm>>{};
    for (auto it = hidden.begin(); it != hidden.end();) {
        if (std::ranges::find(beneath, it->form) == beneath.end()) {
            ShowAgain(*it);
            it = hidden.erase(it);
        } else {
            ++it;
        }
    }
    for (const Ref<BaseUIForm>& form : beneath) {
        auto kept = std::ranges::find(hidden, form, &Hidden::form);
        if (kept == hidden.end()) {
            engine::Node& node = *form->GetNode();
            Ref<engine::CanvasGroup> group = node.GetComponent<engine::CanvasGroup>();
            const bool made = !group;
            if (made) group = node.AddComponent<engine::CanvasGroup>();
            kept = hidden.insert(hidden.end(), {form, group, group->alpha, made});
        }
        // Whatever set the form's fade meanwhile set the one that it is to show with again.
        if (kept->group && kept->group->alpha != 0) kept->alpha = kept->group->alpha;
        if (kept->group) kept->group->alpha = 0;
    }
}

void ScreenCover::OnDisable() {
    for (Hidden& entry : hidden) ShowAgain(entry);
    hidden.clear();
}

void ScreenCover::ShowAgain(Hidden& entry) {
    if (!entry.group) return;
    entry.group->alpha = entry.alpha;
    // A group of its own would change what a fade of the form's node reaches.
    if (entry.made && entry.alpha == 1) entry.group->DestroyComponent();
}

}  // namespace app
