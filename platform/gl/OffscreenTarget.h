#pragma once
// A framebuffer of its own, colour and depth, for pictures drawn without a window's buffer
// (screenshots). Rows read back top first, as image files store them.

#include <cstdint>
#include <vector>

namespace platform {

class OffscreenTarget {
public:
    /// Needs a current OpenGL 3.3 context; throws GlError when the driver refuses the buffers.
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    /// Draws go here from now on.
    void Bind() const;
    /// The colour buffer as RGBA bytes, `width` * `height` * 4 of them, the top row first.
    std::vector<std::uint8_t> ReadPixels() const;
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    void Release();

    int _width;
    int _height;
    std::uint32_t _framebuffer = 0;
    std::uint32_t _color = 0;
    std::uint32_t _depth = 0;
};

}  // namespace platform
