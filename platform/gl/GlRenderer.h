#pragma once
// The OpenGL 3.3 core renderer: the only code of the project that calls OpenGL.
//
// Draws what the world's active MeshRenderers show, from Camera::Main(): one instanced draw per
// mesh for the opaque ones, then a soft blob shadow under everything that stands on the floor,
// then the translucent ones back to front. Light: one directional light, a sky/ground ambient
// term and a faint rim, over a bright background that the distance fades into. Meshes are
// uploaded on first use and kept (registered meshes live for the process).
//
// Needs a current OpenGL 3.3 core context for its whole life; draws into the framebuffer bound
// when Render is called.

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

class Mesh;
class ShaderProgram;
class World;

class GlRenderer {
public:
    /// Throws GlError when a shader does not build.
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Draws the world into the bound framebuffer, `width` x `height` pixels.
    void Render(const World& world, int width, int height);

    /// Draw calls the last Render made.
    int DrawCalls() const { return _drawCalls; }
    /// Triangles the last Render drew, every instance counted.
    long Triangles() const { return _triangles; }

    /// The colour behind everything, and what the distance fades into.
    static constexpr glm::vec3 kBackground{0.93f, 0.82f, 0.86f};

private:
    struct Buffers {
        std::uint32_t vao = 0;
        std::uint32_t vertices = 0;
        std::uint32_t indices = 0;
        int indexCount = 0;
    };
    /// One drawn copy: the model matrix, its normal matrix (three rows padded to four) and a tint.
    struct Instance {
        glm::mat4 model;
        glm::vec4 normal[3];
        glm::vec4 color;
    };

    const Buffers& BuffersOf(const Mesh& mesh);
    /// Puts the frame's instances in the instance buffer.
    void Upload();
    /// `count` instances of the mesh, from the `first` of the frame's.
    void Draw(const Buffers& buffers, std::size_t first, std::size_t count);

    std::unique_ptr<ShaderProgram> _lit;
    std::unique_ptr<ShaderProgram> _flat;
    std::unordered_map<const Mesh*, Buffers> _meshes;
    std::unique_ptr<Mesh> _shadowDisc;
    std::uint32_t _instanceBuffer = 0;
    std::size_t _instanceCapacity = 0;  // in instances
    int _drawCalls = 0;
    long _triangles = 0;
    // Kept between frames so a steady frame allocates nothing.
    std::unordered_map<const Mesh*, std::vector<Instance>> _opaque;
    std::vector<std::pair<float, std::pair<const Mesh*, Instance>>> _translucent;
    std::vector<Instance> _shadows;
    std::vector<Instance> _frameInstances;
    std::vector<const Mesh*> _order;
};

}  // namespace platform
