#pragma once

#include "app/core/gift_configure_data.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace app {

/// The pooled item view of the newer reward screen and its flights: a picture and an amount.
class ItemShow : public engine::Component {
public:
    void Show(const GiftItemType& giftItemType);
    /// Makes every picture and text below the view clear, then fades each in over `time` after `startTime`.
    void FadeIn(float startTime, float time);
    /// The same for any view.
    static void FadeIn(engine::Node& view, float startTime, float time);

    const GiftItemType& Item() const { return _giftItemType; }

    void Fields(auto& field) {
        field("_image", _image);
        field("_text", _text);
    }

    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Text> _text;

private:
    GiftItemType _giftItemType;
};

/// A slot of the newer reward screen: when its item appears and when it leaves, in steps.
class RewardItemData : public engine::Component {
public:
    int SequentialOrderOfOccurrence() const { return _SequentialOrderOfOccurrence; }
    int FlyOutInSequence() const { return _FlyOutInSequence; }

    void Fields(auto& field) {
        field("_SequentialOrderOfOccurrence", _SequentialOrderOfOccurrence);
        field("_FlyOutInSequence", _FlyOutInSequence);
    }

private:
    int _SequentialOrderOfOccurrence = 0;
    int _FlyOutInSequence = 0;
};

/// A reward icon with its amount, and a badge for the periods.
class GeneralRewardItem : public engine::Component {
public:
    void Init(const std::string& sprite, int num, int gameDataEnum);

    void Fields(auto& field) {
        field("image", image);
        field("text", text);
        field("limitless", limitless);
        field("limitlessText", limitlessText);
        field("banner", banner);
    }

    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Node> limitless;
    engine::Ref<engine::Text> limitlessText;
    engine::List<engine::Ref<engine::Node>> banner;
};

}  // namespace app
