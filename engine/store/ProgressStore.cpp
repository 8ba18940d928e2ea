#include "engine/store/ProgressStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/store/SaveFile.h"

namespace engine {
namespace {

constexpr std::uint32_t kApplicationId = 0x53464c52;  // "SFLR"
// 1: the kv table alone. 2: and a checksum of every stored row, so that bytes changed inside a
// value are seen (SQLite's own check looks at the file's structure, not at what it stores).
constexpr int kSchemaVersion = 2;
constexpr int kFirstVersionWithChecksum = 2;
// A second run started just as the first ends gets the file instead of being turned away.
constexpr std::chrono::milliseconds kLockWait{500};

// Numbers every store's set of entries, process-wide, so that a key's remembered entry can only
// ever match the store and the entries it was taken from.
std::atomic<std::uint64_t> g_nextGeneration{1};
std::uint64_t NextGeneration() { return g_nextGeneration.fetch_add(1, std::memory_order_relaxed); }

// The variant index is the type stored in the file's type column.
using Value = std::variant<std::int32_t, float, std::string>;

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

// Floats compare by bits so NaN equals itself and -0 differs from 0.
bool SameAs(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameAs(std::int32_t a, std::int32_t b) { return a == b; }
bool SameAs(const std::string& a, std::string_view b) { return a == b; }

bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    // Floats compare by bits so NaN equals itself and -0 differs from 0.
    if (const float* f = std::get_if<float>(&a)) return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
    return a == b;
}

// The checksum of the stored rows is the sum of one hash per row, so a flush updates it from
// the rows it writes and the order of rows does not matter. The hash covers the key, the type
// and the value exactly as SQLite hands them back.
class RowHash {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h_ ^= bytes[i];
            h_ *= 0x100000001b3ull;
        }
    }
    void AddNumber(std::uint64_t v) { Add(&v, sizeof v); }
    std::uint64_t Finish() const {
        std::uint64_t z = h_ + 0x9e3779b97f4a7c15ull;  // spreads FNV's weak upper bits
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// A stored value as SQLite holds it: its storage class and contents.
struct Raw {
    int storage = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0;
    std::string_view bytes;
};

std::uint64_t HashRow(std::string_view key, std::int64_t type, const Raw& raw) {
    RowHash h;
    h.AddNumber(key.size());
    h.Add(key.data(), key.size());
    h.AddNumber(std::uint64_t(type));
    h.AddNumber(std::uint64_t(raw.storage));
    switch (raw.storage) {
        case SQLITE_INTEGER: h.AddNumber(std::uint64_t(raw.integer)); break;
        case SQLITE_FLOAT: h.Add(&raw.real, sizeof raw.real); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            h.AddNumber(raw.bytes.size());
            h.Add(raw.bytes.data(), raw.bytes.size());
            break;
        default: break;
    }
    return h.Finish();
}

Raw ReadRaw(sqlite3_stmt* statement, int column) {
    Raw raw;
    raw.storage = sqlite3_column_type(statement, column);
    switch (raw.storage) {
        case SQLITE_INTEGER: raw.integer = sqlite3_column_int64(statement, column); break;
        case SQLITE_FLOAT: raw.real = sqlite3_column_double(statement, column); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(statement, column);
            raw.bytes = {static_cast<const char*>(data), std::size_t(sqlite3_column_bytes(statement, column))};
            break;
        }
        default: break;
    }
    return raw;
}

// What a value becomes in the file: NaN is stored as NULL.
Raw ToRaw(const std::variant<std::int32_t, float, std::string>& value) {
    Raw raw;
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        raw.storage = SQLITE_INTEGER;
        raw.integer = *i;
    } else if (const auto* f = std::get_if<float>(&value)) {
        if (!std::isnan(*f)) {
            raw.storage = SQLITE_FLOAT;
            raw.real = *f;
        }
    } else {
        raw.storage = SQLITE_TEXT;
        raw.bytes = std::get<std::string>(value);
    }
    return raw;
}

const char* StorageName(int storage) {
    switch (storage) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real number";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "a blob";
        default: return "NULL";
    }
}

std::string QuoteKey(std::string_view key) {
    std::string text = "\"";
    for (char c : key.substr(0, 60)) text += (unsigned char)c < 0x20 ? '?' : c;
    return text + (key.size() > 60 ? "...\"" : "\"");
}

std::string FileTime(const std::string& path) {
    std::error_code ec;
    auto written = std::filesystem::last_write_time(path, ec);
    if (ec) return "an unknown time";
    auto system = std::chrono::file_clock::to_sys(written);
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(system));
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// What went wrong while opening, before it becomes an OpenStatus.
enum class Failure { None, Damaged, Locked, IoError };

