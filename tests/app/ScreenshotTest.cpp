// Pictures of the shipped game drawn offscreen: the window's size, something drawn, the same bytes
// for the same arguments, and close to the picture kept in the fixtures.

#include "tests/support/Files.h"
#include "tests/support/Pictures.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace screenshot_test {

using testsupport::ReadFile;
using testsupport::RunResult;
using testsupport::RunWindowedGame;

using testsupport::DecodePng;
using testsupport::Picture;

class Screenshot : public ::testing::Test {
protected:
    // Level 1 after two seconds, each run in a fresh data folder (a first launch).
    RunResult Shoot(const std::string& name, const std::string& size) const {
        return RunWindowedGame("--screenshot '" + (dir / name).string() + "' --frames 120 --window " + size +
                               " --data-dir '" + (dir / (name + ".data")).string() + "'");
    }

    testsupport::TempDir dir{"candy-screenshot"};
};

TEST_F(Screenshot, TheFirstLevelDrawsTheSameAtTheWindowsSize) {
    const RunResult a = Shoot("a.png", "270x480");
    ASSERT_EQ(a.code, 0) << a.out;
    const RunResult b = Shoot("b.png", "270x480");
    ASSERT_EQ(b.code, 0) << b.out;
    const std::string bytes = ReadFile(dir / "a.png");
    EXPECT_EQ(bytes, ReadFile(dir / "b.png")) << "two runs with the same arguments drew different pictures";

    const Picture picture = DecodePng(bytes);
    ASSERT_EQ(picture.width, 270);
    ASSERT_EQ(picture.height, 480);
    std::set<unsigned> colours;
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
        colours.insert(picture.rgba[i] | picture.rgba[i + 1] << 8 | picture.rgba[i + 2] << 16);
    EXPECT_GT(colours.size(), 50u) << "the picture is nearly one colour";

    testsupport::ExpectCloseToGolden(dir / "a.png", "Level1.png");
}

TEST_F(Screenshot, TheWindowSizeIsThePicturesSize) {
    const RunResult r = Shoot("wide.png", "320x180");
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture picture = DecodePng(ReadFile(dir / "wide.png"));
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 180);
}

}  // namespace screenshot_test
