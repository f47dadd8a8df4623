#pragma once

#include <array>
#include <string>
#include <string_view>

#include "app/ui/animation.h"
#include "app/ui/base_item.h"
#include "engine/assets/sprite.h"
#include "engine/base/containers.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "meta/levelflow/all_level_data.h"

namespace meta::home {

/// The paged level map: a slide list of map pages, each a picture with a row of level buttons, and the avatar over the
/// newest level.
namespace level_map {
/// The page templates, in turn ("UIPrefabs/UIMap/" and the name).
inline constexpr std::array<std::string_view, 4> LEVEL_MAP_ITEM{"Map1", "Map2", "Map3", "Map4"};
inline constexpr std::string_view kTemplateFolder = "UIPrefabs/UIMap/";
inline constexpr std::string_view kRefreshPageMessage = "Message_Map_Refresh_Page";
inline constexpr std::string_view kReturnToLevelMessage = "Message_Map_return_current_level";
inline constexpr std::string_view kStarCoin = "Texture/MapUI/CT_starcoin";
inline constexpr std::string_view kStarUnfinished = "Texture/MapUI/CT_starunfinished";
inline constexpr std::string_view kStarRainbow = "Texture/MapUI/CT_starrainbow";
inline constexpr int kStarSlots = 3;

/// The page template of page `id`.
std::string_view PageTemplate(int id);
/// The star pictures of a level with `stars` won: coin stars up to three, then rainbow stars in their place.
std::array<std::string_view, kStarSlots> StarPictures(int stars);
}  // namespace level_map

/// The payload of "Message_Map_Refresh_Page".
struct MessageMapPage {
    int id = 0;
    int mMaxIndex = 0;
    int mMaxShowCount = 0;
    engine::Ref<engine::Node> obj;
};

/// A page of the slide list: it holds a page of the template that its index takes.
class MapSliderItem : public app::BaseSliderItem {
public:
    using BaseSliderItem::Init;
    void Init(int id, int mMaxIndex, int mMaxShowCount) override;

    const std::string& Template() const { return _crrStr; }
    engine::Ref<engine::Node> Page() const { return page; }

    void Fields(auto&) {}

private:
    std::string _crrStr;
    engine::Ref<engine::Node> page;
};

/// A map page: its level buttons, children of one parent, in level order.
class MapItem : public app::BaseItem {
public:
    using BaseItem::Init;
    /// Sets child i up as level `minLevel` + i.
    void Init(int minLevel, int mMaxIndex, int mMaxShowCount);
    engine::Vec3 GetChildVector(int num) const;
    engine::Ref<engine::Node> GetChildObj(int num) const;
    float GetChildHigh() const;
    int LevelBtnCount() const { return _LevelBtnCount; }

    void Fields(auto& field) { field("_LevelBtnParent", _LevelBtnParent); }

protected:
    void OnCreate() override;

private:
    engine::Ref<engine::Node> _LevelBtnParent;
    int _LevelBtnCount = 0;
};

/// A level button of the map: the number, the kind's picture, the stars won, and a click while it can be played.
class MapLevelBtn : public app::BaseSliderItem {
public:
    using BaseSliderItem::Init;
    void Init(int lv, int mMaxIndex, int mMaxShowCount) override;
    int Level() const { return _lv; }

    void Fields(auto& field) {
        field("_LvText", _LvText);
        field("_LvBtn", _LvBtn);
        field("_LvStar", _LvStar);
        field("_Pass", _Pass);
        field("_Normal", _Normal);
        field("_Hard", _Hard);
        field("_SuperHard", _SuperHard);
        field("_GoldLevels", _GoldLevels);
        field("_NotUnlock", _NotUnlock);
        field("_NotHard", _NotHard);
        field("_NotSuperHard", _NotSuperHard);
        field("_NotGoldLevels", _NotGoldLevels);
        field("_Coin", _Coin);
    }

private:
    /// The pictures and the click for the level's kind and record.
    void Show(int kind, const levelflow::LevelData& record);
    void RigisterButton(levelflow::LevelBtnType levelBtnType, int level, int kind);
    void Refresh(const app::Payload& payload);
    static std::string RefreshMessage(int lv);

    engine::Ref<engine::Text> _LvText;
    engine::Ref<engine::Image> _LvBtn;
    engine::List<engine::Ref<engine::Image>> _LvStar;
    engine::Ref<engine::Node> _Pass;
    engine::Sprite _Normal, _Hard, _SuperHard, _GoldLevels, _NotUnlock, _NotHard, _NotSuperHard, _NotGoldLevels;
    engine::Ref<engine::Node> _Coin;
    int _lv = 0;
};

/// The player's avatar that floats over the newest level.
class MapAvatarBtn : public app::BaseItem {
public:
    static constexpr float kDrift = 20;
    static constexpr float kDriftSeconds = 1;

    void Init() override;
    /// Binds the click to the pre-level form of the newest level instead.
    void OpenLevel();
    void DriftAnimation();
    void KliiDriftAnimation();

    void Fields(auto&) {}

private:
    std::weak_ptr<app::SequenceAnimation> sequenceAnimation;
};

}  // namespace meta::home