Failure Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE: return Failure::None;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Failure::Locked;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT: return Failure::Damaged;
        default: return Failure::IoError;
    }
}

struct OpenError {
    Failure failure = Failure::None;
    std::string detail;
};

}  // namespace

std::string_view ToString(OpenStatus status) {
    switch (status) {
        case OpenStatus::Ok: return "Ok";
        case OpenStatus::Restored: return "Restored";
        case OpenStatus::Recovered: return "Recovered";
        case OpenStatus::ReadOnly: return "ReadOnly";
        case OpenStatus::Locked: return "Locked";
        case OpenStatus::IoError: return "IoError";
    }
    return "?";
}

class ProgressStore::Impl {
public:
    ~Impl() { Close(); }

    OpenStatus Open(const std::string& path);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    const std::string& Path() const { return path_; }

    template <typename T>
    const T* Find(std::string_view key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : std::get_if<T>(&it->second.value);
    }
    bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
    std::vector<std::pair<std::string, std::string>> Dump() const;

    void Set(std::string_view key, Value value) { Store(key, std::move(value)); }
    // Through a key's remembered entry, while it belongs to this generation of entries. The
    // unchanged write, nearly every one, compares in place and builds no value.
    template <typename T>
    void Set(std::uint64_t& generation, void*& entry, std::string_view key, T value) {
        using Stored = std::conditional_t<std::is_same_v<T, std::string_view>, std::string, T>;
        if (generation == generation_) {
            auto& node = *static_cast<Values::value_type*>(entry);
            if (const Stored* held = std::get_if<Stored>(&node.second.value); held && SameAs(*held, value)) return;
            Replace(node, Stored(value));
            return;
        }
        entry = Store(key, Stored(value));
        generation = generation_;
    }
    void Delete(std::string_view key);
    void DeleteAll();

    bool Flush() {
        // The game flushes many times a frame: with nothing changed this is the whole cost.
        if (dirty_.empty() && deleted_.empty() && !clearAll_) return db_ != nullptr;
        return db_ != nullptr && WriteChanges();
    }
    bool Checkpoint();

private:
    struct Entry {
        Value value;
        bool dirty = false;
    };
    using Values = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
    using Hashes = std::unordered_map<std::string, std::uint64_t, KeyHash, std::equal_to<>>;

    Values::value_type* Store(std::string_view key, Value value);
    void Replace(Values::value_type& node, Value value);

    OpenError Connect(const std::string& file);
    OpenError Exec(const char* sql);
    OpenError Prepare(sqlite3_stmt*& statement, const char* sql);
    OpenError Initialise(std::int64_t& version);
    OpenError CheckTable(const char* table, std::initializer_list<std::pair<const char*, int>> columns);
    OpenError Load(std::int64_t version);
    void Decode(std::string key, std::int64_t type, const Raw& raw);
    OpenError Error(int rc, const std::string& what) const;
    void Disconnect(bool keepFileAsIs);
    void ClearValues() {
        generation_ = NextGeneration();
        dirty_.clear();
        deleted_.clear();
        values_.clear();
        stored_.clear();
        total_ = 0;
    }
    OpenStatus OpenReadOnly(const std::string& name);
    OpenStatus Repair(const std::string& name, const OpenError& damage);
    void KeepLastGood();
    bool WriteChanges();
    int Run(sqlite3_stmt* statement);

    std::string path_;
    save_file::SessionLock lock_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    // upserts_[n] writes n rows: one statement for many rows costs far less than one per row.
    // Each is prepared the first time a flush of that many rows comes, then reused.
    static constexpr std::size_t kMaxUpsertRows = 64;
    sqlite3_stmt* upserts_[kMaxUpsertRows + 1] = {};
    sqlite3_stmt* Upsert(std::size_t rows);
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    sqlite3_stmt* setTotal_ = nullptr;

    Values values_;
    // Changes whenever an entry may have left values_ (a delete, a reload): the entries keys
    // remember are good only while it stays.
    std::uint64_t generation_ = NextGeneration();
    // Since the last successful flush: the entries set (map nodes never move, and a flush
    // allocates nothing), the keys deleted, and whether DeleteAll ran.
    std::vector<Values::value_type*> dirty_;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> deleted_;
    bool clearAll_ = false;
    bool writeFailing_ = false;
    // The hash of every row in the file (also rows that did not load) and their sum, which the
    // file keeps beside the rows.
    Hashes stored_;
    std::uint64_t total_ = 0;
};

OpenError ProgressStore::Impl::Error(int rc, const std::string& what) const {
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return {Classify(rc), what + ": " + message};
}

OpenError ProgressStore::Impl::Exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Error(rc, sql);
    return {};
}

