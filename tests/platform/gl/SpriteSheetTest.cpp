// The sprite sheet: sprites packed with their alpha multiplied in, borders from sprites.json, bad
// files named and left out, and every sprite the shipped assets name present.

#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "platform/gl/PngFile.h"
#include "platform/gl/SpriteSheet.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace SpriteSheet_test {

using platform::CaptureLog;
using platform::SpriteSheet;

// A fatal assertion in a helper leaves the helper, not the calling test, so after a failed write
// the caller still runs on and fails at its own checks.
void WriteSprite(const std::filesystem::path& file, int w, int h, std::array<std::uint8_t, 4> rgba) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    // The result is true-like on failure, hence the inverted check.
    ASSERT_FALSE(platform::WritePng(file, w, h, pixels));
}

// Turns atlas coordinates into a texel by truncation, then reads its four bytes. A coordinate of
// exactly 1 would land one past the last column or row, so callers pass a sprite's centre or a
// top-left corner.
std::array<std::uint8_t, 4> PixelAt(const SpriteSheet& sheet, glm::vec2 uv) {
    const int x = static_cast<int>(uv.x * static_cast<float>(sheet.Width()));
    const int y = static_cast<int>(uv.y * static_cast<float>(sheet.Height()));
    const auto* p = &sheet.Pixels()[(static_cast<std::size_t>(y) * sheet.Width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(SpriteSheet, PacksEverySpriteWithItsAlphaMultipliedInAndItsBorder) {
    testsupport::TempDir dir;
    // Half-transparent red: multiplied by its alpha, 255 x 128 / 255 gives the 128 expected in the
    // red channel below, while alpha itself stays 128.
    WriteSprite(dir / "red.png", 20, 10, {255, 0, 0, 128});
    WriteSprite(dir / "green.png", 30, 40, {0, 255, 0, 255});
    // Red is left out on purpose: a sprite without an entry must load quietly with a border of 0.
    std::ofstream(dir / "sprites.json") << R"({"green": {"border": 12}})";
    // The capture has to exist before the load, or messages logged while loading would be missed.
    CaptureLog log;
    SpriteSheet sheet = SpriteSheet::Load(dir.Path());
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_EQ(sheet.Count(), 2u);
    const platform::SpriteFrame* red = sheet.Find("red");
    const platform::SpriteFrame* green = sheet.Find("green");
    ASSERT_TRUE(red && green);
    EXPECT_EQ(red->pixels, glm::vec2(20, 10));
    EXPECT_EQ(red->border, 0.0f);
    EXPECT_EQ(green->border, 12.0f);
    EXPECT_EQ(PixelAt(sheet, (red->uvTopLeft + red->uvBottomRight) * 0.5f),
              (std::array<std::uint8_t, 4>{128, 0, 0, 128}));
    EXPECT_EQ(PixelAt(sheet, (green->uvTopLeft + green->uvBottomRight) * 0.5f),
              (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    // The sheet also holds a white texel that belongs to no named sprite; the count of 2 above
    // does not include it.
    EXPECT_EQ(PixelAt(sheet, sheet.White().uvTopLeft), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    // The two sprites do not overlap.
    const bool apart = red->uvBottomRight.x < green->uvTopLeft.x || green->uvBottomRight.x < red->uvTopLeft.x ||
                       red->uvBottomRight.y < green->uvTopLeft.y || green->uvBottomRight.y < red->uvTopLeft.y;
    // Two rectangles are apart when one axis separates them. The comparisons are strict, so
    // sprites that merely touch fail too: there has to be a gap between them.
    EXPECT_TRUE(apart);
}

TEST(SpriteSheet, BadFilesAreNamedAndLeftOutAndAMissingNameIsToldOnce) {
    testsupport::TempDir dir;
    WriteSprite(dir / "good.png", 8, 8, {1, 2, 3, 255});
    std::ofstream(dir / "broken.png") << "not a picture";
    // Two kinds of bad entry: a border below 0, and a value that is not an object at all. Both get
    // the same message.
    std::ofstream(dir / "sprites.json") << R"({"good": {"border": -3}, "other": 5})";
    CaptureLog log;
    SpriteSheet sheet = SpriteSheet::Load(dir.Path());
    // A bad border costs the sprite its border, not its place: "good" stays in the sheet with
    // border 0, and just the unreadable picture is dropped.
    EXPECT_EQ(sheet.Count(), 1u);
    EXPECT_TRUE(log.Contains("broken.png: not a PNG picture")) << log.Lines().size();
    EXPECT_TRUE(log.Contains("\"good\" needs {\"border\": pixels}"));
    EXPECT_TRUE(log.Contains("\"other\" needs {\"border\": pixels}"));
    ASSERT_TRUE(sheet.Find("good"));
    EXPECT_EQ(sheet.Find("good")->border, 0.0f);
    // The lookup is made twice because the message may appear once per name; a caller asking each
    // frame would otherwise flood the log.
    EXPECT_FALSE(sheet.Find("gone"));
    EXPECT_FALSE(sheet.Find("gone"));
    EXPECT_EQ(log.CountContaining("no sprite \"gone\""), 1);

    testsupport::TempDir other;
    // JSON cut off in the middle, in a folder with no pictures, so the parse error is the one
    // thing under test.
    std::ofstream(other / "sprites.json") << "{\"a\": ";
    CaptureLog second;
    SpriteSheet::Load(other.Path());
    EXPECT_TRUE(second.Contains("sprites.json: parse error"))
        << (second.Lines().empty() ? "" : second.Lines()[0].message);
    CaptureLog third;
    // A missing folder gives an empty sheet and a message, so a caller gets a usable object either
    // way.
    EXPECT_EQ(SpriteSheet::Load(other / "nowhere").Count(), 0u);
    EXPECT_TRUE(third.Contains("is not a folder"));
}

TEST(SpriteSheet, EverySpriteTheShippedAssetsNameIsThere) {
    CaptureLog log;
    SpriteSheet sheet = SpriteSheet::Load(platform::Assets::Root() / "sprites");
    // Group 1 is the field's name, group 2 its value. A value such as "upgrade_stack" matches; one
    // with a capital letter, a space or a dot does not. Exactly one space is expected after the
    // colon, so files formatted otherwise would slip past.
    EXPECT_TRUE(log.Lines().empty());
    // Every field of the data assets, templates and scenes holding a name in the sprites' form
    // (lower case words joined by '_'), whatever the field is called: a list of sprite fields
    // misses the next one added. Fields known to hold other names are left out.
    const std::regex field(R"re("(_[A-Za-z]+)": "([a-z][a-z0-9_]*)")re");
    // A new field that holds lower-case words but no sprite has to be added here, or its values
    // are looked up as sprites and the test fails.
    const std::set<std::string> notSprites = {"_text", "_defaultState"};
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(platform::Assets::Root())) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        // The iterator and its matches point into the string, which is why the text is kept in a
        // named variable for the whole loop. A default-made iterator marks the end.
        for (auto it = std::sregex_iterator(s.begin(), s.end(), field); it != std::sregex_iterator(); ++it)
            if (!notSprites.contains((*it)[1])) names.insert((*it)[2]);
    }
    // Without a lower bound, a changed file format that matches nothing would leave the set empty
    // and the loop below would pass without checking anything.
    EXPECT_GE(names.size(), 20u);
    EXPECT_TRUE(names.contains("upgrade_stack")) << "an upgrade's picture is a sprite";
    for (const std::string& name : names) EXPECT_TRUE(sheet.Find(name)) << name;
}

}  // namespace SpriteSheet_test
