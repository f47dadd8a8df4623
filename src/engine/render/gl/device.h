#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/gl/atlas.h"
#include "engine/render/material.h"

namespace engine::gl {

/// The part of a framebuffer that a frame fills.
struct Viewport {
    glm::ivec2 corner{0, 0};
    glm::ivec2 size{1, 1};
};

/// Draws lists in as few calls as their textures, shaders and clips allow. Needs a current context all its life.
class Device {
public:
    Device();
    ~Device();

    /// Clears the framebuffer and draws the list. Returns the number of draw calls that the list itself took.
    int DrawFrame(const DrawList& list, GLuint framebuffer, Viewport viewport, float seconds);

private:
    /// The layout that content/shaders/common.vert reads.
    struct GpuVertex {
        Vec4 positionAndUv;
        Vec4 region;
        Vec4 color;
        Vec4 uv1;
        Vec4 uv3;
        Vec3 normal;
        Vec3 flags;  ///< Additive, masked, is a sprite.
    };
    struct Batch {
        const DrawList::Command* command;
        GLuint texture;
        int first;
        int count;
        DrawList::Clip clip;
        bool masked = false;  ///< Whether any of its vertices is; without a graphics card the mask is dear.
    };
    struct Rendered {
        Rendered(std::weak_ptr<const DrawList> source, glm::ivec2 size) : source(std::move(source)), target(size) {}

        std::weak_ptr<const DrawList> source;
        Target target;
    };

    int Draw(const DrawList& list, GLuint framebuffer, Viewport viewport, bool withGlobals);
    void AppendBatches(const DrawList& list, const DrawList::Command& command, std::vector<GpuVertex>& vertices,
                       std::vector<Batch>& batches);
    void SetUniforms(const Batch& batch, bool withGlobals);
    const Program& ProgramOf(const Batch& batch);
    /// Rasterises the texture first if it must, which disturbs the bound framebuffer and textures.
    GLuint Resolve(const Texture& texture);
    static Texture Sampled(const Material& material, const std::string& sampler, bool withGlobals);

    Atlas atlas;
    Image white{Bitmap{1, 1, {255, 255, 255, 255}}, GL_REPEAT};
    Image transparent{Bitmap{1, 1, {0, 0, 0, 0}}, GL_REPEAT};
    std::map<std::pair<std::string, bool>, std::shared_ptr<Program>> programs;
    std::map<const DrawList*, Rendered> rendered;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    glm::ivec2 frameSize{0, 0};
    float frameSeconds = 0;
};

}  // namespace engine::gl
