/*
 * Settles which folders hold saved data and assets, loads text resources and replaces text files.
 * Two function-local statics hold the folders set at run time; while one is empty, its getter
 * works out the default afresh on each call. Resource loading asks for the assets folder every
 * time, so a change there affects the next load. Writing fills a temporary file that is renamed
 * over the target at the end, with one shared failure path that cleans up and logs.
 */
#include "platform/device/DeviceFiles.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// The install's layout (CMakeLists.txt): bin/ and share/candy-factory/ side by side.
#ifndef CANDY_ASSETS_FROM_EXECUTABLE
#define CANDY_ASSETS_FROM_EXECUTABLE "../share/candy-factory"
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {

fs::path& DataDirStore() {
    static fs::path dir;
    return dir;
}

fs::path& AssetsDirStore() {
    static fs::path dir;
    return dir;
}

fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// write() may take fewer bytes than it was given, so the loop drops what went out and goes on with
// the rest. A call interrupted by a signal is repeated.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

fs::path DefaultDataDir() {
    // Relative values are to be ignored, as the XDG base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "candy-factory";
    return HomeDir() / ".local" / "share" / "candy-factory";
}

fs::path DataDir() { return DataDirStore().empty() ? DefaultDataDir() : DataDirStore(); }

void SetDataDir(fs::path dir) { DataDirStore() = std::move(dir); }

fs::path AssetsDir() { return AssetsDirStore().empty() ? fs::path(CANDY_DEFAULT_ASSETS_DIR) : AssetsDirStore(); }

void SetAssetsDir(fs::path dir) { AssetsDirStore() = std::move(dir); }

fs::path InstalledAssetsDir(const fs::path& executable) {
    if (executable.empty()) return {};
    // The ".." is folded as text: with the default macro, /opt/game/bin/app gives
    // /opt/game/share/candy-factory.
    const fs::path dir = (executable.parent_path() / CANDY_ASSETS_FROM_EXECUTABLE).lexically_normal();
    std::error_code ec;
    return fs::is_regular_file(dir / "build.json", ec) ? dir : fs::path();
}

std::optional<std::string> LoadTextResource(std::string_view name) {
    const fs::path relative(name);
    // A ".." part is refused wherever it stands, so "a/../b" counts as climbing although it would
    // stay inside.
    bool climbs = false;
    for (const auto& part : relative)
        if (part == "..") climbs = true;
    if (name.empty() || relative.is_absolute() || climbs) {
        Log::Warningf("LoadTextResource refused the resource name \"{}\"", name);
        return std::nullopt;
    }
    const fs::path file = AssetsDir() / "Resources" / (std::string(name) + ".json");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        Log::Errorf("cannot open {}: {}", file.string(), std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets failbit on `text`, not badbit on `in`, so it yields an empty string
    // rather than nothing.
    if (in.bad()) {
        Log::Errorf("cannot read {}", file.string());
        return std::nullopt;
    }
    return std::move(text).str();
}

bool WriteTextFile(const fs::path& path, std::string_view text) {
    // The process id keeps two processes that write the same path from sharing a temporary file.
    const fs::path temp = fs::path(path).concat(".tmp." + std::to_string(::getpid()));
    const auto fail = [&](const char* step) {
        // Taken first, because removing the file may change errno before it is logged.
        const int err = errno;
        std::error_code ec;
        fs::remove(temp, ec);
        Log::Errorf("cannot write {}: {} ({})", path.string(), std::strerror(err), step);
        return false;
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("create");
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        // close() may overwrite the errno that fail() is about to report.
        const int err = errno;
        ::close(fd);
        errno = err;
        return fail("write");
    }
    if (::close(fd) != 0) return fail("close");
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename");
    return true;
}

}  // namespace platform
