#pragma once

#include <span>

#include "engine/render/material.h"
#include "engine/scene/node.h"

namespace engine {

/// Greys the pictures of a subtree, such as a button that cannot be pressed now, and gives them back their own
/// materials. Texts are left to the caller, who knows which colours a grey control's words take.
struct Grey {
    static constexpr float kUsualStrength = 0.5f;

    /// The grey material of a strength, shared by all who ask for it.
    static MaterialPtr Material(float strength);
    /// Greys every image below `root`, and `root` itself, except those on a node of `spared` (what lies below such a
    /// node is greyed). Greying again keeps the materials that the images had before the first time.
    static void Apply(Node& root, float strength = kUsualStrength, bool includeInactive = true,
                      std::span<const Ref<Node>> spared = {});
    /// Gives every image below `root` back the material that it had before it was greyed; spared ones too.
    static void Remove(Node& root, bool includeInactive = true);
    static bool IsGrey(const Node& root);
};

/// Keeps its subtree grey while it is enabled, for a template that shows a control that cannot be used.
class Greyed : public Component {
public:
    void Fields(auto& field) { field("strength", strength); }

    float strength = Grey::kUsualStrength;

private:
    void OnEnable() override { Grey::Apply(OwnNode(), strength); }
    void OnDisable() override { Grey::Remove(OwnNode()); }
};

}  // namespace engine
