// The replay of the fuzz targets in the normal test build: each target's seeds (seeds.txt) and
// stored crash inputs (regressions/<target>/) go through the target's body under the sanitizers
// of the build.

#include "tests/fuzz/FuzzTarget.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fuzz_replay {

namespace fs = std::filesystem;

// Finds the inputs of a target and runs its body on each. Replay asks InputsOf for the files,
// which joins those matched by the target's lines in the seed list with its stored regressions,
// and reads them one by one. The FuzzSeeds test then compares the seed list with the targets
// registered in GoogleTest, so neither can gain an entry the other lacks.
const fs::path kSource = CANDY_SOURCE_DIR;

/// One line of seeds.txt: TARGET FOLDER [PATTERN]. The folder (below the repository) is walked
/// recursively for files whose name matches the pattern (every file when there is none).
struct SeedLine {
    std::string target;
    fs::path folder;
    std::string pattern = "*";
    int line = 0;
};

std::vector<SeedLine> ReadSeedList() {
    std::ifstream in(kSource / "tests/fuzz/seeds.txt");
    if (!in) throw std::runtime_error("tests/fuzz/seeds.txt cannot be read");
    std::vector<SeedLine> lines;
    std::string text;
    // n counts skipped lines too, so the number in a message is the line's place in the file.
    for (int n = 1; std::getline(in, text); ++n) {
        if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        SeedLine l;
        std::string folder;
        // A blank line, or one with only a comment, has no first word left and is skipped.
        if (!(words >> l.target)) continue;
        if (!(words >> folder)) throw std::runtime_error("seeds.txt, line " + std::to_string(n) + ": no folder");
        l.folder = folder;
        // Without a third word the extraction fails and leaves the default "*" in place.
        words >> l.pattern;
        l.line = n;
        lines.push_back(std::move(l));
    }
    return lines;
}

std::vector<fs::path> FilesOf(const SeedLine& l) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list instead of an exception; the FuzzSeeds
    // test reports that as a seed line without files.
    for (fs::recursive_directory_iterator it(kSource / l.folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && ::fnmatch(l.pattern.c_str(), it->path().filename().c_str(), 0) == 0)
            files.push_back(it->path());
    // Directory order is unspecified, so sorting keeps the replay order the same between runs.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<fs::path> InputsOf(const std::string& target) {
    std::vector<fs::path> inputs;
    for (const SeedLine& l : ReadSeedList())
        if (l.target == target)
            for (auto& f : FilesOf(l)) inputs.push_back(f);
    std::vector<fs::path> regressions;
    // A target without a regressions folder is normal: the error only leaves this list empty.
    std::error_code ec;
    for (fs::directory_iterator it(kSource / "tests/fuzz/regressions" / target, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec)) regressions.push_back(it->path());
    std::sort(regressions.begin(), regressions.end());
    inputs.insert(inputs.end(), regressions.begin(), regressions.end());
    return inputs;
}

// Reads the names from GoogleTest's own registry. The total counts include tests that a filter
// leaves out, so the comparison with the seed list also holds in a filtered run.
std::set<std::string> ReplayedTargets() {
    std::set<std::string> names;
    const auto& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const auto& suite = *unit.GetTestSuite(i);
        if (std::string(suite.name()) != "FuzzReplay") continue;
        for (int k = 0; k < suite.total_test_count(); ++k) names.insert(suite.GetTestInfo(k)->name());
    }
    return names;
}

}  // namespace fuzz_replay

namespace candyfuzz {

void Replay(const char* target, Body body) {
    const auto inputs = fuzz_replay::InputsOf(target);
    // Without this a target with no inputs would pass having tried nothing.
    ASSERT_FALSE(inputs.empty()) << "tests/fuzz/seeds.txt gives " << target << " no seeds";
    for (const auto& file : inputs) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string input = std::move(bytes).str();
        const auto name = fuzz_replay::fs::relative(file, fuzz_replay::kSource).generic_string();
        try {
            body(input);
        } catch (const std::exception& e) {
            // ADD_FAILURE does not end the test, so the remaining inputs still run and each
            // failing one is named.
            ADD_FAILURE() << name << ": " << e.what();
        } catch (...) {
            ADD_FAILURE() << name << ": an exception of no standard type";
        }
    }
}

}  // namespace candyfuzz

// Every target has seeds, every seed line finds files, and every target of the list is replayed.
TEST(FuzzSeeds, EveryTargetHasSeedsAndEverySeedLineFindsFiles) {
    const auto lines = fuzz_replay::ReadSeedList();
    const auto replayed = fuzz_replay::ReplayedTargets();
    std::set<std::string> listed;
    // This loop checks the list against the targets, the one after it the targets against the
    // list; both pass only when the two sets are equal.
    for (const auto& l : lines) {
        listed.insert(l.target);
        EXPECT_TRUE(replayed.contains(l.target)) << "seeds.txt, line " << l.line << ": no fuzz target " << l.target;
        EXPECT_FALSE(fuzz_replay::FilesOf(l).empty())
            << "seeds.txt, line " << l.line << ": no " << l.pattern << " in " << l.folder.generic_string();
    }
    for (const auto& t : replayed) EXPECT_TRUE(listed.contains(t)) << "seeds.txt lists no seeds for " << t;
}