OpenError ProgressStore::Impl::Prepare(sqlite3_stmt*& statement, const char* sql) {
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) return Error(rc, "prepare");
    return {};
}

int ProgressStore::Impl::Run(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc;
}

OpenError ProgressStore::Impl::Connect(const std::string& file) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return Error(rc, "opening");
    // The session lock keeps our own runs apart; this only covers other programs.
    sqlite3_busy_timeout(db_, 0);
    // Set before the first read so the lock taken by the exclusive transaction is kept for the
    // session and the log's index lives in heap memory (no -shm file).
    if (auto e = Exec("PRAGMA locking_mode=EXCLUSIVE"); e.failure != Failure::None) return e;

    int begin = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (begin != SQLITE_OK) {
        OpenError e = Error(begin, "opening");
        // The file and its directory are writable (read-only saves open elsewhere), so this is
        // a header that asks for a newer writer: a damaged one.
        if ((begin & 0xff) == SQLITE_READONLY) e.failure = Failure::Damaged;
        return e;
    }
    std::int64_t version = 0;
    OpenError result = Initialise(version);
    if (result.failure == Failure::None) result = Load(version);
    if (result.failure != Failure::None) {
        // SQLite's plain error on a file with our header means it cannot make sense of it
        // ("unsupported file format", a broken schema): damage, not a failing disk.
        if (result.failure == Failure::IoError && sqlite3_errcode(db_) == SQLITE_ERROR) result.failure = Failure::Damaged;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return result;
    }
    if (auto e = Exec("COMMIT"); e.failure != Failure::None) return e;

    // synchronous=NORMAL in WAL mode survives an application crash without an fsync per
    // commit. Checkpoints happen only on request, never inside a flush.
    sqlite3_stmt* mode = nullptr;
    if (auto e = Prepare(mode, "PRAGMA journal_mode=WAL"); e.failure != Failure::None) return e;
    rc = sqlite3_step(mode);
    std::string journal = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)) : "";
    sqlite3_finalize(mode);
    if (rc != SQLITE_ROW) return Error(rc, "journal_mode");
    if (journal != "wal") Log::Warning("Progress store: " + path_ + " runs in journal mode " + journal);
    // secure_delete (on in some system builds) zeroes every replaced row: a third of a commit.
    for (const char* pragma : {"PRAGMA synchronous=NORMAL", "PRAGMA wal_autocheckpoint=0", "PRAGMA temp_store=MEMORY",
                               "PRAGMA cache_size=-2048", "PRAGMA secure_delete=OFF",
                               "PRAGMA journal_size_limit=4194304"}) {
        if (auto e = Exec(pragma); e.failure != Failure::None) return e;
    }

    for (auto [statement, sql] :
         {std::pair{&begin_, "BEGIN"}, {&commit_, "COMMIT"}, {&rollback_, "ROLLBACK"},
          {&erase_, "DELETE FROM kv WHERE key = ?1"}, {&eraseAll_, "DELETE FROM kv"},
          {&setTotal_, "UPDATE checksum SET total = ?1 WHERE id = 0"}}) {
        if (auto e = Prepare(*statement, sql); e.failure != Failure::None) return e;
    }
    if (!Upsert(1)) return Error(sqlite3_errcode(db_), "prepare");
    return {};
}

