#pragma once
// The application's folders and its files: where assets and saved data live, text resources by
// name, and writing a text file so that a crash never leaves half of it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// `$XDG_DATA_HOME/candy-factory` when XDG_DATA_HOME is an absolute path, else
/// `$HOME/.local/share/candy-factory` (the home folder from the user database when HOME is unset).
std::filesystem::path DefaultDataDir();
/// The folder for saved data (preferences, the log): the one SetDataDir() named, else
/// DefaultDataDir(). Nothing creates it here.
std::filesystem::path DataDir();
/// An empty path goes back to the default.
void SetDataDir(std::filesystem::path dir);

/// The folder holding levels, templates, data and Resources/; the build's assets folder until
/// SetAssetsDir() names another (an empty path goes back to it).
std::filesystem::path AssetsDir();
void SetAssetsDir(std::filesystem::path dir);
/// The assets an installed `executable` ships with: `<its folder>/../share/candy-factory` (where
/// `cmake --install` puts them) when that folder holds a build list, else empty, so that an
/// executable in a build folder keeps the build's assets folder.
std::filesystem::path InstalledAssetsDir(const std::filesystem::path& executable);

/// The text of `<assets>/Resources/<name>.json`. Absent when there is no such file; a name that
/// is empty, absolute or climbs out with ".." is refused with a warning; a file that exists but
/// cannot be read is reported as an error. `name` may hold sub-folders ("Folder/Name").
std::optional<std::string> LoadTextResource(std::string_view name);

/// Replaces `path` with `text`: writes a temporary file beside it, syncs it and renames it over
/// `path`, so readers see the old file or the new one, never a part. The folder must exist.
/// On failure logs an error naming the file and the reason, leaves `path` as it was and returns
/// false.
bool WriteTextFile(const std::filesystem::path& path, std::string_view text);

}  // namespace platform
