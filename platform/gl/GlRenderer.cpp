/*
 * Draws a world in one pass over its renderers followed by three groups of instanced draws. Render
 * sorts what is visible into opaque batches, blob shadows and translucent items, then lays them
 * end to end in a single array that Upload sends once. Draw picks its share of that array by
 * offset, so the order in which instances are appended must match the order in which they are
 * drawn. BuffersOf uploads a mesh the first time it is drawn. GL state is shared between the
 * groups: opaque meshes write depth first, and the blended groups only test against it.
 */
#include "platform/gl/GlRenderer.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/gl/IgnoreLibraryLeaks.h"
#include "platform/gl/ShaderProgram.h"
#include "platform/gl/ViewFrustum.h"
#include "platform/render/ActiveComponents.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform {

namespace {

// Attributes 0-3 come from the mesh, 4-10 from the instance buffer: the model matrix's three rows,
// the normal matrix's three columns and the tint. The light is worked out at the vertices: the
// models are low-poly, and software GL sets up and fills triangles faster with one colour to
// carry across them.
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec3 uLight;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
uniform vec3 uFog;
uniform vec2 uFogRange;
out vec4 vColor;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iModel0, p), dot(iModel1, p), dot(iModel2, p));
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vec3 toEye = uEye - world;
    float eyeDistance = length(toEye);
    float diffuse = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec4 albedo = aColor * iColor;
    vec3 color = albedo.rgb * (ambient + uLight * diffuse);
    float rim = 1.0 - max(dot(n, toEye / eyeDistance), 0.0);
    color += vec3(0.12) * (rim * rim * rim);
    float fog = clamp((eyeDistance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    vColor = vec4(mix(color, uFog, fog * 0.7), albedo.a);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Passes on the colour interpolated from the vertices; light and fog are already in it.
constexpr const char* kLitFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A blob shadow is one square of side 2 on the floor; the fragment fades it out to the circle's rim.
constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
uniform mat4 uViewProjection;
out vec2 vAt;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vAt = aPosition.xz;
    gl_Position = uViewProjection * vec4(dot(iModel0, p), dot(iModel1, p), dot(iModel2, p), 1.0);
}
)";

// vAt runs from -1 to 1 across the square whatever the instance's scale, so a stretched square
// gives an ellipse. Alpha is full up to 0.45 from the centre, half at 0.725 and zero from 1.0 on,
// which leaves the square's corners invisible.
constexpr const char* kShadowFragment = R"(#version 330 core
in vec2 vAt;
uniform vec4 uShadow;
out vec4 fragColor;
void main() { fragColor = vec4(uShadow.rgb, uShadow.a * (1.0 - smoothstep(0.45, 1.0, length(vAt)))); }
)";

constexpr glm::vec4 kShadowColor{0.18f, 0.1f, 0.22f, 0.34f};

// Sets the uniform on the program in use, so that program's Use has to come first.
void SetVec3(int location, glm::vec3 v) { glUniform3f(location, v.x, v.y, v.z); }

}  // namespace

// Needs a current context already for the initialisers, which build the shaders. If one throws,
// the instance buffer has not been generated yet, so there is no GL name left over that the
// destructor would have had to delete.
GlRenderer::GlRenderer()
    : _lit(std::make_unique<ShaderProgram>("lit", kLitVertex, kLitFragment)),
      _shadow(std::make_unique<ShaderProgram>("shadow", kShadowVertex, kShadowFragment)),
      _shadowQuad(std::make_unique<Mesh>(Mesh::Plane("ShadowQuad", glm::vec2(2.0f)))) {
    const IgnoreLibraryLeaks driver;
    glGenBuffers(1, &_instanceBuffer);
}

// Deletes GL objects, so the context must still be current: destroy the renderer before the window
// that owns the context.
GlRenderer::~GlRenderer() {
    for (auto& [mesh, b] : _meshes) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vertices);
        glDeleteBuffers(1, &b.indices);
    }
    glDeleteBuffers(1, &_instanceBuffer);
}

