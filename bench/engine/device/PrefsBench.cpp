// The cost of one preference flush: 20 keys changed, then one Save() to a real file.

#include "platform/device/Prefs.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void BM_PrefsFlush(benchmark::State& state) {
    std::random_device rd;
    fs::path dir;
    do {
        dir = fs::temp_directory_path() / fmt::format("candy-prefs-bench-{}-{:08x}", ::getpid(), rd());
    } while (!fs::create_directory(dir));
    {
        platform::Prefs prefs(dir / "prefs.sqlite3");
        std::vector<std::string> keys;
        for (int k = 0; k < 20; ++k) keys.push_back(fmt::format("station.{:02}.upgrade", k));
        // A store the size of a late game, so the flush updates a real table.
        for (int k = 0; k < 200; ++k) prefs.SetInt(fmt::format("other.{:03}", k), k);
        prefs.Save();

        int round = 0;
        for (auto _ : state) {
            ++round;
            for (int k = 0; k < 8; ++k) prefs.SetInt(keys[k], round + k);
            for (int k = 8; k < 14; ++k) prefs.SetFloat(keys[k], static_cast<float>(round) * 0.5f + k);
            for (int k = 14; k < 20; ++k) prefs.SetString(keys[k], fmt::format("value {}", round + k));
            prefs.Save();
        }
        if (prefs.HasUnsavedChanges()) state.SkipWithError("Save() did not write");
        state.SetItemsProcessed(20 * state.iterations());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_PrefsFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
