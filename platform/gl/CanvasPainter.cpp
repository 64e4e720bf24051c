/*
 * Turns the canvases of a world into two lists of triangles, world-space and screen-space, and
 * draws each with at most one call. Paint collects and sorts the root canvases, PaintTree walks
 * each and appends its vertices, and Submit uploads a finished list. Texts go through LabelFor,
 * which renders a string, packs its coverage into the text atlas and remembers where it lies. The
 * order within a list is the drawing order, since blending is on and depth writes are off. A full
 * atlas is only flagged during a frame and emptied at the start of the next, because vertices
 * already gathered point into it.
 */
#include "platform/gl/CanvasPainter.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/gl/IgnoreLibraryLeaks.h"
#include "platform/gl/ShaderProgram.h"
#include "platform/render/ActiveComponents.h"
#include "platform/render/Camera.h"

#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {

constexpr const char* kFontFile = "fonts/DejaVuSans-Bold.ttf";
constexpr const char* kSpriteFolder = "sprites";
// How far world-space canvases are pulled toward the eye before the depth test, in metres.
constexpr float kWorldPull = 0.8f;

// The pull moves a vertex along its own line to the eye, so a point farther away than uPull keeps
// its place on the screen and only its depth changes. At zero the step is skipped, which leaves
// screen-space vertices as they are.
constexpr const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in float aPage;
layout(location = 3) in vec4 aColor;
uniform mat4 uMatrix;
uniform vec3 uEye;
uniform float uPull;
out vec2 vUv;
out float vPage;
out vec4 vColor;
void main() {
    vec3 p = aPosition;
    if (uPull > 0.0) p += normalize(uEye - p) * uPull;
    vUv = aUv;
    vPage = aPage;
    vColor = aColor;
    gl_Position = uMatrix * vec4(p, 1.0);
}
)";

// Sprites carry their alpha multiplied in; a text's atlas holds coverage alone.
constexpr const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
in float vPage;
in vec4 vColor;
uniform sampler2D uSprites;
uniform sampler2D uTexts;
out vec4 fragColor;
void main() {
    vec4 sprite = texture(uSprites, vUv);
    float text = texture(uTexts, vUv).r;
    fragColor = (vPage < 0.5 ? sprite : vec4(text)) * vColor;
}
)";

glm::vec4 Premultiplied(glm::vec4 c) { return {glm::vec3(c) * c.a, c.a}; }

// There is no division by w, so `m` must be affine, as the `place` matrices are.
glm::vec3 Apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// Leaves the new texture bound on the active unit. GL_RED makes a one-byte coverage texture; any
// other format is stored as RGBA8.
std::uint32_t MakeTexture(GLenum format, int width, int height, const void* pixels) {
    std::uint32_t texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are packed without padding. At the default alignment of 4, a one-byte row 5 pixels wide
    // would be read as 8 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // There are no mipmaps, and the default minifying filter needs them, so without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

CanvasPainter::CanvasPainter(std::filesystem::path assets)
    : _fontFile((assets.empty() ? Assets::Root() : assets) / kFontFile),
      _sprites(SpriteSheet::Load((assets.empty() ? Assets::Root() : assets) / kSpriteFolder)),
      _program(std::make_unique<ShaderProgram>("canvas", kQuadVertex, kQuadFragment)) {
    // The GL names are made only after the initialisers, so a shader that throws leaves none of
    // them behind; the destructor does not run in that case.
    const IgnoreLibraryLeaks driver;
    glGenVertexArrays(1, &_vao);
    // The array object records the attribute layout together with the buffer name. Submit gives
    // that same buffer new storage each time, so the layout is set up just this once. The
    // locations must match those in kQuadVertex.
    glBindVertexArray(_vao);
    glGenBuffers(1, &_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, page)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, color)));
    glBindVertexArray(0);
    _spriteTexture = MakeTexture(GL_RGBA, _sprites.Width(), _sprites.Height(), _sprites.Pixels().data());
    // Zero coverage everywhere, so parts of the atlas no label has filled draw nothing.
    const std::vector<std::uint8_t> blank(static_cast<std::size_t>(kTextAtlasWidth) * kTextAtlasHeight, 0);
    _textTexture = MakeTexture(GL_RED, kTextAtlasWidth, kTextAtlasHeight, blank.data());
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Warningf("texts are not drawn: SDL_ttf does not start: {}", TTF_GetError());
        // Font tests this flag first, so no font is opened after a failed start.
        _fontMissing = true;
    }
}