// Finds the mesh's GL buffers by its address, uploading them on the first call. Later changes to
// the mesh's vertices or indices are not picked up, and the address must go on meaning the same
// mesh. The returned reference survives later insertions, as unordered_map does not move its
// elements.
const GlRenderer::Buffers& GlRenderer::BuffersOf(const Mesh& mesh) {
    auto found = _meshes.find(&mesh);
    if (found != _meshes.end()) return found->second;
    Buffers b;
    b.indexCount = static_cast<int>(mesh.Indices().size());
    glGenVertexArrays(1, &b.vao);
    // While bound, the vertex array records the attribute setup and the index buffer below, so
    // Draw needs to bind only this one object.
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(Mesh::Vertex)),
                 mesh.Vertices().data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Mesh::Vertex));
    // With a buffer bound, GL takes the pointer argument as a byte offset into it, hence the cast.
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Mesh::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Mesh::Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Mesh::Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Mesh::Vertex, color)));
    glGenBuffers(1, &b.indices);
    // This binding is part of the vertex array's state. Unbinding the index buffer before the
    // vertex array would remove it from the mesh.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    // Divisor 1 advances these attributes once per instance instead of once per vertex. Their
    // pointers are left to Draw, since the offset differs from draw to draw.
    for (GLuint a = 4; a < 4 + kInstanceAttributes; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return _meshes.emplace(&mesh, b).first->second;
}

// Must run after _frameInstances is complete and before the frame's first Draw. The capacity never
// shrinks: after a frame with 500 instances, one with 300 still allocates room for 500 and fills
// the first 300.
void GlRenderer::Upload() {
    if (_frameInstances.empty()) return;
    const IgnoreLibraryLeaks driver;
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // A fresh store every frame: the driver never waits for last frame's draws to let go of it.
    _instanceCapacity = std::max(_frameInstances.size(), _instanceCapacity);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_frameInstances.size() * sizeof(Instance)),
                    _frameInstances.data());
}

