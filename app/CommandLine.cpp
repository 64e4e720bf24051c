/*
 * Reads and checks option values, and keeps the messages about them short. The Parse functions
 * read into a local and write the caller's output only after the last check, so a refused value
 * leaves it unchanged. The Check functions only ask the file system and create nothing. Quoted is
 * the shared piece: the messages here echo the user's text through it, and ShortenEchoes applies
 * it to messages that the command-line parser wrote itself.
 */
#include "app/CommandLine.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Bytes of a parser message at most, so a flood of words still prints one short line.
constexpr std::size_t kMessageBytes = 400;

// Bytes of the UTF-8 character that starts `text`, or 0 when it does not start one.
std::size_t Utf8Length(std::string_view text) {
    // Reads the first byte at once, so text must not be empty.
    const auto lead = static_cast<unsigned char>(text[0]);
    // C2 to DF lead 2 bytes, E0 to EF 3, F0 to F4 4. Bytes above F4 also come out as 3 here and
    // are turned away by the next line; continuation bytes, C0 and C1 give 0.
    const std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    if (n == 0 || text.size() < n || lead > 0xF4) return 0;
    // Each following byte must have the form 10xxxxxx.
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
    return n;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool NeedsQuoting(std::string_view word) {
    return word.size() > kQuotedBytes ||
           std::any_of(word.begin(), word.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

enum class Read { Ok, OutOfRange, Bad };

// `text` as a whole is a number of type T (OutOfRange: one too large for T).
template <class T>
Read ReadWhole(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // Bad is settled before the range: a number with text after it is Bad even when its digits
    // would overflow T. A minus sign is Bad for an unsigned T.
    if (text.empty() || ptr != end || ec == std::errc::invalid_argument) return Read::Bad;
    return ec == std::errc::result_out_of_range ? Read::OutOfRange : Read::Ok;
}

}  // namespace

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    // Counts the bytes as printed, escapes included, but not the surrounding quotes.
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::string piece;
        std::size_t used = 1;
        if (c == '"' || c == '\\') {
            piece = {'\\', static_cast<char>(c)};
        } else if (c == '\n') {
            piece = "\\n";
        } else if (c == '\t') {
            piece = "\\t";
        } else if (c == '\r') {
            piece = "\\r";
        } else if (c < 0x80 && !IsControl(c)) {
            piece = static_cast<char>(c);
        } else if (c >= 0x80 && (used = Utf8Length(text.substr(i))) > 0) {
            piece = text.substr(i, used);
        } else {
            // A failed UTF-8 test has left used at 0; without this the loop would stay on the same
            // byte. The byte is then shown as an escape, such as \x1b for 0x1B.
            used = 1;
            piece = fmt::format("\\x{:02x}", c);
        }
        // A piece goes in whole or not at all: with 58 bytes shown, a 4-byte escape would make 62,
        // so the ellipsis takes its place. Exactly 60 still fits.
        if (shown + piece.size() > kQuotedBytes) {
            out += "…";
            break;
        }
        out += piece;
        shown += piece.size();
        i += used;
    }
    out += '"';
    return out;
}

