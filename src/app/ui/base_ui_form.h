#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/ui/animation.h"
#include "app/ui/base_item.h"
#include "app/ui/ui_types.h"

namespace app {

/// The base of every form: a template whose root carries a class derived from this one, named in the
/// `UIFormsConfigInfo` table under the class's simple name.
///
///     class ShopUIForm : public BaseUIForm {
///     public:
///         void Fields(auto& field) { BaseUIForm::Fields(field); field("closeButton", closeButton); }
///     private:
///         void OnCreate() override { RigisterButtonObjectEvent(closeButton, Handle(this, &ShopUIForm::OnClose)); }
///         void OnClose() override { CloseUIForm(nullptr); }
///         Ref<Node> closeButton;
///     };
///     ENGINE_COMPONENT(ShopUIForm);
///
/// The template's root has a `Canvas`, whose order the manager sets, and the form's settings under `uiType`.
/// Work that outlives the form (a reply, a purchase, a timer) holds a `Ref` to it, never a pointer.
class BaseUIForm : public engine::Component {
public:
    const UIType& CurrentUIType() const { return _CurrentUIType; }
    void SetCurrentUIType(const UIType& value) { _CurrentUIType = value; }
    /// The name under which the manager knows it: its class's simple name.
    std::string FormName() const { return Type().name; }

    /// Shows the form: activates it, folds its inside into its order and, for a popup, lays the mask under the top
    /// popup, whose `OnClose` a click on the mask runs.
    virtual void Display();
    /// Hides it; a popup takes the mask away and lays it under the next popup, if one is left.
    virtual void Hiding();
    /// Shows it again after a form that hid the others closed; a click on the mask closes this form.
    virtual void Redisplay();
    /// What the back key and a click on the mask ask of the form. The base does nothing, so such a form stays.
    virtual void OnClose() {}
    /// Reopens the form when the form that it handed over to closes; returns the reopened form, or null.
    virtual engine::Ref<BaseUIForm> OnBack() { return nullptr; }
    /// Closes the form. Given the form that it hands over to, it comes back through `OnBack` when that one closes;
    /// given null, it takes its own way back, if it was handed over to.
    virtual void CloseUIForm(engine::Ref<BaseUIForm> baseUIForm);
    virtual void CloseUIForm(std::string_view name, engine::Ref<BaseUIForm> baseUIForm);

    /// The order of the form's own canvas; 0 without one.
    int SortingOrder() const;
    void SetSortingOrder(int order);
    /// Folds the orders of the canvases and renderers inside the form into the form's block of 100.
    void UpdateSortingLayer();

    /// Replaces the click handlers of a button; nothing for a null object.
    void RigisterButtonObjectEvent(engine::Ref<engine::Node> goButton, ObjectHandler delHandle);
    void RigisterButtonDownObjectEvent(engine::Ref<engine::Node> goButton, ObjectHandler delHandle);
    void RemoveButtonObjectEvent(engine::Ref<engine::Node> goButton);

    void CloseALLUIForms();
    void SendMessage(std::string_view msgType, const Payload& msgContent = {});
    /// Subscribes a bus handler until the form is destroyed; hiding keeps it.
    void ReceiveMessage(std::string_view messagType, Listener handler);
    void RemoveMessage(std::string_view messagType, const ListenerKey& handler);

    void Fields(auto& field) { field("uiType", _CurrentUIType); }

protected:
    /// Popups sound as they open and as they close.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { messages.Clear(); }

private:
    friend class UIMgr;

    bool IsPopUp() const { return _CurrentUIType.UIForms_Type == UIFormType::PopUp; }
    /// Lays the mask under `top`, in the look of `look`; a click on it runs `closer`'s `OnClose`.
    static void PutMaskUnder(engine::Ref<BaseUIForm> top, UIFormLucenyType look, engine::Ref<BaseUIForm> closer);

    UIType _CurrentUIType;
    MessageHandlers messages;
    /// Set once the manager has cached the form, so that loading it makes no sound.
    bool cached = false;
    /// The opening that is playing, which a new opening replaces.
    std::weak_ptr<SequenceAnimation> openingSequence;
    std::weak_ptr<AnimationBase> openingStep;
};

}  // namespace app
