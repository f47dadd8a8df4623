#pragma once

#include <span>
#include <string_view>

#include "core/prelude.h"
#include "engine/render/material.h"

namespace core {

/// Dresses the baby skeleton beside it. A cloth sprite covers the slot that is named like its picture. Does nothing
/// until it is initialised.
class BabySpine : public Component {
public:
    static std::span<const std::string_view> GetAllWearPartNames();

    /// False without a skeleton that has clips. On the board, cloth is clipped by the screen mask.
    bool Initialize(int sortingOrder, bool isEliminateModule);
    void ChangeCloth(const List<engine::Sprite>& sprites);
    /// Plays the clips one after another.
    void Play(const List<int>& indexes, const List<bool>& enableLoop);
    bool IsPlaying(int expression) const;
    void SetScreenMask(engine::Texture screenMask);
    const List<float>& GetAnimateDelays() const { return animateDelays; }

private:
    /// A slot that cloth can cover, as it is undressed.
    struct WearPart {
        std::string_view name;
        Ref<engine::SpriteRenderer> renderer;
        engine::Sprite attachment;
        engine::MaterialPtr material;
    };

    void Update() override;
    Routine SortLater(int sortingOrder);

    Ref<engine::Skeleton> skeleton;
    List<float> animateDelays;
    List<WearPart> parts;
    List<engine::Sprite> clothSprites;
    engine::MaterialPtr clothMaterial;
    float untilClothCheck = 0;
};

}  // namespace core
