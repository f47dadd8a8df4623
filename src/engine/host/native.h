#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The bridge to the phone's native plug-ins: static calls with text arguments to a plug-in class and method named by
/// text, and text callbacks to a scene object and method named by text. The game calls through it whatever stands
/// behind it: the plug-ins of a phone, or the desktop's stand-ins that src/platform registers. It lives in the engine
/// because the game and the stand-ins both reach it and neither may reach the other.
namespace engine::Native {

using Arguments = std::vector<std::string>;
/// A plug-in's static method. Booleans travel as "True" or "False", numbers as invariant text.
using Method = std::function<std::string(const Arguments&)>;

/// Registers a static method of a plug-in class for the current world, replacing one of the same names.
void Define(std::string_view className, std::string_view method, Method body);
bool IsDefined(std::string_view className, std::string_view method);

/// Calls a static method on the main thread and answers its result; nothing when the class or the method is unknown,
/// which is logged as a warning the first time. A method that throws is logged and answers nothing too: a plug-in's
/// fault never reaches the game.
std::optional<std::string> Call(std::string_view className, std::string_view method, const Arguments& arguments = {});

/// Hands `text` to the method named `method` of the components of the first active scene object named `object`, at
/// once, on the main thread. False, logged, when no such object or method exists.
bool Deliver(std::string_view object, std::string_view method, std::string_view text = {});
/// As `Deliver`, from any thread: it runs at the start of the main thread's next frame.
void SendMessage(std::string object, std::string method, std::string text = {});

}  // namespace engine::Native