// Runs inside the exclusive transaction: creates a new file's tables or checks an existing one.
OpenError ProgressStore::Impl::Initialise(std::int64_t& version) {
    auto readInt = [this](const char* sql, std::int64_t& out) -> OpenError {
        sqlite3_stmt* statement = nullptr;
        if (auto e = Prepare(statement, sql); e.failure != Failure::None) return e;
        int rc = sqlite3_step(statement);
        out = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
        sqlite3_finalize(statement);
        return rc == SQLITE_ROW ? OpenError{} : Error(rc, sql);
    };
    std::int64_t applicationId = 0, tables = 0;
    if (auto e = readInt("PRAGMA application_id", applicationId); e.failure != Failure::None) return e;
    if (auto e = readInt("PRAGMA user_version", version); e.failure != Failure::None) return e;
    if (auto e = readInt("SELECT count(*) FROM sqlite_schema", tables); e.failure != Failure::None) return e;

    if (applicationId == 0 && version == 0 && tables == 0) {
        // The id goes into the main file's header before the file ever runs in WAL mode, so a
        // crash right after creation cannot leave a file that looks foreign.
        static const std::string create =
            "PRAGMA application_id=" + std::to_string(std::int32_t(kApplicationId)) +
            "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
            "; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID"
            "; CREATE TABLE checksum (id INTEGER PRIMARY KEY, total INTEGER NOT NULL)"
            "; INSERT INTO checksum VALUES (0, 0)";
        version = -1;  // nothing to load
        return Exec(create.c_str());
    }
    if (std::uint32_t(applicationId) != kApplicationId) return {Failure::Damaged, "belongs to another application"};
    if (version > kSchemaVersion)
        return {Failure::IoError, "written by a newer version (format " + std::to_string(version) + ")"};
    if (version < 1) return {Failure::Damaged, "unknown format " + std::to_string(version)};

    sqlite3_stmt* check = nullptr;
    if (auto e = Prepare(check, "PRAGMA quick_check"); e.failure != Failure::None) return e;
    // One "ok" row, or rows naming the problems: the first few go into the log.
    std::string verdict;
    int rc, rows = 0;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW && rows++ < 4) {
        if (!verdict.empty()) verdict += "; ";
        verdict += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Error(rc, "quick_check");
    if (verdict != "ok") {
        for (char& c : verdict)
            if (c == '\n') c = ' ';
        if (verdict.size() > 200) verdict = verdict.substr(0, 200) + "...";
        return {Failure::Damaged, "integrity check failed: " + verdict};
    }
    // A table dropped or altered makes the file as unusable as a broken page does.
    if (auto e = CheckTable("kv", {{"key", 1}, {"type", 0}, {"value", 0}}); e.failure != Failure::None) return e;
    if (version >= kFirstVersionWithChecksum)
        if (auto e = CheckTable("checksum", {{"id", 1}, {"total", 0}}); e.failure != Failure::None) return e;
    return {};
}

OpenError ProgressStore::Impl::CheckTable(const char* table,
                                          std::initializer_list<std::pair<const char*, int>> columns) {
    sqlite3_stmt* info = nullptr;
    if (auto e = Prepare(info, "SELECT name, pk FROM pragma_table_info(?1) ORDER BY cid");
        e.failure != Failure::None)
        return e;
    sqlite3_bind_text(info, 1, table, -1, SQLITE_STATIC);
    std::string found, wanted;
    int rc;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(info, 0);
        found += std::string(name ? reinterpret_cast<const char*>(name) : "") + ":" +
                 std::to_string(sqlite3_column_int(info, 1)) + " ";
    }
    sqlite3_finalize(info);
    if (rc != SQLITE_DONE) return Error(rc, "table_info");
    for (const auto& [name, pk] : columns) wanted += std::string(name) + ":" + std::to_string(pk) + " ";
    if (found == wanted) return {};
    return {Failure::Damaged, found.empty() ? std::string("no table ") + table
                                            : std::string("table ") + table + " has other columns"};
}

void ProgressStore::Impl::Decode(std::string key, std::int64_t type, const Raw& raw) {
    auto wrong = [&](const char* wanted) {
        Log::Warning("Progress store: " + path_ + ": " + QuoteKey(key) + " holds " + StorageName(raw.storage) +
                     " instead of " + wanted + "; using the default");
    };
    switch (type) {
        case 0: {
            if (raw.storage != SQLITE_INTEGER) return wrong("an integer");
            constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
            constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
            const std::int32_t value = std::int32_t(std::clamp(raw.integer, lo, hi));
            if (value != raw.integer)
                Log::Warning("Progress store: " + path_ + ": " + QuoteKey(key) + " holds " +
                             std::to_string(raw.integer) + ", beyond a 32-bit integer; using " +
                             std::to_string(value));
            values_[std::move(key)].value = value;
            return;
        }
        case 1: {
            double value;
            if (raw.storage == SQLITE_NULL) value = std::numeric_limits<double>::quiet_NaN();  // NaN is stored as NULL
            else if (raw.storage == SQLITE_FLOAT) value = raw.real;
            else if (raw.storage == SQLITE_INTEGER) value = double(raw.integer);
            else return wrong("a number");
            constexpr double hi = std::numeric_limits<float>::max();
            if (std::isfinite(value) && std::abs(value) > hi) {
                const double clamped = std::clamp(value, -hi, hi);
                Log::Warning("Progress store: " + path_ + ": " + QuoteKey(key) + " holds " + std::to_string(value) +
                             ", beyond a 32-bit float; using " + std::to_string(clamped));
                value = clamped;
            }
            values_[std::move(key)].value = float(value);
            return;
        }
        case 2:
            if (raw.storage != SQLITE_TEXT) return wrong("text");
            values_[std::move(key)].value = std::string(raw.bytes);
            return;
        default: return;  // counted by the caller
    }
}

