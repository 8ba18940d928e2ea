#include "engine/store/ProgressStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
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
constexpr int kSchemaVersion = 1;

// The variant index is the type stored in the file's type column.
using Value = std::variant<std::int32_t, float, std::string>;

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    // Floats compare by bits so NaN equals itself and -0 differs from 0.
    if (const float* f = std::get_if<float>(&a)) return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
    return a == b;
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
        case OpenStatus::Recovered: return "Recovered";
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

    void Set(std::string_view key, Value value);
    void Delete(std::string_view key);
    void DeleteAll();

    bool Flush() {
        // The game flushes many times a frame: with nothing changed this is the whole cost.
        if (dirty_.empty() && deleted_.empty() && !clearAll_) return db_ != nullptr;
        return db_ != nullptr && WriteChanges();
    }
    bool Checkpoint();

private:
    OpenError Connect();
    OpenError Exec(const char* sql);
    OpenError Prepare(sqlite3_stmt*& statement, const char* sql);
    OpenError Initialise();
    OpenError Load();
    OpenError Error(int rc, const std::string& what) const;
    void Disconnect(bool keepFileAsIs);
    void ClearValues() {
        dirty_.clear();
        deleted_.clear();
        values_.clear();
    }
    bool WriteChanges();
    int Run(sqlite3_stmt* statement);
    struct Entry {
        Value value;
        bool dirty = false;
    };
    using Values = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    std::string path_;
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

    Values values_;
    // Since the last successful flush: the entries set (map nodes never move, and a flush
    // allocates nothing), the keys deleted, and whether DeleteAll ran.
    std::vector<Values::value_type*> dirty_;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> deleted_;
    bool clearAll_ = false;
    bool writeFailing_ = false;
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

OpenError ProgressStore::Impl::Connect() {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return Error(rc, "opening");
    // Refuse at once instead of waiting for another process.
    sqlite3_busy_timeout(db_, 0);
    // Set before the first read so the lock taken by the exclusive transaction is kept for the
    // session and the log's index lives in heap memory (no -shm file).
    if (auto e = Exec("PRAGMA locking_mode=EXCLUSIVE"); e.failure != Failure::None) return e;

    int begin = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (begin != SQLITE_OK) return Error(begin, "opening");
    OpenError result = Initialise();
    if (result.failure != Failure::None) {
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

    for (auto [statement, sql] : {std::pair{&begin_, "BEGIN"}, {&commit_, "COMMIT"}, {&rollback_, "ROLLBACK"},
                                  {&erase_, "DELETE FROM kv WHERE key = ?1"}, {&eraseAll_, "DELETE FROM kv"}}) {
        if (auto e = Prepare(*statement, sql); e.failure != Failure::None) return e;
    }
    if (!Upsert(1)) return Error(sqlite3_errcode(db_), "prepare");
    return Load();
}

// Runs inside the exclusive transaction: creates a new file's table or checks an existing one.
OpenError ProgressStore::Impl::Initialise() {
    auto readInt = [this](const char* sql, std::int64_t& out) -> OpenError {
        sqlite3_stmt* statement = nullptr;
        if (auto e = Prepare(statement, sql); e.failure != Failure::None) return e;
        int rc = sqlite3_step(statement);
        out = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
        sqlite3_finalize(statement);
        return rc == SQLITE_ROW ? OpenError{} : Error(rc, sql);
    };
    std::int64_t applicationId = 0, version = 0, tables = 0;
    if (auto e = readInt("PRAGMA application_id", applicationId); e.failure != Failure::None) return e;
    if (auto e = readInt("PRAGMA user_version", version); e.failure != Failure::None) return e;
    if (auto e = readInt("SELECT count(*) FROM sqlite_schema", tables); e.failure != Failure::None) return e;

    if (applicationId == 0 && version == 0 && tables == 0) {
        // The id goes into the main file's header before the file ever runs in WAL mode, so a
        // crash right after creation cannot leave a file that looks foreign.
        static const std::string create = "PRAGMA application_id=" + std::to_string(std::int32_t(kApplicationId)) +
                                          "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                                          "; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                                          "NULL, value) WITHOUT ROWID";
        return Exec(create.c_str());
    }
    if (std::uint32_t(applicationId) != kApplicationId) return {Failure::Damaged, "belongs to another application"};
    if (version > kSchemaVersion)
        return {Failure::IoError, "written by a newer version (format " + std::to_string(version) + ")"};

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
    return {};
}

OpenError ProgressStore::Impl::Load() {
    sqlite3_stmt* select = nullptr;
    if (auto e = Prepare(select, "SELECT key, type, value FROM kv"); e.failure != Failure::None) {
        if (e.failure == Failure::IoError) e.failure = Failure::Damaged;  // no usable table
        return e;
    }
    int rc;
    std::size_t skipped = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(select, 0)), sqlite3_column_bytes(select, 0));
        switch (sqlite3_column_int(select, 1)) {
            case 0: values_[std::move(key)].value = std::int32_t(sqlite3_column_int(select, 2)); break;
            case 1:
                // SQLite stores NaN as NULL.
                values_[std::move(key)].value = sqlite3_column_type(select, 2) == SQLITE_NULL
                                              ? std::numeric_limits<float>::quiet_NaN()
                                              : float(sqlite3_column_double(select, 2));
                break;
            case 2: {
                const void* text = sqlite3_column_blob(select, 2);
                int size = sqlite3_column_bytes(select, 2);
                values_[std::move(key)].value = std::string(static_cast<const char*>(text), std::size_t(size));
                break;
            }
            default: ++skipped;
        }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return Error(rc, "read");
    if (skipped)
        Log::Warning("Progress store: " + path_ + ": skipped " + std::to_string(skipped) + " values of unknown type");
    return {};
}

