/*
 * Fills the pages of the level map from pooled templates and sets up the level buttons on them
 * from the level table and the player's records. A slide item swaps its template and announces the
 * new page by message; MapItem then numbers the buttons of a page from a given first level. Each
 * button with a table row listens for its own level's refresh message, and every refresh redraws
 * the picture and binds the click anew. The avatar's click either asks for a return to the current
 * level or opens the newest level.
 */
#include "meta/home/level_map.h"

#include <fmt/format.h>

#include "app/core/host_hooks.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/rect_transform.h"
#include "meta/levelflow/screens/level_front_ui_form.h"

namespace meta::home {

ENGINE_COMPONENT(MapSliderItem);
ENGINE_COMPONENT(MapItem);
ENGINE_COMPONENT(MapLevelBtn);
ENGINE_COMPONENT(MapAvatarBtn);

namespace {

using levelflow::LevelBtnType;

constexpr int kCoinLevel = levelflow::AllLevelData::kGoldLevelType;
constexpr int kNormalLevel = 1, kHardLevel = 2, kSuperHardLevel = 3;

/// Opens the pre-level form for a level, unless it is a coin level that is not the current one.
void OpenLevelFront(int level, int kind, LevelBtnType state) {
    if (kind == kCoinLevel && state != LevelBtnType::Unlock) return;
    if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<levelflow::LevelFrontUIForm>())
        form->Init(level, nullptr);
}

// A level without a table row gives 0, which is none of the known kinds, so MapLevelBtn::Show
// draws it through its default branch.
int KindOf(int level) {
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Level::Sheet1>(level);
    return row ? row->Type : 0;
}

}  // namespace

// -- pages --

std::string_view level_map::PageTemplate(int id) {
    const int count = static_cast<int>(LEVEL_MAP_ITEM.size());
    // The second remainder keeps the index in range for negative ids too: with four templates, id
    // 5 gives 1, \"Map2\", and id -1 gives (-1 + 4) % 4 = 3, \"Map4\".
    return LEVEL_MAP_ITEM[((id % count) + count) % count];
}

std::array<std::string_view, level_map::kStarSlots> level_map::StarPictures(int stars) {
    std::array<std::string_view, kStarSlots> pictures{};
    for (int slot = 0; slot < kStarSlots; ++slot) {
        // Two stars give coin, coin, unfinished. Above three, each extra star turns one coin into
        // a rainbow from the left: four stars give rainbow, coin, coin, and six give three
        // rainbows.
        if (stars <= kStarSlots) pictures[slot] = slot < stars ? kStarCoin : kStarUnfinished;
        else pictures[slot] = slot < stars - kStarSlots ? kStarRainbow : kStarCoin;
    }
    return pictures;
}

void MapSliderItem::Init(int id, int mMaxIndex, int mMaxShowCount) {
    const auto pool = app::ObjectPoolMgr::GetInstance();
    // The old page goes back under the name it was taken by, so this has to come before _crrStr
    // takes the new template's name.
    if (page) pool->SavePrefab(_crrStr, page);
    GetNode()->SetName(std::to_string(id));
    _crrStr = std::string(level_map::PageTemplate(id));
    pool->Registered(_crrStr, std::string(level_map::kTemplateFolder) + _crrStr);
    page = pool->TakePrefab(_crrStr, GetNode(), {0, 0, 0});
    // The page with the highest index becomes the first sibling and any other page the last, so
    // the order among the siblings follows the order of the Init calls.
    if (const auto parent = GetNode()->Parent())
        GetNode()->SetSiblingIndex(id == mMaxIndex ? 0 : parent->ChildCount() - 1);
    SendMessage(level_map::kRefreshPageMessage, MessageMapPage{id, mMaxIndex, mMaxShowCount, page});
}

void MapItem::OnCreate() { _LevelBtnCount = _LevelBtnParent ? _LevelBtnParent->ChildCount() : 0; }