OpenError ProgressStore::Impl::Load(std::int64_t version) {
    if (version < 0) return {};  // created just now
    sqlite3_stmt* select = nullptr;
    if (auto e = Prepare(select, "SELECT key, type, value FROM kv"); e.failure != Failure::None) {
        if (e.failure == Failure::IoError) e.failure = Failure::Damaged;  // no usable table
        return e;
    }
    int rc;
    std::size_t skipped = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(select, 0)), sqlite3_column_bytes(select, 0));
        const std::int64_t type = sqlite3_column_int64(select, 1);
        const Raw raw = ReadRaw(select, 2);
        const std::uint64_t hash = HashRow(key, type, raw);
        total_ += hash;
        stored_[key] = hash;
        if (type < 0 || type > 2) ++skipped;
        Decode(std::move(key), type, raw);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return Error(rc, "read");
    if (skipped)
        Log::Warning("Progress store: " + path_ + ": skipped " + std::to_string(skipped) + " values of unknown type");

    if (version < kFirstVersionWithChecksum) {
        // A save from before checksums: its rows are taken as they are and get their checksum.
        const std::string upgrade = "CREATE TABLE checksum (id INTEGER PRIMARY KEY, total INTEGER NOT NULL)"
                                    "; INSERT INTO checksum VALUES (0, " +
                                    std::to_string(std::int64_t(total_)) +
                                    "); PRAGMA user_version=" + std::to_string(kSchemaVersion);
        if (auto e = Exec(upgrade.c_str()); e.failure != Failure::None) return e;
        Log::Info("Progress store: " + path_ + ": added a checksum to a save of format " + std::to_string(version));
        return {};
    }
    sqlite3_stmt* sum = nullptr;
    if (auto e = Prepare(sum, "SELECT total FROM checksum WHERE id = 0"); e.failure != Failure::None) return e;
    rc = sqlite3_step(sum);
    const bool present = rc == SQLITE_ROW && sqlite3_column_type(sum, 0) == SQLITE_INTEGER;
    const std::uint64_t expected = present ? std::uint64_t(sqlite3_column_int64(sum, 0)) : 0;
    sqlite3_finalize(sum);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Error(rc, "read");
    if (!present) return {Failure::Damaged, "the checksum is missing"};
    if (expected != total_) return {Failure::Damaged, "the stored values do not match their checksum"};
    return {};
}

void ProgressStore::Impl::Disconnect(bool keepFileAsIs) {
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &erase_, &eraseAll_, &setTotal_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    for (sqlite3_stmt*& s : upserts_) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    if (!db_) return;
    // A damaged file is moved aside as it is: no checkpoint of its log into it on close.
    if (keepFileAsIs) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
}

