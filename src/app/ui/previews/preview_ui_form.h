#pragma once

#include <string>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/core/language/lauguage.h"
#include "app/ui/base_ui_form.h"

namespace app {

/// The side of the tapped widget on which a bubble opens.
enum class PreviewDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

/// A bubble beside a tapped widget with what a chest, box or reward stage holds: the items in one row or two, and an
/// optional text below them. It is kept inside the screen, and turned over when it would leave it at the bottom or
/// the top. A press anywhere closes it.
class PreviewUIForm : public BaseUIForm {
public:
    using PreviewDirection = app::PreviewDirection;
    /// How amounts are written: not at all, as the shop writes them, or as the collection and race screens do.
    enum class UnitEnum { None = 0, Shop = 1, Collect = 2, Racing = 3 };

    void Init(PreviewDirection previewDirection, int id, engine::Vec3 point, const std::string& TakePrefabStr,
              UnitEnum unitEnum, bool plus, float Scale, int lanuguageId, const std::vector<std::string>& args);
    void Init(PreviewDirection previewDirection, const GiftContent& giftItemTypeDict, engine::Vec3 point,
              const std::string& TakePrefabStr, UnitEnum unitEnum, bool plus, float Scale, int lanuguageId,
              const std::vector<std::string>& args);
    /// A bubble with a text only.
    void Init(PreviewDirection previewDirection, engine::Vec3 point, int lanuguageId);
    /// Opens the bubble on the other side, above for below and below for above.
    void UpperAndLowerSuperWidth(PreviewDirection previewDirection, engine::Vec3 point);
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Btn", _Btn);
        field("_dialoguebg2", _dialoguebg2);
        field("_dialogue", _dialogue);
        field("_dialoguebg", _dialoguebg);
        field("_Text", _Text);
        field("_Width", _Width);
        field("_Height", _Height);
    }

    /// The pool of the collection's item view, which has "+" signs and an animator.
    static constexpr const char* kCollectRewardItem = "CollectRewardItem";

    const std::vector<engine::Ref<engine::Node>>& Views() const { return ObjectPoolList; }

protected:
    void OnCreate() override;

private:
    void BindClose();
    void PlaceItems(const GiftContent& items, bool plus, float scale);
    void PlaceBubble(PreviewDirection direction, engine::Vec3 point);
    void KeepOnScreen(PreviewDirection direction, engine::Vec3 point);

    engine::Ref<engine::Node> _Btn, _dialoguebg2, _dialogue, _dialoguebg;
    engine::Ref<Lauguage> _Text;
    float _Width = 120;
    float _Height = 100;

    std::vector<engine::Ref<engine::Node>> ObjectPoolList;
    std::string _TakePrefabStr;
    UnitEnum _unitEnum = UnitEnum::None;
};

/// A text-only bubble beside a tapped widget.
class PreviewTextUIForm : public BaseUIForm {
public:
    using PreviewDirection = app::PreviewDirection;

    void Init(PreviewDirection previewDirection, const std::string& str, engine::Vec3 point);
    void OnClose() override { CloseUIForm(nullptr); }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Btn", _Btn);
        field("_dialoguebg2", _dialoguebg2);
        field("_dialogue", _dialogue);
        field("_Text", _Text);
    }

private:
    engine::Ref<engine::Node> _Btn, _dialoguebg2, _dialogue;
    engine::Ref<engine::Text> _Text;
};

}  // namespace app