void MapItem::Init(int minLevel, int mMaxIndex, int mMaxShowCount) {
    if (!_LevelBtnParent) return;
    // The level follows from the child's position: with minLevel 21, child 4 becomes level 25. A
    // child without a MapLevelBtn is passed over but still uses up its number.
    for (int index = 0; index < _LevelBtnParent->ChildCount(); ++index)
        if (const auto button = _LevelBtnParent->Child(index)->GetComponent<MapLevelBtn>())
            button->Init(minLevel + index, mMaxIndex, mMaxShowCount);
}

// A number out of range gives the zero vector, which can't be told from a child that really sits
// at the origin; GetChildObj returns null in that case.
engine::Vec3 MapItem::GetChildVector(int num) const {
    const auto child = GetChildObj(num);
    return child ? child->LocalPosition() : engine::Vec3{};
}

engine::Ref<engine::Node> MapItem::GetChildObj(int num) const {
    if (!_LevelBtnParent || num < 0 || num >= _LevelBtnParent->ChildCount()) return nullptr;
    return _LevelBtnParent->Child(num);
}

float MapItem::GetChildHigh() const {
    const auto rect = GetNode()->GetComponent<engine::RectTransform>();
    return rect ? rect->LocalRect().Size().y : 0;
}

// -- level buttons --

std::string MapLevelBtn::RefreshMessage(int lv) { return fmt::format("{}{}", levelflow::AllLevelData::kRefreshMessage, lv); }

void MapLevelBtn::Init(int lv, int, int) {
    // The button is reused for other levels, so the listener of the previous one is removed first,
    // by the same key that it was registered with. Zero means that no level has been set yet.
    if (_lv != 0) RemoveMessage(RefreshMessage(_lv), app::Listen(this, &MapLevelBtn::Refresh).key);
    if (_LvText) _LvText->text = std::to_string(lv);
    _lv = lv;
    // Past the end of the level table the button is hidden and gets no listener. A later Init with
    // a level that exists shows it again.
    if (!app::ExcelMgr::GetInstance().Get<app::tables::Level::Sheet1>(lv)) {
        GetNode()->SetActive(false);
        return;
    }
    GetNode()->SetActive(true);
    // The first drawing takes the same road as a later message, with the level as an int payload,
    // which is the type that Refresh expects.
    Refresh(lv);
    ReceiveMessage(RefreshMessage(lv), app::Listen(this, &MapLevelBtn::Refresh));
}

void MapLevelBtn::Refresh(const app::Payload& payload) {
    const int* level = std::any_cast<int>(&payload);
    // A payload of another type, or one for another level, leaves the button as it is.
    if (!level || *level != _lv) return;
    auto* records = app::GetService<levelflow::AllLevelData>();
    std::optional<levelflow::LevelData> record = records ? records->GetLevelDic(_lv) : std::nullopt;
    // A level without a record counts as locked, with no stars.
    const levelflow::LevelData shown = record.value_or(levelflow::LevelData{.Score = 0, .Star = 0, .Type = LevelBtnType::NotUnlock});
    const int kind = KindOf(_lv);
    Show(kind, shown);
    RigisterButton(shown.Type, _lv, kind);
}

