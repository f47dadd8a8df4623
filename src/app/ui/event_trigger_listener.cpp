/*
 * Relays a node's pointer events to the controls listed after it and to the delegates that callers
 * fill. Creation scans the node's components once to find those controls. After that, press, drag,
 * release and click go to the controls first and then to the relay's own handlers, while `inside`
 * keeps enter and exit in step as a touch moves off and back.
 */
#include "app/ui/event_trigger_listener.h"

#include "engine/host/log.h"
#include "engine/ui/controls.h"

namespace app {

ENGINE_COMPONENT(EventTriggerListener);

// A lambda has no method to be told apart by, so the key is the owner, the void type and `name`.
// Two lambdas of one owner need different names, or removing one may take off the other.
ObjectHandler HandleAs(const engine::Object* owner, std::string_view name,
                       std::function<void(engine::Ref<engine::Node>)> call) {
    engine::Ref<engine::Object> alive(const_cast<engine::Object*>(owner));
    return {ListenerKey{owner, &typeid(void), std::string(name)},
            [alive, owned = owner != nullptr, call = std::move(call)](engine::Ref<engine::Node> pressed) {
                // `owned` tells a handler made without an owner, which runs every time, from one
                // whose owner has since gone; `alive` is null in both cases.
                if (!owned || alive) call(pressed);
            }};
}

VoidDelegate& VoidDelegate::operator+=(ObjectHandler handler) {
    handlers.push_back(std::move(handler));
    return *this;
}

VoidDelegate& VoidDelegate::operator-=(const ListenerKey& key) {
    for (auto handler = handlers.rbegin(); handler != handlers.rend(); ++handler) {
        if (handler->key == key) {
            // A reverse iterator's base lies one past its element, so it is advanced first to make
            // the base point at the match.
            handlers.erase(std::next(handler).base());
            break;
        }
    }
    return *this;
}

void VoidDelegate::operator()(engine::Ref<engine::Node> pressed) const {
    const std::vector<ObjectHandler> running = handlers;
    for (const ObjectHandler& handler : running) handler.call(pressed);
}

engine::Ref<EventTriggerListener> EventTriggerListener::Get(engine::Ref<engine::Node> go) {
    if (const engine::Ref<EventTriggerListener> relay = go->GetComponent<EventTriggerListener>()) return relay;
    const engine::Ref<EventTriggerListener> relay = go->AddComponent<EventTriggerListener>();
    relay->FindControls();
    return relay;
}

void EventTriggerListener::FindControls() {
    // `Get` calls this after adding the relay, and so does `OnCreate`; the flag keeps the controls
    // from being gathered, or a button's click bound, twice.
    if (std::exchange(scanned, true)) return;
    bool first = true;
    for (const auto& component : OwnNode().Components()) {
        auto* control = dynamic_cast<engine::PointerHandler*>(component.get());
        if (!control) continue;
        if (control == this) {
            // From here on the components come after the relay. With relay, Button the button is
            // stored in `controls`; with Button, relay it is met while `first` still holds, and
            // only its click is bound.
            first = false;
        } else if (!first) {
            controls.emplace_back(control);
        } else if (auto* button = dynamic_cast<engine::Button*>(control)) {
            engine::Log::Warning("{}: list EventTriggerListener before Button, or only clicks are heard",
                                 OwnNode().Path());
            button->clicked.Add(Bind([this] { onClick(GetNode()); }));
        }
    }
}

void EventTriggerListener::Pass(void (engine::PointerHandler::*event)(const engine::PointerEvent&),
                                const engine::PointerEvent& value) {
    for (const engine::Ref<engine::PointerHandler>& control : std::vector(controls))
        if (control) (control.Get()->*event)(value);
}

void EventTriggerListener::OnPointerEnter() {
    inside = true;
    onEnter(GetNode());
}

void EventTriggerListener::OnPointerExit() {
    inside = false;
    onExit(GetNode());
}

void EventTriggerListener::OnPointerDown(const engine::PointerEvent& event) {
    OnPointerEnter();
    Pass(&engine::PointerHandler::OnPointerDown, event);
    onDown(GetNode());
}

void EventTriggerListener::OnPointerDrag(const engine::PointerEvent& event) {
    Pass(&engine::PointerHandler::OnPointerDrag, event);
    const bool over = event.hit && event.hit->IsChildOf(OwnNode());
    if (over && !inside) OnPointerEnter();
    if (!over && inside) OnPointerExit();
}

void EventTriggerListener::OnPointerUp(const engine::PointerEvent& event) {
    Pass(&engine::PointerHandler::OnPointerUp, event);
    onUp(GetNode());
    // A touch dragged off the node has already raised its exit, so a release outside raises no
    // second one.
    if (inside) OnPointerExit();
}

void EventTriggerListener::OnPointerClick(const engine::PointerEvent& event) {
    Pass(&engine::PointerHandler::OnPointerClick, event);
    onClick(GetNode());
}

}  // namespace app
