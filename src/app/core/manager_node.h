#pragma once

#include <string>
#include <string_view>

#include "app/core/boot/start_game.h"
#include "engine/host/log.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace app {

/// Puts a manager's node under the boot object, once the boot has made it; at the scene root otherwise.
inline void HangUnderBoot(engine::Node& node) {
    if (engine::Node* boot = StartGame::SingletonParent()) node.SetParent(boot, false);
}

/// A manager on a scene object of its own, named after it with a leading underscore, under the boot object.
template <class T>
engine::Ref<T> MakeManager(std::string_view objectName) {
    const engine::Ref<engine::Node> node = engine::Node::Create(std::string(objectName));
    const engine::Ref<T> manager = node->AddComponent<T>();
    HangUnderBoot(*node);
    return manager;
}

/// The one `T` of the world, made by `MakeManager` on first use. A new world makes a new one.
template <class T>
T& ManagerSingleton(std::string_view objectName) {
    engine::Ref<T>& instance = engine::World::Shared<engine::Ref<T>>();
    if (!instance) instance = MakeManager<T>(objectName);
    return *instance;
}

/// A component of which the world keeps the first made: `Instance()` answers it, and never makes one. A second
/// component of the type is refused with a logged error and left as it is.
template <class T>
class ComponentSingleton : public engine::Component {
public:
    static engine::Ref<T> Instance() { return Held().instance; }

protected:
    void OnCreate() override {
        engine::Ref<T>& instance = Held().instance;
        if (instance) {
            engine::Log::Error("Get a second instance of this class{}", engine::detail::ShortTypeName(typeid(T)));
            return;
        }
        instance = static_cast<T*>(this);
    }

private:
    struct Slot {
        engine::Ref<T> instance;
    };
    static Slot& Held() { return engine::World::Shared<Slot>(); }
};

}  // namespace app
