#include "platform/gl/GlRenderer.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/gl/IgnoreLibraryLeaks.h"
#include "platform/gl/ShaderProgram.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform {

namespace {

// Attributes 0-3 come from the mesh, 4-11 from the instance buffer.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iNormal0;
layout(location = 9) in vec4 iNormal1;
layout(location = 10) in vec4 iNormal2;
layout(location = 11) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz)) * aNormal;
    vColor = aColor * iColor;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uToLight;
uniform vec3 uLight;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
uniform vec3 uFog;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uEye - vWorld);
    float diffuse = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 color = vColor.rgb * (ambient + uLight * diffuse);
    color += vec3(0.12) * pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    float fog = clamp((distance(uEye, vWorld) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fragColor = vec4(mix(color, uFog, fog * 0.7), vColor.a);
}
)";

constexpr const char* kFlatFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// A disc of radius 1 in the xz plane, dark in the middle and fading out to its rim.
Mesh MakeShadowDisc() {
    constexpr int kSegments = 24;
    const glm::vec4 core{0.18f, 0.1f, 0.22f, 0.34f};
    const glm::vec4 edge{0.18f, 0.1f, 0.22f, 0.0f};
    std::vector<Mesh::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    vertices.push_back({{0, 0, 0}, {0, 1, 0}, {0.5f, 0.5f}, core});
    for (int i = 0; i < kSegments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSegments;
        const glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
        vertices.push_back({dir * 0.55f, {0, 1, 0}, {0, 0}, core * glm::vec4(1, 1, 1, 0.85f)});
        vertices.push_back({dir, {0, 1, 0}, {0, 0}, edge});
    }
    for (int i = 0; i < kSegments; ++i) {
        const auto inner = static_cast<std::uint32_t>(1 + 2 * i);
        const auto next = static_cast<std::uint32_t>(1 + 2 * ((i + 1) % kSegments));
        indices.insert(indices.end(), {0, inner, next, inner, inner + 1, next + 1, inner, next + 1, next});
    }
    return Mesh("ShadowDisc", std::move(vertices), std::move(indices));
}

void SetVec3(int location, glm::vec3 v) { glUniform3f(location, v.x, v.y, v.z); }

}  // namespace

GlRenderer::GlRenderer()
    : _lit(std::make_unique<ShaderProgram>("lit", kMeshVertex, kLitFragment)),
      _flat(std::make_unique<ShaderProgram>("flat", kMeshVertex, kFlatFragment)),
      _shadowDisc(std::make_unique<Mesh>(MakeShadowDisc())) {
    const IgnoreLibraryLeaks driver;
    glGenBuffers(1, &_instanceBuffer);
}

GlRenderer::~GlRenderer() {
    for (auto& [mesh, b] : _meshes) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vertices);
        glDeleteBuffers(1, &b.indices);
    }
    glDeleteBuffers(1, &_instanceBuffer);
}

const GlRenderer::Buffers& GlRenderer::BuffersOf(const Mesh& mesh) {
    auto found = _meshes.find(&mesh);
    if (found != _meshes.end()) return found->second;
    Buffers b;
    b.indexCount = static_cast<int>(mesh.Indices().size());
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(Mesh::Vertex)),
                 mesh.Vertices().data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Mesh::Vertex));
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    for (GLuint a = 4; a < 12; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return _meshes.emplace(&mesh, b).first->second;
}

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

