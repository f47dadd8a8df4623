#pragma once

#include <memory>
#include <optional>

struct SDL_Window;

namespace engine::x11 {

/// The X library that SDL has loaded already, held while this lives: the program links none of its own, and finds the
/// library's calls by name.
class Xlib {
public:
    /// Null where the X library is not loaded, as without an X11 display.
    static std::unique_ptr<Xlib> Loaded();
    ~Xlib();

    Xlib(const Xlib&) = delete;
    Xlib& operator=(const Xlib&) = delete;

    /// The library's call of that name, as in `Find<decltype(XSelectInput)>("XSelectInput")`; null where it has none.
    template <class Call>
    Call* Find(const char* name) const {
        return reinterpret_cast<Call*>(Symbol(name));
    }

private:
    explicit Xlib(void* handle) : handle(handle) {}

    void* Symbol(const char* name) const;

    void* handle;
};

/// The X11 side of an SDL window.
struct X11Window {
    void* display = nullptr;
    unsigned long window = 0;
};

/// Nothing where the window is not an X11 one.
std::optional<X11Window> X11WindowOf(SDL_Window* window);

}  // namespace engine::x11
