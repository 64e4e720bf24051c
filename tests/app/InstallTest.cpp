// `cmake --install`: the game, its assets, the menu entry and the icon land in the usual places
// under the prefix, and the installed executable plays on the assets installed beside it.

#include "tests/support/Files.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace install_test {

using testsupport::ReadFile;

namespace fs = std::filesystem;
using testsupport::RunResult;
using testsupport::RunShell;

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Width and height from a PNG's header, or {0, 0} when it is not one.
std::pair<int, int> PngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    const auto word = [&](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

TEST(Install, TheInstalledGameRunsOnTheAssetsInstalledBesideIt) {
    const testsupport::TempDir dir{"candy-install"};
    const fs::path prefix = dir.Path() / "prefix";
    const RunResult installed =
        RunShell(Quote(CANDY_CMAKE) + " --install " + Quote(CANDY_BINARY_DIR) + " --prefix " + Quote(prefix));
    ASSERT_EQ(installed.code, 0) << installed.out;

    const fs::path game = prefix / "bin" / "candy-factory";
    const fs::path assets = prefix / "share" / "candy-factory";
    EXPECT_TRUE(fs::is_regular_file(game));
    for (const char* file : {"build.json", "scenes/Boot.json", "scenes/Game.json", "templates/levels/Level1.json",
                             "Resources/Quillmoor.json"})
        EXPECT_TRUE(fs::is_regular_file(assets / file)) << file;
    const std::string entry = ReadFile(prefix / "share" / "applications" / "candy-factory.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=candy-factory\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=candy-factory\n"), std::string::npos) << entry;
    for (int size : {48, 128, 256}) {
        const std::string side = std::to_string(size);
        const fs::path icon = prefix / "share/icons/hicolor" / (side + "x" + side) / "apps/candy-factory.png";
        EXPECT_EQ(PngSize(ReadFile(icon)), std::make_pair(size, size)) << icon;
    }

    // From another folder, with no --assets: the installed build list is the one read.
    const std::string run =
        "cd / && " + Quote(game) + " --headless --frames 3 --data-dir " + Quote(dir.Path() / "data");
    const RunResult played = RunShell(run);
    EXPECT_EQ(played.code, 0) << played.out;
    std::ofstream(assets / "build.json") << "{";
    const RunResult broken = RunShell(run);
    EXPECT_EQ(broken.code, 2) << broken.out;
    EXPECT_NE(broken.out.find((assets / "build.json").string()), std::string::npos) << broken.out;
}

}  // namespace install_test
