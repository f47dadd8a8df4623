/*
 * Runs the sideways pages of the continue offer and the dots below them. `Init` decides which
 * pages are on offer, moves those to the front of their parent, sets the dots and turns the view
 * to its first page. The paging view is attached on creation and tied to the dots on the first
 * frame; after that a finished drag reaches the dots through a callback, while a pressed dot turns
 * the page itself. Page numbers count the pages shown, not the slots of `_Page`.
 */
#include "meta/levelflow/screens/level_resurrecl_scroll_view.h"

#include "app/ui/peer_links.h"
#include "engine/ui/rect_transform.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::levelflow {

ENGINE_COMPONENT(LevelResurreclNavigationBtn);
ENGINE_COMPONENT(LevelResurreclNavigation);
ENGINE_COMPONENT(LevelResurreclScrollView);

void LevelResurreclNavigationBtn::OnCreate() {
    if (!m_image) m_image = GetNode()->GetComponent<engine::Image>();
}

// The flag is kept apart from the picture, so `IsSelected` answers correctly even for a dot that
// has no image.
void LevelResurreclNavigationBtn::Selected() {
    selected = true;
    if (m_image) m_image->sprite = app::ui_links::LoadSprite(kSelectedSprite);
}

void LevelResurreclNavigationBtn::Unselected() {
    selected = false;
    if (m_image) m_image->sprite = app::ui_links::LoadSprite(kUnselectedSprite);
}

// A `num` outside the list matches no dot and leaves them all unselected. The animation flag has
// no effect on the dots.
void LevelResurreclNavigation::EndDragItem(int num, bool) {
    for (int index = 0; index < static_cast<int>(btnIconList.size()); ++index) {
        const engine::Ref<LevelResurreclNavigationBtn>& dot = btnIconList[index];
        if (!dot) continue;
        if (index == num)
            dot->Selected();
        else
            dot->Unselected();
    }
}

void LevelResurreclNavigation::OnFirstFrame() {
    for (const auto& dot : btnIconList)
        if (dot) RigisterButtonObjectEvent(dot->GetNode(), app::Handle(this, &LevelResurreclNavigation::PressDot));
}

void LevelResurreclNavigation::PressDot(engine::Ref<engine::Node> pressed) {
    // Searches by node, since the press reports only the node. Null dots are stepped over but
    // still count, so the index stays equal to the page number.
    int index = 0;
    while (index < static_cast<int>(btnIconList.size()) &&
           !(btnIconList[index] && btnIconList[index]->GetNode() == pressed))
        ++index;
    if (index == static_cast<int>(btnIconList.size())) return;
    app::ui_links::PlayUISound("UI_Btn");
    if (scrollRectBase) scrollRectBase->SetPage(index, true);
    // The dots follow the page shown, whether a drag or a dot turned it.
    EndDragItem(index, true);
}

void LevelResurreclScrollView::OnCreate() {
    // The paging view belongs to the home screen's code; it is put on the pages' view when the game holds it.
    const engine::Ref<engine::Node> view = _content ? _content->Parent() : nullptr;
    // Nothing is attached when a paging view is already assigned, when the content has no parent
    // to carry one, or when the component type is not registered. In the last two cases
    // `_scrollRectBase` stays null, and the later methods test for that.
    if (_scrollRectBase || !view || !engine::ComponentType::Find(kPagingViewType)) return;
    _scrollRectBase = view->AddComponent<home::ScrollRectBase>();
    _scrollRectBase->content = _content->GetComponent<engine::RectTransform>();
    _scrollRectBase->viewport = view->GetComponent<engine::RectTransform>();
    _scrollRectBase->horizontal = true;
    _scrollRectBase->vertical = false;
    if (_Navigation && !_Navigation->scrollRectBase) _Navigation->scrollRectBase = _scrollRectBase;
}

