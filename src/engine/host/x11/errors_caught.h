#pragma once

#include <memory>
#include <string>

#include "engine/host/x11/xlib.h"

namespace engine::x11 {

/// While this lives, an error that the X server sends back is noted rather than ending the program, as Xlib's own
/// handler does, which SDL's passes it on to: a GL driver that fails to load leaves GLX asking the server for what it
/// cannot give, in the middle of SDL's making a window. The first is kept for the caller to report. Nothing is caught
/// where the X library is not loaded, as without an X11 display.
class ErrorsCaught {
public:
    ErrorsCaught();
    ~ErrorsCaught();

    /// The first error that has come back, described as the X library describes it; empty when none has.
    const std::string& First() const;

private:
    /// The library that SDL loaded, held while its handler is this one, so that a catcher cannot be copied.
    std::unique_ptr<Xlib> xlib;
    void* former = nullptr;
};

}  // namespace engine::x11
