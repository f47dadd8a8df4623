#include "engine/ui/controls.h"

#include "engine/host/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

bool PressedOutside(const Node& control) {
    return std::ranges::any_of(Input::Touches(), [&](const Touch& touch) {
        if (touch.phase != TouchPhase::Began) return false;
        const Ref<Node> hit = Pointer::Raycast(touch.position);
        return !hit || !hit->IsChildOf(control);
    });
}

bool StartsCharacter(char utf8) {
    return (utf8 & 0xc0) != 0x80;
}

void DropLastCharacter(std::string& text) {
    while (!text.empty() && !StartsCharacter(text.back())) text.pop_back();
    if (!text.empty()) text.pop_back();
}

}  // namespace

ENGINE_COMPONENT(Button);
ENGINE_COMPONENT(Toggle);
ENGINE_COMPONENT(InputField);
ENGINE_COMPONENT(Dropdown);

bool Button::IsInteractable() const {
    for (Ref<Node> above = GetNode(); above; above = above->Parent()) {
        const Ref<CanvasGroup> group = above->GetComponent<CanvasGroup>();
        if (group && !group->interactable) return false;
    }
    return interactable;
}

void Button::OnPointerDown(const PointerEvent&) {
    ShowPressed(IsInteractable());
}

void Button::OnPointerUp(const PointerEvent&) {
    ShowPressed(false);
}

void Button::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    Activate();
    onClick(OwnNode());
    clicked.Emit();
}

void Button::ShowPressed(bool value) {
    if (std::exchange(pressed, value) == value) return;
    if (pressed) restScale = OwnNode().LocalScale();
    if (pressedScale != 1) OwnNode().SetLocalScale(pressed ? restScale * pressedScale : restScale);
    if (const Ref<Graphic> face = graphic ? graphic : OwnNode().GetComponent<Graphic>())
        face->tint = pressed ? pressedTint : kWhite;
}

void Toggle::OnCreate() {
    if (checkmark) checkmark->SetActive(isOn);
}

void Toggle::SetOn(bool value) {
    if (std::exchange(isOn, value) == value) return;
    if (checkmark) checkmark->SetActive(isOn);
    changed.Emit(isOn);
}

void InputField::SetText(std::string value) {
    text = std::move(value);
    Show();
}

void InputField::Activate() {
    editing = true;
    Show();
}

void InputField::OnDisable() {
    Button::OnDisable();
    EndEdit();
}

void InputField::Update() {
    if (!editing) return;
    Type();
    if (Input::KeyPressed(Key::Enter) || Input::KeyPressed(Key::Escape) || PressedOutside(OwnNode())) EndEdit();
}

void InputField::Type() {
    if (Input::KeyPressed(Key::Backspace)) DropLastCharacter(text);
    text += Input::TypedText();
    while (characterLimit > 0 && std::ranges::count_if(text, StartsCharacter) > characterLimit) DropLastCharacter(text);
    Show();
}

void InputField::EndEdit() {
    if (!std::exchange(editing, false)) return;
    Show();
    editEnded.Emit(text);
}

void InputField::Show() {
    if (label) label->text = editing ? text + "|" : text;
    if (placeholder) placeholder->SetActive(text.empty() && !editing);
}

void Dropdown::Validate(const Value& definition) {
    Button::Validate(definition);
    if (!label || !list || !item) definition.Fail("a dropdown needs a label, a list and an item");
    if (!item->GetComponent<Button>() || !item->GetComponent<RectTransform>() ||
        !item->GetComponentInChildren<Text>(true)) {
        definition.Fail("a dropdown's item must be a button with a rectangle and a text");
    }
    if (selected < 0 || selected >= options.Count()) definition.Fail("a dropdown must select one of its options");
}

void Dropdown::OnCreate() {
    const Vec2 pitch(0, -item->GetComponent<RectTransform>()->Size().y);
    for (int index = 0; index < options.Count(); ++index) {
        const Ref<Node> row = Instantiate(item, item->Parent());
        row->SetName(options[index]);
        row->SetActive(true);
        row->SetLayoutPosition(item->LayoutPosition() + Vec3(pitch, 0) * static_cast<float>(index));
        row->GetComponentInChildren<Text>()->text = options[index];
        row->GetComponent<Button>()->clicked.Add(Bind([this, index] { Select(index); }));
    }
    item->SetActive(false);
    Select(selected);
}

void Dropdown::Select(int index) {
    list->SetActive(false);
    label->text = options[index];
    if (std::exchange(selected, index) != index) changed.Emit(index);
}

void Dropdown::Activate() {
    list->SetActive(!list->ActiveSelf());
}

void Dropdown::OnDisable() {
    Button::OnDisable();
    list->SetActive(false);
}

void Dropdown::Update() {
    if (list->ActiveSelf() && PressedOutside(OwnNode())) list->SetActive(false);
}

}  // namespace engine
