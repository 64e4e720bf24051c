// Pictures of the shipped game drawn offscreen: the window's size, something drawn, the same bytes
// for the same arguments, and close to the picture kept in the fixtures.

#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace screenshot_test {

using testsupport::RunGame;
using testsupport::RunResult;

std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

Picture Decode(const std::string& bytes) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &p.width, &p.height, &channels, 4);
    if (data) {
        p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
        stbi_image_free(data);
    }
    return p;
}

class Screenshot : public ::testing::Test {
protected:
    // Level 1 after two seconds, each run in a fresh data folder (a first launch).
    RunResult Shoot(const std::string& name, const std::string& size) const {
        return RunGame("--screenshot '" + (dir / name).string() + "' --frames 120 --window " + size + " --data-dir '" +
                       (dir / (name + ".data")).string() + "'");
    }

    testsupport::TempDir dir{"candy-screenshot"};
};

TEST_F(Screenshot, TheFirstLevelDrawsTheSameAtTheWindowsSize) {
    const RunResult a = Shoot("a.png", "270x480");
    ASSERT_EQ(a.code, 0) << a.out;
    const RunResult b = Shoot("b.png", "270x480");
    ASSERT_EQ(b.code, 0) << b.out;
    const std::string bytes = ReadBytes(dir / "a.png");
    EXPECT_EQ(bytes, ReadBytes(dir / "b.png")) << "two runs with the same arguments drew different pictures";

    const Picture picture = Decode(bytes);
    ASSERT_EQ(picture.width, 270);
    ASSERT_EQ(picture.height, 480);
    std::set<unsigned> colours;
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
        colours.insert(picture.rgba[i] | picture.rgba[i + 1] << 8 | picture.rgba[i + 2] << 16);
    EXPECT_GT(colours.size(), 50u) << "the picture is nearly one colour";

    // Close to the kept picture: the mean difference per channel a few levels of 255 at most.
    // CANDY_UPDATE_GOLDENS=1 keeps this run's picture instead, after a change to the look.
    const std::filesystem::path golden = std::filesystem::path(CANDY_TEST_FIXTURES) / "screenshots" / "Level1.png";
    if (const char* update = std::getenv("CANDY_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary) << bytes;
    }
    const Picture kept = Decode(ReadBytes(golden));
    ASSERT_EQ(kept.width, picture.width) << golden;
    ASSERT_EQ(kept.height, picture.height) << golden;
    double difference = 0;
    for (std::size_t i = 0; i < picture.rgba.size(); ++i)
        difference += std::abs(static_cast<int>(picture.rgba[i]) - static_cast<int>(kept.rgba[i]));
    EXPECT_LT(difference / static_cast<double>(picture.rgba.size()), 3.0)
        << "the picture differs from " << golden << "; look at both, and if the new one is right, run with "
        << "CANDY_UPDATE_GOLDENS=1";
}

TEST_F(Screenshot, TheWindowSizeIsThePicturesSize) {
    const RunResult r = Shoot("wide.png", "320x180");
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture picture = Decode(ReadBytes(dir / "wide.png"));
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 180);
}

}  // namespace screenshot_test
