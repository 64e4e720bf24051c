#pragma once
// The OpenGL 3.3 core renderer: the only code of the project that calls OpenGL.
//
// Draws what the world's active MeshRenderers show, from Camera::Main(): one instanced draw per
// mesh for the opaque ones, then a soft blob shadow under everything that stands on the floor,
// then the translucent ones back to front. What lies outside the camera's view is not sent, and
// back faces are culled (a mesh winds each triangle so (b - a) x (c - a) points out along its
// normals). Light: one directional light, a sky/ground ambient
// term and a faint rim, over a bright background that the distance fades into. Meshes are
// uploaded on first use and kept (registered meshes live for the process).
//
// Needs a current OpenGL 3.3 core context for its whole life; draws into the framebuffer bound
// when Render is called.

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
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
    /// One drawn copy: the model matrix's rows (its last row is 0 0 0 1), the normal matrix's
    /// columns (padded to four) and a tint.
    struct Instance {
        glm::vec4 model[3];
        glm::vec4 normal[3];
        glm::vec4 color;
    };
    static constexpr unsigned kInstanceAttributes = sizeof(Instance) / sizeof(glm::vec4);
    /// The copies of one mesh drawn together; mirrored ones turn their faces the other way.
    struct Batch {
        const Mesh* mesh = nullptr;
        bool mirrored = false;
        friend bool operator==(const Batch&, const Batch&) = default;
    };
    struct BatchHash {
        std::size_t operator()(const Batch& b) const {
            return std::hash<const Mesh*>()(b.mesh) * 2 + static_cast<std::size_t>(b.mirrored);
        }
    };

    const Buffers& BuffersOf(const Mesh& mesh);
    /// Puts the frame's instances in the instance buffer.
    void Upload();
    /// `count` instances of the mesh, from the `first` of the frame's.
    void Draw(const Buffers& buffers, std::size_t first, std::size_t count);

    std::unique_ptr<ShaderProgram> _lit;
    std::unique_ptr<ShaderProgram> _shadow;
    std::unordered_map<const Mesh*, Buffers> _meshes;
    std::unique_ptr<Mesh> _shadowQuad;
    std::uint32_t _instanceBuffer = 0;
    std::size_t _instanceCapacity = 0;  // in instances
    int _drawCalls = 0;
    long _triangles = 0;
    // Kept between frames so a steady frame allocates nothing.
    std::unordered_map<Batch, std::vector<Instance>, BatchHash> _opaque;
    std::vector<std::pair<float, std::pair<Batch, Instance>>> _translucent;
    std::vector<Instance> _shadows;
    std::vector<Instance> _frameInstances;
    std::vector<Batch> _order;
};

}  // namespace platform
