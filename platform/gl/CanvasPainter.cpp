#include "platform/gl/CanvasPainter.h"

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/gl/IgnoreLibraryLeaks.h"
#include "platform/gl/ShaderProgram.h"
#include "platform/render/Camera.h"

#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>

namespace platform {

namespace {

// Installed by Debian's fonts-dejavu-core (scripts/deps).
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

constexpr const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * uColor; }
)";

}  // namespace

CanvasPainter::CanvasPainter() : _program(std::make_unique<ShaderProgram>("canvas", kQuadVertex, kQuadFragment)) {
    const IgnoreLibraryLeaks driver;
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    const std::uint32_t white = 0xffffffffu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Warningf("texts are not drawn: SDL_ttf does not start: {}", TTF_GetError());
        _fontMissing = true;
    }
}

CanvasPainter::~CanvasPainter() {
    const IgnoreLibraryLeaks driver;
    for (auto& [key, label] : _labels) glDeleteTextures(1, &label.texture);
    for (auto& [size, font] : _fonts) TTF_CloseFont(font);
    glDeleteTextures(1, &_white);
    glDeleteBuffers(1, &_buffer);
    glDeleteVertexArrays(1, &_vao);
    if (!_fontMissing) TTF_Quit();
}

TTF_Font* CanvasPainter::Font(int pixels) {
    if (_fontMissing) return nullptr;
    if (auto found = _fonts.find(pixels); found != _fonts.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(kFontFile, pixels);
    if (!font) {
        Log::Warningf("texts are not drawn: cannot open the font {}: {}", kFontFile, TTF_GetError());
        _fontMissing = true;
        return nullptr;
    }
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    return _fonts.emplace(pixels, font).first->second;
}

const CanvasPainter::Label* CanvasPainter::LabelFor(const std::string& text, int pixels, int wrap) {
    const auto key = std::make_tuple(text, pixels, wrap);
    if (auto found = _labels.find(key); found != _labels.end()) {
        found->second.lastUsed = _frame;
        return &found->second;
    }
    TTF_Font* font = Font(pixels);
    if (!font) return nullptr;
    // Lines longer than the rectangle break between words, centred.
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
    if (!rendered) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    Label label;
    label.width = rgba->w;
    label.height = rgba->h;
    label.lastUsed = _frame;
    glGenTextures(1, &label.texture);
    glBindTexture(GL_TEXTURE_2D, label.texture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &_labels.emplace(key, label).first->second;
}

bool CanvasPainter::ScreenCorners(const glm::vec3 (&world)[4], bool worldSpace, const Camera* camera,
                                  Corners& out) const {
    for (int i = 0; i < 4; ++i) {
        if (!worldSpace) {
            out.p[i] = glm::vec2(world[i]);
            continue;
        }
        if (!camera) return false;
        const glm::vec3 s = camera->WorldToScreenPoint(world[i]);
        if (s.z <= 0.0f) return false;
        out.p[i] = glm::vec2(s);
    }
    return true;
}

void CanvasPainter::Quad(const Corners& c, glm::vec4 color, std::uint32_t texture) {
    if (color.a <= 0.0f) return;
    // Texture rows run top first: v = 0 at the top corners.
    const float v[16] = {c.p[0].x, c.p[0].y, 0, 1, c.p[1].x, c.p[1].y, 0, 0,
                         c.p[3].x, c.p[3].y, 1, 1, c.p[2].x, c.p[2].y, 1, 0};
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(v), v);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform4f(_program->Uniform("uColor"), color.r, color.g, color.b, color.a);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void CanvasPainter::PaintTree(const Transform& node, const Camera* camera, float scale) {
    const SceneObject& object = node.Object();
    if (!object.ActiveInHierarchy()) return;
    if (const Canvas* nested = object.GetComponent<Canvas>(); nested && !nested->Enabled()) return;
    const bool worldSpace = [&] {
        const RectTransform* rect = object.GetComponent<RectTransform>();
        const Canvas* root = rect ? rect->RootCanvas() : nullptr;
        return root && root->RenderMode() == CanvasRenderMode::WorldSpace;
    }();
    if (const Image* image = object.GetComponent<Image>(); image && image->IsActiveAndEnabled() && image->IsDrawn()) {
        if (const RectTransform* rect = image->GetRectTransform()) {
            glm::vec3 world[4];
            rect->GetWorldCorners(world);
            const float fill = std::clamp(image->FillAmount(), 0.0f, 1.0f);
            world[2] = world[1] + (world[2] - world[1]) * fill;
            world[3] = world[0] + (world[3] - world[0]) * fill;
            Corners c;
            if (fill > 0.0f && ScreenCorners(world, worldSpace, camera, c)) Quad(c, image->DrawnColor(), _white);
        }
    }
    if (const Text* text = object.GetComponent<Text>();
        text && text->IsActiveAndEnabled() && text->IsDrawn() && !text->GetText().empty()) {
        if (const RectTransform* rect = text->GetRectTransform()) {
            glm::vec3 world[4];
            rect->GetWorldCorners(world);
            Corners box;
            if (ScreenCorners(world, worldSpace, camera, box)) {
                // Pixels per canvas unit along the rectangle's height, as drawn now.
                const float unitHeight = rect->Size().y > 0 ? glm::length(box.p[1] - box.p[0]) / rect->Size().y : scale;
                const int pixels =
                    std::clamp(static_cast<int>(static_cast<float>(text->FontSize()) * unitHeight + 0.5f), 4, 256);
                const int wrap = std::max(1, static_cast<int>(glm::length(box.p[3] - box.p[0])));
                if (const Label* label = LabelFor(text->GetText(), pixels, wrap)) {
                    const glm::vec2 centre = (box.p[0] + box.p[2]) * 0.5f;
                    const glm::vec2 half{static_cast<float>(label->width) * 0.5f,
                                         static_cast<float>(label->height) * 0.5f};
                    const glm::vec2 at = glm::floor(centre - half + 0.5f);
                    Corners c{{at, {at.x, at.y + 2 * half.y}, at + 2.0f * half, {at.x + 2 * half.x, at.y}}};
                    Quad(c, text->DrawnColor(), label->texture);
                }
            }
        }
    }
    for (const Transform* child : node.Children()) PaintTree(*child, camera, scale);
}

void CanvasPainter::Paint(const World& world, int width, int height) {
    const IgnoreLibraryLeaks libraries;
    ++_frame;
    _width = width;
    _height = height;
    std::vector<Canvas*> roots;
    for (Canvas* canvas : world.FindObjectsOfType<Canvas>())
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) roots.push_back(canvas);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const bool aWorld = a->RenderMode() == CanvasRenderMode::WorldSpace;
        const bool bWorld = b->RenderMode() == CanvasRenderMode::WorldSpace;
        if (aWorld != bWorld) return aWorld;
        return a->SortingOrder() < b->SortingOrder();
    });
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _program->Use();
    glUniform2f(_program->Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(_program->Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_vao);
    const Camera* camera = Camera::Main();
    for (const Canvas* canvas : roots) PaintTree(canvas->GetTransform(), camera, canvas->ScaleFactor());
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Labels not shown for a while go, so changing numbers do not pile up textures.
    for (auto it = _labels.begin(); it != _labels.end();) {
        if (_frame - it->second.lastUsed > 120) {
            glDeleteTextures(1, &it->second.texture);
            it = _labels.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