std::string ShortenEchoes(std::string message, const std::vector<std::string>& words) {
    // Views into words, which stays unchanged during the call; message is edited, so nothing here
    // may point into it.
    std::vector<std::string_view> echoes;
    for (const std::string& word : words) {
        if (NeedsQuoting(word)) echoes.push_back(word);
        // `--option=value`: the parser may echo the value alone.
        if (const auto eq = word.find('=');
            eq != std::string::npos && NeedsQuoting(std::string_view(word).substr(eq + 1)))
            echoes.push_back(std::string_view(word).substr(eq + 1));
    }
    // Longest first, so a whole `--option=value` is found before its value alone is replaced. The
    // other way round, the longer text would no longer match.
    std::sort(echoes.begin(), echoes.end(), [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    for (std::string_view echo : echoes) {
        if (echo.empty()) continue;
        const std::string quoted = Quoted(echo);
        // The search goes on behind the inserted text, so an echo that still occurs inside its own
        // quoted form is not replaced again and the loop ends.
        for (auto at = message.find(echo); at != std::string::npos; at = message.find(echo, at + quoted.size())) {
            message.replace(at, echo.size(), quoted);
        }
    }
    if (message.size() > kMessageBytes) {
        // Steps back over continuation bytes, so the cut falls before a character and not inside
        // it. The ellipsis comes on top of the limit.
        std::size_t cut = kMessageBytes;
        while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
        message.resize(cut);
        message += "…";
    }
    return message;
}

std::optional<std::string> ParseFrames(std::string_view text, int& frames) {
    std::int64_t n = 0;
    const Read read = ReadWhole(text, n);
    if (read == Read::Bad) return "--frames: " + Quoted(text) + " is not a whole number of frames";
    // The upper limit fits a 32-bit int, so the cast below loses nothing.
    if (read == Read::OutOfRange || n < 0 || n > 1000000000)
        return "--frames: " + Quoted(text) + " is out of range; give 0 to 1000000000 frames";
    frames = static_cast<int>(n);
    return std::nullopt;
}

std::optional<std::string> ParseFrameTime(std::string_view text, float& dt) {
    float t = 0.0f;
    const Read read = ReadWhole(text, t);
    if (read == Read::Bad) return "--dt: " + Quoted(text) + " is not a number of seconds";
    // from_chars accepts "inf" and "nan". This has to come before the range test, because NaN is
    // neither below nor above a limit and would pass it.
    if (read == Read::Ok && !std::isfinite(t)) return "--dt: " + Quoted(text) + " is not a finite number of seconds";
    // A value such as 1e60 does not fit a float and gets this message as well.
    if (read == Read::OutOfRange || t < 1e-6f || t > 1.0f)
        return "--dt: " + Quoted(text) + " is out of range; the frame time is 0.000001 to 1 second";
    dt = t;
    return std::nullopt;
}

std::optional<std::string> ParseSeed(std::string_view text, std::uint64_t& seed) {
    std::uint64_t n = 0;
    // One message serves both failures, a word that is no number and a number above 64 bits; "-1"
    // is the first kind.
    if (ReadWhole(text, n) != Read::Ok)
        return "--seed: " + Quoted(text) + " is not a seed; give a whole number from 0 to 18446744073709551615";
    seed = n;
    return std::nullopt;
}

std::optional<std::string> ParseScreenSize(std::string_view text, int& width, int& height, std::string_view option) {
    // Splits at the first 'x': "1080x1920" gives 1080 and 1920, while "1x2x3" leaves "2x3" for the
    // height, which is Bad.
    const auto x = text.find('x');
    int w = 0, h = 0;
    const Read wRead = x == std::string_view::npos ? Read::Bad : ReadWhole(text.substr(0, x), w);
    const Read hRead = x == std::string_view::npos ? Read::Bad : ReadWhole(text.substr(x + 1), h);
    // The form is judged before the range, so "0xabc" is told how to write a size and not that 0
    // is too small.
    if (wRead == Read::Bad || hRead == Read::Bad)
        return std::string(option) + ": " + Quoted(text) +
               " is not a screen size; write it as WIDTHxHEIGHT in pixels, e.g. 1080x1920";
    if (wRead == Read::OutOfRange || hRead == Read::OutOfRange || w < 1 || h < 1 || w > 16384 || h > 16384)
        return std::string(option) + ": " + Quoted(text) + " is out of range; each side must be 1 to 16384 pixels";
    width = w;
    height = h;
    return std::nullopt;
}

std::optional<std::string> CheckDataDir(std::string_view text) {
    if (text.empty()) return std::string("--data-dir: the folder name is empty");
    std::error_code ec;
    const fs::file_status status = fs::status(fs::path(text), ec);
    // Tested on its own because the next test lets other errors through, and a name that is too
    // long can never become a folder.
    if (ec == std::errc::filename_too_long)
        return "--data-dir: " + Quoted(text) + " cannot be a folder: " + ec.message();
    // Missing: made when the run starts. Other failures say so then, naming the folder.
    if (ec || status.type() == fs::file_type::not_found) return std::nullopt;
    if (!fs::is_directory(status)) return "--data-dir: " + Quoted(text) + " is a file, not a folder";
    return std::nullopt;
}

std::optional<std::string> CheckExistingFolder(std::string_view option, std::string_view text) {
    std::error_code ec;
    const fs::file_status status = fs::status(fs::path(text), ec);
    // A missing name can set ec too, so it is tested first; otherwise it would be reported as
    // unreadable.
    if (status.type() == fs::file_type::not_found) return fmt::format("{}: {} does not exist", option, Quoted(text));
    if (ec) return fmt::format("{}: {} cannot be read: {}", option, Quoted(text), ec.message());
    if (!fs::is_directory(status)) return fmt::format("{}: {} is a file, not a folder", option, Quoted(text));
    return std::nullopt;
}

std::optional<std::string> CheckExistingFile(std::string_view option, std::string_view text) {
    std::error_code ec;
    const fs::file_status status = fs::status(fs::path(text), ec);
    if (status.type() == fs::file_type::not_found) return fmt::format("{}: {} does not exist", option, Quoted(text));
    if (ec) return fmt::format("{}: {} cannot be read: {}", option, Quoted(text), ec.message());
    // Only a folder is refused, so a device or a pipe passes as a file.
    if (fs::is_directory(status)) return fmt::format("{}: {} is a folder, not a file", option, Quoted(text));
    return std::nullopt;
}

std::optional<std::string> CheckNewFile(std::string_view option, std::string_view text) {
    if (text.empty()) return fmt::format("{}: the file name is empty", option);
    std::error_code ec;
    const fs::path file(text);
    // False for a name that does not exist yet, which is the usual case. An existing file passes
    // as well.
    if (fs::is_directory(file, ec)) return fmt::format("{}: {} is a folder, not a file", option, Quoted(text));
    // A bare name such as "run.txt" has an empty parent and means the current folder;
    // "out/run.txt" checks "out".
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!fs::is_directory(folder, ec)) return fmt::format("{}: the folder of {} does not exist", option, Quoted(text));
    return std::nullopt;
}