// The kind picks a pair of pictures and the lock picks one of the two: a locked hard level shows
// _NotHard and hides its number, while a locked normal level keeps its number. Stars appear on
// passed levels only, and coin levels show neither number nor stars.
void MapLevelBtn::Show(int kind, const levelflow::LevelData& record) {
    const bool locked = record.Type == LevelBtnType::NotUnlock;
    const bool passed = record.Type == LevelBtnType::Pass;
    engine::Sprite picture;
    bool number = true, stars = passed;
    switch (kind) {
        case kNormalLevel: picture = locked ? _NotUnlock : _Normal; break;
        case kHardLevel: picture = locked ? _NotHard : _Hard, number = !locked; break;
        case kSuperHardLevel: picture = locked ? _NotSuperHard : _SuperHard, number = !locked; break;
        case kCoinLevel: picture = locked ? _NotGoldLevels : _GoldLevels, number = false, stars = false; break;
        default: picture = locked ? _NotUnlock : _Normal; break;
    }
    if (_Coin) _Coin->SetActive(kind == kCoinLevel && record.Type == LevelBtnType::Unlock);
    if (_LvText) _LvText->GetNode()->SetActive(number);
    const auto pictures = level_map::StarPictures(record.Star);
    for (int slot = 0; slot < static_cast<int>(_LvStar.size()); ++slot) {
        const auto& star = _LvStar[slot];
        if (!star) continue;
        star->GetNode()->SetActive(stars);
        // Only the first three slots have a picture to load; the check keeps a longer _LvStar list
        // from reading past the array.
        if (stars && slot < level_map::kStarSlots) star->sprite = app::ui_links::LoadSprite(pictures[slot]);
    }
    if (!_LvBtn) return;
    _LvBtn->sprite = picture;
    // The node takes the size of its picture, so pictures of different sizes are not stretched
    // into the same frame.
    if (const auto rect = _LvBtn->GetNode()->GetComponent<engine::RectTransform>(); rect && picture)
        rect->SetSizeDelta(picture.Size());
}

void MapLevelBtn::RigisterButton(LevelBtnType levelBtnType, int level, int kind) {
    const engine::Ref<engine::Node> button = _LvBtn ? _LvBtn->GetNode() : GetNode();
    // Every refresh comes through here, so the old click is removed before a new one is bound. For
    // a locked level the removal is all that happens, which leaves it without a click. The new
    // click keeps the level, kind and state of this refresh.
    RemoveButtonObjectEvent(button);
    if (levelBtnType == LevelBtnType::NotUnlock) return;
    RigisterButtonObjectEvent(button, app::HandleAs(this, "Level", [level, kind, levelBtnType](auto) {
                                  app::ui_links::PlayUISound("UI_Btn");
                                  OpenLevelFront(level, kind, levelBtnType);
                              }));
}

// -- the avatar --

void MapAvatarBtn::Init() {
    RigisterButtonObjectEvent(GetNode(), app::HandleAs(this, "Return", [this](auto) {
                                  app::ui_links::PlayUISound("UI_Btn");
                                  SendMessage(level_map::kReturnToLevelMessage);
                              }));
}

void MapAvatarBtn::OpenLevel() {
    RigisterButtonObjectEvent(GetNode(), app::HandleAs(this, "Open", [](auto) {
                                  app::ui_links::PlayUISound("UI_Btn");
                                  // The level is read at the click, not at the binding, so
                                  // progress made in between counts. Once it exceeds the number of
                                  // table rows, as level 501 would with 500 rows, no form opens.
                                  const int level = app::LevelFlow().CurrentMaxLevel();
                                  if (level > app::ExcelMgr::GetInstance().GetCount<app::tables::Level::Sheet1>()) return;
                                  // Passing Unlock lets a coin level through the check in
                                  // OpenLevelFront, since the newest level is the current one.
                                  OpenLevelFront(level, KindOf(level), LevelBtnType::Unlock);
                              }));
}

void MapAvatarBtn::DriftAnimation() {
    KliiDriftAnimation();
    const engine::Vec3 p = GetNode()->LocalPosition();
    const auto sequence = app::SequenceAnimation::New();
    sequence->Append(app::ToolsAnimation::ToolDOLocalMove(GetNode(), p + engine::Vec3(0, kDrift, 0), kDriftSeconds));
    sequence->Append(app::ToolsAnimation::ToolDOLocalMove(GetNode(), p, kDriftSeconds));
    sequence->Loop();
    sequenceAnimation = sequence;
}

// The sequence is held weakly, so one that no longer exists locks to null and there is nothing to
// kill.
void MapAvatarBtn::KliiDriftAnimation() {
    if (const auto sequence = sequenceAnimation.lock()) sequence->Kill();
}

}  // namespace meta::home
