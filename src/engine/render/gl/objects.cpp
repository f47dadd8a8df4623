/*
 * Wraps GL textures, framebuffers and shader programs in objects that own them, and needs a
 * current context whose calls have been found. Shader text goes through Compile and Link, and a
 * failure in either becomes an exception with the first line of GL's log. Constructors and methods
 * bind what they work on and largely leave it bound, so a caller must not count on its earlier
 * bindings.
 */
#include "engine/render/gl/objects.h"

#include "engine/assets/content.h"

namespace engine::gl {
namespace {

std::string ShaderSource(const std::string& file) {
    std::optional<std::string> source = Content::Read("shaders/" + file);
    if (!source) throw std::runtime_error(fmt::format("shaders/{}: there is no such shader", file));
    return *source;
}

/// The first line of a compiler's or linker's log.
std::string FirstMessage(GLuint object, PFNGLGETSHADERINFOLOGPROC getLog) {
    // GL cuts a longer log to 511 characters and a null. The array starts out as an empty string,
    // so a log that GL does not write gives an empty message.
    char log[512] = "";
    getLog(object, sizeof log, nullptr, log);
    const std::string_view text = log;
    return std::string(text.substr(0, text.find('\n')));
}

void Compile(GLuint program, GLenum stage, const std::string& source, std::string_view name) {
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    // Attached before its status is read: deleting an attached shader only marks it, so its status
    // and log can still be asked for below.
    glAttachShader(program, shader);
    glDeleteShader(shader);  // It lives on until the program goes.
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
        throw std::runtime_error(fmt::format("shaders/{}: {}", name, FirstMessage(shader, glGetShaderInfoLog)));
}

void Attach(GLuint program, GLenum stage, const std::string& prelude, const std::string& file) {
    Compile(program, stage, "#version 300 es\n" + prelude + "\n#line 1\n" + ShaderSource(file), file);
}

void Link(GLuint program, std::string_view name) {
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
        throw std::runtime_error(fmt::format("shaders/{}: {}", name, FirstMessage(program, glGetProgramInfoLog)));
}

/// Two triangles for each rectangle, given in pixels as low corner and high corner, on a viewport given as low corner
/// and size.
constexpr const char* kCopyVertex = R"(#version 300 es
uniform highp vec4 rects[16];
uniform highp vec4 viewport;
void main() {
    int corner = gl_VertexID % 6;
    highp vec4 rect = rects[gl_VertexID / 6];
    highp vec2 at = vec2(corner == 1 || corner == 2 || corner == 4 ? rect.z : rect.x,
                         corner == 2 || corner == 4 || corner == 5 ? rect.w : rect.y);
    gl_Position = vec4((at - viewport.xy) / viewport.zw * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The fragment's centre, say (3.5, 7.5), truncates to texel (3, 7), so each pixel comes from the
// same place in the texture. texelFetch passes by the filter and the wrap mode.
constexpr const char* kCopyFragment = R"(#version 300 es
precision highp float;
uniform highp sampler2D source;
out highp vec4 color;
void main() {
    color = texelFetch(source, ivec2(gl_FragCoord.xy), 0);
}
)";

}  // namespace

Image::Image(glm::ivec2 size, GLenum wrap) : Image(size, wrap, nullptr) {
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
}

Image::Image(glm::ivec2 size, GLenum wrap, std::nullptr_t) : size(size) {
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // The default filter for shrinking reads mipmaps. A texture given just one level by
    // glTexImage2D would count as incomplete with it and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// The bitmap must lie wholly inside the image, or GL refuses the write. Pixels of four bytes keep
// each row on GL's default alignment of four, so no row needs padding.
void Image::Write(glm::ivec2 corner, const Bitmap& bitmap) {
    glBindTexture(GL_TEXTURE_2D, id);
    glTexSubImage2D(GL_TEXTURE_2D, 0, corner.x, corner.y, bitmap.width, bitmap.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    bitmap.bytes.data());
}

// BGRA is an extension in GL ES, so the context's list is searched for it first. Without it the
// image is plain RGBA, which draws the same.
Image Image::WindowLike(glm::ivec2 size) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    bool bgra = false;
    for (GLint i = 0; i < count && !bgra; i++) {
        bgra = std::string_view(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i))) ==
               "GL_EXT_texture_format_BGRA8888";
    }
    if (!bgra) return Image(size, GL_CLAMP_TO_EDGE);
    // This constructor leaves the texture without storage. The public one calls glTexStorage2D,
    // which fixes the format for good, and glTexImage2D would then fail.
    Image image(size, GL_CLAMP_TO_EDGE, nullptr);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, size.x, size.y, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    return image;
}

