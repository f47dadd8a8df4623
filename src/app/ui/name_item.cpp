#include "app/ui/name_item.h"

#include <cmath>

#include "app/core/time_mgr.h"
#include "app/core/unbiased_time.h"
#include "app/ui/peer_links.h"
#include "app/ui/peer_text.h"
#include "app/ui/text_effects.h"
#include "app/ui/widgets/gold_name.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace app {
namespace {

constexpr float kByteSteps = 255;

/// A colour as the text holds it in whole 8-bit steps, each rounded half to even.
engine::Color AsBytes(engine::Color color) {
    const auto step = [](float channel) { return std::nearbyint(engine::Clamp01(channel) * kByteSteps) / kByteSteps; };
    return {step(color.r), step(color.g), step(color.b), step(color.a)};
}

void SetOutline8(engine::Node& node, bool on) {
    if (const engine::Ref<Outline8> outline = node.GetComponent<Outline8>()) outline->SetEnabled(on);
}

/// The player's own name, which may have come with a social profile or a cloud save rather than typed: it keeps to
/// the row as another player's does.
std::string OwnName() {
    return PeerName(ui_links::OwnNickName());
}

}  // namespace

ENGINE_COMPONENT(NameItem);

engine::Color NameItem::PlainColor(const engine::Text& text) {
    // Read once: a later read would find the gold of a VIP look, or of the row's last player.
    if (!plainColor) plainColor = AsBytes(text.color);
    return *plainColor;
}

void NameItem::ClearTimer() {
    if (_TimeId != kNoTimer && timers) timers->ClearTimer(_TimeId);
    _TimeId = kNoTimer;
}

void NameItem::OnDestroy() {
    ClearTimer();
    BaseItem::OnDestroy();
}

void NameItem::RemoveMessage() {
    BaseItem::RemoveMessage(kNameUpdateMessage, Listen(this, &NameItem::NameUpdate).key);
}

void NameItem::Vip(std::string_view name) {
    const engine::Ref<engine::Text> text = OwnNode().GetComponent<engine::Text>();
    if (!text) return;
    text->color = _vipColor;
    engine::Ref<GoldName> gold = OwnNode().GetComponent<GoldName>();
    if (!gold) gold = OwnNode().AddComponent<GoldName>();
    SetOutline8(OwnNode(), true);
    gold->SetText(std::string(name));
    goldShown = true;
}

void NameItem::Plain(engine::Text& text, std::string_view name) {
    // The gold is its material: without it the `GoldName`, which stays, draws nothing of its own.
    text.SetMaterial(nullptr);
    goldShown = false;
    SetOutline8(OwnNode(), false);
    text.text = std::string(name);
    text.color = PlainColor(text);
}

void NameItem::VipTime(float delay, std::function<void()> action) {
    ClearTimer();
    timers = TimeMgr::GetInstance();
    _TimeId = timers->SetTimeout(delay, std::move(action));
}

void NameItem::Init() {
    const engine::Ref<engine::Text> text = OwnNode().GetComponent<engine::Text>();
    if (!text) return;
    PlainColor(*text);
    text->richText = false;
    ClearTimer();
    RemoveMessage();
    const double left = ui_links::OwnVipSecondsLeft();
    if (ui_links::OwnVip() && left > 0) {
        Vip(OwnName());
        const engine::Ref<NameItem> self = this;
        VipTime(static_cast<float>(left), [self] {
            if (self) self->Init();
        });
    } else {
        Plain(*text, OwnName());
    }
    ReceiveMessage(kNameUpdateMessage, Listen(this, &NameItem::NameUpdate));
}

void NameItem::Init(std::string_view name, DateTime vip) {
    const std::string shown = PeerName(name);
    const engine::Ref<engine::Text> text = OwnNode().GetComponent<engine::Text>();
    if (!text) return;
    PlainColor(*text);
    text->richText = false;  // another player's name is shown as it was typed
    ClearTimer();
    RemoveMessage();
    const engine::Ref<UnbiasedTime> trusted = UnbiasedTime::Instance();
    const TimeSpan left = TimeMgr::GetSubSeconds(vip, trusted->Now());
    if (vip > trusted->UtcNow() && left.TotalSeconds() > 0) {
        Vip(shown);
        const engine::Ref<NameItem> self = this;
        VipTime(static_cast<float>(left.TotalSeconds()), [self, shown, vip] {
            if (self) self->Init(shown, vip);
        });
    } else {
        Plain(*text, shown);
    }
}

void NameItem::NameUpdate() {
    const engine::Ref<engine::Text> text = OwnNode().GetComponent<engine::Text>();
    if (!text) return;
    // Through the gold only while the VIP look is on: a name whose VIP time is over stays plain when it changes.
    const engine::Ref<GoldName> gold = OwnNode().GetComponent<GoldName>();
    if (gold && goldShown)
        gold->SetText(OwnName());
    else
        text->text = OwnName();
}

}  // namespace app
