/*
 * Keeps the screen's size and insets, the device facts and the signals in one Machine, shared
 * through the World. Setters only store; they emit no signal.
 */
#include "engine/host/device.h"

#include "engine/scene/world.h"

namespace engine {
namespace {

struct Machine {
    Vec2 screenSize{};
    Insets insets;
    Device::Facts facts;
    Signal<int> vibrated;
    Signal<> lowMemory;
    Signal<bool> paused;
};

Machine& TheMachine() {
    return World::Shared<Machine>();
}

}  // namespace

Vec2 Screen::Size() {
    return TheMachine().screenSize;
}

void Screen::SetSize(Vec2 size) {
    // Each side is at least one pixel: 0 by 600 is kept as 1 by 600.
    TheMachine().screenSize = glm::max(size, Vec2(1));
}

Rect Screen::SafeArea() {
    const Machine& machine = TheMachine();
    const Insets& insets = machine.insets;
    // As y grows upwards, a height of 2400 with 100 inset above and 50 below spans 50 to 2300.
    return {{insets.left, insets.bottom}, machine.screenSize - Vec2(insets.right, insets.top)};
}

Insets Screen::SafeInsets() {
    return TheMachine().insets;
}

void Screen::SetInsets(Insets insets) {
    TheMachine().insets = insets;
}

Device::Facts& Device::Info() {
    return TheMachine().facts;
}

Signal<int>& Device::Vibrated() {
    return TheMachine().vibrated;
}

Signal<>& Device::LowMemory() {
    return TheMachine().lowMemory;
}

Signal<bool>& Device::Paused() {
    return TheMachine().paused;
}

}  // namespace engine
