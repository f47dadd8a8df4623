/*
 * Opens the preview bubbles beside a tapped widget, fits them to the screen and cleans up when
 * they close. A bubble is filled first and placed second: item views come from the object pool and
 * are set out in a grid, then bubble and pointer go to the tapped point, the layout is rebuilt,
 * and the finished size decides whether the bubble is shifted or turned over. The views taken stay
 * listed in the form together with their pool's name, and closing uses both to give them back. The
 * text-only form shares the placing helpers but has no items.
 */
#include "app/ui/previews/preview_ui_form.h"

#include <cmath>

#include "app/ui/format_text.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/item_show.h"
#include "app/ui/screen_utils.h"
#include "app/ui/unit.h"
#include "engine/animation/animator.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace app {

ENGINE_COMPONENT(PreviewUIForm);
ENGINE_COMPONENT(PreviewTextUIForm);

namespace {

using engine::Vec2;
using engine::Vec3;

/// Where a bubble and its pointer go for each side: the bubble's pivot, their heights above the anchor, the pointer's
/// turn.
struct BubblePlace {
    Vec2 pivot;
    float bubbleY;
    float pointerY;
    float pointerAngle;
};

// Indexed by the value of PreviewDirection, so the rows must keep the enum's order. With Up and a
// point at y 200, the bubble's bottom edge lands at 250 and the pointer at 245, turned by 180.
constexpr BubblePlace kItemBubbles[] = {
    {{0.5f, 0}, 50, 45, 180},   // Up
    {{0.5f, 1}, -50, -40, 0},   // Down
    {{0, 0.5f}, -50, -40, 270}, // Left
    {{1, 0.5f}, 50, 45, 90},    // Right
};
// Same indexing as above, for the text-only form; its pointer has other angles for Up, and its
// Right bubble sits higher.
constexpr BubblePlace kTextBubbles[] = {
    {{0.5f, 0}, 50, 45, 0},
    {{0.5f, 1}, -50, -45, 0},
    {{0, 0.5f}, -50, -45, 270},
    {{1, 0.5f}, 70, 45, 90},
};

/// Rows of the grid: one up to this many items, two beyond.
constexpr int kOneRowMost = 4;
// Row heights are measured from the grid's bottom edge, where its pivot lies. They are fixed:
// another _Height resizes the background but does not move the rows.
constexpr float kOneRowY = 55;
constexpr float kFirstRowY = 150;
constexpr float kSecondRowY = 50;
constexpr Vec2 kGridPivot{0.5f, 0};

// Positions are computed from the point, not from where the nodes stand, so placing again discards
// an earlier horizontal shift.
void Place(const BubblePlace& place, engine::Node* bubble, engine::Node* pointer, Vec3 point) {
    if (bubble) {
        if (const auto rect = bubble->GetComponent<engine::RectTransform>()) rect->SetPivot(place.pivot);
        bubble->SetLocalPosition({point.x, point.y + place.bubbleY, point.z});
    }
    if (pointer) {
        pointer->SetLocalPosition({point.x, point.y + place.pointerY, point.z});
        pointer->SetLocalAngle(place.pointerAngle);
    }
}

// Guards the table lookups, since an enum class can hold a value outside its named ones. An
// unknown direction leaves the bubble where it stands.
bool Known(PreviewDirection direction) {
    return static_cast<int>(direction) >= 0 && static_cast<int>(direction) <= static_cast<int>(PreviewDirection::Right);
}

void ShiftX(engine::Node& node, float by) {
    const Vec3 at = node.LocalPosition();
    node.SetLocalPosition({at.x + by, at.y, at.z});
}

}  // namespace

void PreviewUIForm::OnCreate() {
    // The loading screen registers the item views' pools; a bubble opened first registers them itself.
    for (const char* pool : {kCollectRewardItem, "PassCheckRewardItem", "PreviewRewardItem"})
        ObjectPoolMgr::GetInstance()->Registered(pool, std::string("UIPrefabs/UIReward/") + pool);
}

void PreviewUIForm::BindClose() {
    RigisterButtonDownObjectEvent(_Btn, HandleAs(this, "PreviewClose", [this](engine::Ref<engine::Node>) {
                                      ui_links::PlayUISound("UI_Btn");
                                      OnClose();
                                  }));
}

void PreviewUIForm::Init(PreviewDirection previewDirection, int id, Vec3 point, const std::string& TakePrefabStr,
                         UnitEnum unitEnum, bool plus, float Scale, int lanuguageId,
                         const std::vector<std::string>& args) {
    // A missing service, gift or content ends as an empty set, so the bubble still opens, without
    // items.
    const GiftConfigureData* gifts = GetService<GiftConfigureData>();
    const GiftData* gift = gifts ? gifts->GetShopExcelData(id) : nullptr;
    const GiftContent items = gift && gift->Content ? *gift->Content : GiftContent{};
    Init(previewDirection, items, point, TakePrefabStr, unitEnum, plus, Scale, lanuguageId, args);
}

