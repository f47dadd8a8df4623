#pragma once

#include <vector>

#include "app/ui/ui_types.h"
#include "engine/scene/node.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace app {

/// The one full-screen panel of the root canvas that lies just under the top popup: dark, or clear but catching
/// clicks, or away. While it is laid the UI camera draws 100 deeper for each time that it was laid.
class UIMaskMgr : public engine::Component {
public:
    static engine::Ref<UIMaskMgr> GetInstance();

    void SetMaskWindow(engine::Ref<engine::Node> goDisplayUIForms, UIFormLucenyType lucenyType);
    void CancelMaskWindow();

    engine::Ref<engine::Node> MaskPanel() const { return _GoMaskPanel; }
    engine::Ref<engine::Camera> UICamera() const { return _UICamera; }
    int OriginalUICameraDepth() const { return _OriginalUICameralDepth; }

private:
    void Setup();

    engine::Ref<engine::Node> _GoCanvasRoot;
    engine::Ref<engine::Node> _TraUIScriptsNode;
    engine::Ref<engine::Node> _GoTopPanel;
    engine::Ref<engine::Node> _GoMaskPanel;
    engine::Ref<engine::Camera> _UICamera;
    int _OriginalUICameralDepth = 0;
};

/// Folds the canvases and renderers inside a window into the order of the window's own canvas, for templates that
/// call `ForceUpdateSortingOrder` from an event.
class WindowSortMgr : public engine::Component {
public:
    void Init();
    void UpdateSortingLayer(bool isForce);
    void ForceUpdateSortingOrder();

    void Methods(auto& method) { method("ForceUpdateSortingOrder", &WindowSortMgr::ForceUpdateSortingOrder); }

private:
    int m_CanvasLayerNum = -1;
    engine::Ref<engine::Canvas> _SelfCanvas;
    std::vector<engine::Ref<engine::Canvas>> _CanvasList;
    std::vector<int> _SortingOrderList;
    bool recorded = false;
};

}  // namespace app