// The copy a damaged save is restored from, taken with SQLite's online backup so that it is a
// consistent picture of what was just loaded. Written under a temporary name and renamed, so a
// crash in the middle leaves the previous copy.
void ProgressStore::Impl::KeepLastGood() {
    const std::string target = save_file::LastGoodPath(path_);
    const std::string temporary = target + ".tmp";
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(temporary.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(copy, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
        if (backup) {
            sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        }
        rc = sqlite3_errcode(copy);
    }
    std::string message = copy ? sqlite3_errmsg(copy) : sqlite3_errstr(rc);
    sqlite3_close(copy);
    if (rc == SQLITE_OK && std::rename(temporary.c_str(), target.c_str()) == 0) return;
    if (rc == SQLITE_OK) message = std::strerror(errno);
    std::filesystem::remove(temporary, ec);
    Log::Warning("Progress store: cannot keep a copy of " + path_ + " in " + target + " (" + message + ")");
}

OpenStatus ProgressStore::Impl::OpenReadOnly(const std::string& name) {
    // SQLite cannot read a save in WAL mode from a directory it may not write to, so the
    // checks and the load run on a private copy of the file and its log.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/storefloor-readonly-XXXXXX";
    std::string error;
    OpenError result;
    if (!mkdtemp(pattern.data())) {
        result = {Failure::IoError, std::string("cannot make a temporary directory: ") + std::strerror(errno)};
    } else {
        const std::string copy = pattern + "/progress.db";
        std::error_code ec;
        if (!save_file::CopyFile(path_, copy, error) ||
            (std::filesystem::exists(path_ + "-wal", ec) && !save_file::CopyFile(path_ + "-wal", copy + "-wal", error)))
            result = {Failure::IoError, error};
        else if (save_file::Inspect(copy, kApplicationId).kind != save_file::FileKind::Ours)
            result = {Failure::Damaged, "not a save of this game"};
        else
            result = Connect(copy);
        Disconnect(true);
        std::filesystem::remove_all(pattern, ec);
    }
    if (result.failure == Failure::None) {
        Log::Warning(name + " is read-only: the progress is loaded but will not be saved this session");
        return OpenStatus::ReadOnly;
    }
    ClearValues();
    Log::Error(name + " is read-only and cannot be used (" + result.detail + "); progress will not be saved this session");
    return OpenStatus::IoError;
}

OpenStatus ProgressStore::Impl::Open(const std::string& path) {
    Close();
    path_ = path;
    ClearValues();
    clearAll_ = false;
    writeFailing_ = false;
    const std::string name = "Progress store: " + path;

    std::string error;
    if (!save_file::CreateParentDirectory(path, error)) {
        Log::Error(name + ": " + error + "; progress will not be saved");
        return OpenStatus::IoError;
    }
    if (lock_.Take(path, kLockWait, error) == save_file::SessionLock::Result::Busy) {
        Log::Error(name + " is in use by another process (" + error + "); progress will not be saved this session");
        return OpenStatus::Locked;
    }
    if (save_file::IsReadOnly(path)) return OpenReadOnly(name);

    OpenError result;
    save_file::Inspection file = save_file::Inspect(path, kApplicationId);
    switch (file.kind) {
        case save_file::FileKind::Missing:
        case save_file::FileKind::Ours: result = Connect(path); break;
        case save_file::FileKind::NotDatabase:
        case save_file::FileKind::Foreign: result = {Failure::Damaged, file.detail}; break;
        case save_file::FileKind::NotAFile:
        case save_file::FileKind::Unreadable: result = {Failure::IoError, file.detail}; break;
    }

    switch (result.failure) {
        case Failure::None: KeepLastGood(); return OpenStatus::Ok;
        case Failure::Locked:
            Disconnect(true);
            ClearValues();
            lock_.Release();
            Log::Error(name + " is in use by another process (" + result.detail +
                       "); progress will not be saved this session");
            return OpenStatus::Locked;
        case Failure::IoError:
            Disconnect(true);
            ClearValues();
            lock_.Release();
            Log::Error(name + " cannot be used (" + result.detail + "); progress will not be saved this session");
            return OpenStatus::IoError;
        case Failure::Damaged: break;
    }
    return Repair(name, result);
}

// Moves the damaged file aside and puts the last good copy in its place, or a new store when
// there is none or it fails its checks too.
OpenStatus ProgressStore::Impl::Repair(const std::string& name, const OpenError& damage) {
    Disconnect(true);
    Values damaged = std::move(values_);  // what could be read, to tell what the copy lacks
    ClearValues();
    std::string movedTo, error;
    if (!save_file::MoveAside(path_, movedTo, error)) {
        lock_.Release();
        Log::Error(name + " is damaged (" + damage.detail + ") and could not be moved aside (" + error +
                   "); progress will not be saved this session");
        return OpenStatus::IoError;
    }
    const std::string what = name + " is damaged (" + damage.detail + "); moved it to " + movedTo;

    const std::string lastGood = save_file::LastGoodPath(path_);
    std::error_code ec;
    if (std::filesystem::exists(lastGood, ec)) {
        const std::string when = FileTime(lastGood);
        OpenError restored;
        if (!save_file::CopyFile(lastGood, path_, error)) restored = {Failure::IoError, error};
        else if (save_file::Inspect(path_, kApplicationId).kind != save_file::FileKind::Ours)
            restored = {Failure::Damaged, "not a save of this game"};
        else restored = Connect(path_);
        if (restored.failure == Failure::None) {
            // Keys whose value differs from what the damaged file held: progress made since the
            // copy, or the damage itself.
            std::vector<std::string> changed;
            for (const auto& [key, entry] : damaged) {
                auto it = values_.find(key);
                if (it == values_.end() || !SameValue(it->second.value, entry.value)) changed.push_back(key);
            }
            for (const auto& [key, entry] : values_)
                if (!damaged.count(key)) changed.push_back(key);
            std::sort(changed.begin(), changed.end());
            std::string lost = "progress saved after " + when + " is lost";
            if (!changed.empty()) {
                lost += "; keys that differ from the damaged file: ";
                for (std::size_t i = 0; i < changed.size() && i < 8; ++i) lost += (i ? ", " : "") + QuoteKey(changed[i]);
                if (changed.size() > 8) lost += " and " + std::to_string(changed.size() - 8) + " more";
            }
            Log::Error(what + " and restored the last good copy (" + lost + ")");
            return OpenStatus::Restored;
        }
        Disconnect(true);
        ClearValues();
        std::string copyAside;
        if (std::filesystem::exists(path_, ec) && !save_file::MoveAside(path_, copyAside, error)) {
            lock_.Release();
            Log::Error(what + "; its last good copy fails too (" + restored.detail + ") and could not be moved aside (" +
                       error + "); progress will not be saved this session");
            return OpenStatus::IoError;
        }
        Log::Error(what + "; its last good copy " + lastGood + " fails too (" + restored.detail + ")");
    }

    Log::Error(what + " and starting from defaults");
    OpenError fresh = Connect(path_);
    if (fresh.failure == Failure::None) {
        KeepLastGood();
        return OpenStatus::Recovered;
    }
    Disconnect(true);
    ClearValues();
    lock_.Release();
    Log::Error(name + " cannot be created (" + fresh.detail + "); progress will not be saved this session");
    return fresh.failure == Failure::Locked ? OpenStatus::Locked : OpenStatus::IoError;
}

void ProgressStore::Impl::Close() {
    if (db_) {
        Flush();
        Checkpoint();
        Disconnect(false);
    }
    lock_.Release();
}

ProgressStore::Impl::Values::value_type* ProgressStore::Impl::Store(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        Replace(*it, std::move(value));
        return &*it;
    }
    it = values_.emplace(std::string(key), Entry{std::move(value)}).first;
    if (!deleted_.empty())
        if (auto gone = deleted_.find(key); gone != deleted_.end()) deleted_.erase(gone);
    it->second.dirty = true;
    dirty_.push_back(&*it);
    return &*it;
}