void PreviewUIForm::Init(PreviewDirection previewDirection, const GiftContent& giftItemTypeDict, Vec3 point,
                         const std::string& TakePrefabStr, UnitEnum unitEnum, bool plus, float Scale, int lanuguageId,
                         const std::vector<std::string>& args) {
    // PlaceItems reads both, and OnClose picks the pool by this name, so it has to stay the same
    // while views are out.
    _TakePrefabStr = TakePrefabStr;
    _unitEnum = unitEnum;
    BindClose();
    if (_Text) {
        const auto text = _Text->GetNode()->GetComponent<engine::Text>();
        if (lanuguageId != 0) {
            _Text->SetLauguageID(lanuguageId);
            // The text component holds the string for the language id by now, and that string is
            // the pattern the arguments go into; formatting before the id is set would use the
            // previous text.
            if (text) text->text = FormatText(text->text, args);
            _Text->GetNode()->SetActive(true);
        } else {
            if (text) text->text = std::string();
            _Text->GetNode()->SetActive(false);
        }
    }
    PlaceItems(giftItemTypeDict, plus, Scale);
    PlaceBubble(previewDirection, point);
}

void PreviewUIForm::PlaceItems(const GiftContent& items, bool plus, float scale) {
    const int n = items.Count();
    // Rounded up, so that the first of two rows takes the odd item: 5 items give 3 and 2. At the
    // default cell of 120 by 100 the grid is then 360 by 200, while 4 items make one row of 480 by
    // 100.
    const int c = (n + 1) / 2;
    const float w = _Width;
    const Vec2 grid = n > kOneRowMost ? Vec2(w * static_cast<float>(c), _Height * 2) : Vec2(w * static_cast<float>(n), _Height);
    if (_dialoguebg)
        if (const auto rect = _dialoguebg->GetComponent<engine::RectTransform>()) {
            rect->SetSizeDelta(grid);
            rect->SetPivot(kGridPivot);
        }
    int i = 0;
    for (const auto& [id, item] : items) {
        const engine::Ref<engine::Node> view = ObjectPoolMgr::GetInstance()->TakePrefab(_TakePrefabStr, _dialoguebg, {0, 0, 0});
        // Counted before the null check, so a view that the pool cannot give leaves its cell empty
        // instead of moving the later items.
        const int index = i++;
        if (!view) continue;
        view->SetLocalScale({scale, scale, 1});
        const auto data = view->GetComponent<ItemData>();
        if (data && data->image) {
            data->image->sprite = ui_links::LoadSprite(item.Reward);
            if (const auto rect = data->image->GetNode()->GetComponent<engine::RectTransform>(); rect && data->image->sprite)
                rect->SetSizeDelta(data->image->sprite->Size());
        }
        if (_TakePrefabStr == kCollectRewardItem)
            if (const auto animator = view->GetComponent<engine::Animator>()) animator->SetEnabled(false);
        const auto collect = view->GetComponent<GeneralRewardItem>();
        const engine::Ref<engine::Text> text = data ? data->text : nullptr;
        // Racing differs from Collect only in handing over the banner; a view without a
        // GeneralRewardItem passes null for these parts.
        switch (_unitEnum) {
            case UnitEnum::Shop: Unit::ShopItemUnit(text, item.typeID, item.num); break;
            case UnitEnum::Collect:
                Unit::CollegeItemUnit(text, collect ? collect->limitless : nullptr,
                                      collect ? collect->limitlessText : nullptr, item.typeID, item.num, nullptr);
                break;
            case UnitEnum::Racing:
                Unit::CollegeItemUnit(text, collect ? collect->limitless : nullptr,
                                      collect ? collect->limitlessText : nullptr, item.typeID, item.num,
                                      collect ? &collect->banner : nullptr);
                break;
            case UnitEnum::None: break;
        }
        const bool firstRow = n <= kOneRowMost || index < c;
        const int j = firstRow ? index : index - c;
        // Cell centres around the grid's middle, x 0. For 5 items of width 120 the first row gets
        // -120, 0 and 120; the second starts at -120 and 0, and the half cell below makes that -60
        // and 60.
        float x = w * 0.5f + w * static_cast<float>(j) - grid.x / 2;
        if (!firstRow && n != 2 * c) x += w * 0.5f;  // the shorter second row sits half a cell to the right
        const float y = n <= kOneRowMost ? kOneRowY : firstRow ? kFirstRowY : kSecondRowY;
        view->SetLocalPosition({x, y, 0});
        // The first item of either row has nothing before it to add to, so its sign is hidden.
        if (plus)
            if (const auto sign = view->Find("plus")) sign->SetActive(j != 0);
        ObjectPoolList.push_back(view);
    }
}

