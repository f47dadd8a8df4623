/*
 * Shows, hides and closes a form while keeping two shared things in step: the drawing orders and
 * the single mask under the popups. Showing activates the form, refolds its inner orders and, for
 * a popup, asks `UIMgr` for the top popup and moves the mask there. Closing goes through `UIMgr`
 * by name, then records or uses up a way back to the form that handed over.
 */
#include "app/ui/base_ui_form.h"

#include "app/ui/peer_links.h"
#include "app/ui/ui_mask_mgr.h"
#include "app/ui/ui_mgr.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"

namespace app {
namespace {

constexpr std::string_view kPopUpSound = "UI_PopUp";
/// Forms take orders in blocks of this size; what lies inside a form keeps its place within the block.
constexpr int kOrderBlock = 100;

// Swaps the block and keeps the place within it: with a form at 310, an inner 215 becomes 310 + 15
// - 10 = 315. Folding 315 again gives 315, so orders from 0 up survive repeated showing.
int Rebased(int formOrder, int ownOrder) {
    return formOrder + ownOrder % kOrderBlock - formOrder % kOrderBlock;
}

}  // namespace

void BaseUIForm::Display() {
    OwnNode().SetActive(true);
    UpdateSortingLayer();
    if (IsPopUp()) {
        const engine::Ref<BaseUIForm> top = UIMgr::GetInstance()->CurrentShowUIFormsTopPopUp();
        PutMaskUnder(top, _CurrentUIType.UIForm_LucencyType, top);
    }
}

void BaseUIForm::Hiding() {
    OwnNode().SetActive(false);
    if (!IsPopUp()) return;
    // The mask comes off first; with no popup left it stays off, otherwise it returns in the look
    // of the popup now on top.
    UIMaskMgr::GetInstance()->CancelMaskWindow();
    if (const engine::Ref<BaseUIForm> top = UIMgr::GetInstance()->CurrentShowUIFormsTopPopUp())
        PutMaskUnder(top, top->_CurrentUIType.UIForm_LucencyType, top);
}

void BaseUIForm::Redisplay() {
    OwnNode().SetActive(true);
    UpdateSortingLayer();
    if (IsPopUp())
        PutMaskUnder(UIMgr::GetInstance()->CurrentShowUIFormsTopPopUp(), _CurrentUIType.UIForm_LucencyType, this);
}

void BaseUIForm::PutMaskUnder(engine::Ref<BaseUIForm> top, UIFormLucenyType look, engine::Ref<BaseUIForm> closer) {
    if (!top) return;
    const engine::Ref<UIMaskMgr> mask = UIMaskMgr::GetInstance();
    mask->SetMaskWindow(top->GetNode(), look);
    // Setting, not adding, the handler means that a click reaches just the latest closer. The
    // `Ref` is tested at the click, as the form may be gone by then.
    buttons::SetClick(mask->MaskPanel(), HandleAs(closer.Get(), "OnClose", [closer](engine::Ref<engine::Node>) {
                          if (closer) closer->OnClose();
                      }));
}

void BaseUIForm::CloseUIForm(engine::Ref<BaseUIForm> baseUIForm) {
    CloseUIForm(FormName(), baseUIForm);
}

void BaseUIForm::CloseUIForm(std::string_view name, engine::Ref<BaseUIForm> baseUIForm) {
    const engine::Ref<UIMgr> manager = UIMgr::GetInstance();
    manager->CloseUIForms(FormNameOf(name));
    // `name` chooses what closes, but the way back belongs to this form. Handing over stores a
    // callback that runs `OnBack` later, hence the `Ref` and its null test; passing null pops the
    // entry made when this form was handed over to.
    if (baseUIForm) {
        const engine::Ref<BaseUIForm> self = this;
        manager->PushStaCurrentUIForms(baseUIForm, [self] { return self ? self->OnBack() : nullptr; });
    } else {
        manager->PopStaCurrentUIForms(this);
    }
}

int BaseUIForm::SortingOrder() const {
    const engine::Ref<engine::Canvas> canvas = OwnNode().GetComponent<engine::Canvas>();
    return canvas ? canvas->sortingOrder.Get() : 0;
}

void BaseUIForm::SetSortingOrder(int order) {
    engine::Ref<engine::Canvas> canvas = OwnNode().GetComponent<engine::Canvas>();
    if (!canvas) canvas = OwnNode().AddComponent<engine::Canvas>();
    canvas->sortingOrder = order;
}

void BaseUIForm::UpdateSortingLayer() {
    const auto canvases = OwnNode().GetComponentsInChildren<engine::Canvas>(true);
    if (canvases.empty()) return;
    // The first canvas found sets the block and keeps its own order. Without a canvas the
    // renderers stay as they are too.
    const int formOrder = canvases.front()->sortingOrder;
    for (std::size_t i = 1; i < canvases.size(); ++i)
        canvases[i]->sortingOrder = Rebased(formOrder, canvases[i]->sortingOrder);
    for (const auto& renderer : OwnNode().GetComponentsInChildren<engine::Renderer>(true))
        renderer->sortingOrder = Rebased(formOrder, renderer->sortingOrder);
}

void BaseUIForm::RigisterButtonObjectEvent(engine::Ref<engine::Node> goButton, ObjectHandler delHandle) {
    buttons::SetClick(goButton, std::move(delHandle));
}

void BaseUIForm::RigisterButtonDownObjectEvent(engine::Ref<engine::Node> goButton, ObjectHandler delHandle) {
    buttons::SetDown(goButton, std::move(delHandle));
}

void BaseUIForm::RemoveButtonObjectEvent(engine::Ref<engine::Node> goButton) {
    buttons::ClearClick(goButton);
}

void BaseUIForm::CloseALLUIForms() {
    UIMgr::GetInstance()->CloseALLUIForms(false);
}

void BaseUIForm::SendMessage(std::string_view msgType, const Payload& msgContent) {
    MessageCenter::SendMessage(msgType, msgContent);
}

void BaseUIForm::ReceiveMessage(std::string_view messagType, Listener handler) {
    messages.Receive(messagType, std::move(handler));
}

void BaseUIForm::RemoveMessage(std::string_view messagType, const ListenerKey& handler) {
    messages.Remove(messagType, handler);
}

void BaseUIForm::OnEnable() {
    // An override must call this one, or its popup opens silently.
    if (cached && IsPopUp()) ui_links::PlayUISound(kPopUpSound);
}

void BaseUIForm::OnDisable() {
    if (cached && IsPopUp()) ui_links::PlayUISound(kPopUpSound);
}

}  // namespace app