// Replaces the linear filter that the image was made with, and leaves the new framebuffer bound.
Target::Target(Image&& taken) : image(std::move(taken)) {
    glBindTexture(GL_TEXTURE_2D, image.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image.id, 0);
}

// The rows come in GL's order, from y = 0 of the framebuffer, four bytes to a pixel: a target of 3
// by 2 gives 24 bytes. The framebuffer stays bound.
Bitmap Target::Read() const {
    Bitmap bitmap{image.size.x, image.size.y, std::vector<std::uint8_t>(image.size.x * image.size.y * 4)};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, bitmap.width, bitmap.height, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.bytes.data());
    return bitmap;
}

/// How the frame carries a uniform of the type, if it carries it at all: the shaders use no other kinds.
std::optional<UniformKind> KindOf(GLenum type) {
    switch (type) {
        case GL_FLOAT: return UniformKind::Float;
        case GL_FLOAT_VEC2: return UniformKind::Vec2;
        case GL_FLOAT_VEC3: return UniformKind::Vec3;
        case GL_FLOAT_VEC4: return UniformKind::Vec4;
        case GL_SAMPLER_2D: return UniformKind::Sampler;
        default: return std::nullopt;
    }
}

Program::Program(const std::string& shader, bool withMask) : ShaderFace{glCreateProgram(), {}} {
    const GLuint id = Name();
    try {
        Attach(id, GL_VERTEX_SHADER, "", "common.vert");
        // MASKED is defined ahead of the prelude, so both the prelude and the shader can test for
        // it.
        Attach(id, GL_FRAGMENT_SHADER, (withMask ? "#define MASKED\n" : "") + ShaderSource("prelude.glsl"),
               shader + ".frag");
        Link(id, shader + ".frag");
    } catch (...) {
        // A constructor that throws never reaches its own destructor, so the program has to be
        // deleted here.
        glDeleteProgram(id);
        throw;
    }

    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; i++) {
        char name[128];
        GLint length = 0;
        GLenum type = 0;
        glGetActiveUniform(id, i, sizeof name, nullptr, &length, &type, name);
        // A uniform of another type is left out, so a place in `uniforms` may differ from GL's
        // index; the location stored with each entry is what addresses it.
        if (const std::optional<UniformKind> kind = KindOf(type)) {
            uniforms.push_back({name, *kind, glGetUniformLocation(id, name)});
        }
    }
}

PixelCopy::PixelCopy() : program(glCreateProgram()) {
    try {
        Compile(program, GL_VERTEX_SHADER, kCopyVertex, "copy.vert");
        Compile(program, GL_FRAGMENT_SHADER, kCopyFragment, "copy.frag");
        Link(program, "copy.frag");
    } catch (...) {
        glDeleteProgram(program);
        throw;
    }
    // glUniform1i writes to the program in use, so this must come first. The sampler is set to
    // unit 0 once, and Draw binds its texture there.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "source"), 0);
    rectsLocation = glGetUniformLocation(program, "rects");
    viewportLocation = glGetUniformLocation(program, "viewport");
    glGenVertexArrays(1, &emptyArray);
}

PixelCopy::~PixelCopy() {
    glDeleteVertexArrays(1, &emptyArray);
    glDeleteProgram(program);
}

// Besides what the header names, this changes the program in use, the active texture unit and the
// texture bound to unit 0. With no rectangles it returns before touching any state.
void PixelCopy::Draw(GLuint texture, std::span<const PixelRect> rects, const PixelRect& viewport,
                     GLuint vertexArray) const {
    if (rects.empty()) return;
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(emptyArray);
    // The copied pixels must replace what is there, alpha included, and not mix with it.
    glDisable(GL_BLEND);
    const Vec2 size = viewport.high - viewport.low;
    glUniform4f(viewportLocation, static_cast<float>(viewport.low.x), static_cast<float>(viewport.low.y), size.x,
                size.y);
    // The shader's array holds 16 rectangles, so more take several draws: 20 go as 16 and then 4,
    // in draws of 96 and 24 vertices.
    for (size_t first = 0; first < rects.size(); first += kRectsPerDraw) {
        std::vector<Vec4> corners;
        for (const PixelRect& rect : rects.subspan(first, std::min(kRectsPerDraw, rects.size() - first)))
            corners.emplace_back(Vec2(rect.low), Vec2(rect.high));
        glUniform4fv(rectsLocation, static_cast<GLsizei>(corners.size()), &corners[0].x);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(6 * corners.size()));
    }
    glEnable(GL_BLEND);
    glBindVertexArray(vertexArray);
}

}  // namespace engine::gl
