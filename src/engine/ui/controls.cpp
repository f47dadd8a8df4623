/*
 * Turns pointer events, keys and typed text into the state of buttons, toggles, sliders, text
 * fields and dropdowns, and shows that state on the nodes they refer to. Changes pass through a
 * silent setter that stores and shows the value; its notifying partner compares before and after,
 * and emits only on a real difference. Text is held as UTF-8 with the caret as a byte offset,
 * which has to stay on a character's first byte or at the end. Fields being edited share one count
 * per world that switches text input on and off.
 */
#include "engine/ui/controls.h"

#include "engine/host/input.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Only touches that began in this frame count, so a finger held or dragged out of the control does
// not close it. A press that hits nothing is outside too.
bool PressedOutside(const Node& control) {
    return std::ranges::any_of(Input::Touches(), [&](const Touch& touch) {
        if (touch.phase != TouchPhase::Began) return false;
        const Ref<Node> hit = Pointer::Raycast(touch.position);
        return !hit || !hit->IsChildOf(control);
    });
}

// In UTF-8 the later bytes of a character have the form 10xxxxxx; any other byte starts one.
bool StartsCharacter(char utf8) {
    return (utf8 & 0xc0) != 0x80;
}

/// The bytes of the character that starts at `at`.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && !StartsCharacter(text[end])) ++end;
    return end - at;
}

// Steps back over later bytes to a first byte: in a text of one single-byte and one two-byte
// character, 3 gives 1. At 0 it stays there.
std::size_t PreviousCharacter(std::string_view text, std::size_t at) {
    if (at == 0) return 0;
    do --at;
    while (at > 0 && !StartsCharacter(text[at]));
    return at;
}

/// A character of four UTF-8 bytes lies beyond the first 65,536 and takes two UTF-16 units.
int Utf16Units(std::string_view character) {
    return character.size() >= 4 ? 2 : 1;
}

/// How many fields are being edited: text input stays on until the last one ends, whichever order they end in.
struct Typists {
    int editing = 0;
};

// Moving from one field to another may count 1, 2, 1 or 1, 0, 1, depending on which acts first;
// both end with text input on.
void CountTypist(int change) {
    int& editing = World::Shared<Typists>().editing;
    editing = std::max(editing + change, 0);
    Input::SetTextInput(editing > 0);
}

/// Seconds that the caret shows, and then hides.
constexpr float kCaretBlink = 0.5f;

}  // namespace

ENGINE_COMPONENT(Button);
ENGINE_COMPONENT(Toggle);
ENGINE_COMPONENT(ToggleGroup);
ENGINE_COMPONENT(Slider);
ENGINE_COMPONENT(InputField);
ENGINE_COMPONENT(Dropdown);

// One group above that is switched off is enough to block the button, whatever nearer groups say.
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

// `Activate` comes before both notifications, so their listeners find the control's state already
// changed.
void Button::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    Activate();
    onClick(OwnNode());
    clicked.Emit();
}

void Button::ShowPressed(bool value) {
    // A repeated press must stop here, or the shrunken scale would be taken for the resting one:
    // at 0.9, a second press would give 0.81 and the release would restore 0.9. On release the
    // tint becomes white, whatever it was before the press.
    if (std::exchange(pressed, value) == value) return;
    if (pressed) restScale = OwnNode().LocalScale();
    if (pressedScale != 1) OwnNode().SetLocalScale(pressed ? restScale * pressedScale : restScale);
    if (const Ref<Graphic> face = graphic ? graphic : OwnNode().GetComponent<Graphic>())
        face->tint = pressed ? pressedTint : kWhite;
}

void Toggle::OnCreate() {
    Show();
}

void Toggle::OnEnable() {
    if (group && !group->members.Contains(Ref<Toggle>(this))) group->members.push_back(this);
    // Among toggles that start on in one group, the one enabled last stays on.
    if (group && isOn) group->TurnedOn(*this);
}

