#pragma once
// Writes RGBA pictures as PNG files (stb_image_write), byte for byte the same for the same pixels.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// `pixels` holds `width` * `height` RGBA bytes, the top row first. Returns an error message
/// naming the file, or nothing when it was written.
std::optional<std::string> WritePng(const std::filesystem::path& file, int width, int height,
                                    const std::vector<std::uint8_t>& pixels);

}  // namespace platform
