/*
 * Checks a picture's size, encodes it in memory and only then opens the file, so a failed check or
 * encoding leaves an existing file as it was.
 */
#include "platform/gl/PngFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace platform {

std::optional<std::string> WritePng(const std::filesystem::path& file, int width, int height,
                                    const std::vector<std::uint8_t>& pixels) {
    // The signs are tested first because a negative size would turn huge in the cast below.
    if (width < 1 || height < 1 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return "cannot write " + file.string() + ": the picture's size does not match its pixels";
    std::vector<std::uint8_t> bytes;
    // Without captures the lambda converts to the plain function pointer stb takes; the vector
    // travels as the context.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* from = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), from, from + size);
    };
    if (!stbi_write_png_to_func(append, &bytes, width, height, 4, pixels.data(), width * 4))
        return "cannot encode the picture for " + file.string();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Flushing here brings out errors of the buffered tail, such as a full disk, which the
    // stream's destructor would swallow.
    if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
        !out.flush())
        return "cannot write " + file.string() + ": " + std::strerror(errno);
    return std::nullopt;
}

}  // namespace platform