void ProgressStore::Impl::Replace(Values::value_type& node, Value value) {
    Entry& entry = node.second;
    if (SameValue(entry.value, value)) return;  // saved every tick with the same value
    entry.value = std::move(value);
    if (!entry.dirty) {
        entry.dirty = true;
        dirty_.push_back(&node);
    }
}

void ProgressStore::Impl::Delete(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    generation_ = NextGeneration();
    if (it->second.dirty) std::erase(dirty_, &*it);
    deleted_.emplace(it->first);
    values_.erase(it);
}

void ProgressStore::Impl::DeleteAll() {
    if (values_.empty() && deleted_.empty()) return;
    ClearValues();
    clearAll_ = true;
}

sqlite3_stmt* ProgressStore::Impl::Upsert(std::size_t rows) {
    sqlite3_stmt*& statement = upserts_[rows];
    if (!statement) {
        std::string sql = "INSERT OR REPLACE INTO kv(key, type, value) VALUES (?, ?, ?)";
        for (std::size_t row = 1; row < rows; ++row) sql += ", (?, ?, ?)";
        sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    }
    return statement;
}

bool ProgressStore::Impl::WriteChanges() {
    // The checksum after this flush: the rows replaced or deleted leave it, the new ones join.
    auto storedHash = [this](std::string_view key) -> std::uint64_t {
        if (clearAll_) return 0;
        auto it = stored_.find(key);
        return it == stored_.end() ? 0 : it->second;
    };
    std::uint64_t total = clearAll_ ? 0 : total_;
    for (const auto& key : deleted_) total -= storedHash(key);

    int rc = Run(begin_);
    if (rc == SQLITE_DONE && clearAll_) rc = Run(eraseAll_);
    for (auto key = deleted_.begin(); rc == SQLITE_DONE && key != deleted_.end(); ++key) {
        sqlite3_bind_text(erase_, 1, key->data(), int(key->size()), SQLITE_STATIC);
        rc = Run(erase_);
    }
    for (std::size_t next = 0; rc == SQLITE_DONE && next < dirty_.size();) {
        const std::size_t rows = std::min(kMaxUpsertRows, dirty_.size() - next);
        sqlite3_stmt* statement = Upsert(rows);
        if (!statement) {
            rc = sqlite3_errcode(db_);
            break;
        }
        for (std::size_t row = 0; row < rows; ++row, ++next) {
            const auto& [key, entry] = *dirty_[next];
            const int first = 3 * int(row) + 1;
            const std::int64_t type = std::int64_t(entry.value.index());
            total += HashRow(key, type, ToRaw(entry.value)) - storedHash(key);
            sqlite3_bind_text(statement, first, key.data(), int(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(statement, first + 1, int(type));
            if (const auto* i = std::get_if<std::int32_t>(&entry.value)) {
                sqlite3_bind_int(statement, first + 2, *i);
            } else if (const auto* f = std::get_if<float>(&entry.value)) {
                sqlite3_bind_double(statement, first + 2, *f);
            } else {
                const std::string& text = std::get<std::string>(entry.value);
                sqlite3_bind_text(statement, first + 2, text.data(), int(text.size()), SQLITE_STATIC);
            }
        }
        rc = Run(statement);
    }
    if (rc == SQLITE_DONE) {
        sqlite3_bind_int64(setTotal_, 1, std::int64_t(total));
        rc = Run(setTotal_);
    }
    if (rc == SQLITE_DONE) rc = Run(commit_);
    if (rc == SQLITE_DONE) {
        if (clearAll_) stored_.clear();
        for (const auto& key : deleted_)
            if (auto it = stored_.find(key); it != stored_.end()) stored_.erase(it);
        for (auto* node : dirty_) {
            node->second.dirty = false;
            const std::uint64_t hash = HashRow(node->first, std::int64_t(node->second.value.index()), ToRaw(node->second.value));
            if (auto it = stored_.find(node->first); it != stored_.end()) it->second = hash;
            else stored_.emplace(node->first, hash);
        }
        total_ = total;
        dirty_.clear();
        deleted_.clear();
        clearAll_ = false;
        if (writeFailing_) Log::Info("Progress store: " + path_ + " is written again");
        writeFailing_ = false;
        return true;
    }
    std::string message = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) Run(rollback_);
    // Logged once per failing stretch: the game flushes every tick.
    if (!writeFailing_)
        Log::Error("Progress store: cannot write " + path_ + " (" + message + "); the changes are kept in memory");
    writeFailing_ = true;
    return false;
}

bool ProgressStore::Impl::Checkpoint() {
    if (!db_) return false;
    // Passive is complete here (no other connection can read), and the log file keeps its
    // size: the next commits overwrite it from the start, which is cheaper than growing it.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    Log::Warning("Progress store: checkpoint of " + path_ + " failed (" + sqlite3_errmsg(db_) + ")");
    return false;
}

std::vector<std::pair<std::string, std::string>> ProgressStore::Impl::Dump() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(values_.size());
    for (const auto& [key, entry] : values_) {
        std::string text;
        if (const auto* i = std::get_if<std::int32_t>(&entry.value)) {
            text = "int " + std::to_string(*i);
        } else if (const auto* f = std::get_if<float>(&entry.value)) {
            char number[32];
            std::snprintf(number, sizeof number, "%.9g", double(*f));  // nine digits give the float back exactly
            text = std::string("float ") + number;
        } else {
            text = "string \"" + std::get<std::string>(entry.value) + "\"";
        }
        out.emplace_back(key, std::move(text));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// --- ProgressStore ---

ProgressStore::ProgressStore() : impl_(std::make_unique<Impl>()) {}
ProgressStore::~ProgressStore() = default;

OpenStatus ProgressStore::Open(const std::string& path) {
    if (path.empty()) throw ArgumentError("path");
    return impl_->Open(path);
}
void ProgressStore::Close() { impl_->Close(); }
bool ProgressStore::IsOpen() const { return impl_->IsOpen(); }
const std::string& ProgressStore::Path() const { return impl_->Path(); }

std::int32_t ProgressStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* value = impl_->Find<std::int32_t>(key);
    return value ? *value : defaultValue;
}
float ProgressStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto* value = impl_->Find<float>(key);
    return value ? *value : defaultValue;
}
std::string ProgressStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* value = impl_->Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

