/*
 * Decodes PNG files to RGBA and compares a screenshot with its golden picture by the mean
 * difference per channel. ExpectCloseToGolden reads both files, rejects differing sizes first, and
 * reports a mismatch as a non-fatal GoogleTest failure with the evidence written to the working
 * directory. The stb_image implementation is compiled in here, privately and for PNG only.
 */
#include "tests/support/Pictures.h"

#include "platform/gl/PngFile.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace fs = std::filesystem;

Picture DecodePng(const std::string& bytes) {
    Picture p;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which is why the copy below takes width *
    // height * 4 bytes.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &p.width, &p.height, &channels, 4);
    if (data) {
        p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
        stbi_image_free(data);
    }
    return p;
}

Picture ReadPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return DecodePng(s.str());
}

void ExpectCloseToGolden(const fs::path& shot, const std::string& goldenName) {
    const fs::path golden = fs::path(CANDY_TEST_FIXTURES) / "screenshots" / goldenName;
    // After the copy the comparison still runs, now of the picture with itself, so the mean is 0.
    if (const char* update = std::getenv("CANDY_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        fs::create_directories(golden.parent_path());
        fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    }
    const Picture picture = ReadPng(shot);
    const Picture kept = ReadPng(golden);
    const std::string stem = fs::path(goldenName).stem().string();
    const fs::path actual = fs::current_path() / (stem + ".actual.png");
    const fs::path diffFile = fs::current_path() / (stem + ".diff.png");
    // Sizes must agree before the loop, which reads both pixel arrays with one index.
    if (kept.width != picture.width || kept.height != picture.height) {
        fs::copy_file(shot, actual, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << golden << " is " << kept.width << "x" << kept.height << ", this run's picture "
                      << picture.width << "x" << picture.height << " (kept as " << actual << ")";
        return;
    }
    double difference = 0;
    std::vector<std::uint8_t> diff(picture.rgba.size(), 255);
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
        const int d = std::abs(static_cast<int>(picture.rgba[i]) - static_cast<int>(kept.rgba[i]));
        difference += d;
        // Skips alpha, which keeps its initial 255 so the difference picture stays opaque. A
        // difference of 10 becomes 40, and 64 or more saturates at 255.
        if (i % 4 != 3) diff[i] = static_cast<std::uint8_t>(std::min(255, d * 4));
    }
    // The lower bound of 1 avoids dividing 0 by 0 for empty pictures.
    const double mean = difference / static_cast<double>(std::max<std::size_t>(picture.rgba.size(), 1));
    if (mean < 3.0) return;
    fs::copy_file(shot, actual, fs::copy_options::overwrite_existing);
    platform::WritePng(diffFile, picture.width, picture.height, diff);
    ADD_FAILURE() << "the picture differs from " << golden << " (mean " << mean << " per channel); see " << actual
                  << " and " << diffFile << ". If the new one is right, run with CANDY_UPDATE_GOLDENS=1";
}

}  // namespace testsupport
