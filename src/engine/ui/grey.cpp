/*
 * Greys the images below a node by giving them a shared grey material, and later gives them back
 * what they had. Apply notes each image's material before swapping it, and Remove restores from
 * those notes, so both work on the one Greying that TheGreying returns. The roots are listed apart
 * from the images, and IsGrey looks only at them.
 */
#include "engine/ui/grey.h"

#include <map>

#include "engine/scene/world.h"
#include "engine/ui/image.h"

namespace engine {
namespace {

/// The grey materials by strength, and the material that each greyed image had before.
struct Greying {
    std::map<float, MaterialPtr> materials;
    std::vector<std::pair<Ref<Image>, MaterialPtr>> before;
    List<Ref<Node>> roots;
};

Greying& TheGreying() {
    return World::Shared<Greying>();
}

bool IsSpared(const Node& node, std::span<const Ref<Node>> spared) {
    return std::ranges::any_of(spared, [&](const Ref<Node>& shield) { return shield == &node; });
}

}  // namespace

ENGINE_COMPONENT(Greyed);

MaterialPtr Grey::Material(float strength) {
    // A reference into the map, so that filling it below keeps the copy for the next call with an
    // equal strength.
    MaterialPtr& made = TheGreying().materials[strength];
    if (!made) {
        // Copied, since setting the strength on the shared material would change it for its other
        // users.
        made = Material::Shared("grey")->Copy();
        made->SetFloat("_GreyStrength", strength);
    }
    return made;
}

void Grey::Apply(Node& root, float strength, bool includeInactive, std::span<const Ref<Node>> spared) {
    Greying& greying = TheGreying();
    const MaterialPtr grey = Material(strength);
    std::erase_if(greying.before, [](const auto& entry) { return !entry.first; });
    for (const Ref<Image>& image : root.GetComponentsInChildren<Image>(includeInactive)) {
        if (IsSpared(*image->GetNode(), spared)) continue;
        // Greyed at 0.5 and then at 0.8, an image keeps its first note; a second would restore the
        // 0.5 grey.
        const bool known = std::ranges::any_of(greying.before, [&](const auto& entry) { return entry.first == image; });
        if (!known) greying.before.emplace_back(image, image->SharedMaterial());
        image->SetMaterial(grey);
    }
    if (!greying.roots.Contains(Ref<Node>(&root))) greying.roots.push_back(&root);
}

void Grey::Remove(Node& root, bool includeInactive) {
    Greying& greying = TheGreying();
    for (const Ref<Image>& image : root.GetComponentsInChildren<Image>(includeInactive)) {
        const auto entry = std::ranges::find_if(greying.before, [&](const auto& pair) { return pair.first == image; });
        if (entry == greying.before.end()) {
            // Greyed by another root, or never: a grey one goes back to plain drawing.
            if (image->SharedMaterial() && image->SharedMaterial()->shader == "grey") image->SetMaterial(nullptr);
            continue;
        }
        image->SetMaterial(entry->second);
        // Without its note, the next Apply records the image's material afresh.
        greying.before.erase(entry);
    }
    greying.roots.Remove(Ref<Node>(&root));
}

bool Grey::IsGrey(const Node& root) {
    return TheGreying().roots.Contains(Ref<Node>(const_cast<Node*>(&root)));
}

}  // namespace engine
