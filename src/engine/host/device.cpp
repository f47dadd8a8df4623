#include "engine/host/device.h"

#include "engine/scene/world.h"

namespace engine {
namespace {

struct Machine {
    Vec2 screenSize{};
    float topInset = 0;
    float bottomInset = 0;
    Device::Facts facts;
    Signal<int> vibrated;
    Signal<> lowMemory;
};

Machine& TheMachine() {
    return World::Shared<Machine>();
}

}  // namespace

Vec2 Screen::Size() {
    return TheMachine().screenSize;
}

void Screen::SetSize(Vec2 size) {
    TheMachine().screenSize = glm::max(size, Vec2(1));
}

Rect Screen::SafeArea() {
    const Machine& machine = TheMachine();
    return {{0, machine.bottomInset}, machine.screenSize - Vec2(0, machine.topInset)};
}

void Screen::SetInsets(float top, float bottom) {
    TheMachine().topInset = top;
    TheMachine().bottomInset = bottom;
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

}  // namespace engine
