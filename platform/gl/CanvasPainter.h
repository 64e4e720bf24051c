#pragma once
// Draws the world's canvases over the 3-D view: images as tinted quads (a fill amount below 1
// cuts them from the right), texts with SDL2_ttf in DejaVu Sans Bold, tinted, centred in their
// rectangles. World-space canvases (labels, bubbles) are projected through Camera::Main() and drawn
// first; screen-space ones over them by sorting order. Within a canvas, parents before children
// and earlier siblings before later ones. Sprites are not drawn yet: an image is its tint.
//
// Needs a current OpenGL 3.3 core context for its whole life.

#include <glm/glm.hpp>

#include <cstdint>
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
    /// Throws GlError when its shader does not build. Without the font file, texts are not drawn
    /// (one warning).
    CanvasPainter();
    ~CanvasPainter();
    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;

    /// Draws over what the bound framebuffer holds, `width` x `height` pixels.
    void Paint(const World& world, int width, int height);

private:
    struct Label {
        std::uint32_t texture = 0;
        int width = 0;
        int height = 0;
        std::int64_t lastUsed = 0;
    };
    struct Corners {
        glm::vec2 p[4];  // bottom-left, top-left, top-right, bottom-right, in pixels
    };

    void PaintTree(const Transform& node, const Camera* camera, float scale);
    bool ScreenCorners(const glm::vec3 (&world)[4], bool worldSpace, const Camera* camera, Corners& out) const;
    void Quad(const Corners& c, glm::vec4 color, std::uint32_t texture);
    /// The text drawn `pixels` high, its lines broken to fit `wrap` pixels; nullptr without a font.
    const Label* LabelFor(const std::string& text, int pixels, int wrap);
    TTF_Font* Font(int pixels);

    std::unique_ptr<ShaderProgram> _program;
    std::uint32_t _vao = 0;
    std::uint32_t _buffer = 0;
    std::uint32_t _white = 0;
    bool _fontMissing = false;
    std::map<int, TTF_Font*> _fonts;  // by pixel size
    std::map<std::tuple<std::string, int, int>, Label> _labels;
    std::int64_t _frame = 0;
    int _width = 1;
    int _height = 1;
};

}  // namespace platform
