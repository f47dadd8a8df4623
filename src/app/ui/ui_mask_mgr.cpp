/*
 * Lays a full-screen mask panel under the form being shown and, separately, folds a window's inner
 * canvases into that window's own sorting order. The mask half finds its panel and the UI camera
 * when the shared instance is made, then switches, tints and reorders that same panel on later
 * calls. The sorting half first records the orders that the child canvases start with and computes
 * later orders from that record, so recording has to come before folding.
 */
#include "app/ui/ui_mask_mgr.h"

#include "app/ui/screen_utils.h"
#include "engine/host/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace app {
namespace {

using engine::Ref;

struct MaskManager {
    Ref<UIMaskMgr> instance;
};

/// Each popup laid over another draws its camera this much deeper.
constexpr int kCameraDepthStep = 100;
/// An index past the end puts a node last among its siblings.
constexpr int kLastSibling = 1 << 30;

Ref<engine::Node> FirstTagged(std::string_view tag) {
    const auto tagged = engine::Node::FindWithTag(tag);
    return tagged.empty() ? nullptr : tagged.front();
}

engine::Color MaskColour(float alpha) {
    return {SysDefine::SYS_UIMASK_TRANS_LUCENCY_COLOR_RGB, SysDefine::SYS_UIMASK_TRANS_LUCENCY_COLOR_RGB,
            SysDefine::SYS_UIMASK_TRANS_LUCENCY_COLOR_RGB, alpha};
}

}  // namespace

ENGINE_COMPONENT(UIMaskMgr);
ENGINE_COMPONENT(WindowSortMgr);

Ref<UIMaskMgr> UIMaskMgr::GetInstance() {
    // A reference into the world's shared holder, so the assignment below is what lets later calls
    // return early.
    Ref<UIMaskMgr>& instance = engine::World::Shared<MaskManager>().instance;
    if (instance) return instance;
    instance = engine::Node::Create("_UIMaskMgr")->AddComponent<UIMaskMgr>();
    instance->Setup();
    return instance;
}

void UIMaskMgr::Setup() {
    _GoCanvasRoot = FirstTagged(SysDefine::SYS_TAG_CANVAS);
    if (!_GoCanvasRoot) return;
    _TraUIScriptsNode = VeskHelper::FindTheChildNode(*_GoCanvasRoot, SysDefine::SYS_SCRIPTMANAGER_NODE);
    if (_TraUIScriptsNode) VeskHelper::AddChildNodeToParentNode(_TraUIScriptsNode, GetNode());
    _GoTopPanel = _GoCanvasRoot;
    _GoMaskPanel = VeskHelper::FindTheChildNode(*_GoCanvasRoot, SysDefine::SYS_MASK_PANEL_NODE);
    const Ref<engine::Node> cameraNode = FirstTagged(SysDefine::SYS_TAG_UICAMERA);
    _UICamera = cameraNode ? cameraNode->GetComponent<engine::Camera>() : nullptr;
    if (!_UICamera) {
        engine::Log::Error("UIMaskMgr/Start()/UI_Camera is Null!,Please Check! ");
        return;
    }
    // Read before anything here has moved the camera, because CancelMaskWindow puts this value
    // back.
    _OriginalUICameralDepth = _UICamera->depth;
}

