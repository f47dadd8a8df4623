/*
 * Fills the item views of the reward screens with a picture and an amount, and fades views in.
 * Both fillers size the picture through one helper and leave the amount to `Unit`.
 */
#include "app/ui/rewards/item_show.h"

#include "app/ui/peer_links.h"
#include "app/ui/unit.h"
#include "engine/animation/tween.h"
#include "engine/ui/rect_transform.h"

namespace app {

ENGINE_COMPONENT(ItemShow);
ENGINE_COMPONENT(RewardItemData);
ENGINE_COMPONENT(GeneralRewardItem);

namespace {

void ShowAtNativeSize(const engine::Ref<engine::Image>& image, const std::string& path) {
    if (!image) return;
    image->sprite = ui_links::LoadSprite(path);
    // A path that gives no sprite still replaces the old picture, but the rectangle keeps its last
    // size.
    if (const auto rect = image->GetNode()->GetComponent<engine::RectTransform>(); rect && image->sprite)
        rect->SetSizeDelta(image->sprite->Size());
}

}  // namespace

void ItemShow::Show(const GiftItemType& giftItemType) {
    _giftItemType = giftItemType;
    ShowAtNativeSize(_image, giftItemType.Path);
    Unit::ShopItemUnit(_text, giftItemType.typeID, giftItemType.num);
}

void ItemShow::FadeIn(float startTime, float time) {
    FadeIn(OwnNode(), startTime, time);
}

void ItemShow::FadeIn(engine::Node& view, float startTime, float time) {
    for (const auto& graphic : view.GetComponentsInChildren<engine::Graphic>(true)) {
        if (!dynamic_cast<engine::Image*>(graphic.Get()) && !dynamic_cast<engine::Text*>(graphic.Get())) continue;
        // Cleared at once, not after the delay: with `startTime` 0.5 and `time` 0.3 the graphic
        // stays clear until 0.5 and is full at 0.8.
        graphic->color = graphic->color->WithAlpha(0);
        engine::Tweens::Fade(graphic, 1, time).SetDelay(startTime);
    }
}

void GeneralRewardItem::Init(const std::string& sprite, int num, int gameDataEnum) {
    ShowAtNativeSize(image, sprite);
    Unit::CollegeItemUnit(text, limitless, limitlessText, gameDataEnum, num, &banner);
}

}  // namespace app