void PreviewUIForm::Init(PreviewDirection previewDirection, Vec3 point, int lanuguageId) {
    BindClose();
    if (_Text) {
        _Text->SetLauguageID(lanuguageId);
        _Text->GetNode()->SetActive(true);
    }
    if (_dialoguebg)
        if (const auto rect = _dialoguebg->GetComponent<engine::RectTransform>()) {
            // No items here, so the grid shrinks to nothing.
            rect->SetSizeDelta({0, 0});
            rect->SetPivot(kGridPivot);
        }
    PlaceBubble(previewDirection, point);
}

void PreviewUIForm::PlaceBubble(PreviewDirection direction, Vec3 point) {
    if (Known(direction)) Place(kItemBubbles[static_cast<int>(direction)], _dialoguebg2.Get(), _dialogue.Get(), point);
    // Contents are rebuilt before the bubble around them, and at once, because KeepOnScreen
    // measures the bubble next and would otherwise see its old size.
    for (const auto& node : {_dialoguebg, _Text ? _Text->GetNode() : nullptr, _dialoguebg2})
        if (node) engine::Layout::RebuildNow(*node);
    KeepOnScreen(direction, point);
}

void PreviewUIForm::KeepOnScreen(PreviewDirection direction, Vec3 point) {
    if (!_dialoguebg2 || !_Btn) return;
    ShiftX(*_dialoguebg2, CoordinateTransformation::DeviationOutViewHorizontal(*_dialoguebg2, *_Btn));
    if (CoordinateTransformation::DeviationOutViewVertical(*_dialoguebg2, *_Btn, {0, 0}) != 0)
        UpperAndLowerSuperWidth(direction, point);
}

// Only Up and Down have an opposite; other directions keep their place. The horizontal fit is
// measured again because placing has reset x. The height is not checked a second time, so a bubble
// too tall for both sides is turned once and does not flip back and forth.
void PreviewUIForm::UpperAndLowerSuperWidth(PreviewDirection previewDirection, Vec3 point) {
    if (previewDirection == PreviewDirection::Down)
        Place(kItemBubbles[static_cast<int>(PreviewDirection::Up)], _dialoguebg2.Get(), _dialogue.Get(), point);
    else if (previewDirection == PreviewDirection::Up)
        Place(kItemBubbles[static_cast<int>(PreviewDirection::Down)], _dialoguebg2.Get(), _dialogue.Get(), point);
    if (_dialoguebg2)
        ShiftX(*_dialoguebg2, CoordinateTransformation::DeviationOutViewHorizontal(*_dialoguebg2, OwnNode()));
}

void PreviewUIForm::OnClose() {
    CloseUIForm(nullptr);
    for (const engine::Ref<engine::Node>& view : ObjectPoolList) {
        if (!view) continue;
        // Whatever the amounts' look, so that the pool's next owner never finds a stray "+" (the pass's own rows
        // take the views of its bubbles).
        if (const auto sign = view->Find("plus")) sign->SetActive(false);
        // Undoes what PlaceItems changed on the view, as the pool may hand it to another screen:
        // the scale here, the animator below.
        view->SetLocalScale(Vec3(1));
        if (_TakePrefabStr == kCollectRewardItem)
            if (const auto animator = view->GetComponent<engine::Animator>()) animator->SetEnabled(true);
        ObjectPoolMgr::GetInstance()->SavePrefab(_TakePrefabStr, view);
    }
    // Emptied so that a second close does not give the same views back twice.
    ObjectPoolList.clear();
}

void PreviewTextUIForm::Init(PreviewDirection previewDirection, const std::string& str, Vec3 point) {
    RigisterButtonObjectEvent(_Btn, Handle(this, &PreviewTextUIForm::OnClose));
    if (_Text) _Text->text = str;
    if (Known(previewDirection))
        Place(kTextBubbles[static_cast<int>(previewDirection)], _dialoguebg2.Get(), _dialogue.Get(), point);
    for (const auto& node : {_Text ? _Text->GetNode() : nullptr, _dialoguebg2})
        if (node) engine::Layout::RebuildNow(*node);
    // This form is only shifted sideways; it is not turned over when it leaves the screen at the
    // top or bottom.
    if (_dialoguebg2)
        ShiftX(*_dialoguebg2, CoordinateTransformation::DeviationOutViewHorizontal(*_dialoguebg2, OwnNode()));
}

}  // namespace app