// The group's rule binds clicks only; `SetOn(false)` from code can still leave the group with none
// on.
void Toggle::Activate() {
    if (isOn && group && !group->allowSwitchOff) return;
    SetOn(!isOn);
}

void Toggle::Show() {
    if (checkmark) checkmark->SetActive(isOn);
}

void Toggle::SetOn(bool value) {
    if (isOn == value) return;
    SetOnWithoutNotify(value);
    changed.Emit(isOn);
}

// Silent for this toggle alone: the others that the group turns off go through `SetOn` and do emit
// `changed`, before this one's own signal.
void Toggle::SetOnWithoutNotify(bool value) {
    isOn = value;
    Show();
    if (isOn && group) group->TurnedOn(*this);
}

Ref<Toggle> ToggleGroup::ActiveToggle() const {
    for (const Ref<Toggle>& member : members)
        if (member && member->IsOn() && member->IsActiveAndEnabled()) return member;
    return nullptr;
}

void ToggleGroup::TurnedOn(Toggle& toggle) {
    std::erase_if(members, [](const Ref<Toggle>& member) { return !member; });
    // Goes over a copy, since `SetOn` runs listeners, and a toggle enabled by one of them would
    // add itself to `members`.
    for (const Ref<Toggle>& member : List<Ref<Toggle>>(members))
        if (member.Get() != &toggle && member->IsOn()) member->SetOn(false);
}

void Slider::Validate(const Value& definition) {
    if (maxValue < minValue) definition.Fail("a slider's maxValue is below its minValue");
    if (!OwnNode().GetComponent<RectTransform>()) definition.Fail("a slider needs a rectangle");
}

float Slider::Clamped(float wanted) const {
    const float clamped = std::clamp(wanted, minValue, maxValue);
    return wholeNumbers ? std::round(clamped) : clamped;
}

// Equal bounds give 0 instead of a division by zero. A value of 15 between 10 and 20 gives 0.5.
float Slider::NormalizedValue() const {
    return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0;
}

void Slider::SetValue(float wanted) {
    const float before = value;
    SetValueWithoutNotify(wanted);
    // Compared after clamping and rounding, so a drag within one whole step stays quiet: 3 moved
    // to 3.2 is still 3.
    if (value != before) changed.Emit(value);
}

void Slider::SetValueWithoutNotify(float wanted) {
    value = Clamped(wanted);
    Show();
}

// Sets the value from where the pointer lies along the slider's axis. On an area from 100 to 300,
// a pointer at 150 gives 0.25, or 0.75 from right to left; beyond either end it gives that end.
void Slider::Follow(const PointerEvent& event) {
    if (!interactable) return;
    const Rect area = Pointer::ScreenRect(OwnNode());
    const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    const float span = area.Size()[axis];
    if (span <= 0) return;
    float fraction = Clamp01((event.position[axis] - area.min[axis]) / span);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) fraction = 1 - fraction;
    SetNormalizedValue(fraction);
}

void Slider::Show() {
    const float fraction = NormalizedValue();
    const bool across = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool backwards = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = across ? 0 : 1;
    if (fill) {
        // The fill covers the whole rectangle except along the axis, where one edge moves: a
        // fraction of 0.25 spans 0 to 0.25, or 0.75 to 1 when backwards.
        Vec2 low(0), high(1);
        (backwards ? low : high)[axis] = backwards ? 1 - fraction : fraction;
        fill->SetAnchors(low, high);
    }
    if (handle) {
        Vec2 at(0.5f);
        at[axis] = backwards ? 1 - fraction : fraction;
        // Both anchors meet at one point along the axis, and stretch over the full breadth across
        // it.
        Vec2 low = at, high = at;
        low[1 - axis] = 0;
        high[1 - axis] = 1;
        handle->SetAnchors(low, high);
    }
    if (fillImage) fillImage->fillAmount = fraction;
}

