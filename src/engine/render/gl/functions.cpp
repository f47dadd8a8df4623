/*
 * Expands one list of GL calls twice, into null pointers and then into lookups that stop at the
 * first name SDL cannot find.
 */
#include "engine/render/gl/functions.h"

#include <SDL.h>

namespace engine::gl {

#define ZODOZ_GL_CALL(name, type) type name = nullptr;
ZODOZ_GL_CALLS(ZODOZ_GL_CALL)
#undef ZODOZ_GL_CALL

std::string FindGlCalls() {
#define ZODOZ_GL_CALL(name, type)                                \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
    if (!name) return #name;
    ZODOZ_GL_CALLS(ZODOZ_GL_CALL)
#undef ZODOZ_GL_CALL
    return {};
}

}  // namespace engine::gl
