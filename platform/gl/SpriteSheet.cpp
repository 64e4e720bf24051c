/*
 * Packs a folder of PNG files into one picture in memory and finds sprites in it by name. Load
 * decodes the files, reads the borders, places the white block and then the sprites with
 * ShelfPacker, and only after that allocates the picture and copies pixels, because the height and
 * the v coordinates depend on the finished placement. A file or border that does not read costs a
 * warning and is left out. Find remembers the names it missed, so each is logged once.
 */
#include "platform/gl/SpriteSheet.h"

#include "platform/content/FieldReader.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace platform {

// Each rectangle takes one extra pixel to its right and below it. In a width of 10, a first 4 x 4
// goes to (0, 0), a second to (5, 0), as 5 + 5 still fits, and a third opens a row at y = 5.
bool ShelfPacker::Place(int w, int h, int& x, int& y) {
    if (w + 1 > _width) return false;
    if (_x + w + 1 > _width) {
        _y += _row;
        _x = 0;
        _row = 0;
    }
    // A row opened just above stays open on this failure, so a lower rectangle may still fit
    // later.
    if (_y + h + 1 > _height) return false;
    x = _x;
    y = _y;
    _x += w + 1;
    _row = std::max(_row, h + 1);
    return true;
}

namespace {

struct Decoded {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Nine-slice borders by sprite name from sprites.json; what does not read is warned about.
std::unordered_map<std::string, float> ReadBorders(const std::filesystem::path& file) {
    std::unordered_map<std::string, float> borders;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return borders;
    std::string fault;
    const auto json = TryParseJson(ReadBytes(file), fault);
    if (!json || !json->is_object()) {
        Log::Warningf("{}: {}; sprites are drawn without borders", file.string(), json ? "not a JSON object" : fault);
        return borders;
    }
    for (const auto& [name, entry] : json->items()) {
        const auto border = entry.is_object() ? entry.find("border") : entry.end();
        // The order of the tests matters: border is dereferenced only after it is known to point
        // at an entry.
        if (!entry.is_object() || border == entry.end() || !border->is_number() || border->get<double>() < 0 ||
            border->get<double>() > 4096) {
            Log::Warningf("{}: \"{}\" needs {{\"border\": pixels}} with 0 to 4096 pixels; drawn without one",
                          file.string(), Excerpt(name));
            continue;
        }
        borders[name] = border->get<float>();
    }
    return borders;
}

}  // namespace

SpriteSheet SpriteSheet::Load(const std::filesystem::path& folder) {
    SpriteSheet sheet;
    sheet._folder = folder;
    std::vector<Decoded> decoded;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Warningf("no sprites: {} is not a folder; images are drawn as plain rectangles", folder.string());
    } else {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".png") files.push_back(entry.path());
        // Directory iteration has no set order. Sorting here, with the stable sort by height
        // below, gives the same layout for the same files.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            const std::string bytes = ReadBytes(file);
            Decoded d;
            d.name = file.stem().string();
            int channels = 0;
            // The last argument asks for four channels whatever the file has, which the copying
            // below relies on; `channels` gets the file's own count.
            unsigned char* data =
                stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()), &d.width, &d.height, &channels, 4);
            if (!data) {
                Log::Warningf("{}: not a PNG picture ({}); left out of the sprites", file.string(),
                              stbi_failure_reason());
                continue;
            }
            // One less than the sheet's width, as ShelfPacker adds a pixel of gap: a sprite 1023
            // wide just fits in 1024.
            if (d.width > kWidth - 1 || d.height > 4096) {
                Log::Warningf("{}: {}x{} is larger than a sprite may be ({} wide at most); left out", file.string(),
                              d.width, d.height, kWidth - 1);
                stbi_image_free(data);
                continue;
            }
            d.rgba.assign(data, data + static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height) * 4);
            stbi_image_free(data);
            decoded.push_back(std::move(d));
        }
    }
    const auto borders = ReadBorders(folder / "sprites.json");

    // Tallest first packs tighter; the white block goes first, top-left.
    std::vector<const Decoded*> order;
    // These pointers hold because `decoded` does not grow any more.
    for (const auto& d : decoded) order.push_back(&d);
    std::stable_sort(order.begin(), order.end(),
                     [](const Decoded* a, const Decoded* b) { return a->height > b->height; });
    ShelfPacker packer(kWidth, 1 << 16);
    struct Placed {
        const Decoded* d;
        int x, y;
    };
    std::vector<Placed> placed;
    int wx = 0, wy = 0;
    packer.Place(4, 4, wx, wy);
    for (const Decoded* d : order) {
        int x = 0, y = 0;
        packer.Place(d->width, d->height, x, y);
        placed.push_back({d, x, y});
    }
    // The height becomes the next power of two: 300 used rows give 512.
    int height = 1;
    while (height < packer.Used()) height *= 2;
    sheet._height = height;
    sheet._pixels.assign(static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(height) * 4, 0);
    const auto uv = [&](float x, float y) {
        return glm::vec2(x / static_cast<float>(kWidth), y / static_cast<float>(height));
    };
    // Each row gets 16 bytes of 255, which is four opaque white pixels.
    for (int y = 0; y < 4; ++y)
        std::fill_n(sheet._pixels.begin() + (static_cast<std::ptrdiff_t>(y) * kWidth + wx) * 4, 16, std::uint8_t{255});
    // Both corners are the same point in the middle of the 4 x 4 block, so a plain rectangle of
    // any size samples white only, even with linear filtering.
    sheet._white = {uv(wx + 2.0f, wy + 2.0f), uv(wx + 2.0f, wy + 2.0f), {1.0f, 1.0f}, 0.0f};
    for (const auto& p : placed) {
        for (int y = 0; y < p.d->height; ++y) {
            for (int x = 0; x < p.d->width; ++x) {
                const std::uint8_t* from = &p.d->rgba[(static_cast<std::size_t>(y) * p.d->width + x) * 4];
                std::uint8_t* to = &sheet._pixels[(static_cast<std::size_t>(p.y + y) * kWidth + p.x + x) * 4];
                const unsigned a = from[3];
                // Multiplies by alpha and rounds to the nearest, 127 being half of 255: colour 200
                // at alpha 128 gives (25600 + 127) / 255 = 100.
                for (int c = 0; c < 3; ++c) to[c] = static_cast<std::uint8_t>((from[c] * a + 127) / 255);
                to[3] = static_cast<std::uint8_t>(a);
            }
        }
        SpriteFrame frame;
        // Half a pixel in from the edges, so linear filtering never reads a neighbour.
        frame.uvTopLeft = uv(p.x + 0.5f, p.y + 0.5f);
        // A sprite 10 wide placed at x = 5 spans 5.5 to 14.5, from the centre of its first pixel
        // to the centre of its last.
        frame.uvBottomRight = uv(p.x + p.d->width - 0.5f, p.y + p.d->height - 0.5f);
        frame.pixels = {static_cast<float>(p.d->width), static_cast<float>(p.d->height)};
        // A border whose name has no picture is passed over without a warning.
        if (auto b = borders.find(p.d->name); b != borders.end()) frame.border = b->second;
        sheet._frames[p.d->name] = frame;
    }
    return sheet;
}

// _frames does not change after Load, so a returned pointer holds as long as the sheet's entries
// do.
const SpriteFrame* SpriteSheet::Find(const std::string& name) {
    if (auto found = _frames.find(name); found != _frames.end()) return &found->second;
    if (_missing.insert(name).second)
        Log::Warningf("no sprite \"{}\" in {}; drawn as a plain rectangle", Excerpt(name), _folder.string());
    return nullptr;
}

}  // namespace platform