int InputField::Utf16Length(std::string_view text) {
    int units = 0;
    for (std::size_t at = 0; at < text.size(); at += CharacterLength(text, at))
        units += Utf16Units(text.substr(at, CharacterLength(text, at)));
    return units;
}

// The value passes through `Insert`, so line breaks are dropped and the limit applies; the
// comparison is with what was kept.
void InputField::SetText(std::string value) {
    const std::string before = text;
    SetTextWithoutNotify(std::move(value));
    if (text != before) changed.Emit(text);
}

void InputField::SetTextWithoutNotify(std::string value) {
    text.clear();
    caret = 0;
    Insert(value);
    Show();
}

void InputField::StartEditing() {
    // Counted only on the first call, to match the single count that `EndEditing` gives back.
    if (!editing) CountTypist(+1);
    editing = true;
    caret = text.size();
    blinkFrom = Time::RealNow();
    Show();
}

void InputField::OnDisable() {
    Button::OnDisable();
    // Without this a field switched off in mid-edit would keep text input on.
    EndEditing();
}

void InputField::Update() {
    if (!editing) return;
    // Typing comes before the test for the end, so letters that arrive in the same frame as Enter
    // are kept. Escape keeps the text as well.
    Type();
    if (Input::KeyPressed(Key::Enter) || Input::KeyPressed(Key::Escape) || PressedOutside(OwnNode())) EndEditing();
    if (editing) Show();
}

// Puts text in at the caret and leaves the caret behind it. `typed` must not point into `text`,
// which changes as it is read.
void InputField::Insert(std::string_view typed) {
    int units = Utf16Length(text);
    for (std::size_t at = 0; at < typed.size();) {
        const std::size_t length = CharacterLength(typed, at);
        const std::string_view character = typed.substr(at, length);
        at += length;
        if (character == "\n" || character == "\r") continue;
        // A character is never split. With a limit of 3 and two units used, one that needs two
        // ends the insertion, and what follows it is dropped too. A limit of 0 or less means none.
        if (characterLimit > 0 && units + Utf16Units(character) > characterLimit) break;
        units += Utf16Units(character);
        text.insert(caret, character);
        caret += length;
    }
}

// Keys act before typed text, which therefore goes in where they left the caret. One `changed`
// covers the whole frame, and none is sent when the text ends as it began, such as a letter erased
// and typed again.
void InputField::Type() {
    const std::string before = text;
    const std::size_t end = text.size();
    if (Input::KeyPressed(Key::Backspace) && caret > 0) {
        const std::size_t start = PreviousCharacter(text, caret);
        text.erase(start, caret - start);
        caret = start;
    }
    if (Input::KeyPressed(Key::Delete) && caret < end) text.erase(caret, CharacterLength(text, caret));
    if (Input::KeyPressed(Key::Left)) caret = PreviousCharacter(text, caret);
    if (Input::KeyPressed(Key::Right) && caret < text.size()) caret += CharacterLength(text, caret);
    if (Input::KeyPressed(Key::Home)) caret = 0;
    if (Input::KeyPressed(Key::End)) caret = text.size();
    Insert(Input::TypedText());
    if (text != before) changed.Emit(text);
    // Listeners have just run and may have put in a shorter text.
    caret = std::min(caret, text.size());
}

void InputField::EndEditing() {
    // Clearing the flag first makes a second call do nothing, so a listener of `editEnded` that
    // disables the field does not end the edit twice.
    if (!std::exchange(editing, false)) return;
    CountTypist(-1);
    Show();
    editEnded.Emit(text);
}

