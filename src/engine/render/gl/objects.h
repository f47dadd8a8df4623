#pragma once

#include <GLES3/gl3.h>

#include "engine/assets/picture.h"

namespace engine::gl {

/// An RGBA texture with linear filtering.
class Image {
public:
    Image(glm::ivec2 size, GLenum wrap);
    Image(const Bitmap& bitmap, GLenum wrap) : Image(glm::ivec2(bitmap.width, bitmap.height), wrap) {
        Write({0, 0}, bitmap);
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image() { glDeleteTextures(1, &id); }

    void Write(glm::ivec2 corner, const Bitmap& bitmap);

    GLuint id = 0;
    glm::ivec2 size;
};

/// An image that can be drawn into. It is shown pixel for pixel, so it is not filtered.
class Target {
public:
    explicit Target(glm::ivec2 size);
    ~Target() { glDeleteFramebuffers(1, &framebuffer); }

    Bitmap Read() const;

    Image image;
    GLuint framebuffer = 0;
};

/// A shader of content/shaders, joined with the prelude and linked.
class Program {
public:
    struct Uniform {
        std::string name;
        GLint location;
        GLenum type;
    };

    /// Only a program `withMask` can draw masked vertices. Throws with the compiler's message.
    Program(const std::string& shader, bool withMask);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() { glDeleteProgram(id); }

    GLuint id = 0;
    std::vector<Uniform> uniforms;
};

}  // namespace engine::gl