void GlRenderer::Draw(const Buffers& buffers, std::size_t first, std::size_t count) {
    if (count == 0 || buffers.indexCount == 0) return;
    const IgnoreLibraryLeaks driver;
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBindVertexArray(buffers.vao);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (GLuint a = 0; a < 8; ++a)
        glVertexAttribPointer(
            4 + a, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(first * sizeof(Instance) + static_cast<std::size_t>(a) * sizeof(glm::vec4)));
    glDrawElementsInstanced(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++_drawCalls;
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
    if (!camera) return;

    for (auto& [mesh, list] : _opaque) list.clear();
    _translucent.clear();
    _shadows.clear();
    const glm::vec3 eye = camera->GetTransform().Position();
    const glm::vec3 look = camera->GetTransform().Forward();
    for (MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>()) {
        if (!renderer->IsActiveAndEnabled()) continue;
        const Mesh* mesh = renderer->Mesh();
        if (!mesh || mesh->Indices().empty()) continue;
        const glm::mat4 model = renderer->GetTransform().LocalToWorld();
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
        const auto& material = renderer->SharedMaterial();
        Instance instance{
            model,
            {glm::vec4(glm::row(normal, 0), 0), glm::vec4(glm::row(normal, 1), 0), glm::vec4(glm::row(normal, 2), 0)},
            material ? material->Color() : glm::vec4(1.0f)};
        const Bounds bounds = renderer->Bounds();
        if (instance.color.a < 0.999f)
            _translucent.push_back({glm::dot(bounds.Center() - eye, look), {mesh, instance}});
        else
            _opaque[mesh].push_back(instance);
        // Things standing on the floor get a blob shadow; the floor itself and flat marks do not.
        const glm::vec3 size = bounds.Size();
        const float footprint = std::max(size.x, size.z);
        if (size.y > 0.25f && bounds.min.y < 0.4f && footprint < 6.0f && instance.color.a > 0.5f) {
            const float radius = footprint * 0.62f + 0.1f;
            const glm::vec3 centre = bounds.Center();
            glm::mat4 disc = glm::translate(glm::mat4(1.0f), {centre.x, bounds.min.y + 0.015f, centre.z});
            disc = glm::scale(disc, {radius, 1.0f, radius});
            _shadows.push_back(
                {disc, {glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0)}, glm::vec4(1.0f)});
        }
    }

    // Every instance of the frame in one buffer: the opaque ones by mesh in name order (so the same
    // scene makes the same calls), the shadows, the translucent ones back to front.
    std::vector<const Mesh*>& order = _order;
    order.clear();
    for (auto& [mesh, list] : _opaque)
        if (!list.empty()) order.push_back(mesh);
    std::sort(order.begin(), order.end(), [](const Mesh* a, const Mesh* b) { return a->Name() < b->Name(); });
    std::stable_sort(_translucent.begin(), _translucent.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    _frameInstances.clear();
    for (const Mesh* mesh : order)
        _frameInstances.insert(_frameInstances.end(), _opaque[mesh].begin(), _opaque[mesh].end());
    const std::size_t shadowsAt = _frameInstances.size();
    _frameInstances.insert(_frameInstances.end(), _shadows.begin(), _shadows.end());
    const std::size_t translucentAt = _frameInstances.size();
    for (const auto& [depth, item] : _translucent) _frameInstances.push_back(item.second);
    Upload();

    const glm::mat4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    _lit->Use();
    glUniformMatrix4fv(_lit->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetVec3(_lit->Uniform("uToLight"), glm::normalize(glm::vec3(-0.45f, 1.0f, -0.55f)));
    SetVec3(_lit->Uniform("uLight"), {0.55f, 0.52f, 0.47f});
    SetVec3(_lit->Uniform("uSky"), {0.62f, 0.64f, 0.72f});
    SetVec3(_lit->Uniform("uGround"), {0.45f, 0.4f, 0.42f});
    SetVec3(_lit->Uniform("uEye"), eye);
    SetVec3(_lit->Uniform("uFog"), kBackground);
    glUniform2f(_lit->Uniform("uFogRange"), camera->FarClipPlane() * 0.04f, camera->FarClipPlane() * 0.1f);
    std::size_t at = 0;
    for (const Mesh* mesh : order) {
        Draw(BuffersOf(*mesh), at, _opaque[mesh].size());
        at += _opaque[mesh].size();
    }

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!_shadows.empty()) {
        _flat->Use();
        glUniformMatrix4fv(_flat->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -1.0f);
        Draw(BuffersOf(*_shadowDisc), shadowsAt, _shadows.size());
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (!_translucent.empty()) {
        _lit->Use();
        // Neighbours in depth order that share a mesh go in one draw.
        for (std::size_t i = 0; i < _translucent.size();) {
            std::size_t j = i + 1;
            while (j < _translucent.size() && _translucent[j].second.first == _translucent[i].second.first) ++j;
            Draw(BuffersOf(*_translucent[i].second.first), translucentAt + i, j - i);
            i = j;
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace platform
