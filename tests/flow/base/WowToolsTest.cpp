/*
 * Checks the random pick, URL escaping and e-mail helpers of WowTools. The random tests seed the
 * platform generator first, so their draws repeat from run to run. The e-mail test installs a
 * recording device and reads back the address that would have been opened.
 */
#include "flow/base/WowTools.h"

#include "platform/core/Random.h"
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace wow_tools_test {

TEST(WowTools, GetRandomElementDrawsEveryElementOfVectorsAndArrays) {
    platform::Random::Seed(1234);
    const std::vector<std::string> list{"a", "b", "c"};
    const int plain[] = {10, 20, 30};
    std::map<std::string, int> fromList;
    std::map<int, int> fromArray;
    for (int i = 0; i < 300; ++i) {
        ++fromList[WowTools::GetRandomElement(list)];
        ++fromArray[WowTools::GetRandomElement(plain)];
    }
    // Only list members, each well represented (a third would be 100).
    EXPECT_EQ(fromList.size(), 3u);
    // The sizes are checked before the loops below, because operator[] adds a missing key. A stray
    // value would have made a fourth entry.
    EXPECT_EQ(fromArray.size(), 3u);
    for (const auto& element : list) EXPECT_GT(fromList[element], 50) << element;
    for (const int element : plain) EXPECT_GT(fromArray[element], 50) << element;

    // The pick is Random::Range(0, size): the same seed gives the same picks.
    platform::Random::Seed(99);
    // Each value equals its index, so a pick can be compared directly with the number drawn.
    const std::array<int, 5> five{0, 1, 2, 3, 4};
    std::vector<int> picks, draws;
    for (int i = 0; i < 20; ++i) picks.push_back(WowTools::GetRandomElement(five));
    // Seeding again restarts the sequence, so the bare draws line up with the picks one by one.
    platform::Random::Seed(99);
    for (int i = 0; i < 20; ++i) draws.push_back(platform::Random::Range(0, 5));
    EXPECT_EQ(picks, draws);
}

TEST(WowTools, GetRandomElementOfOneOrNone) {
    const std::vector<int> one{7};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(WowTools::GetRandomElement(one), 7);

    int tray = 0;
    const std::vector<int*> noTrays;
    const std::vector<int*>* absent = nullptr;
    const std::array<std::string, 0> noNames{};
    // With nothing to pick from, the result is the element type's empty value: a null pointer, an
    // empty string or 0. A null pointer to a container counts as empty too.
    EXPECT_EQ(WowTools::GetRandomElement(noTrays), nullptr);
    EXPECT_EQ(WowTools::GetRandomElement(absent), nullptr);
    EXPECT_EQ(WowTools::GetRandomElement(noNames), "");
    EXPECT_EQ(WowTools::GetRandomElement(std::span<const int>()), 0);
    const std::vector<int*> oneTray{&tray};
    // A container may also be passed by pointer.
    EXPECT_EQ(WowTools::GetRandomElement(&oneTray), &tray);
}

TEST(WowTools, MyEscapeURLWritesSpacesAsPercentTwenty) {
    struct Case {
        std::string_view text, escaped;
    };
    // Escaping goes byte by byte with lowercase hex digits: "+" becomes %2b, and the euro sign,
    // three bytes in UTF-8, becomes %e2%82%ac.
    const Case cases[] = {
        {"a b", "a%20b"},
        {"a+b", "a%2bb"},
        {"  ", "%20%20"},
        {"Tom & Jerry?", "Tom%20%26%20Jerry%3f"},
        {"\xe2\x82\xac 5", "%e2%82%ac%205"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WowTools::MyEscapeURL(c.text), c.escaped) << c.text;
}

TEST(WowTools, OpenEmailOpensTheMailtoAddress) {
    platform::RecordingDevice device;
    platform::Device::SetCurrent(&device);
    WowTools::OpenEmail("dev@example.com", "Candy Factory: bug", "Hi,\nthe tray+cash box");
    // The device is a local, so it must stop being the current one before the test returns.
    platform::Device::SetCurrent(nullptr);
    // Subject and body are escaped, the newline as %0a, while the address keeps its "@".
    EXPECT_EQ(device.OpenedURLs(), std::vector<std::string>{"mailto:dev@example.com?subject=Candy%20Factory%3a%20bug"
                                                            "&body=Hi%2c%0athe%20tray%2bcash%20box"});
}

}  // namespace wow_tools_test
