/*
 * Keeps a table of plug-in methods by class and method name, and carries text both ways between it
 * and the game. `Define` fills the table and `Call` runs an entry, turning an unknown name or an
 * exception into an empty result. The other way, `Deliver` finds a scene object and calls its
 * components at once, while `SendMessage` queues the same work for the main thread.
 */
#include "engine/host/native.h"

#include <map>
#include <set>

#include "engine/assets/value.h"
#include "engine/host/log.h"
#include "engine/host/out_of_memory.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine::Native {
namespace {

struct PluginClasses {
    // `std::less<>` lets the maps be searched with a `string_view` without building a string.
    std::map<std::string, std::map<std::string, Method, std::less<>>, std::less<>> classes;
    /// The missing methods already reported, so that a build without a plug-in says so once rather than per call.
    std::set<std::string, std::less<>> reported;
};

PluginClasses& Plugins() {
    return World::Shared<PluginClasses>();
}

// The pointer leads into the table itself, so a later `Define` of the same names changes what it
// points to.
const Method* FindMethod(std::string_view className, std::string_view method) {
    const auto& classes = Plugins().classes;
    const auto found = classes.find(className);
    if (found == classes.end()) return nullptr;
    const auto body = found->second.find(method);
    return body == found->second.end() ? nullptr : &body->second;
}

}  // namespace

void Define(std::string_view className, std::string_view method, Method body) {
    Plugins().classes[std::string(className)][std::string(method)] = std::move(body);
}

bool IsDefined(std::string_view className, std::string_view method) {
    // Logs nothing for an unknown name, unlike `Call`, so it suits a caller that only wants to
    // ask.
    return FindMethod(className, method) != nullptr;
}

std::optional<std::string> Call(std::string_view className, std::string_view method, const Arguments& arguments) {
    const Method* body = FindMethod(className, method);
    if (!body) {
        const std::string name = fmt::format("{}.{}", className, method);
        // `insert` answers true only for a name not yet in the set, so a second call of the same
        // missing method is silent.
        if (Plugins().reported.insert(name).second) Log::Warning("native: no method {}", name);
        return std::nullopt;
    }
    // A copy, so that a method may define others while it runs.
    const Method running = *body;
    try {
        return running(arguments);
    } catch (const std::exception& error) {
        // Comes before the report, because this ends the program when memory has run out and the
        // program asked for that; otherwise the failure is logged like any other.
        EndIfOutOfMemory(error);
        Log::Error("native: {}.{} failed: {}", className, method, error.what());
        return std::nullopt;
    }
}

// Exceptions from a receiver are not caught here, as they are in `Call`; they pass on to the
// caller.
bool Deliver(std::string_view object, std::string_view method, std::string_view text) {
    const Ref<Node> node = Node::FindInScene(object);
    if (!node) {
        Log::Warning("native: no object \"{}\" for {}", object, method);
        return false;
    }
    Value argument;
    argument.kind = Value::Kind::Scalar;
    argument.text = std::string(text);
    bool delivered = false;
    // Every component that has the method gets the text, not just the first, and one is enough for
    // a true result.
    for (const auto& component : node->Components()) {
        if (const engine::Method* receiver = component->Type().FindMethod(method)) {
            receiver->call(*component, argument);
            delivered = true;
        }
    }
    if (!delivered) Log::Warning("native: \"{}\" has no method {}", object, method);
    return delivered;
}

void SendMessage(std::string object, std::string method, std::string text) {
    // The strings move into the task because it runs after this call has returned. The result of
    // `Deliver` is dropped, so a failed delivery shows only in the log.
    World::MainThread()->Post([object = std::move(object), method = std::move(method), text = std::move(text)] {
        Deliver(object, method, text);
    });
}

}  // namespace engine::Native
