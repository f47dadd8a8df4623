/*
 * Draws an avatar cell in several roles and runs the form in which the player picks an avatar.
 * Each `Init` of a cell first drops the cell's subscriptions and then sets up one role, so a cell
 * can be reused. A tap lights the cell and broadcasts its name; other lit cells go dark, and the
 * form remembers the name until it is confirmed.
 */
#include "app/ui/head_item.h"

#include "app/core/service_mgr.h"
#include "app/core/unbiased_time.h"
#include "app/ui/head_services.h"
#include "app/ui/peer_links.h"
#include "engine/assets/content.h"
#include "engine/host/log.h"
#include "engine/ui/image.h"

namespace app {
namespace {

constexpr std::string_view kAvatarPrefix = "head";
constexpr std::string_view kButtonSound = "UI_Btn";

// Gives an empty name when the service is not registered, which callers treat as no avatar chosen.
std::string OwnHead() {
    const HeadServices* heads = ServiceMgr::Instance().IsServiceExist<HeadServices>() ? GetService<HeadServices>()
                                                                                        : nullptr;
    return heads ? heads->GetName() : std::string();
}

}  // namespace

ENGINE_COMPONENT(HeadItem);
ENGINE_COMPONENT(HeadUIForm);

// Accepts the prefix followed by at least one digit and nothing else: "head12" passes, while
// "head", "head1a" and "head/1" do not.
bool HeadItem::IsAvatarName(std::string_view name) {
    if (!name.starts_with(kAvatarPrefix) || name.size() == kAvatarPrefix.size()) return false;
    return std::ranges::all_of(name.substr(kAvatarPrefix.size()), [](char c) { return c >= '0' && c <= '9'; });
}

engine::Sprite HeadItem::HeadSprite(std::string_view name) {
    try {
        return engine::Sprite::Load(std::string(kHeadFolder) + std::string(name));
    } catch (const engine::ContentError& error) {
        // A missing picture is logged and becomes a null sprite, so that the caller can choose a
        // fallback instead of handling an exception.
        engine::Log::Error("avatar picture {}: {}", name, error.what());
        return nullptr;
    }
}

// Subscriptions are found by key, so building the same listener again is enough to remove it. All
// three are dropped whichever role the cell had, or a reused cell would go on answering messages
// of its former role.
void HeadItem::RemoveMessage() {
    BaseItem::RemoveMessage(kSelectedMessage, Listen(this, &HeadItem::Selected).key);
    BaseItem::RemoveMessage(HeadServices::kUpdateMessage, Listen(this, &HeadItem::HeadUpdate).key);
    BaseItem::RemoveMessage(kPassUpdateMessage, Listen(this, &HeadItem::HeadUpdate).key);
}

void HeadItem::ShowHead(std::string_view name) {
    if (!_Head) return;
    engine::Sprite picture = HeadSprite(name);
    if (!picture) picture = HeadSprite(kDefaultHead);
    _Head->sprite = picture;
}

void HeadItem::ShowFrame(bool vip) {
    if (_HeadRect) _HeadRect->sprite = HeadSprite(vip ? kVipFrame : kNormalFrame);
}

void HeadItem::ShowHighlight(bool on) {
    if (_Selected) _Selected->SetActive(on);
    if (_Tick) _Tick->SetActive(on);
}

void HeadItem::ShowRedDot(bool on) {
    if (_RedDot) _RedDot->SetActive(on);
}

void HeadItem::Init(std::string_view name) {
    RemoveMessage();
    _name = std::string(name);
    ShowHead(name);
    ShowFrame(false);
    ShowRedDot(false);
    // The empty check matters: without it a cell with no name would light up for a player who has
    // no avatar yet.
    ShowHighlight(!_name.empty() && _name == OwnHead());
    ReceiveMessage(kSelectedMessage, Listen(this, &HeadItem::Selected));
    RigisterButtonObjectEvent(GetNode(), Handle(this, &HeadItem::OnTap));
}

void HeadItem::Init(std::string_view spriteStr, std::string_view headRectSprite) {
    RemoveMessage();
    ShowHead(spriteStr);
    if (_HeadRect) _HeadRect->sprite = HeadSprite(headRectSprite);
    ShowRedDot(false);
    ShowHighlight(false);
}

// The player's own avatar, which follows later changes. `_redDot` is stored before the first
// `HeadUpdate`, since that call and the later messages read it.
void HeadItem::Init(bool redDot) {
    RemoveMessage();
    _redDot = redDot;
    HeadUpdate();
    ShowHighlight(false);
    ReceiveMessage(HeadServices::kUpdateMessage, Listen(this, &HeadItem::HeadUpdate));
    ReceiveMessage(kPassUpdateMessage, Listen(this, &HeadItem::HeadUpdate));
}

void HeadItem::Init(std::string_view name, DateTime vip) {
    RemoveMessage();
    // Another player's avatar name comes from the backend: only a plain avatar name may reach a resource path.
    ShowHead(IsAvatarName(name) ? name : kDefaultHead);
    // An expiry equal to the present moment already counts as past.
    ShowFrame(vip > UnbiasedTime::Instance()->Now());
    ShowRedDot(false);
    ShowHighlight(false);
}

void HeadItem::InitShowVip() {
    RemoveMessage();
    ShowHead(OwnHead());
    ShowFrame(true);
    ShowRedDot(false);
    ShowHighlight(false);
}

void HeadItem::HeadUpdate() {
    const std::string head = OwnHead();
    ShowHead(head);
    ShowFrame(ui_links::OwnVip());
    // The dot needs both the request and an empty name: after `Init(true)` it shows for "" and
    // goes once the name is "head3".
    ShowRedDot(_redDot && head.empty());
}

void HeadItem::Selected(const Payload& obj) {
    const auto* chosen = std::any_cast<std::string>(&obj);
    // The tapped cell hears its own message too, and the name comparison keeps it lit.
    if (chosen && *chosen != _name && _Selected && _Selected->ActiveSelf()) ShowHighlight(false);
}

void HeadItem::OnTap() {
    ShowHighlight(true);
    SendMessage(kSelectedMessage, _name);
}

void HeadUIForm::Init(std::function<void()> action) {
    _Action = std::move(action);
    // Starts from the current avatar, so confirming without a tap sets the same name again.
    _head = OwnHead();
    if (_Content) {
        // Names come from position: child 0 shows "head1", child 1 "head2". A child without a
        // `HeadItem` still uses up its number.
        for (int i = 0; i < _Content->ChildCount(); ++i)
            if (const engine::Ref<HeadItem> cell = _Content->Child(i)->GetComponent<HeadItem>())
                cell->Init(std::string(kAvatarPrefix) + std::to_string(i + 1));
    }
    // Removed before it is added, so that opening the form again does not leave two subscriptions.
    RemoveMessage(HeadItem::kSelectedMessage, Listen(this, &HeadUIForm::OnChosen).key);
    ReceiveMessage(HeadItem::kSelectedMessage, Listen(this, &HeadUIForm::OnChosen));
}

void HeadUIForm::OnFirstFrame() {
    RigisterButtonObjectEvent(_Close, Handle(this, &HeadUIForm::CloseByButton));
    RigisterButtonObjectEvent(_Btn, Handle(this, &HeadUIForm::Confirm));
}

void HeadUIForm::OnChosen(const Payload& obj) {
    if (const auto* chosen = std::any_cast<std::string>(&obj)) _head = *chosen;
}

void HeadUIForm::CloseByButton() {
    ui_links::PlayUISound(kButtonSound);
    OnClose();
}

void HeadUIForm::Confirm() {
    ui_links::PlayUISound(kButtonSound);
    // Copied before closing, because the action run by `OnClose` may call `Init` again and reset
    // `_head`. That action therefore runs before the new name is set.
    const std::string chosen = _head;
    OnClose();
    if (HeadServices* heads = GetService<HeadServices>()) heads->SetName(chosen);
}

void HeadUIForm::OnClose() {
    CloseUIForm(nullptr);
    if (_Action) _Action();
}

}  // namespace app
