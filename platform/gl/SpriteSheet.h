#pragma once
// The game's sprites packed into one picture: every PNG of a folder, by file name without the
// extension, plus a white block that plain rectangles draw with. `sprites.json` beside them may
// give a sprite a nine-slice border: {"button": {"border": 44}}.
//
// Plain CPU work; the painter uploads Pixels() as one texture, so every image of the interface
// draws from it.

#include "platform/gl/ImageGeometry.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

/// Places rectangles in rows, left to right, opening a row under the tallest of the last.
class ShelfPacker {
public:
    ShelfPacker(int width, int height) : _width(width), _height(height) {}
    /// The top-left corner for a `w` x `h` rectangle (with a pixel of gap), or false when full.
    bool Place(int w, int h, int& x, int& y);
    void Clear() { _x = _y = _row = 0; }
    /// Rows used so far, in pixels.
    int Used() const { return _y + _row; }

private:
    int _width, _height;
    int _x = 0, _y = 0, _row = 0;
};

class SpriteSheet {
public:
    static constexpr int kWidth = 1024;

    /// Reads `folder`; a file that does not read is left out with a warning naming it. A folder
    /// that does not exist gives a sheet of the white block alone (one warning).
    static SpriteSheet Load(const std::filesystem::path& folder);

    /// The sprite by name, or nullptr: a missing name is warned about once, then drawn plain.
    const SpriteFrame* Find(const std::string& name);
    /// A frame of plain white, for images with no sprite.
    const SpriteFrame& White() const { return _white; }
    std::size_t Count() const { return _frames.size(); }

    int Width() const { return kWidth; }
    int Height() const { return _height; }
    /// RGBA with the alpha multiplied in, rows top first, so filtering at an edge does not darken it.
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }

private:
    std::filesystem::path _folder;
    std::unordered_map<std::string, SpriteFrame> _frames;
    std::set<std::string> _missing;
    SpriteFrame _white;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace platform
