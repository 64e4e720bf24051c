#include "platform/device/PrefsSalvage.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

namespace platform {
namespace {

constexpr std::size_t kHeaderBytes = 100;
constexpr char kSqliteMagic[] = "SQLite format 3";  // 16 bytes with its NUL
constexpr std::uint32_t kMaxPageSize = 65536;
// A store holds a few hundred keys; a damaged file bigger than this is read this far.
constexpr std::size_t kMaxSalvageBytes = 64u << 20;
// Seeks made to step past failing rows and pages, and progress-handler ticks (1000 virtual-machine
// steps each), before a scan gives up.
constexpr int kMaxSalvageSeeks = 4096;
constexpr int kMaxSalvageTicks = 100000;
// Rows read one by one (from gaps a seek jumped over and from the key index), and the rowids one
// gap may span.
constexpr int kMaxSalvageLookUps = 65536;
constexpr std::int64_t kMaxGap = 4096;
// A store's rowids are dense: a gap's look-ups stop after this many in a row find nothing.
constexpr int kMaxGapMisses = 64;

std::uint32_t HeaderWord(std::span<const std::uint8_t> h, std::size_t at) {
    return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) | (std::uint32_t{h[at + 2]} << 8) |
           std::uint32_t{h[at + 3]};
}

void PutHeaderWord(std::span<std::uint8_t> h, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) h[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

/// The page size the header names (1 stands for 65536); 0 when it names none.
std::uint32_t HeaderPageSize(std::span<const std::uint8_t> h) {
    std::uint32_t size = (std::uint32_t{h[16]} << 8) | std::uint32_t{h[17]};
    if (size == 1) size = kMaxPageSize;
    return size >= 512 && size <= kMaxPageSize && std::has_single_bit(size) ? size : 0;
}

/// Rewrites the fields of an image's header that are the same in every store of ours, and its
/// page size, so that SQLite reads the pages behind a damaged header.
void RepairHeader(std::span<std::uint8_t> image, std::uint32_t pageSize) {
    std::memcpy(image.data(), kSqliteMagic, sizeof kSqliteMagic);
    image[16] = static_cast<std::uint8_t>(pageSize == kMaxPageSize ? 0 : pageSize >> 8);
    image[17] = static_cast<std::uint8_t>(pageSize == kMaxPageSize ? 1 : pageSize & 0xff);
    image[18] = image[19] = 1;  // rollback journal: an image in memory has no write-ahead log
    image[20] = 0;              // no reserved bytes per page
    image[21] = 64;
    image[22] = 32;
    image[23] = 32;
    if (const auto format = HeaderWord(image, 44); format < 1 || format > 4) PutHeaderWord(image, 44, 4);
    PutHeaderWord(image, 52, 0);  // no auto-vacuum
    PutHeaderWord(image, 56, 1);  // UTF-8
    PutHeaderWord(image, 64, 0);
    // A "valid for" number other than the change counter makes SQLite size the database by the
    // image instead of by the header's page count.
    PutHeaderWord(image, 92, HeaderWord(image, 24) ^ 1u);
}

/// Lays the committed transactions of the write-ahead log `wal` over the database image `db`, as
/// SQLite does when it opens the database: frames count in order while their salts and running
/// checksum hold, up to the last commit among them. Returns the log's page size, or 0 when it adds
/// no commit.
std::uint32_t OverlayWal(std::vector<std::uint8_t>& db, std::span<const std::uint8_t> wal) {
    constexpr std::size_t kWalHeader = 32;
    constexpr std::size_t kFrameHeader = 24;
    if (wal.size() < kWalHeader) return 0;
    const auto magic = HeaderWord(wal, 0);
    if ((magic & ~1u) != 0x377f0682u || HeaderWord(wal, 4) != 3007000u) return 0;
    const auto pageSize = HeaderWord(wal, 8);
    if (pageSize < 512 || pageSize > kMaxPageSize || !std::has_single_bit(pageSize)) return 0;
    // The checksum adds 32-bit words in the byte order the magic number names.
    const bool bigEndian = (magic & 1u) != 0;
    auto word = [&](std::size_t at) {
        if (bigEndian) return HeaderWord(wal, at);
        return std::uint32_t{wal[at]} | (std::uint32_t{wal[at + 1]} << 8) | (std::uint32_t{wal[at + 2]} << 16) |
               (std::uint32_t{wal[at + 3]} << 24);
    };
    std::uint32_t s1 = 0;
    std::uint32_t s2 = 0;
    auto add = [&](std::size_t from, std::size_t n) {
        for (std::size_t at = from; at < from + n; at += 8) {
            s1 += word(at) + s2;
            s2 += word(at + 4) + s1;
        }
    };
    add(0, 24);
    if (s1 != HeaderWord(wal, 24) || s2 != HeaderWord(wal, 28)) return 0;

    const std::size_t frame = kFrameHeader + pageSize;
    const std::size_t maxPages = kMaxSalvageBytes / pageSize;
    std::size_t committedEnd = kWalHeader;
    std::uint32_t pages = 0;
    for (std::size_t at = kWalHeader; at + frame <= wal.size(); at += frame) {
        if (HeaderWord(wal, at + 8) != HeaderWord(wal, 16) || HeaderWord(wal, at + 12) != HeaderWord(wal, 20)) break;
        add(at, 8);
        add(at + kFrameHeader, pageSize);
        if (s1 != HeaderWord(wal, at + 16) || s2 != HeaderWord(wal, at + 20)) break;
        const auto page = HeaderWord(wal, at);
        const auto size = HeaderWord(wal, at + 4);
        if (page == 0 || page > maxPages || size > maxPages) break;
        if (size != 0) {
            committedEnd = at + frame;
            pages = size;
        }
    }
    if (pages == 0) return 0;
    for (std::size_t at = kWalHeader; at < committedEnd; at += frame) {
        const std::size_t offset = std::size_t{HeaderWord(wal, at) - 1} * pageSize;
        if (offset + pageSize > db.size()) db.resize(offset + pageSize, 0);
        std::memcpy(db.data() + offset, wal.data() + at + kFrameHeader, pageSize);
    }
    db.resize(std::size_t{pages} * pageSize, 0);
    return pageSize;
}

std::vector<std::uint8_t> ReadFilePrefix(const std::filesystem::path& file, std::size_t limit) {
    std::vector<std::uint8_t> bytes;
    std::ifstream in(file, std::ios::binary);
    if (!in) return bytes;
    std::array<char, 65536> chunk{};
    while (bytes.size() < limit && in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())).gcount() > 0) {
        const auto n = std::min(static_cast<std::size_t>(in.gcount()), limit - bytes.size());
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return bytes;
}

/// The rows of one image, read as a read-only database in memory.
class ImageScan {
public:
    explicit ImageScan(std::span<std::uint8_t> image) {
        if (sqlite3_open_v2(":memory:", &_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
        if (sqlite3_deserialize(_db, "main", image.data(), static_cast<sqlite3_int64>(image.size()),
                                static_cast<sqlite3_int64>(image.size()), SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
            return;
        sqlite3_progress_handler(_db, 1000, &ImageScan::Tick, this);
        // Schema lines that do not parse are skipped rather than failing every statement; nothing
        // in the image's schema may call functions with side effects; cells are checked as read.
        for (const char* sql : {"PRAGMA writable_schema=ON", "PRAGMA trusted_schema=OFF", "PRAGMA cell_size_check=ON"})
            sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
        if (!IsPrefsTable()) return;
        auto prepare = [&](const char* sql, sqlite3_stmt*& stmt) {
            return sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr) == SQLITE_OK;
        };
        _ok = prepare("SELECT rowid, key, type, value FROM prefs WHERE rowid >= ?1 ORDER BY rowid", _rows) &&
              prepare("SELECT rowid, key, type, value FROM prefs WHERE rowid = ?1", _one) &&
              prepare("SELECT rowid FROM prefs WHERE rowid >= ?1 ORDER BY rowid LIMIT 1", _seek);
        // The key index lists rowids too; an image without it is read without it.
        if (_ok) prepare("SELECT rowid FROM prefs INDEXED BY sqlite_autoindex_prefs_1 ORDER BY key", _index);
    }
    ~ImageScan() {
        for (auto* stmt : {_rows, _one, _seek, _index}) sqlite3_finalize(stmt);
        sqlite3_close(_db);
    }
    ImageScan(const ImageScan&) = delete;
    ImageScan& operator=(const ImageScan&) = delete;

    /// Whether the scan met no failing row or page.
    bool Clean() const { return _ok && _gaps.empty() && !Exhausted(); }

    /// Every row that reads back, by key (a key found twice keeps its row with the higher rowid).
    std::map<std::string, Prefs::Entry> Rows() {
        if (_ok) {
            Scan();
            for (const auto& [first, last] : _gaps) {
                int misses = 0;
                for (auto rowid = first; rowid < last && misses < kMaxGapMisses && !Exhausted(); ++rowid) {
                    misses = LookUp(rowid) ? 0 : misses + 1;
                }
            }
            if (_index) {
                std::vector<std::int64_t> listed;
                while (!Exhausted() && sqlite3_step(_index) == SQLITE_ROW) {
                    listed.push_back(sqlite3_column_int64(_index, 0));
                }
                for (const auto rowid : listed) LookUp(rowid);
            }
        }
        std::map<std::string, Prefs::Entry> byKey;
        for (auto& [rowid, e] : _found) byKey.insert_or_assign(e.key, std::move(e));
        return byKey;
    }

private:
    static int Tick(void* self) { return ++static_cast<ImageScan*>(self)->_ticks > kMaxSalvageTicks ? 1 : 0; }
    bool Exhausted() const { return _ticks > kMaxSalvageTicks || _seeks > kMaxSalvageSeeks; }

    bool IsPrefsTable() {
        sqlite3_stmt* stmt = nullptr;
        bool table = false;
        if (sqlite3_prepare_v2(_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1, &stmt,
                               nullptr) == SQLITE_OK)
            table = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_finalize(stmt);
        return table;
    }

    /// Reads the table in rowid order. Where a row or a page fails, the scan seeks on past it;
    /// the rowids a seek jumps over are noted as a gap (a page with broken cell pointers sends a
    /// seek far past rows that are still there) and looked up one by one afterwards.
    void Scan() {
        constexpr auto kLast = std::numeric_limits<std::int64_t>::max();
        std::int64_t from = std::numeric_limits<std::int64_t>::min();
        std::optional<std::int64_t> gapFrom;
        auto closeGap = [&](std::int64_t at) {
            if (gapFrom && at > *gapFrom) _gaps.emplace_back(*gapFrom, std::min(at, *gapFrom + kMaxGap));
            gapFrom.reset();
        };
        while (!Exhausted()) {
            sqlite3_bind_int64(_rows, 1, from);
            int rc;
            bool end = false;
            while ((rc = sqlite3_step(_rows)) == SQLITE_ROW) {
                const auto rowid = sqlite3_column_int64(_rows, 0);
                closeGap(rowid);
                Take(_rows, rowid);
                if ((end = rowid == kLast)) break;
                from = rowid + 1;
            }
            sqlite3_reset(_rows);
            if (end || rc == SQLITE_DONE || Exhausted()) break;

            // A row or a page failed at `from`: the rows from there to where a seek lands are suspect.
            if (!gapFrom) gapFrom = std::max<std::int64_t>(from, 1);
            std::int64_t at = 0;
            const int landed = Seek(from, at);
            if (landed == 0) break;
            if (landed == 1) {
                closeGap(at);
                LookUp(at);
                if (at == kLast) break;
                from = at + 1;
                continue;
            }
            // The seek itself fails: widen the step until one works, then narrow back to the first
            // rowid where it does. Rowids of a store start at 1, so a failure below that widens from 0.
            const std::int64_t base = std::max<std::int64_t>(from, 0);
            const auto room = static_cast<std::uint64_t>(kLast) - static_cast<std::uint64_t>(base);
            std::int64_t bad = from;
            std::int64_t good = 0;
            bool works = false;
            for (std::uint64_t step = 1; step != 0 && step <= room && !Exhausted(); step <<= 1) {
                const auto probe = static_cast<std::int64_t>(static_cast<std::uint64_t>(base) + step);
                if (Seek(probe, at) >= 0) {
                    good = probe;
                    works = true;
                    break;
                }
                bad = probe;
            }
            if (!works) break;
            auto apart = [&] { return static_cast<std::uint64_t>(good) - static_cast<std::uint64_t>(bad); };
            while (apart() > 1 && !Exhausted()) {
                const auto mid = static_cast<std::int64_t>(static_cast<std::uint64_t>(bad) + apart() / 2);
                (Seek(mid, at) >= 0 ? good : bad) = mid;
            }
            from = good;
        }
        if (gapFrom) closeGap(*gapFrom + kMaxGap);
    }

    /// 1 when a seek to `from` lands on a row (its rowid in `at`), 0 when no row follows, -1 when it fails.
    int Seek(std::int64_t from, std::int64_t& at) {
        ++_seeks;
        sqlite3_bind_int64(_seek, 1, from);
        const int rc = sqlite3_step(_seek);
        const int result = rc == SQLITE_ROW ? 1 : rc == SQLITE_DONE ? 0 : -1;
        if (result == 1) at = sqlite3_column_int64(_seek, 0);
        sqlite3_reset(_seek);
        return result;
    }

    /// Reads the row `rowid` alone, unless it was read already; false when there is none to read.
    bool LookUp(std::int64_t rowid) {
        if (_found.contains(rowid)) return true;
        if (++_lookUps > kMaxSalvageLookUps) return false;
        sqlite3_bind_int64(_one, 1, rowid);
        const bool row = sqlite3_step(_one) == SQLITE_ROW && sqlite3_column_int64(_one, 0) == rowid;
        if (row) Take(_one, rowid);
        sqlite3_reset(_one);
        return row;
    }

    void Take(sqlite3_stmt* stmt, std::int64_t rowid) {
        if (sqlite3_column_type(stmt, 1) != SQLITE_TEXT) return;
        Prefs::Entry e;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        e.key.assign(key, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
        if (DecodePrefsValue(stmt, 2, e)) _found.insert_or_assign(rowid, std::move(e));
    }

    sqlite3* _db = nullptr;
    sqlite3_stmt* _rows = nullptr;
    sqlite3_stmt* _one = nullptr;
    sqlite3_stmt* _seek = nullptr;
    sqlite3_stmt* _index = nullptr;
    bool _ok = false;
    int _ticks = 0;
    int _seeks = 0;
    int _lookUps = 0;
    std::map<std::int64_t, Prefs::Entry> _found;               // by rowid
    std::vector<std::pair<std::int64_t, std::int64_t>> _gaps;  // [first, last) rowids to look up
};

}  // namespace

std::optional<std::string> PrefsHeaderProblem(std::span<const std::uint8_t> h, std::uintmax_t fileSize) {
    if (fileSize == 0) return std::nullopt;
    if (fileSize < kHeaderBytes || h.size() < kHeaderBytes)
        return fmt::format("the file is {} byte{} long, too short for a database header", fileSize,
                           fileSize == 1 ? "" : "s");
    if (std::memcmp(h.data(), kSqliteMagic, sizeof kSqliteMagic) != 0) return "not a SQLite database";
    const auto pageSize = HeaderPageSize(h);
    if (pageSize == 0) return fmt::format("the header names no valid page size ({:02x}{:02x})", h[16], h[17]);
    if (h[18] < 1 || h[18] > 2 || h[19] < 1 || h[19] > 2)
        return fmt::format("the header names file format versions {} and {}", h[18], h[19]);
    if (h[20] != 0 || h[21] != 64 || h[22] != 32 || h[23] != 32) return "the header's page layout fields are wrong";
    // Both are set with the first table; a file that has none yet holds zero in both.
    const auto format = HeaderWord(h, 44);
    const auto encoding = HeaderWord(h, 56);
    if (!(format == 0 && encoding == 0) && (format < 1 || format > 4 || encoding != 1))
        return fmt::format("the header names schema format {} and text encoding {}", format, encoding);
    if (fileSize % pageSize != 0)
        return fmt::format("the file is {} bytes long, not a whole number of {}-byte pages", fileSize, pageSize);
    return std::nullopt;
}

std::optional<std::string> PrefsFileHeaderProblem(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;  // whatever stops the size being read stops SQLite too, and says why
    const auto header = ReadFilePrefix(file, kHeaderBytes);
    return PrefsHeaderProblem(header, size);
}

std::vector<Prefs::Entry> SalvagePrefsBytes(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> wal) {
    bytes = bytes.first(std::min(bytes.size(), kMaxSalvageBytes));
    std::vector<std::uint8_t> db(bytes.begin(), bytes.end());
    const auto walPageSize = OverlayWal(db, wal);
    std::vector<Prefs::Entry> best;
    if (db.size() < 512) return best;  // not one page
    // One image for every page size tried: a whole number of the largest pages, zeros past the end.
    const auto size = db.size();
    db.resize((size + kMaxPageSize - 1) / kMaxPageSize * kMaxPageSize, 0);

    // The log's page size is the database's; then the header's, then every other.
    std::vector<std::uint32_t> sizes;
    const auto own = walPageSize != 0 ? walPageSize : HeaderPageSize(db);
    if (own != 0) sizes.push_back(own);
    for (std::uint32_t pageSize = 512; pageSize <= kMaxPageSize; pageSize *= 2) {
        if (pageSize != own) sizes.push_back(pageSize);
    }
    for (const auto pageSize : sizes) {
        RepairHeader(db, pageSize);
        const auto used = (size + pageSize - 1) / pageSize * pageSize;
        ImageScan scan(std::span<std::uint8_t>(db).first(used));
        auto rows = scan.Rows();
        const bool clean = scan.Clean() && !rows.empty();
        if (rows.size() > best.size()) {
            best.clear();
            for (auto& [key, e] : rows) best.push_back(std::move(e));
        }
        // That page size, which the image is a whole number of, reads every row.
        if (clean && pageSize == own && size % pageSize == 0) break;
    }
    return best;
}

std::vector<Prefs::Entry> SalvagePrefsFile(const std::filesystem::path& file) {
    auto wal = file;
    wal += "-wal";
    return SalvagePrefsBytes(ReadFilePrefix(file, kMaxSalvageBytes), ReadFilePrefix(wal, kMaxSalvageBytes));
}

bool DecodePrefsValue(sqlite3_stmt* stmt, int first, Prefs::Entry& e) {
    const int type = sqlite3_column_int(stmt, first);
    const int storage = sqlite3_column_type(stmt, first + 1);
    if (type == 0 && storage == SQLITE_INTEGER) {
        const auto n = sqlite3_column_int64(stmt, first + 1);
        e.type = Prefs::Type::Int;
        e.i = static_cast<int>(n);
        return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
    }
    if (type == 1 && storage == SQLITE_INTEGER) {
        const auto n = sqlite3_column_int64(stmt, first + 1);
        e.type = Prefs::Type::Float;
        e.f = std::bit_cast<float>(static_cast<std::uint32_t>(n));
        return n >= 0 && n <= std::numeric_limits<std::uint32_t>::max();
    }
    if (type == 2 && storage == SQLITE_TEXT) {
        const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(stmt, first + 1));
        e.type = Prefs::Type::String;
        e.s.assign(s, static_cast<std::size_t>(sqlite3_column_bytes(stmt, first + 1)));
        return true;
    }
    return false;
}

}  // namespace platform
