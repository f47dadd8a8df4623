#pragma once

#include "engine/scene/fields.h"

#include "engine/assets/sprite.h"
#include "engine/ui/image.h"

namespace app {

/// The two looks of an event's entrance icon: plain, and lit when something waits to be claimed. Entry 0 of each
/// list is the plain look, entry 1 the lit one.
class IconBGImage : public engine::Component {
public:
    void CanClaimed() { Show(kClaimable); }
    void CannotClaimed() { Show(kPlain); }

    void Fields(auto& field) {
        field("_BG", _BG);
        field("_Banner", _Banner);
        field("_BGSprite", _BGSprite);
        field("_BannerSprite", _BannerSprite);
    }

    engine::Ref<engine::Image> _BG, _Banner;
    engine::List<engine::Sprite> _BGSprite, _BannerSprite;

private:
    static constexpr std::size_t kPlain = 0;
    static constexpr std::size_t kClaimable = 1;

    void Show(std::size_t look) {
        if (_BG && look < _BGSprite.size()) _BG->sprite = _BGSprite[look];
        if (_Banner && look < _BannerSprite.size()) _Banner->sprite = _BannerSprite[look];
    }
};

}  // namespace app