// OpenGL 3.3 has no draw call that starts at a given instance, so the instance attributes are
// pointed at the first one wanted before each draw. Empty draws return early and are not counted.
void GlRenderer::Draw(const Buffers& buffers, std::size_t first, std::size_t count) {
    if (count == 0 || buffers.indexCount == 0) return;
    const IgnoreLibraryLeaks driver;
    // BuffersOf may have just left a mesh's vertex buffer bound here. glVertexAttribPointer takes
    // its data from whichever array buffer is bound when it is called, so the instance buffer has
    // to be bound again.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBindVertexArray(buffers.vao);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // An instance is read as consecutive vec4s of 16 bytes. With first = 10, attribute 7 (a = 3)
    // starts 48 bytes into the eleventh instance.
    for (GLuint a = 0; a < kInstanceAttributes; ++a)
        glVertexAttribPointer(
            4 + a, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(first * sizeof(Instance) + static_cast<std::size_t>(a) * sizeof(glm::vec4)));
    glDrawElementsInstanced(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++_drawCalls;
    // Three indices make a triangle: 36 indices drawn for 10 instances add 120.
    _triangles += static_cast<long>(buffers.indexCount / 3) * static_cast<long>(count);
    glBindVertexArray(0);
}

void GlRenderer::Render(const World& world, int width, int height) {
    _drawCalls = 0;
    _triangles = 0;
    glViewport(0, 0, width, height);
    glClearColor(kBackground.r, kBackground.g, kBackground.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Camera* camera = Camera::Main();
    // The clear comes before this, so a world without a main camera shows the plain background and
    // both counters read 0.
    if (!camera) return;

    // Only the lists are emptied. Their memory and the map entries stay for the next frame, so a
    // batch that is no longer shown remains with an empty list.
    for (auto& [key, list] : _opaque) list.clear();
    _translucent.clear();
    _shadows.clear();
    const glm::vec3 eye = camera->GetTransform().Position();
    const glm::vec3 look = camera->GetTransform().Forward();
    const glm::mat4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    const ViewFrustum frustum(viewProjection);
    for (MeshRenderer* renderer : ActiveComponents<MeshRenderer>::Of(world)) {
        if (!ActiveComponents<MeshRenderer>::Shown(*renderer)) continue;
        const Mesh* mesh = renderer->Mesh();
        if (!mesh || mesh->Indices().empty()) continue;
        const glm::mat4 model = renderer->GetTransform().LocalToWorld();
        const Bounds bounds = mesh->Bounds().Transformed(model);
        const auto& material = renderer->SharedMaterial();
        // A renderer without a material is drawn in its mesh's own colours, as white leaves them
        // unchanged.
        const glm::vec4 color = material ? material->Color() : glm::vec4(1.0f);
        // Things standing on the floor get a blob shadow; the floor itself and flat marks do not.
        const glm::vec3 size = bounds.Size();
        // Judged by world bounds: taller than 0.25, bottom below 0.4, under 6 wide both ways and
        // more than half opaque. A 1 x 1 x 1 crate at height 0 passes and gets radii of 0.62 + 0.1
        // = 0.72, so its shadow reaches 0.22 beyond each side.
        if (size.y > 0.25f && bounds.min.y < 0.4f && std::max(size.x, size.z) < 6.0f && color.a > 0.5f) {
            // An ellipse round the footprint, so a long thing's shadow runs along it.
            const glm::vec3 radius{size.x * 0.62f + 0.1f, 0.0f, size.z * 0.62f + 0.1f};
            // Raised slightly above the object's lowest point, so the shadow does not lie in the
            // same plane as a floor the object rests on.
            const glm::vec3 centre{bounds.Center().x, bounds.min.y + 0.015f, bounds.Center().z};
            // Tested apart from the object and before the object's own test, because a shadow can
            // be in view when the object is not. The rows scale the unit square by the radii and
            // move it to the centre; the normals can stay zero, as the shadow shader does not read
            // them.
            if (frustum.MayShow({centre - radius, centre + radius}))
                _shadows.push_back({{glm::vec4(radius.x, 0, 0, centre.x), glm::vec4(0, 1, 0, centre.y),
                                     glm::vec4(0, 0, radius.z, centre.z)},
                                    {},
                                    kShadowColor});
        }
        if (!frustum.MayShow(bounds)) continue;
        // The inverse transpose keeps normals perpendicular to their surfaces when the scale
        // differs between axes; the model matrix alone would tilt them.
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
        // Only three rows are passed on: the fourth row of an affine matrix is 0, 0, 0, 1, and the
        // shader supplies that 1 itself.
        const Instance instance{{glm::row(model, 0), glm::row(model, 1), glm::row(model, 2)},
                                {glm::vec4(normal[0], 0), glm::vec4(normal[1], 0), glm::vec4(normal[2], 0)},
                                color};
        // A mirroring matrix turns the mesh's front faces away: those copies are drawn apart.
        const Batch batch{mesh, glm::determinant(glm::mat3(model)) < 0.0f};
        // Depth is measured along the view direction to the centre of the bounds, not as straight
        // distance from the eye; larger is farther away.
        if (color.a < 0.999f)
            _translucent.push_back({glm::dot(bounds.Center() - eye, look), {batch, instance}});
        else
            _opaque[batch].push_back(instance);
    }

    // Every instance of the frame in one buffer: the opaque ones by mesh in name order (so the same
    // scene makes the same calls), the shadows, the translucent ones back to front.
    std::vector<Batch>& order = _order;
    order.clear();
    // Skips the entries kept from earlier frames that have nothing to draw in this one.
    for (auto& [batch, list] : _opaque)
        if (!list.empty()) order.push_back(batch);
    // The hash map's own order can change from run to run, as its keys hold addresses. For equal
    // names the unmirrored copies come first.
    std::sort(order.begin(), order.end(), [](const Batch& a, const Batch& b) {
        return a.mesh->Name() != b.mesh->Name() ? a.mesh->Name() < b.mesh->Name() : a.mirrored < b.mirrored;
    });
    // Farthest first, so nearer surfaces blend over those behind them. Items at equal depth keep
    // the order in which the world listed them, which stops them from swapping between frames.
    std::stable_sort(_translucent.begin(), _translucent.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    _frameInstances.clear();
    for (const Batch& batch : order)
        _frameInstances.insert(_frameInstances.end(), _opaque[batch].begin(), _opaque[batch].end());
    // The two offsets mark where each group starts. With 5 opaque instances, 3 shadows and 2
    // translucent ones, shadowsAt is 5 and translucentAt is 8.
    const std::size_t shadowsAt = _frameInstances.size();
    _frameInstances.insert(_frameInstances.end(), _shadows.begin(), _shadows.end());
    const std::size_t translucentAt = _frameInstances.size();
    for (const auto& [depth, item] : _translucent) _frameInstances.push_back(item.second);
    Upload();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Meshes wind (b - a) x (c - a) along their normals; in this left-handed world that turns
    // clockwise on the screen.
    const auto faceFront = [](bool mirrored) { glFrontFace(mirrored ? GL_CCW : GL_CW); };

    _lit->Use();
    glUniformMatrix4fv(_lit->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    // Points from the surface to the light. Normalised here because the shader uses it in a dot
    // product as it is.
    SetVec3(_lit->Uniform("uToLight"), glm::normalize(glm::vec3(-0.45f, 1.0f, -0.55f)));
    SetVec3(_lit->Uniform("uLight"), {0.55f, 0.52f, 0.47f});
    SetVec3(_lit->Uniform("uSky"), {0.62f, 0.64f, 0.72f});
    SetVec3(_lit->Uniform("uGround"), {0.45f, 0.4f, 0.42f});
    SetVec3(_lit->Uniform("uEye"), eye);
    SetVec3(_lit->Uniform("uFog"), kBackground);
    // With a far plane at 100, fog starts 4 away from the eye and is full at 10. The shader mixes
    // in at most 0.7 of it, so distant things keep 30 percent of their own colour.
    glUniform2f(_lit->Uniform("uFogRange"), camera->FarClipPlane() * 0.04f, camera->FarClipPlane() * 0.1f);
    std::size_t at = 0;
    // Walks order just as the loop that filled _frameInstances did; at is the sum of the list
    // sizes so far, which is where this batch's instances begin.
    for (const Batch& batch : order) {
        faceFront(batch.mirrored);
        Draw(BuffersOf(*batch.mesh), at, _opaque[batch].size());
        at += _opaque[batch].size();
    }
    glFrontFace(GL_CCW);

    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a shadow of 0.34 over 1
    // gives 0.34 + 0.66 = 1. With the colour factors it would drop to about 0.78.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so opaque things hide what lies behind them, but blended surfaces
    // write none and cannot cut holes in each other.
    glDepthMask(GL_FALSE);
    if (!_shadows.empty()) {
        _shadow->Use();
        glUniformMatrix4fv(_shadow->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform4fv(_shadow->Uniform("uShadow"), 1, glm::value_ptr(kShadowColor));
        // The flat square has no inside to hide, so it is drawn whichever way it winds.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Negative values pull the shadow's depth slightly towards the viewer, which helps it win
        // the depth test against a floor almost in the same plane.
        glPolygonOffset(-1.0f, -1.0f);
        Draw(BuffersOf(*_shadowQuad), shadowsAt, _shadows.size());
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
    }
    if (!_translucent.empty()) {
        // The uniforms set for the opaque pass are stored in the program and still hold, so
        // selecting it again is enough.
        _lit->Use();
        // Neighbours in depth order that share a mesh go in one draw.
        for (std::size_t i = 0; i < _translucent.size();) {
            const Batch& batch = _translucent[i].second.first;
            // Extends the run only over direct neighbours, which keeps the back to front order.
            // For batches A A B A this makes three draws: two of A, one of B, one of A.
            std::size_t j = i + 1;
            while (j < _translucent.size() && _translucent[j].second.first == batch) ++j;
            faceFront(batch.mirrored);
            // The instances were appended in this same sorted order, so item i sits at
            // translucentAt + i.
            Draw(BuffersOf(*batch.mesh), translucentAt + i, j - i);
            i = j;
        }
        glFrontFace(GL_CCW);
    }
    glDisable(GL_CULL_FACE);
    // Needed by the next Render as well: glClear obeys the depth mask, and with writes still off
    // it would leave the old depth in place.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace platform
