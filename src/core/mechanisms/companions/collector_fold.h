#pragma once

#include "core/board/item_type.h"
#include "core/prelude.h"
#include "engine/assets/sprite.h"

namespace engine {
class TextMesh;
}

namespace core {

/// A collector's look: a curtain held by a chain with a coloured tag. When the collector is full the chain breaks and
/// the curtain folds.
class EliminateCollectorFold : public Component {
public:
    /// The size is in cells. The chains for other heights are destroyed.
    void Initialize(int width, int height, ItemType collectType, Ref<EliminateManager> manager);
    /// Where the remaining count is shown.
    Ref<engine::TextMesh> LifeTextMesh() const { return lifeTextMeshs[height]; }
    void Shake();
    void StartFold(Callback onComplete);

    void Fields(auto& field) {
        field("widthItems", widthItems);
        field("chains", chains);
        field("tagBackgrounds", tagBackgrounds);
        field("lifeTextMeshs", lifeTextMeshs);
        field("tagColor", tagColor);
        field("textMaterialColor", textMaterialColor);
        field("curtain", curtain);
        field("curtainScaleX", curtainScaleX);
        field("chainBreakTime", chainBreakTime);
        field("curtainFoldTime", curtainFoldTime);
    }

private:
    /// The curtain at one width.
    struct Item {
        void Fields(auto& field) {
            field("width", width);
            field("scale", scale);
            field("mScale", mScale);
        }

        int width = 2;
        float scale = 2;
        float mScale = 2;  ///< For the material's "_ScaleX".
    };

    void Update() override;
    void PlayOnCurtain(std::string_view state) const;
    void ShowChainBreak() const;
    void ShowCurtainDust() const;

    List<Item> widthItems;  ///< By width.
    // By height; an entry for a height that cannot occur may be absent.
    List<Ref<Node>> chains;
    List<Ref<engine::SpriteRenderer>> tagBackgrounds;
    List<Ref<engine::TextMesh>> lifeTextMeshs;
    // By colour, from 0.
    List<engine::Sprite> tagColor;
    List<Color> textMaterialColor;  ///< The outline of the count.

    Ref<engine::SpriteRenderer> curtain;  ///< The animator is on its parent.
    Ref<Node> curtainScaleX;
    float chainBreakTime = 0.5f;
    float curtainFoldTime = 1;

    Ref<EliminateManager> manager;
    int width = 0;
    int height = 0;
    ItemType collectType = ItemType::None;
    Ref<engine::Animator> chainAnimator;

    Callback onFolded;
    bool isFolding = false;
    float foldLeftTime = 0;
    float chainBreakLeftTime = 0;
};

}  // namespace core