void ProgressStore::SetInt(std::string_view key, std::int32_t value) { impl_->Set(key, value); }
void ProgressStore::SetFloat(std::string_view key, float value) { impl_->Set(key, value); }
void ProgressStore::SetString(std::string_view key, std::string_view value) { impl_->Set(key, std::string(value)); }
void ProgressStore::SetInt(const Key& key, std::int32_t value) { impl_->Set(key.generation_, key.entry_, key.name_, value); }
void ProgressStore::SetFloat(const Key& key, float value) { impl_->Set(key.generation_, key.entry_, key.name_, value); }
void ProgressStore::SetString(const Key& key, std::string_view value) { impl_->Set(key.generation_, key.entry_, key.name_, value); }

bool ProgressStore::HasKey(std::string_view key) const { return impl_->Has(key); }
std::vector<std::pair<std::string, std::string>> ProgressStore::Dump() const { return impl_->Dump(); }
void ProgressStore::DeleteKey(std::string_view key) { impl_->Delete(key); }
void ProgressStore::DeleteAll() { impl_->DeleteAll(); }
bool ProgressStore::Flush() { return impl_->Flush(); }
bool ProgressStore::Checkpoint() { return impl_->Checkpoint(); }

std::string ProgressStore::DefaultPath() { return save_file::DefaultPath(); }

namespace {
ProgressStore* g_defaultOverride = nullptr;
}

ProgressStore& ProgressStore::Default() {
    if (g_defaultOverride) return *g_defaultOverride;
    static ProgressStore store;
    static const OpenStatus status = store.Open(DefaultPath());
    (void)status;
    return store;
}

ProgressStore::ScopedDefault::ScopedDefault(ProgressStore& store) : previous_(g_defaultOverride) {
    g_defaultOverride = &store;
}
ProgressStore::ScopedDefault::~ScopedDefault() { g_defaultOverride = previous_; }

}  // namespace engine