void LevelResurreclScrollView::OnFirstFrame() {
    if (!_scrollRectBase) return;
    // The callback is stored in the paging view and runs later, so it tests `self` and the
    // navigation at each call.
    const engine::Ref<LevelResurreclScrollView> self = this;
    _scrollRectBase->SetEndDragItem([self](int page, bool animation) {
        if (self && self->_Navigation) self->_Navigation->EndDragItem(page, animation);
    });
}

void LevelResurreclScrollView::Init(const app::GiftData* giftData, std::function<void()> resurrection,
                                    std::function<void()> resurrectionActivity) {
    // The same view can be filled for several offers, so the count starts again from zero.
    showPageNum = 0;

    // The package page, which a package that cannot be read leaves out.
    bool package = false;
    if (_ResurrectionActivityItem) {
        package = Neighbours().ContinuePackageOpen() &&
                  _ResurrectionActivityItem->Init(kPackageShopRow, std::move(resurrectionActivity));
        _ResurrectionActivityItem->GetNode()->SetActive(package);
    }

    // The pass page: the pass shows its item only while it runs for a player without VIP.
    int steps = 0;
    // Only the moves of the coin gift are handed to the pass item; without a gift or a moves entry
    // it gets 0.
    if (giftData && giftData->Content)
        for (const auto& [typeID, item] : *giftData->Content)
            if (typeID == static_cast<int>(app::GameDataEnum::AddSteps)) steps = item.num;
    bool pass = false;
    if (_PassCheckResurrectionItem) {
        pass = Neighbours().ContinuePassItem(_PassCheckResurrectionItem, steps, std::move(resurrection));
        _PassCheckResurrectionItem->SetActive(pass);
    }

    // The pages shown come first, in their order, however an earlier offer left them; the hidden ones go last.
    const bool shown[] = {package, pass};
    // With only the pass on offer, page 0 is hidden and sent to the back, then page 1 takes
    // sibling index 0 and the count ends at 1. Pages beyond the two entries of `shown` are hidden
    // too.
    for (int index = 0; index < static_cast<int>(_Page.size()); ++index) {
        const engine::Ref<engine::Node>& page = _Page[index];
        if (!page) continue;
        const bool active = index < static_cast<int>(std::size(shown)) && shown[index];
        page->SetActive(active);
        if (active) {
            page->SetSiblingIndex(showPageNum++);
        } else if (const engine::Ref<engine::Node> parent = page->Parent()) {
            page->SetSiblingIndex(parent->ChildCount());
        }
    }
    ShowDots();

    // Without a paging view the parent of the content is switched instead, and without content
    // this node itself, so an offer with no pages leaves no empty frame.
    const engine::Ref<engine::Node> view = _scrollRectBase ? _scrollRectBase->GetNode()
                                           : _content         ? _content->Parent()
                                                              : GetNode();
    if (view) view->SetActive(showPageNum > 0);
    if (showPageNum == 0 || !_scrollRectBase) return;
    // Two pages give 2, 0 and 1 here. The early return above keeps the last index from becoming
    // -1.
    _scrollRectBase->SetPageGrid(_content, showPageNum, 0, showPageNum - 1);
    _scrollRectBase->SetPage(0, true);
}

// Dots stand for shown pages by position: with only the pass on offer, dot 0 belongs to it. A
// single page shows no dot at all, yet dot 0 is still set to selected.
void LevelResurreclScrollView::ShowDots() {
    for (int index = 0; index < static_cast<int>(_Navigat.size()); ++index) {
        const engine::Ref<engine::Node>& dot = _Navigat[index];
        if (!dot) continue;
        const bool counted = index < showPageNum;
        dot->SetActive(counted && showPageNum >= 2);
        if (!counted) continue;
        if (const auto button = dot->GetComponent<LevelResurreclNavigationBtn>()) {
            if (index == 0)
                button->Selected();
            else
                button->Unselected();
        }
    }
}

}  // namespace meta::levelflow