void UIMaskMgr::SetMaskWindow(Ref<engine::Node> goDisplayUIForms, UIFormLucenyType lucenyType) {
    if (_GoTopPanel) _GoTopPanel->SetSiblingIndex(kLastSibling);
    // Without a panel or a form the call ends here, with the camera depth untouched.
    if (!_GoMaskPanel || !goDisplayUIForms) return;
    const Ref<engine::Image> image = _GoMaskPanel->GetComponent<engine::Image>();
    switch (lucenyType) {
        case UIFormLucenyType::Lucency:
            _GoMaskPanel->SetActive(true);
            if (image) image->color = MaskColour(SysDefine::SYS_UIMASK_LUCENCY_COLOR_RGB_A);
            break;
        case UIFormLucenyType::Translucence:
            _GoMaskPanel->SetActive(true);
            if (image) image->color = MaskColour(SysDefine::SYS_UIMASK_TRANS_LUCENCY_COLOR_RGB_A);
            break;
        case UIFormLucenyType::ImPenetrable:
            _GoMaskPanel->SetActive(true);
            if (image) image->color = MaskColour(SysDefine::SYS_UIMASK_IMPENETRABLE_COLOR_RGB_A);
            break;
        // Only the panel goes away: the reordering and the camera step below still happen for this
        // type.
        case UIFormLucenyType::Pentrate:
            if (_GoMaskPanel->ActiveSelf()) _GoMaskPanel->SetActive(false);
            break;
    }
    // The panel goes last first and the form after it, so among shared siblings the form ends
    // directly above the mask. Swapped, the mask would cover the form.
    _GoMaskPanel->SetSiblingIndex(kLastSibling);
    goDisplayUIForms->SetSiblingIndex(kLastSibling);
    // The mask's canvas sorts one below the form's: a form at 200 puts it at 199, and a form
    // without a canvas counts as 0 and gives -1.
    const Ref<engine::Canvas> formCanvas = goDisplayUIForms->GetComponent<engine::Canvas>();
    if (const Ref<engine::Canvas> maskCanvas = _GoMaskPanel->GetComponent<engine::Canvas>())
        maskCanvas->sortingOrder = (formCanvas ? formCanvas->sortingOrder.Get() : 0) - 1;
    if (_UICamera) _UICamera->depth += kCameraDepthStep;
}

void UIMaskMgr::CancelMaskWindow() {
    if (_GoTopPanel) _GoTopPanel->SetSiblingIndex(0);
    if (_GoMaskPanel && _GoMaskPanel->ActiveSelf()) _GoMaskPanel->SetActive(false);
    // Set rather than stepped down: three masks laid on a depth of 5 give 305, and a single cancel
    // returns it to 5.
    if (_UICamera) _UICamera->depth = _OriginalUICameralDepth;
}

// Takes the children's present orders as their offsets from the window. Run again after folding,
// it would take the folded orders as offsets: a child at 3 in a window at 200 would be recorded as
// 203.
void WindowSortMgr::Init() {
    _SelfCanvas = OwnNode().GetComponent<engine::Canvas>();
    _CanvasList.clear();
    _SortingOrderList.clear();
    for (const Ref<engine::Canvas>& canvas : OwnNode().GetComponentsInChildren<engine::Canvas>(true)) {
        _CanvasList.push_back(canvas);
        _SortingOrderList.push_back(canvas->sortingOrder);
    }
    m_CanvasLayerNum = _SelfCanvas ? _SelfCanvas->sortingOrder.Get() : -1;
    recorded = true;
}

// Child canvases get the window's order plus their recorded offset, so with the window at 200 an
// offset of 3 gives 203, however often this runs. `isForce` only matters when there is no record
// or no own canvas: it then skips Init and works with what is already held.
void WindowSortMgr::UpdateSortingLayer(bool isForce) {
    if (recorded && _SelfCanvas)
        m_CanvasLayerNum = _SelfCanvas->sortingOrder;
    else if (!isForce)
        Init();
    for (std::size_t i = 0; i < _CanvasList.size(); ++i) {
        // Skipped rather than erased, since the two lists are matched by index.
        if (!_CanvasList[i]) continue;
        _CanvasList[i]->sortingOrder =
            _CanvasList[i] == _SelfCanvas ? m_CanvasLayerNum : m_CanvasLayerNum + _SortingOrderList[i];
    }
    // Renderers are not recorded, so each call adds the window's order once more.
    for (const auto& renderer : OwnNode().GetComponentsInChildren<engine::Renderer>(true))
        renderer->sortingOrder += m_CanvasLayerNum;
}

void WindowSortMgr::ForceUpdateSortingOrder() {
    if (!_SelfCanvas) _SelfCanvas = OwnNode().GetComponent<engine::Canvas>();
    if (_SelfCanvas) m_CanvasLayerNum = _SelfCanvas->sortingOrder;
    // Must precede the update, which with `true` does not record by itself and would find an empty
    // canvas list.
    if (!recorded) Init();
    UpdateSortingLayer(true);
}

}  // namespace app
