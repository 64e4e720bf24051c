#pragma once
// Draws the world's canvases.
//
//   - images: their sprite from the sprite sheet (assets/sprites/), stretched or nine-sliced,
//     tinted, cut by their fill amount and method, faded by the canvas groups above them; an image
//     without a sprite is a rectangle of its colour
//   - texts: rendered by SDL2_ttf in the bundled DejaVu Sans Bold (assets/fonts/) at their font
//     size times the pixels a canvas unit covers, centred and broken between words to their
//     rectangle's width, kept in a text atlas while shown
//   - world-space canvases (labels, bubbles) turned to face Camera::Main() and drawn into the 3-D
//     view with its depth buffer, far ones first, pulled a little toward the eye so that what
//     they float over does not cut them; then screen-space ones over everything by sorting order
//
// Within a canvas, parents before children and earlier siblings before later ones. Everything of
// one pass is one draw: sprites and texts sit in two atlases the shader reads together.
//
// Needs a current OpenGL 3.3 core context for its whole life.

#include "platform/gl/ImageGeometry.h"
#include "platform/gl/SpriteSheet.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace platform {

class Camera;
class Canvas;
class ShaderProgram;
class Transform;
class World;

class CanvasPainter {
public:
    /// Reads the sprites and the font under `assets` (Assets::Root() by default). Throws GlError
    /// when its shader does not build. Without the font file, texts are not drawn (one warning).
    explicit CanvasPainter(std::filesystem::path assets = {});
    ~CanvasPainter();
    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;

    /// Draws over what the bound framebuffer holds, `width` x `height` pixels, using its depth
    /// buffer as the 3-D view left it.
    void Paint(const World& world, int width, int height);
    /// Draw calls the last Paint made.
    int DrawCalls() const { return _drawCalls; }
    SpriteSheet& Sprites() { return _sprites; }

    static constexpr int kTextAtlasWidth = 2048;
    static constexpr int kTextAtlasHeight = 1024;

private:
    struct Vertex {
        glm::vec3 position;
        glm::vec2 uv;
        float page;       // 0: sprites, 1: texts
        glm::vec4 color;  // alpha multiplied in
    };
    struct Label {
        glm::vec2 uvTopLeft{0.0f};
        glm::vec2 uvBottomRight{0.0f};
        int width = 0;
        int height = 0;
        std::int64_t lastUsed = 0;
    };

    /// Paints `node` and what lies below it; `alpha` is the product of the canvas groups above it.
    /// Disabled canvases are not entered, so a graphic reached is drawn when active and enabled.
    void PaintTree(const Transform& node, bool worldSpace, const glm::mat4& place, const Camera* camera, float alpha,
                   std::vector<Vertex>& out);
    void Submit(const std::vector<Vertex>& vertices, const glm::mat4& matrix, glm::vec3 eye, float pull);
    /// The text drawn `pixels` high, its lines broken to fit `wrap` pixels; nullptr without a font
    /// or room.
    const Label* LabelFor(const std::string& text, int pixels, int wrap);
    TTF_Font* Font(int pixels);

    std::filesystem::path _fontFile;
    SpriteSheet _sprites;
    std::unique_ptr<ShaderProgram> _program;
    std::uint32_t _vao = 0;
    std::uint32_t _buffer = 0;
    std::size_t _bufferCapacity = 0;  // in vertices
    std::uint32_t _spriteTexture = 0;
    std::uint32_t _textTexture = 0;
    ShelfPacker _textPacker{kTextAtlasWidth, kTextAtlasHeight};
    bool _textAtlasFull = false;
    bool _fontMissing = false;
    std::map<int, TTF_Font*> _fonts;  // by pixel size
    std::map<std::tuple<std::string, int, int>, Label> _labels;
    std::vector<std::uint8_t> _alpha;  // a label's coverage, for upload
    std::int64_t _frame = 0;
    int _drawCalls = 0;
    // Kept between frames so a steady frame allocates little.
    std::vector<Vertex> _worldVertices;
    std::vector<Vertex> _screenVertices;
    std::vector<ImageVertex> _shape;
};

}  // namespace platform
