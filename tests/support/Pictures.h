#pragma once
// PNG pictures in tests: decoding, and comparing a screenshot with the one kept in the fixtures.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// The PNG's pixels, or an empty picture when it does not decode.
Picture DecodePng(const std::string& bytes);
Picture ReadPng(const std::filesystem::path& file);

/// Expects `shot` within a mean difference of 3/255 per channel of
/// fixtures/screenshots/`goldenName` (Mesa versions round apart). On a mismatch it writes the
/// picture and a brightened difference beside the test output (`<stem>.actual.png`,
/// `<stem>.diff.png`). CANDY_UPDATE_GOLDENS=1 keeps this run's picture as the golden one instead.
void ExpectCloseToGolden(const std::filesystem::path& shot, const std::string& goldenName);

}  // namespace testsupport
