#pragma once
// The command line's values, read from the text as given. Each reader returns a one-line error
// message that names the option and quotes the value, or nothing when the value is good (and
// then sets its output).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Bytes of a value that an error message quotes; a longer value is cut there and ends with "…".
constexpr std::size_t kQuotedBytes = 60;

/// `text` in double quotes for an error message: at most kQuotedBytes of it, cut between
/// characters, then "…"; quotes, backslashes and control characters escaped, so it stays on
/// one line.
std::string Quoted(std::string_view text);

/// A message of the command-line parser with every long or multi-line word of `words` in it
/// replaced by its Quoted() form, and the whole cut short after a few hundred bytes.
std::string ShortenEchoes(std::string message, const std::vector<std::string>& words);

/// `--frames`: a whole number from 0 to 1000000000.
std::optional<std::string> ParseFrames(std::string_view text, int& frames);
/// `--dt`: a finite number of seconds from 0.000001 to 1.
std::optional<std::string> ParseFrameTime(std::string_view text, float& dt);
/// `--seed`: a whole number from 0 to 2^64 - 1, written in decimal.
std::optional<std::string> ParseSeed(std::string_view text, std::uint64_t& seed);
/// `--screen` (or `option`, e.g. `--window`): "WxH", whole pixels, 1 to 16384 each.
std::optional<std::string> ParseScreenSize(std::string_view text, int& width, int& height,
                                           std::string_view option = "--screen");

/// `--data-dir`: a name that is not empty and is not something other than a folder (a missing
/// folder is made when the run starts).
std::optional<std::string> CheckDataDir(std::string_view text);
/// `--assets`: an existing folder.
std::optional<std::string> CheckExistingFolder(std::string_view option, std::string_view text);
/// `--scene`, `--input`: an existing file.
std::optional<std::string> CheckExistingFile(std::string_view option, std::string_view text);
/// `--record`: a file name that is not empty, not a folder, in a folder that exists.
std::optional<std::string> CheckNewFile(std::string_view option, std::string_view text);