void ProgressStore::Impl::Disconnect(bool keepFileAsIs) {
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &erase_, &eraseAll_}) {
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

    OpenError result;
    save_file::Inspection file = save_file::Inspect(path, kApplicationId);
    switch (file.kind) {
        case save_file::FileKind::Missing:
        case save_file::FileKind::Ours: result = Connect(); break;
        case save_file::FileKind::NotDatabase:
        case save_file::FileKind::Foreign: result = {Failure::Damaged, file.detail}; break;
        case save_file::FileKind::NotAFile:
        case save_file::FileKind::Unreadable: result = {Failure::IoError, file.detail}; break;
    }

    switch (result.failure) {
        case Failure::None: return OpenStatus::Ok;
        case Failure::Locked:
            Disconnect(true);
            Log::Error(name + " is in use by another process (" + result.detail +
                       "); progress will not be saved this session");
            return OpenStatus::Locked;
        case Failure::IoError:
            Disconnect(true);
            ClearValues();
            Log::Error(name + " cannot be used (" + result.detail + "); progress will not be saved this session");
            return OpenStatus::IoError;
        case Failure::Damaged: break;
    }

    Disconnect(true);
    ClearValues();
    std::string movedTo;
    if (!save_file::MoveAside(path, movedTo, error)) {
        Log::Error(name + " is damaged (" + result.detail + ") and could not be moved aside (" + error +
                   "); progress will not be saved this session");
        return OpenStatus::IoError;
    }
    Log::Error(name + " is damaged (" + result.detail + "); moved it to " + movedTo + " and starting from defaults");

    result = Connect();
    if (result.failure == Failure::None) return OpenStatus::Recovered;
    Disconnect(true);
    ClearValues();
    Log::Error(name + " cannot be created (" + result.detail + "); progress will not be saved this session");
    return result.failure == Failure::Locked ? OpenStatus::Locked : OpenStatus::IoError;
}

void ProgressStore::Impl::Close() {
    if (!db_) return;
    Flush();
    Checkpoint();
    Disconnect(false);
}

void ProgressStore::Impl::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), Entry{std::move(value)}).first;
        if (!deleted_.empty())
            if (auto gone = deleted_.find(key); gone != deleted_.end()) deleted_.erase(gone);
    } else {
        if (SameValue(it->second.value, value)) return;  // saved every tick with the same value
        it->second.value = std::move(value);
    }
    if (!it->second.dirty) {
        it->second.dirty = true;
        dirty_.push_back(&*it);
    }
}

void ProgressStore::Impl::Delete(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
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
            sqlite3_bind_text(statement, first, key.data(), int(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(statement, first + 1, int(entry.value.index()));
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
    if (rc == SQLITE_DONE) rc = Run(commit_);
    if (rc == SQLITE_DONE) {
        for (auto* node : dirty_) node->second.dirty = false;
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
