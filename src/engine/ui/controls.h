#pragma once

#include <string>

#include "engine/ui/pointer.h"

namespace engine {

class Graphic;
class Image;
class RectTransform;
class Text;
class ToggleGroup;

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

/// On or off. In a group, turning one on turns the others off.
class Toggle : public Button {
public:
    bool IsOn() const { return isOn; }
    void SetOn(bool value);
    /// As a form shows a saved setting: nobody hears of it.
    void SetOnWithoutNotify(bool value);

    void Fields(auto& field) {
        Button::Fields(field);
        field("isOn", isOn);
        field("checkmark", checkmark);
        field("group", group);
    }

    Signal<bool> changed;

private:
    friend class ToggleGroup;

    void OnCreate() override;
    void OnEnable() override;
    void Activate() override;
    void Show();

    bool isOn = false;
    Ref<Node> checkmark;
    Ref<ToggleGroup> group;
};

/// Keeps at most one of its toggles on; with `allowSwitchOff` off, a click cannot turn the last one off.
class ToggleGroup : public Component {
public:
    /// The toggle that is on, if any.
    Ref<Toggle> ActiveToggle() const;

    void Fields(auto& field) { field("allowSwitchOff", allowSwitchOff); }

    bool allowSwitchOff = false;

private:
    friend class Toggle;

    void TurnedOn(Toggle& toggle);

    List<Ref<Toggle>> members;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
ENGINE_ENUM_NAMES(SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");

/// A value between `minValue` and `maxValue`, shown by `fill` stretching over its parent, `fillImage` filling or
/// `handle` standing along its parent, and set by pressing or dragging on the slider's rectangle.
class Slider : public PointerHandler {
public:
    float GetValue() const { return value; }
    void SetValue(float wanted);
    void SetValueWithoutNotify(float wanted);
    /// From 0 at `minValue` to 1 at `maxValue`.
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction) { SetValue(minValue + (maxValue - minValue) * fraction); }
    bool TakesDrag(Vec2) const override { return interactable; }

    void Fields(auto& field) {
        field("minValue", minValue);
        field("maxValue", maxValue);
        field("value", value);
        field("wholeNumbers", wholeNumbers);
        field("direction", direction);
        field("fill", fill);
        field("fillImage", fillImage);
        field("handle", handle);
        field("interactable", interactable);
    }

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fill;
    Ref<Image> fillImage;
    Ref<RectTransform> handle;
    bool interactable = true;
    Signal<float> changed;

private:
    void Validate(const Value& definition) override;
    void OnCreate() override { Show(); }
    void OnPointerDown(const PointerEvent& event) override { Follow(event); }
    void OnPointerDrag(const PointerEvent& event) override { Follow(event); }
    void OnDrag(const PointerEvent& event) override { Follow(event); }
    void Follow(const PointerEvent& event);
    float Clamped(float wanted) const;
    void Show();

    float value = 0;
};

/// One line of typed text. A click starts editing; Enter, Escape or a press elsewhere ends it. Typing goes in at the
/// caret, which the arrow keys, Home and End move. `characterLimit` counts UTF-16 units, as phones and the backend do:
/// a letter of most scripts is one, an emoji two.
class InputField : public Button {
public:
    const std::string& GetText() const { return text; }
    /// Cuts the text to the limit and tells `changed` when it differs. A listener may set the text again.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    bool IsEditing() const { return editing; }
    void StartEditing();
    void EndEditing();
    /// Bytes of the text before the caret.
    std::size_t Caret() const { return caret; }

    /// The length of a UTF-8 text in UTF-16 units.
    static int Utf16Length(std::string_view text);

    void Fields(auto& field) {
        Button::Fields(field);
        field("text", text);
        field("label", label);
        field("placeholder", placeholder);
        field("caretMark", caretMark);
        field("characterLimit", characterLimit);
    }

    Signal<const std::string&> changed;
    Signal<const std::string&> editEnded;

private:
    void OnCreate() override { Show(); }
    void OnDisable() override;
    void Update() override;
    void Activate() override { StartEditing(); }
    void Type();
    void Insert(std::string_view typed);
    void Show();

    std::string text;
    Ref<Text> label;
    Ref<Node> placeholder;
    /// Stands at the caret and blinks while editing; without one the label shows a bar there.
    Ref<RectTransform> caretMark;
    int characterLimit = 0;  ///< None when zero.
    bool editing = false;
    std::size_t caret = 0;
    double blinkFrom = 0;
};

/// One choice of several. A click opens `list`, in which `item`, a button with a text, is repeated downwards.
class Dropdown : public Button {
public:
    int Selected() const { return selected; }
    void Select(int index);
    void SelectWithoutNotify(int index);
    const List<std::string>& Options() const { return options; }
    /// Replaces the choices, and selects the first.
    void SetOptions(List<std::string> value);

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
    void MakeRows();

    List<std::string> options;
    List<Ref<Node>> rows;
    int selected = 0;
    Ref<Text> label;
    Ref<Node> list;
    Ref<Node> item;
};

}  // namespace engine