void InputField::Show() {
    // The cycle lasts one second from `blinkFrom`: at 0.7 seconds the caret is hidden, at 1.2 it
    // shows again.
    const bool blinkOn = editing && std::fmod(Time::RealNow() - blinkFrom, 2.0 * kCaretBlink) < kCaretBlink;
    // With no caret mark, a bar that does not blink is put into the label's copy of the text: "ab"
    // with the caret at 1 reads "a|b".
    if (label) label->text = editing && !caretMark ? text.substr(0, caret) + "|" + text.substr(caret) : text;
    if (placeholder) placeholder->SetActive(text.empty() && !editing);
    if (!caretMark) return;
    caretMark->GetNode()->SetActive(blinkOn);
    if (blinkOn && label) {
        const Node& labelNode = *label->GetNode();
        // The label and the mark may have different parents, so the point goes by way of world
        // space. This must follow the setting of the label's text, which `CaretX` measures.
        const Vec3 local = caretMark->GetNode()->Parent()->InverseTransformPoint(
            labelNode.TransformPoint(Vec3(label->CaretX(caret), 0, 0)));
        // Its left edge at the end of the letter before it.
        const float x = local.x + caretMark->Size().x * caretMark->Pivot().x;
        caretMark->GetNode()->SetLocalPosition({x, caretMark->GetNode()->LocalPosition().y, 0});
    }
}

void Dropdown::Validate(const Value& definition) {
    Button::Validate(definition);
    if (!label || !list || !item) definition.Fail("a dropdown needs a label, a list and an item");
    // `MakeRows` uses all three on every copy without checking.
    if (!item->GetComponent<Button>() || !item->GetComponent<RectTransform>() ||
        !item->GetComponentInChildren<Text>(true)) {
        definition.Fail("a dropdown's item must be a button with a rectangle and a text");
    }
    if (!options.empty() && (selected < 0 || selected >= options.Count()))
        definition.Fail("a dropdown must select one of its options");
}

void Dropdown::OnCreate() {
    MakeRows();
    item->SetActive(false);
    SelectWithoutNotify(selected);
}

// Replaces the rows with a copy of `item` for each option, beside it under the same parent. With
// an item 40 high, they lie at 0, -40 and -80 from its place.
void Dropdown::MakeRows() {
    for (const Ref<Node>& row : rows)
        if (row) row->Destroy();
    rows.clear();
    const Vec2 pitch(0, -item->GetComponent<RectTransform>()->Size().y);
    for (int index = 0; index < options.Count(); ++index) {
        const Ref<Node> row = Instantiate(item, item->Parent());
        row->SetName(options[index]);
        // The copied item is itself inactive once `OnCreate` has run.
        row->SetActive(true);
        row->SetLayoutPosition(item->LayoutPosition() + Vec3(pitch, 0) * static_cast<float>(index));
        row->GetComponentInChildren<Text>()->text = options[index];
        row->GetComponent<Button>()->clicked.Add(Bind([this, index] { Select(index); }));
        rows.push_back(row);
    }
}

void Dropdown::SetOptions(List<std::string> value) {
    options = std::move(value);
    MakeRows();
    SelectWithoutNotify(0);
}

// Choosing the current option again closes the list and emits nothing.
void Dropdown::Select(int index) {
    const int before = selected;
    SelectWithoutNotify(index);
    if (selected != before) changed.Emit(selected);
}

void Dropdown::SelectWithoutNotify(int index) {
    list->SetActive(false);
    // With no options the former `selected` and label text remain.
    if (options.empty()) return;
    // An index out of range goes to the nearest option: 7 among three selects 2.
    selected = std::clamp(index, 0, static_cast<int>(options.Count()) - 1);
    label->text = options[selected];
}

void Dropdown::Activate() {
    list->SetActive(!list->ActiveSelf());
}

void Dropdown::OnDisable() {
    Button::OnDisable();
    list->SetActive(false);
}

void Dropdown::Update() {
    // Presses inside are left alone, since closing the list on the press would let the click that
    // follows open it again through `Activate`.
    if (list->ActiveSelf() && PressedOutside(OwnNode())) list->SetActive(false);
}

}  // namespace engine
