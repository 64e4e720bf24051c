#pragma once
// A folder of its own under the system temp dir, removed with everything in it.

#include <fmt/format.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

class TempDir {
public:
    explicit TempDir(std::string_view prefix = "candy-test") {
        std::random_device rd;
        do _path = std::filesystem::temp_directory_path() / fmt::format("{}-{}-{:08x}", prefix, ::getpid(), rd());
        while (!std::filesystem::create_directory(_path));
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(std::string_view name) const { return _path / name; }
    /// Writes `text` to `relative` below the folder, creating the folders between.
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((_path / relative).parent_path());
        std::ofstream(_path / relative) << text;
    }

private:
    std::filesystem::path _path;
};

}  // namespace testsupport
