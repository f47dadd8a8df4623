#include "engine/scene/ref.h"

#include <deque>
#include <stdexcept>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
namespace {

struct Slots {
    std::deque<detail::Slot> all;  // A deque, because handles point into it.
    std::vector<detail::Slot*> free;
};

Slots& TheSlots() {
    static Slots* const slots = new Slots;  // Never destroyed: a handle may be read at any time.
    return *slots;
}

}  // namespace

void detail::ThrowNullRef(const std::type_info& pointerType) {
    std::string name = ShortTypeName(pointerType);
    name.pop_back();
    throw std::logic_error("used a null reference to " + name);
}

Object::Object() {
    Slots& slots = TheSlots();
    if (slots.free.empty()) slots.free.push_back(&slots.all.emplace_back(detail::Slot{nullptr, 1}));
    slot = slots.free.back();
    slots.free.pop_back();
    slot->object = this;
}

Object::~Object() {
    ++slot->generation;
    TheSlots().free.push_back(slot);
}

}  // namespace engine
