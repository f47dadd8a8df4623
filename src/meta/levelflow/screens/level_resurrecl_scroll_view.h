#pragma once

#include <functional>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/ui/base_item.h"
#include "engine/ui/image.h"
#include "meta/home/scroll_rect_base.h"
#include "meta/levelflow/screens/resurrection_activity_item.h"

namespace meta::levelflow {

/// A page dot of the continue offer's pages.
class LevelResurreclNavigationBtn : public app::BaseItem {
public:
    static constexpr const char* kSelectedSprite = "Texture/PopUpUI/RoundDot1";
    static constexpr const char* kUnselectedSprite = "Texture/PopUpUI/RoundDot2";

    void Selected();
    void Unselected();
    bool IsSelected() const { return selected; }

    void Fields(auto& field) { field("m_image", m_image); }

    engine::Ref<engine::Image> m_image;

protected:
    void OnCreate() override;

private:
    bool selected = false;
};

/// The dots under the continue offer's pages: they follow the page shown, and a press on one turns to its page.
class LevelResurreclNavigation : public app::BaseItem {
public:
    /// Selects dot `num` and unselects the others.
    void EndDragItem(int num, bool animation);

    void Fields(auto& field) {
        field("scrollRectBase", scrollRectBase);
        field("btnIconList", btnIconList);
    }

    engine::Ref<home::ScrollRectBase> scrollRectBase;
    engine::List<engine::Ref<LevelResurreclNavigationBtn>> btnIconList;

protected:
    void OnFirstFrame() override;

private:
    void PressDot(engine::Ref<engine::Node> pressed);
};

/// The continue offer's pages: the continue package (page 0) and the VIP pass (page 1), each only while it is on
/// offer, paged sideways, with a dot per page when there are two.
class LevelResurreclScrollView : public app::BaseItem {
public:
    /// The continue package's row of the shop table.
    static constexpr int kPackageShopRow = 21;
    static constexpr int kPackagePage = 0;
    static constexpr int kPassPage = 1;

    using BaseItem::Init;
    /// Fills and lays out the pages for an offer whose coin continue grants `giftData`. `resurrection` continues with
    /// that gift once the pass is bought; `resurrectionActivity` closes the offer once the package has granted its own.
    void Init(const app::GiftData* giftData, std::function<void()> resurrection,
              std::function<void()> resurrectionActivity);
    int GetShowPageNum() const { return showPageNum; }

    void Fields(auto& field) {
        field("_MainPageSlidingTime", _MainPageSlidingTime);
        field("_scrollRectBase", _scrollRectBase);
        field("_content", _content);
        field("_Page", _Page);
        field("_Navigat", _Navigat);
        field("_Navigation", _Navigation);
        field("_ResurrectionActivityItem", _ResurrectionActivityItem);
        field("_PassCheckResurrectionItem", _PassCheckResurrectionItem);
    }

    /// Kept for the paging's editor settings; the pages turn at the scroll view's own pace.
    float _MainPageSlidingTime = 0;
    engine::Ref<home::ScrollRectBase> _scrollRectBase;
    engine::Ref<engine::Node> _content;
    engine::List<engine::Ref<engine::Node>> _Page;
    engine::List<engine::Ref<engine::Node>> _Navigat;
    engine::Ref<LevelResurreclNavigation> _Navigation;
    engine::Ref<ResurrectionActivityItem> _ResurrectionActivityItem;
    /// The pass page's item, which the pass dresses.
    engine::Ref<engine::Node> _PassCheckResurrectionItem;
    int showPageNum = 0;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    static constexpr std::string_view kPagingViewType = "ScrollRectBase";

    void ShowDots();
};

}  // namespace meta::levelflow
