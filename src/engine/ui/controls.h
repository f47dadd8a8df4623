#pragma once

#include <string>

#include "engine/ui/pointer.h"

namespace engine {

class Graphic;
class Text;

/// A control that can be clicked. While held it shrinks and darkens a little.
class Button : public PointerHandler {
public:
    /// False too below a canvas group that is not interactable.
    bool IsInteractable() const;

    void Fields(auto& field) {
        field("onClick", onClick);
        field("interactable", interactable);
        field("graphic", graphic);
        field("pressedScale", pressedScale);
        field("pressedTint", pressedTint);
    }

    bool interactable = true;
    Signal<> clicked;

protected:
    /// What a kind of control does with a click, before the listeners hear of it.
    virtual void Activate() {}
    void OnDisable() override { ShowPressed(false); }
    void Validate(const Value& definition) override { onClick.Validate(OwnNode(), definition); }

private:
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
    void ShowPressed(bool value);

    MethodCall onClick;
    Ref<Graphic> graphic;  ///< What is tinted; the node's own graphic when not given.
    float pressedScale = 0.94f;
    Color pressedTint{0.88f, 0.88f, 0.88f, 1};

    bool pressed = false;
    Vec3 restScale{};
};

class Toggle : public Button {
public:
    bool IsOn() const { return isOn; }
    void SetOn(bool value);

    void Fields(auto& field) {
        Button::Fields(field);
        field("isOn", isOn);
        field("checkmark", checkmark);
    }

    Signal<bool> changed;

private:
    void OnCreate() override;
    void Activate() override { SetOn(!isOn); }

    bool isOn = false;
    Ref<Node> checkmark;
};

/// One line of typed text. A click starts editing; Enter, Escape or a press elsewhere ends it.
class InputField : public Button {
public:
    const std::string& GetText() const { return text; }
    void SetText(std::string value);

    void Fields(auto& field) {
        Button::Fields(field);
        field("text", text);
        field("label", label);
        field("placeholder", placeholder);
        field("characterLimit", characterLimit);
    }

    Signal<const std::string&> editEnded;

private:
    void OnCreate() override { Show(); }
    void OnDisable() override;
    void Update() override;
    void Activate() override;
    void Type();
    void EndEdit();
    void Show();

    std::string text;
    Ref<Text> label;
    Ref<Node> placeholder;
    int characterLimit = 0;  ///< None when zero.
    bool editing = false;
};

/// One choice of several. A click opens `list`, in which `item`, a button with a text, is repeated downwards.
class Dropdown : public Button {
public:
    int Selected() const { return selected; }
    void Select(int index);

    void Fields(auto& field) {
        Button::Fields(field);
        field("options", options);
        field("selected", selected);
        field("label", label);
        field("list", list);
        field("item", item);
    }

    Signal<int> changed;

private:
    void Validate(const Value& definition) override;
    void OnCreate() override;
    void OnDisable() override;
    void Update() override;
    void Activate() override;

    List<std::string> options;
    int selected = 0;
    Ref<Text> label;
    Ref<Node> list;
    Ref<Node> item;
};

}  // namespace engine