CanvasPainter::~CanvasPainter() {
    const IgnoreLibraryLeaks driver;
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (auto& [size, font] : _fonts) TTF_CloseFont(font);
    glDeleteTextures(1, &_spriteTexture);
    glDeleteTextures(1, &_textTexture);
    glDeleteBuffers(1, &_buffer);
    glDeleteVertexArrays(1, &_vao);
    if (!_fontMissing) TTF_Quit();
}

// One open font per pixel size, kept until the destructor. A font that cannot be opened sets
// _fontMissing, so later calls neither try nor warn again.
TTF_Font* CanvasPainter::Font(int pixels) {
    if (_fontMissing) return nullptr;
    if (auto found = _fonts.find(pixels); found != _fonts.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(_fontFile.string().c_str(), pixels);
    if (!font) {
        Log::Warningf("texts are not drawn: cannot open the font {}: {}", _fontFile.string(), TTF_GetError());
        _fontMissing = true;
        return nullptr;
    }
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    return _fonts.emplace(pixels, font).first->second;
}

// Finds or renders a label. Size and wrap width are part of the key, so a world-space text is
// rendered anew whenever the camera's distance changes either. The pointer goes into a std::map
// and stays valid until that label is erased, which happens only in Paint, outside the tree walks.
const CanvasPainter::Label* CanvasPainter::LabelFor(const std::string& text, int pixels, int wrap) {
    const auto key = std::make_tuple(text, pixels, wrap);
    if (auto found = _labels.find(key); found != _labels.end()) {
        // Marks the label as shown in this frame, which keeps the clean-up at the end of Paint
        // from dropping it.
        found->second.lastUsed = _frame;
        return &found->second;
    }
    TTF_Font* font = Font(pixels);
    // Once the atlas is full, new labels wait for the next frame, while those already in it are
    // still found above and drawn.
    if (!font || _textAtlasFull) return nullptr;
    // Lines longer than the rectangle break between words, centred.
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
    if (!rendered) return nullptr;
    // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, which puts alpha at byte 3
    // of each pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    Label label;
    label.width = rgba->w;
    label.height = rgba->h;
    label.lastUsed = _frame;
    int x = 0, y = 0;
    // Only a label under half the atlas both ways, 1024 by 512, asks for a restart. One that can
    // never fit would otherwise have the atlas emptied over and over.
    if (!_textPacker.Place(label.width, label.height, x, y)) {
        // No room: the atlas starts over next frame; a label larger than it is never drawn.
        if (label.width < kTextAtlasWidth / 2 && label.height < kTextAtlasHeight / 2) _textAtlasFull = true;
        SDL_FreeSurface(rgba);
        return nullptr;
    }
    // Only alpha is kept: the text was rendered white and gets its colour from the vertices.
    // Source rows are stepped by `pitch`, which may exceed width * 4.
    _alpha.resize(static_cast<std::size_t>(label.width) * static_cast<std::size_t>(label.height));
    const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int row = 0; row < label.height; ++row)
        for (int col = 0; col < label.width; ++col)
            _alpha[static_cast<std::size_t>(row) * label.width + col] = bytes[row * rgba->pitch + col * 4 + 3];
    SDL_FreeSurface(rgba);
    glBindTexture(GL_TEXTURE_2D, _textTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, label.width, label.height, GL_RED, GL_UNSIGNED_BYTE, _alpha.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const glm::vec2 atlas{static_cast<float>(kTextAtlasWidth), static_cast<float>(kTextAtlasHeight)};
    // The corners are drawn in by half a texel so that linear filtering does not reach into a
    // neighbouring label. A label 100 wide at x = 0 spans 0.5 to 99.5 texels. The first row
    // uploaded is the top one, so the top has the smaller v.
    label.uvTopLeft = (glm::vec2(x, y) + 0.5f) / atlas;
    label.uvBottomRight = (glm::vec2(x + label.width, y + label.height) - 0.5f) / atlas;
    return &_labels.emplace(key, label).first->second;
}

// Appends the node's image, then its text, then its children, so children cover their parent.
// `alpha` is passed by value, so a group fades its own subtree and not its siblings.
void CanvasPainter::PaintTree(const Transform& node, bool worldSpace, const glm::mat4& place, const Camera* camera,
                              float alpha, std::vector<Vertex>& out) {
    const SceneObject& object = node.Object();
    if (!object.ActiveInHierarchy()) return;
    const Image* image = nullptr;
    const Text* text = nullptr;
    // The whole component list is read before anything is painted, so a group on this object fades
    // the object's own image and text wherever it stands in the list. The first Image and the
    // first Text count.
    for (const auto& c : object.Components()) {
        if (c->IsDestroyed()) continue;
        // Returning here drops the children too.
        if (const auto* nested = ComponentAs<Canvas>(c.get()); nested && !nested->Enabled()) return;
        if (const auto* group = ComponentAs<CanvasGroup>(c.get()); group && group->IsActiveAndEnabled())
            alpha *= group->Alpha();
        if (!image) image = ComponentAs<Image>(c.get());
        if (!text) text = ComponentAs<Text>(c.get());
    }
    // Gives the corners as bottom-left, top-left, top-right, bottom-right. Screen-space corners
    // are flattened to z = 0 because the orthographic projection in Paint clips whatever lies
    // outside -1 to 1.
    const auto corners = [&](const RectTransform& rect, glm::vec3(&c)[4]) {
        rect.GetWorldCorners(c);
        if (worldSpace)
            for (auto& p : c) p = Apply(place, p);
        else
            for (auto& p : c) p.z = 0.0f;
    };
    // Two triangles sharing the diagonal from bottom-left to top-right. The bottom corners take
    // the larger v, since atlas rows run downwards.
    const auto emit = [&](glm::vec3 bl, glm::vec3 tl, glm::vec3 tr, glm::vec3 br, glm::vec2 uvTopLeft,
                          glm::vec2 uvBottomRight, float page, glm::vec4 color) {
        const Vertex a{bl, {uvTopLeft.x, uvBottomRight.y}, page, color}, b{tl, uvTopLeft, page, color},
            c{tr, {uvBottomRight.x, uvTopLeft.y}, page, color}, d{br, uvBottomRight, page, color};
        out.insert(out.end(), {a, b, c, a, c, d});
    };
    if (image && image->IsActiveAndEnabled()) {
        const glm::vec4 color = Premultiplied(image->DrawnColor(alpha));
        const RectTransform* rect = image->GetRectTransform();
        if (rect && color.a > 0.0f) {
            glm::vec3 c[4];
            corners(*rect, c);
            // A sprite name that is not found falls back to the white frame as well, giving a
            // plain rectangle of the image's colour.
            const SpriteFrame* frame = image->Sprite().empty() ? nullptr : _sprites.Find(image->Sprite());
            _shape.clear();
            BuildImageTriangles(rect->Size(), frame ? *frame : _sprites.White(), image->GetFillMethod(),
                                image->FillAmount(), _shape);
            // The shape's points are fractions of the rectangle: (0.5, 1) lands in the middle of
            // the top edge, also when the rectangle is turned in space.
            const glm::vec3 across = c[3] - c[0], up = c[1] - c[0];
            for (const ImageVertex& v : _shape)
                out.push_back({c[0] + across * v.at.x + up * v.at.y, v.uv, 0.0f, color});
        }
    }
    if (text && text->IsActiveAndEnabled() && !text->GetText().empty()) {
        const glm::vec4 color = Premultiplied(text->DrawnColor(alpha));
        const RectTransform* rect = text->GetRectTransform();
        // The size is tested because both sides are divisors further down.
        if (rect && color.a > 0.0f && rect->Size().x > 0.0f && rect->Size().y > 0.0f) {
            glm::vec3 c[4];
            corners(*rect, c);
            // The rectangle as it lands on the screen, in pixels.
            glm::vec2 box[4];
            // In world space one corner without a positive screen z is enough to leave the whole
            // text out, as its projected size would mean nothing.
            bool seen = true;
            for (int i = 0; i < 4; ++i) {
                if (!worldSpace) {
                    box[i] = glm::vec2(c[i]);
                    continue;
                }
                const glm::vec3 s = camera ? camera->WorldToScreenPoint(c[i]) : glm::vec3(0.0f);
                seen = seen && s.z > 0.0f;
                box[i] = glm::vec2(s);
            }
            // Pixels covered by one canvas unit, measured along the left side: a rectangle 50
            // units high that spans 100 pixels gives 2.
            const float unitPixels = glm::length(box[1] - box[0]) / rect->Size().y;
            if (seen && unitPixels > 0.0f) {
                // With 2 pixels to the unit, font size 14 is rendered at 28 pixels. The clamp also
                // bounds how many fonts can be open, one for each size from 4 to 256.
                const int pixels =
                    std::clamp(static_cast<int>(static_cast<float>(text->FontSize()) * unitPixels + 0.5f), 4, 256);
                // At least 1, because SDL_ttf takes a wrap width of 0 to mean breaking at newlines
                // only.
                const int wrap = std::max(1, static_cast<int>(glm::length(box[3] - box[0])));
                if (const Label* label = LabelFor(text->GetText(), pixels, wrap)) {
                    const glm::vec2 half = glm::vec2(label->width, label->height) * 0.5f;
                    if (worldSpace) {
                        const glm::vec3 centre = (c[0] + c[2]) * 0.5f;
                        // Goes from pixels back to canvas units, then along the rectangle's side
                        // into the world. A label 60 pixels wide at 2 pixels to the unit reaches
                        // 15 units to each side of the centre.
                        const glm::vec3 right = (c[3] - c[0]) / rect->Size().x * (half.x / unitPixels);
                        const glm::vec3 up = (c[1] - c[0]) / rect->Size().y * (half.y / unitPixels);
                        emit(centre - right - up, centre - right + up, centre + right + up, centre + right - up,
                             label->uvTopLeft, label->uvBottomRight, 1.0f, color);
                    } else {
                        // Whole pixels on the screen keep small type sharp.
                        const glm::vec2 at = glm::floor((box[0] + box[2]) * 0.5f - half + 0.5f);
                        const glm::vec2 size = 2.0f * half;
                        emit({at, 0}, {at.x, at.y + size.y, 0}, {at + size, 0}, {at.x + size.x, at.y, 0},
                             label->uvTopLeft, label->uvBottomRight, 1.0f, color);
                    }
                }
            }
        }
    }
    for (const Transform* child : node.Children()) PaintTree(*child, worldSpace, place, camera, alpha, out);
}

// Expects Paint to have put the program in use and bound the vertex array. An empty list makes no
// draw call and is not counted.
void CanvasPainter::Submit(const std::vector<Vertex>& vertices, const glm::mat4& matrix, glm::vec3 eye, float pull) {
    if (vertices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    // A fresh store for every pass, so the driver never waits for an earlier draw to let go of it.
    _bufferCapacity = std::max(vertices.size(), _bufferCapacity);
    // The size never shrinks from one pass to the next. Passing null detaches the old storage,
    // which a pending draw may still be reading.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_bufferCapacity * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data());
    glUniformMatrix4fv(_program->Uniform("uMatrix"), 1, GL_FALSE, glm::value_ptr(matrix));
    glUniform3f(_program->Uniform("uEye"), eye.x, eye.y, eye.z);
    glUniform1f(_program->Uniform("uPull"), pull);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++_drawCalls;
}

void CanvasPainter::Paint(const World& world, int width, int height) {
    const IgnoreLibraryLeaks libraries;
    ++_frame;
    _drawCalls = 0;
    // Labels and packer must be cleared together, or remembered labels would point at room given
    // to others. The texture keeps its old pixels until new labels overwrite them.
    if (_textAtlasFull) {
        _labels.clear();
        _textPacker.Clear();
        _textAtlasFull = false;
    }
    const Camera* camera = Camera::Main();
    const glm::vec3 eye = camera ? camera->GetTransform().Position() : glm::vec3(0.0f);
    const glm::vec3 look = camera ? camera->GetTransform().Forward() : glm::vec3(0, 0, 1);
    struct Root {
        const Canvas* canvas;
        float depth;
        glm::mat4 place;
    };
    std::vector<Root> worldRoots, screenRoots;
    for (Canvas* canvas : ActiveComponents<Canvas>::Of(world)) {
        // Nested canvases are reached through the tree of their root; taking them here too would
        // paint them twice.
        if (!ActiveComponents<Canvas>::Shown(*canvas) || !canvas->IsRootCanvas()) continue;
        if (canvas->RenderMode() != CanvasRenderMode::WorldSpace) {
            screenRoots.push_back({canvas, 0.0f, glm::mat4(1.0f)});
            continue;
        }
        // Without a camera there is nothing to face or project with, so world-space canvases are
        // left out.
        if (!camera) continue;
        // Turned to face the camera about its own place, keeping its size.
        const glm::mat4 local = canvas->GetTransform().LocalToWorld();
        const glm::vec3 at{local[3]};
        // The lengths of the matrix columns are the canvas's scale along each axis.
        const glm::vec3 size{glm::length(glm::vec3(local[0])), glm::length(glm::vec3(local[1])),
                             glm::length(glm::vec3(local[2]))};
        const glm::mat4 facing =
            glm::scale(glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(camera->GetTransform().Rotation()), size);
        // `place` undoes the canvas's own transform and applies the facing one, so PaintTree can
        // use it on ordinary world corners. The depth is measured along the view direction, not as
        // the straight distance to the eye.
        worldRoots.push_back({canvas, glm::dot(at - eye, look), facing * glm::inverse(local)});
    }
    // Of equals, the one made first is drawn first, as the event system has it for hits.
    std::sort(worldRoots.begin(), worldRoots.end(), [](const Root& a, const Root& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.canvas->CreationOrder() < b.canvas->CreationOrder();
    });
    std::sort(screenRoots.begin(), screenRoots.end(), [](const Root& a, const Root& b) {
        return a.canvas->SortingOrder() != b.canvas->SortingOrder()
                   ? a.canvas->SortingOrder() < b.canvas->SortingOrder()
                   : a.canvas->CreationOrder() < b.canvas->CreationOrder();
    });
    _worldVertices.clear();
    _screenVertices.clear();
    // The groups above a root canvas count too.
    const auto above = [](const Canvas& canvas) {
        const Transform* parent = canvas.GetTransform().Parent();
        return parent ? CanvasGroup::EffectiveAlpha(parent->Object()) : 1.0f;
    };
    for (const Root& r : worldRoots)
        PaintTree(r.canvas->GetTransform(), true, r.place, camera, above(*r.canvas), _worldVertices);
    for (const Root& r : screenRoots)
        PaintTree(r.canvas->GetTransform(), false, r.place, camera, above(*r.canvas), _screenVertices);

    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);
    // Canvases are tested against the depth of the 3-D view but leave it unchanged, so translucent
    // quads do not hide one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _program->Use();
    // Sampler uniforms take texture unit numbers, which match the GL_TEXTURE0 and GL_TEXTURE1
    // bindings below.
    glUniform1i(_program->Uniform("uSprites"), 0);
    glUniform1i(_program->Uniform("uTexts"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _spriteTexture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _textTexture);
    glBindVertexArray(_vao);
    if (camera && !_worldVertices.empty()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        Submit(_worldVertices, camera->ProjectionMatrix() * camera->WorldToCameraMatrix(), eye, kWorldPull);
    }
    // Screen-space canvases ignore the scene's depth. Their projection maps one unit to one pixel,
    // with the origin at the bottom left.
    glDisable(GL_DEPTH_TEST);
    Submit(_screenVertices, glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f),
           eye, 0.0f);
    // Depth writes have to come back on, since clearing the depth buffer obeys the mask too.
    // Culling and depth testing stay off for whoever draws next.
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Labels not shown for a while are forgotten (their room comes back when the atlas starts over).
    for (auto it = _labels.begin(); it != _labels.end();)
        it = _frame - it->second.lastUsed > 120 ? _labels.erase(it) : std::next(it);
}

}  // namespace platform
