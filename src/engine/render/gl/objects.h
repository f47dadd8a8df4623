#pragma once

#include "engine/assets/picture.h"
#include "engine/render/frame_building.h"
#include "engine/render/gl/functions.h"

namespace engine::gl {

/// An RGBA texture with linear filtering.
class Image {
public:
    Image(glm::ivec2 size, GLenum wrap);
    /// Lays its pixels out in blue, green, red and alpha, as windows most often do, so that copying it to one is a
    /// plain copy of memory.
    static Image WindowLike(glm::ivec2 size);
    Image(const Bitmap& bitmap, GLenum wrap) : Image(glm::ivec2(bitmap.width, bitmap.height), wrap) {
        Write({0, 0}, bitmap);
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&& other) noexcept : id(std::exchange(other.id, 0)), size(other.size) {}
    Image& operator=(Image&& other) noexcept {
        std::swap(id, other.id);
        std::swap(size, other.size);
        return *this;
    }
    ~Image() { glDeleteTextures(1, &id); }

    void Write(glm::ivec2 corner, const Bitmap& bitmap);

    GLuint id = 0;
    glm::ivec2 size;

private:
    /// Without storage yet.
    Image(glm::ivec2 size, GLenum wrap, std::nullptr_t);
};

/// An image that can be drawn into. It is shown pixel for pixel, so it is not filtered.
class Target {
public:
    explicit Target(glm::ivec2 size) : Target(Image(size, GL_CLAMP_TO_EDGE)) {}
    /// Takes over an image that nothing else uses.
    explicit Target(Image&& image);
    ~Target() { glDeleteFramebuffers(1, &framebuffer); }

    Bitmap Read() const;

    Image image;
    GLuint framebuffer = 0;
};

/// A shader of content/shaders, joined with the prelude and linked. Its face names it by the program's name and lists
/// its active uniforms in the order in which OpenGL reports them.
class Program : public ShaderFace {
public:
    /// Only a program `withMask` can draw masked vertices. Throws with the compiler's message.
    Program(const std::string& shader, bool withMask);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() { glDeleteProgram(Name()); }

    GLuint Name() const { return static_cast<GLuint>(id); }
};

/// Copies rectangles of a texture's pixels, one for one, to the same places of the bound framebuffer, within the
/// scissor. It is a draw like any other, so the renderer takes it in one pass with the rest of the frame: a blit would
/// first make it finish everything drawn so far, and wake its threads for that.
class PixelCopy {
public:
    PixelCopy();
    PixelCopy(const PixelCopy&) = delete;
    PixelCopy& operator=(const PixelCopy&) = delete;
    ~PixelCopy();

    /// The rectangles, in the framebuffer's pixels, lie within `viewport`, the one that is set. Leaves `vertexArray`
    /// bound after, and blending on.
    void Draw(GLuint texture, std::span<const PixelRect> rects, const PixelRect& viewport, GLuint vertexArray) const;

    /// As many rectangles as one draw copies.
    static constexpr size_t kRectsPerDraw = 16;

private:
    GLuint program = 0;
    GLint rectsLocation = -1;
    GLint viewportLocation = -1;
    /// Holds no attributes: the corners come from the vertices' numbers.
    GLuint emptyArray = 0;
};

}  // namespace engine::gl
