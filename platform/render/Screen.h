#pragma once
// Size of the screen (or window) in pixels. Headless runs use 1080x1920 unless told otherwise
// (--screen WxH); the window layer sets it when the window opens or is resized.

namespace platform {

class Screen {
public:
    static int Width() { return _width; }
    static int Height() { return _height; }
    /// Sizes below one pixel are raised to one: layout divides by them.
    static void SetSize(int width, int height) {
        _width = width < 1 ? 1 : width;
        _height = height < 1 ? 1 : height;
    }

private:
    static inline int _width = 1080;
    static inline int _height = 1920;
};

}  // namespace platform
