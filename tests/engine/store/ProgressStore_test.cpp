/*
 * Exercises a key-value save kept in an SQLite file, from plain values to crashes, damage, locking
 * and read-only media. The fixture gives each test its own temporary directory, and most tests
 * write with one store, close it, and judge the result through a second store that opens the same
 * file. Closing matters, because an open store holds a lock and may still have its latest rows in
 * the write-ahead log. Damaged and older files are made with SQLite directly or by editing bytes.
 * Open's status, the captured log and the files left on disk are checked together.
 */
#include "engine/store/ProgressStore.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::OpenStatus;
using engine::ProgressStore;

namespace {

// Reads in binary, so bytes come back as they are. A file that cannot be opened gives an empty
// string and no error, so a caller that depends on the content has to check for that.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stream closes when the function returns, so the bytes are in the file before the caller
// opens it.
void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// What a file looks like on disk: any write, even of the same bytes, moves the mtime.
struct FileState {
    // Two missing files compare equal, since both keep these defaults. A test that wants to show
    // that a file was left alone has to check first that it exists.
    bool exists = false;
    std::uintmax_t size = 0;
    fs::file_time_type mtime{};
    // Catches a change of content that keeps the size and falls within one tick of the file clock.
    std::size_t hash = 0;
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return {};
    return {true, fs::file_size(path), fs::last_write_time(path), std::hash<std::string>{}(ReadAll(path))};
}

// "<name>.damaged-YYYYMMDD-HHMMSS" with an optional "-N" counter.
bool IsAsideName(const std::string& file, const std::string& name) {
    const std::string prefix = name + ".damaged-";
    if (file.rfind(prefix, 0) != 0) return false;
    const std::string rest = file.substr(prefix.size());
    // Tells whether `count` characters from `from` on are all digits. The length is checked before
    // any character is read. A count of zero gives true, which is why the last line also asks for
    // more than 16 characters.
    auto digits = [&](std::size_t from, std::size_t count) {
        if (rest.size() < from + count) return false;
        for (std::size_t i = from; i < from + count; ++i)
            if (rest[i] < '0' || rest[i] > '9') return false;
        return true;
    };
    // The stamp takes 15 characters: digits at 0 to 7, a dash at 8, digits at 9 to 14. A counter
    // as in "-2" makes the rest 17 long, with its digits from 16 on. A bare dash at the end gives
    // 16 and is refused.
    if (!digits(0, 8) || rest.size() < 15 || rest[8] != '-' || !digits(9, 6)) return false;
    if (rest.size() == 15) return true;
    return rest[15] == '-' && rest.size() > 16 && digits(16, rest.size() - 16);
}

// Finds databases that were moved aside, but not the logs moved with them: a name ending in "-wal"
// fails the digit check. The size of the result is therefore the number of damaged saves.
std::vector<fs::path> AsideFiles(const fs::path& dir, const std::string& name) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (IsAsideName(entry.path().filename().string(), name)) found.push_back(entry.path());
    return found;
}

// Runs SQL on a file with SQLite directly, to build files the store did not write.
void RunSql(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before SQLite's buffer is freed, and the database is closed before the
    // assertion. ASSERT_EQ returns from this function on failure, which would otherwise leave the
    // connection open.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The file and its log copied while their store is still open: what a killed process leaves.
void CopyAsKilled(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // The log exists only while there are rows in it or a connection is open, so it is copied when
    // present. The shared-memory file is not needed, as SQLite rebuilds it from the log.
    if (fs::exists(from + "-wal")) fs::copy_file(from + "-wal", to + "-wal", fs::copy_options::overwrite_existing);
}

constexpr std::int32_t kApplicationId = 0x53464c52;

// A save as the first format wrote it: the kv table alone, without a checksum.
void WriteLegacySave(const fs::path& path, const std::string& rows) {
    // `rows` is SQL appended as it stands, and each row gives key, type and value. The type is 0
    // for an integer, 1 for a float and 2 for a string, as in ('Money', 0, 1250).
    RunSql(path, "PRAGMA application_id=" + std::to_string(kApplicationId) +
                     "; PRAGMA user_version=1; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                     "NULL, value) WITHOUT ROWID; " +
                     rows);
}

class ProgressStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
        // string then holds the real directory name. Each test gets a directory of its own and
        // cannot meet files from another.
        std::string pattern = testing::TempDir() + "progress-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "progress.db").string();
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure there and does not throw out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A store with the values set and flushed, then closed.
    void WriteStore(const std::function<void(ProgressStore&)>& fill) {
        // The store is local, so it closes and gives up its lock on return, and the caller can
        // open the same path at once. The failed assertions return from this helper only, and the
        // calling test goes on.
        ProgressStore store;
        ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
        fill(store);
        ASSERT_TRUE(store.Flush());
    }

    fs::path dir_;
    std::string path_;
};

// --- values ---

struct ValueCase {
    // The name is also the key the value is stored under, so names must be unique within the list.
    const char* name;
    std::function<void(ProgressStore&, const std::string&)> set;
    std::function<void(const ProgressStore&, const std::string&)> expect;
};

// Builds pairs of closures, one that sets a value and one that checks it. The value is captured by
// copy, so the pairs outlive this function. The defaults passed to the getters, 12345 and "dflt",
// equal none of the stored values, so a missing key cannot pass for a correct one.
std::vector<ValueCase> ValueCases() {
    auto intCase = [](const char* name, std::int32_t v) {
        return ValueCase{name, [v](ProgressStore& s, const std::string& k) { s.SetInt(k, v); },
                         [v](const ProgressStore& s, const std::string& k) { EXPECT_EQ(s.GetInt(k, 12345), v); }};
    };
    auto floatCase = [](const char* name, float v) {
        return ValueCase{name, [v](ProgressStore& s, const std::string& k) { s.SetFloat(k, v); },
                         [v](const ProgressStore& s, const std::string& k) {
                             float got = s.GetFloat(k, 12345.0f);
                             // Compares bits, because NaN is not equal to itself and an ordinary
                             // comparison would fail on a value that was stored correctly.
                             EXPECT_EQ(std::memcmp(&got, &v, sizeof v), 0) << got << " vs " << v;
                         }};
    };
    auto stringCase = [](const char* name, std::string v) {
        return ValueCase{name, [v](ProgressStore& s, const std::string& k) { s.SetString(k, v); },
                         [v](const ProgressStore& s, const std::string& k) { EXPECT_EQ(s.GetString(k, "dflt"), v); }};
    };
    // The limits of each type, plus values that are easily lost on the way: the smallest
    // subnormal, infinity, NaN, an empty string, and a text with a NUL inside. That text is given
    // its length of 3, since a plain literal would end at the NUL.
    return {
        intCase("int zero", 0),
        intCase("int min", std::numeric_limits<std::int32_t>::min()),
        intCase("int max", std::numeric_limits<std::int32_t>::max()),
        floatCase("float", 3.14159274f),
        floatCase("float smallest subnormal", std::numeric_limits<float>::denorm_min()),
        floatCase("float max", std::numeric_limits<float>::max()),
        floatCase("float -inf", -std::numeric_limits<float>::infinity()),
        floatCase("float nan", std::numeric_limits<float>::quiet_NaN()),
        stringCase("string empty", ""),
        stringCase("string text", "Yetersiz para!"),
        stringCase("string with nul", std::string("a\0b", 3)),
        stringCase("string long", std::string(100000, 'x')),
    };
}

TEST_F(ProgressStoreTest, EveryTypeRoundTripsAcrossReopen) {
    auto cases = ValueCases();
    WriteStore([&](ProgressStore& s) {
        // All values go into a single flush, so a mix of types in one transaction is covered as
        // well.
        for (const auto& c : cases) c.set(s, c.name);
    });
    ProgressStore store;
    ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(store.HasKey(c.name));
        c.expect(store, c.name);
    }
}

// What a save holds, as text: every type named, floats exact, sorted by key whatever the order
// of writing, and what the file gave back after a reopen.
TEST_F(ProgressStoreTest, DumpListsEveryKeyWithItsTypeAndValueSorted) {
    // The keys are written in the order zone.name, money, angle, and must come back sorted. The
    // deleted key must not be listed at all.
    WriteStore([](ProgressStore& s) {
        s.SetString("zone.name", "Keyboard");
        s.SetInt("money", -75);
        s.SetFloat("angle", 0.1f);
        s.SetInt("gone", 1);
        s.DeleteKey("gone");
    });
    ProgressStore store;
    ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
    // Nine significant digits are enough to tell any two 32-bit floats apart, so 0.1f is shown as
    // 0.100000001.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"angle", "float 0.100000001"},
        {"money", "int -75"},
        {"zone.name", "string \"Keyboard\""},
    };
    EXPECT_EQ(store.Dump(), expected);
}

TEST_F(ProgressStoreTest, KeysWithAnyTextRoundTrip) {
    // Each key is a hazard for a different shortcut: quotes and the DROP TABLE text for SQL built
    // by pasting strings, "?1" for parameter names, multi-byte letters for encoding, the empty
    // key, a NUL inside, and two keys that differ only in the case of a letter.
    const std::vector<std::string> keys = {
        "it's", "\"quoted\"", "dönmeHızı", "ключ", "😀 emoji", "'); DROP TABLE kv; --", "?1", "", std::string("nul\0key", 7),
        "trailing space ", "Trailing space ",
    };
    WriteStore([&](ProgressStore& s) {
        // The value contains both the key and its index. If two keys were taken for the same one,
        // the later value would replace the earlier, and the check by index would show it.
        for (std::size_t i = 0; i < keys.size(); ++i) s.SetString(keys[i], "v" + keys[i] + std::to_string(i));
    });
    ProgressStore store;
    ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store.GetString(keys[i]), "v" + keys[i] + std::to_string(i)) << "key #" << i;
    EXPECT_FALSE(store.HasKey("nul"));  // the key is not cut at its NUL
}

TEST_F(ProgressStoreTest, FlushesOfAnySizeArePersistedWhole) {
    // Sizes around the ways a flush groups its rows.
    for (int count : {1, 2, 20, 63, 64, 65, 129}) {
        SCOPED_TRACE(count);
        // Each size starts from a new file. The store of the previous round closed cleanly, so no
        // log is left that would bring its rows back.
        fs::remove(path_);
        WriteStore([&](ProgressStore& s) {
            // This row is flushed first and deleted afterwards, so the final flush has to carry a
            // deletion along with `count` new rows. If the deletion were dropped when rows are
            // grouped, "stale" would still be there after the reopen.
            s.SetInt("stale", 1);
            ASSERT_TRUE(s.Flush());
            s.DeleteKey("stale");
            for (int i = 0; i < count; ++i) s.SetInt("Object" + std::to_string(i), i * 10);
        });
        ProgressStore store;
        ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
        EXPECT_FALSE(store.HasKey("stale"));
        for (int i = 0; i < count; ++i) EXPECT_EQ(store.GetInt("Object" + std::to_string(i), -1), i * 10) << i;
        // One key past the last: a group that is padded or written twice must not produce an extra
        // row.
        EXPECT_FALSE(store.HasKey("Object" + std::to_string(count)));
    }
}

TEST_F(ProgressStoreTest, ReadingUnderAnotherTypeGivesTheDefault) {
    struct Case {
        const char* stored;
        std::function<void(ProgressStore&)> set;
        std::function<void(const ProgressStore&)> expect;
    };
    const std::vector<Case> cases = {
        {"int", [](ProgressStore& s) { s.SetInt("k", 7); },
         [](const ProgressStore& s) {
             EXPECT_EQ(s.GetFloat("k", 1.5f), 1.5f);
             EXPECT_EQ(s.GetString("k", "d"), "d");
             EXPECT_EQ(s.GetInt("k", 1), 7);
         }},
        {"float", [](ProgressStore& s) { s.SetFloat("k", 7.0f); },
         [](const ProgressStore& s) {
             EXPECT_EQ(s.GetInt("k", 3), 3);
             EXPECT_EQ(s.GetString("k", "d"), "d");
             EXPECT_EQ(s.GetFloat("k", 1.0f), 7.0f);
         }},
        {"string", [](ProgressStore& s) { s.SetString("k", "7"); },
         [](const ProgressStore& s) {
             EXPECT_EQ(s.GetInt("k", 3), 3);
             EXPECT_EQ(s.GetFloat("k", 1.5f), 1.5f);
             EXPECT_EQ(s.GetString("k", "d"), "7");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteStore([&](ProgressStore& s) {
            s.SetInt("k", -1);  // a key of another type first: the set replaces it
            c.set(s);
            // Checked once in memory here and again after the reopen below, so that both paths
            // give the default for a mismatched type. Neither converts: the string "7" is not read
            // as the integer 7.
            c.expect(s);
        });
        ProgressStore reopened;
        ASSERT_EQ(reopened.Open(path_), OpenStatus::Ok);
        EXPECT_TRUE(reopened.HasKey("k"));
        c.expect(reopened);
    }
}

TEST_F(ProgressStoreTest, MissingKeysGiveTheDefaults) {
    ProgressStore store;
    ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
    EXPECT_FALSE(store.HasKey("Money"));
    // A getter called without a default returns 0, 0.0 or an empty string, and never fails on a
    // key that does not exist.
    EXPECT_EQ(store.GetInt("Money"), 0);
    EXPECT_EQ(store.GetInt("Money", 50), 50);
    EXPECT_EQ(store.GetFloat("MoveSpeed"), 0.0f);
    EXPECT_EQ(store.GetString("SelectedProduct_0"), "");
}

TEST_F(ProgressStoreTest, DeletesArePersisted) {
    WriteStore([](ProgressStore& s) {
        s.SetInt("keep", 1);
        s.SetInt("gone", 2);
        s.SetString("set-then-deleted", "x");
    });
    {
        ProgressStore store;
        ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
        // Four kinds of deletion end up in one flush: a key that is on disk, a key that never
        // existed, a key set and deleted before any flush, and a second key on disk that holds a
        // string.
        store.DeleteKey("gone");
        store.DeleteKey("never-there");
        store.SetInt("new-then-deleted", 3);
        store.DeleteKey("new-then-deleted");
        store.DeleteKey("set-then-deleted");
        EXPECT_FALSE(store.HasKey("gone"));
        // Closing flushes.
    }
    {
        ProgressStore store;
        ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
        EXPECT_EQ(store.GetInt("keep"), 1);
        EXPECT_FALSE(store.HasKey("gone"));
        EXPECT_FALSE(store.HasKey("new-then-deleted"));
        EXPECT_FALSE(store.HasKey("set-then-deleted"));
        // The set comes after DeleteAll and must survive it. The flush therefore has to clear the
        // old rows before it writes the new one, or the new value would be wiped too.
        store.DeleteAll();
        store.SetInt("after-delete-all", 4);
        EXPECT_FALSE(store.HasKey("keep"));
        ASSERT_TRUE(store.Flush());
    }
    ProgressStore store;
    ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
    EXPECT_FALSE(store.HasKey("keep"));
    EXPECT_EQ(store.GetInt("after-delete-all"), 4);
}

TEST_F(ProgressStoreTest, ValuesFlushedBeforeACrashSurvive) {
    // The fork comes before this test opens a store, because SQLite connections must not be
    // carried across a fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ProgressStore store;
        bool ok = store.Open(path_) == OpenStatus::Ok;
        store.SetInt("Money", 250);
        store.SetFloat("MoveSpeed", 4.5f);
        // Flush stands on the left so that it runs even if the open failed. The exit code is how
        // the result gets out of the child, as a failed expectation there would not reach the
        // parent.
        ok = store.Flush() && ok;
        store.SetInt("unflushed", 1);
        _exit(ok ? 0 : 1);  // no Close, no destructors: as if the game crashed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Checks that the child exited by itself with success. Otherwise a failed open or flush in the
    // child would show up below as lost data.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ProgressStore store;
    ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
    EXPECT_EQ(store.GetInt("Money"), 250);
    EXPECT_EQ(store.GetFloat("MoveSpeed"), 4.5f);
    EXPECT_FALSE(store.HasKey("unflushed"));
}

// --- flushing ---

TEST_F(ProgressStoreTest, FlushWithNothingChangedLeavesTheFilesUntouched) {
    // Each case does something that leaves the values as they were. The flushes that follow must
    // then write nothing, not even the same bytes again.
    struct Case {
        const char* name;
        std::function<void(ProgressStore&)> act;
    };
    const std::vector<Case> cases = {
        {"nothing", [](ProgressStore&) {}},
        {"same values set again",
         [](ProgressStore& s) {
             s.SetInt("Money", 100);
             // NaN differs from itself under ==, so a store that compared floats that way would
             // see a change on each set and write on each flush.
             s.SetFloat("MoveSpeed", std::numeric_limits<float>::quiet_NaN());
             s.SetString("SelectedProduct_0", "Tv");
         }},
        {"missing key deleted", [](ProgressStore& s) { s.DeleteKey("absent"); }},
        {"same values set again through keys, which then remember their entries",
         [](ProgressStore& s) {
             const ProgressStore::Key money("Money"), speed("MoveSpeed"), product("SelectedProduct_0");
             // On the first pass each key looks up its entry and remembers it. The second pass
             // goes through the remembered entry, which must notice an unchanged value just as
             // well.
             for (int i = 0; i < 2; ++i) {
                 s.SetInt(money, 100);
                 s.SetFloat(speed, std::numeric_limits<float>::quiet_NaN());
                 s.SetString(product, "Tv");
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressStore store;
        ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
        store.SetInt("Money", 100);
        store.SetFloat("MoveSpeed", std::numeric_limits<float>::quiet_NaN());
        store.SetString("SelectedProduct_0", "Tv");
        ASSERT_TRUE(store.Flush());
        const FileState db = StateOf(path_), wal = StateOf(path_ + "-wal");
        // Without a log to look at, the comparison below would set one missing file against
        // another and pass for nothing.
        ASSERT_TRUE(wal.exists);

        c.act(store);
        // One hundred flushes, so a write that happens only now and then, or a counter that sets
        // off a checkpoint, would show too.
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(store.Flush());
        EXPECT_EQ(StateOf(path_), db);
        EXPECT_EQ(StateOf(path_ + "-wal"), wal);

        // The check above can see a write: a real change does move the log.
        store.SetInt("Money", 101);
        ASSERT_TRUE(store.Flush());
        EXPECT_NE(StateOf(path_ + "-wal"), wal);
    }
}

// A key remembers its entry after a write; whatever may have removed that entry since, the next
// write through the key must land in the store it is given, be flushed, and touch nothing else.
TEST_F(ProgressStoreTest, KeysWriteWhereverTheirEntryWentSince) {
    const std::string other = (dir_ / "other.db").string();
    struct Case {
        const char* name;
        // Runs after the key has remembered its entry in `store` and before it is used again.
        // `second` is a store that was never opened, so its values live in memory only.
        std::function<void(ProgressStore&, ProgressStore& second, const ProgressStore::Key&)> between;
    };
    const std::vector<Case> cases = {
        {"nothing", [](ProgressStore&, ProgressStore&, const ProgressStore::Key&) {}},
        {"its key deleted", [](ProgressStore& s, ProgressStore&, const ProgressStore::Key&) { s.DeleteKey("Money"); }},
        {"another key deleted", [](ProgressStore& s, ProgressStore&, const ProgressStore::Key&) { s.DeleteKey("Other"); }},
        {"everything deleted", [](ProgressStore& s, ProgressStore&, const ProgressStore::Key&) { s.DeleteAll(); }},
        {"the file reopened",
         [this](ProgressStore& s, ProgressStore&, const ProgressStore::Key&) { ASSERT_EQ(s.Open(path_), OpenStatus::Ok); }},
        {"another file opened and the first again",
         [&](ProgressStore& s, ProgressStore&, const ProgressStore::Key& k) {
             ASSERT_EQ(s.Open(other), OpenStatus::Ok);
             // Leaves 7 in the other file, written through the same key. Opening the first file
             // again closes this one and flushes it. The end of the test reads the 7 back, which
             // shows that the later write of 2 did not land here.
             s.SetInt(k, 7);
             ASSERT_EQ(s.Open(path_), OpenStatus::Ok);
         }},
        {"written to another store", [](ProgressStore&, ProgressStore& second, const ProgressStore::Key& k) { second.SetInt(k, 7); }},
        {"its key set by name to another type",
         [](ProgressStore& s, ProgressStore&, const ProgressStore::Key&) { s.SetString("Money", "x"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case, so its existence at the end tells whether this case made it.
        // The main file is kept, and each case overwrites its values.
        std::filesystem::remove(other);
        {
            ProgressStore store, second;
            ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
            const ProgressStore::Key money("Money");
            store.SetInt("Other", 1);
            // The first write through the key makes it remember its entry. After the first case
            // the file already holds 2, so setting 1 is a real change and the flush has something
            // to write.
            store.SetInt(money, 1);
            ASSERT_TRUE(store.Flush());
            c.between(store, second, money);
            store.SetInt(money, 2);
            // Sets the same value again through the entry just remembered. An unchanged value must
            // not cancel the pending write of the line before.
            store.SetInt(money, 2);
            EXPECT_EQ(store.GetInt("Money"), 2);
            ASSERT_TRUE(store.Flush());
            // The key was last used with `store`, so 2 in the second store would mean that the
            // write followed the remembered entry and not the store it was given.
            EXPECT_NE(second.GetInt("Money", -1), 2);
        }
        ProgressStore reopened;
        ASSERT_EQ(reopened.Open(path_), OpenStatus::Ok);
        EXPECT_EQ(reopened.GetInt("Money"), 2);
        if (std::filesystem::exists(other)) {
            ASSERT_EQ(reopened.Open(other), OpenStatus::Ok);
            EXPECT_EQ(reopened.GetInt("Money"), 7);
        }
    }
}

// The main file alone, read with SQLite: what a checkpoint has moved out of the log.
std::optional<std::int64_t> IntInMainFile(const std::string& path, const fs::path& scratch, const std::string& key) {
    // The copy gets a name with no log beside it, so SQLite sees just the pages of the main file.
    // Opening the original would read the log as well and hide the difference.
    fs::copy_file(path, scratch, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    std::optional<std::int64_t> result;
    if (sqlite3_open(scratch.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        // Preparing fails if the table itself has not reached the main file yet. That gives an
        // empty result, the same as for a missing key.
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &select, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(select, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(select) == SQLITE_ROW) result = sqlite3_column_int64(select, 0);
        }
        // Both clean-up calls accept what a failed step leaves behind: finalizing a null statement
        // does nothing, and a connection must be closed even when opening it failed.
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return result;
}

TEST_F(ProgressStoreTest, CheckpointMovesTheLogIntoTheMainFile) {
    ProgressStore store;
    ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
    // Fifty separate flushes must not set off a checkpoint by themselves, or the last key would
    // already be in the main file at the first check.
    for (int i = 0; i < 50; ++i) {
        store.SetInt("k" + std::to_string(i), i);
        ASSERT_TRUE(store.Flush());
    }
    const fs::path scratch = dir_ / "copy.db";
    EXPECT_EQ(IntInMainFile(path_, scratch, "k49"), std::nullopt);  // flushes leave it in the log
    EXPECT_TRUE(store.Checkpoint());
    EXPECT_EQ(IntInMainFile(path_, scratch, "k49"), 49);

    // This value is still pending at Close, which therefore has three things to do: flush it, move
    // the log into the main file, and remove the log.
    store.SetInt("k49", 50);
    store.Close();
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.GetInt("k49"), 50);  // still readable in memory
    EXPECT_FALSE(fs::exists(path_ + "-wal"));
    EXPECT_EQ(IntInMainFile(path_, scratch, "k49"), 50);
}

// --- damaged files ---

struct DamageCase {
    // Also the suffix of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Writes the bad file at the path (and maybe companions next to it).
    std::function<void(ProgressStoreTest&, const std::string&)> make;
    // Set when the case also writes a "-wal" file, which must be moved aside together with its
    // database under the matching name.
    bool withWal = false;
};

// GoogleTest finds this by the type of its argument and uses it to print a failing parameter.
// Without it the struct would be shown as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFileTest : public ProgressStoreTest, public testing::WithParamInterface<DamageCase> {
protected:
    // The copy that a clean open takes of the save. Whether it exists decides between the statuses
    // Restored and Recovered.
    std::string LastGood() const { return path_ + ".last-good"; }
};

// A save with a few values, flushed, checkpointed and closed, then changed with SQL.
void WriteThenChange(const std::string& path, const std::string& sql) {
    {
        // The inner scope closes the store before the SQL runs. While it is open, the file is
        // locked and rows may be in the log only. The SQL then changes a complete file behind the
        // store's back, and the stored checksum stays as it was.
        ProgressStore store;
        ASSERT_EQ(store.Open(path), OpenStatus::Ok);
        // An integer whose four bytes are all different, so that one of the damage cases can find
        // it by searching the raw file.
        store.SetInt("Money", 0x01020304);
        store.SetString("Zone_active", "1");
    }
    if (!sql.empty()) RunSql(path, sql);
}

TEST_P(DamagedFileTest, IsMovedAsideAndTheStoreStartsFromDefaults) {
    GetParam().make(*this, path_);
    // Several cases build their file with a real store, which may have left a good copy. With the
    // copy in place the status would be Restored, and this test is about starting with nothing.
    fs::remove(LastGood());  // what making the file left behind
    const std::string original = ReadAll(path_);
    const std::string originalWal = GetParam().withWal ? ReadAll(path_ + "-wal") : "";
    ASSERT_FALSE(original.empty());

    // Created before Open, because it collects the messages logged during its lifetime.
    LogCapture log;
    ProgressStore store;
    ASSERT_EQ(store.Open(path_), OpenStatus::Recovered);
    EXPECT_TRUE(log.Contains(LogLevel::Error, path_)) << (log.Lines().empty() ? "" : log.Lines()[0].text);

    auto aside = AsideFiles(dir_, "progress.db");
    ASSERT_EQ(aside.size(), 1u);
    // The bytes must match exactly, so the damaged file may be renamed but not opened in a way
    // that repairs or rewrites it. The file stays usable for rescuing data by hand.
    EXPECT_EQ(ReadAll(aside[0]), original);
    EXPECT_TRUE(log.Contains(LogLevel::Error, aside[0].string()));
    if (GetParam().withWal) {
        EXPECT_EQ(ReadAll(aside[0].string() + "-wal"), originalWal);
    }

    EXPECT_FALSE(store.HasKey("Money"));
    EXPECT_EQ(store.GetInt("Money", 5), 5);
    // After a recovery the store must be a working one on the original path. The rest of the test
    // writes to it, reopens it with a plain Ok, and checks that the file set aside has not changed
    // since.
    store.SetInt("Money", 42);
    ASSERT_TRUE(store.Flush());
    store.Close();

    ProgressStore reopened;
    ASSERT_EQ(reopened.Open(path_), OpenStatus::Ok);
    EXPECT_EQ(reopened.GetInt("Money"), 42);
    EXPECT_EQ(ReadAll(aside[0]), original);
}

TEST_P(DamagedFileTest, IsMovedAsideAndTheLastGoodCopyRestored) {
    GetParam().make(*this, path_);
    // A good save of an earlier session: its clean open took the copy.
    const std::string earlier = (dir_ / "earlier" / "progress.db").string();
    {
        ProgressStore store;
        ASSERT_EQ(store.Open(earlier), OpenStatus::Ok);
        store.SetInt("Money", 77);
        store.SetString("Zone_active", "yes");
    }
    {
        ProgressStore store;
        // The second clean open copies the save as it finds it, with 77 inside, and 78 is written
        // later. The copy is thus one session behind, which is why the test expects 77 after the
        // restore.
        ASSERT_EQ(store.Open(earlier), OpenStatus::Ok);
        store.SetInt("Money", 78);  // after the copy: this is what gets lost
    }
    // Overwrites a copy that making the damaged file may have left, so every case restores the
    // same known values.
    fs::copy_file(earlier + ".last-good", LastGood(), fs::copy_options::overwrite_existing);
    const std::string original = ReadAll(path_);

    LogCapture log;
    ProgressStore store;
    ASSERT_EQ(store.Open(path_), OpenStatus::Restored);
    auto aside = AsideFiles(dir_, "progress.db");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), original);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "restored the last good copy"));
    // A restore must not pass silently: the log has to say that progress made since the copy was
    // lost.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is lost"));
    EXPECT_EQ(store.GetInt("Money"), 77);
    EXPECT_EQ(store.GetString("Zone_active"), "yes");

    // The restored save is an ordinary one from now on.
    store.SetInt("Money", 80);
    store.Close();
    ProgressStore reopened;
    // Opens as Ok and not as Restored, so the restored file must carry a checksum that matches its
    // later changes.
    ASSERT_EQ(reopened.Open(path_), OpenStatus::Ok);
    EXPECT_EQ(reopened.GetInt("Money"), 80);
}

// A real store file of several pages, cut to `truncateTo` bytes (half when 0, none when -1).
void WriteManyKeys(ProgressStoreTest&, const std::string& path, std::size_t truncateTo) {
    {
        ProgressStore store;
        ASSERT_EQ(store.Open(path), OpenStatus::Ok);
        // 400 values of 100 bytes make at least 40000 bytes, more than the eight pages of 4096, or
        // 32768 bytes, that the assertion below asks for.
        for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
        ASSERT_TRUE(store.Flush());
    }
    // Measured after the store has closed, when the log has been moved into the main file and its
    // size is final.
    const std::size_t size = fs::file_size(path);
    ASSERT_GT(size, 8 * 4096u);
    // Half the size loses whole pages but keeps a good header, while 60 cuts into SQLite's
    // 100-byte header itself.
    if (truncateTo != std::size_t(-1)) fs::resize_file(path, truncateTo ? truncateTo : size / 2);
}

// Each kind of damage runs through both tests above: once with no good copy and once with one. The
// kinds go from files that are no database at all, through broken pages and foreign databases, to
// well-formed saves whose content no longer matches their checksum.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFileTest,
    testing::Values(
        DamageCase{"garbage",
                   [](ProgressStoreTest&, const std::string& p) {
                       std::string bytes;
                       // Computed from the index, so the garbage is the same on every run.
                       for (int i = 0; i < 5000; ++i) bytes += char(i * 131 % 251);
                       WriteAll(p, bytes);
                   }},
        DamageCase{"text", [](ProgressStoreTest&, const std::string& p) { WriteAll(p, "Money=100\n"); }},
        DamageCase{"truncated", [](ProgressStoreTest& t, const std::string& p) { WriteManyKeys(t, p, 0); }},
        DamageCase{"truncated_header", [](ProgressStoreTest& t, const std::string& p) { WriteManyKeys(t, p, 60); }},
        DamageCase{"corrupted_page",
                   [](ProgressStoreTest& t, const std::string& p) {
                       WriteManyKeys(t, p, std::size_t(-1));
                       std::string bytes = ReadAll(p);
                       // Overwrites the third page, bytes 8200 to 12287, and keeps the first eight
                       // bytes of that page. The file header and schema on the first page stay
                       // readable, so the damage shows only when the rows are read or checked.
                       for (std::size_t i = 2 * 4096 + 8; i < 3 * 4096; ++i) bytes[i] = char(i * 7);
                       WriteAll(p, bytes);
                   }},
        DamageCase{"foreign",
                   [](ProgressStoreTest&, const std::string& p) {
                       // A sound database of some other program. It must be moved aside intact,
                       // not filled with the store's own tables.
                       RunSql(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
                   }},
        DamageCase{"our_table_dropped",
                   [](ProgressStoreTest&, const std::string& p) { WriteThenChange(p, "DROP TABLE kv"); }},
        DamageCase{"our_table_altered",
                   [](ProgressStoreTest&, const std::string& p) {
                       // The rows are all still there, but the column has another name, so the
                       // store's queries do not fit the table.
                       WriteThenChange(p, "ALTER TABLE kv RENAME COLUMN value TO v");
                   }},
        DamageCase{"checksum_dropped",
                   [](ProgressStoreTest&, const std::string& p) { WriteThenChange(p, "DROP TABLE checksum"); }},
        DamageCase{"value_changed_by_sql",
                   [](ProgressStoreTest&, const std::string& p) {
                       // The file stays a valid database with a valid integer in the row. Only the
                       // checksum can tell that the value was not written by the store.
                       WriteThenChange(p, "UPDATE kv SET value = -13194 WHERE key = 'Money'");
                   }},
        DamageCase{"row_deleted_by_sql",
                   [](ProgressStoreTest&, const std::string& p) {
                       // A missing row leaves nothing odd to find among the rows that remain, so
                       // the checksum has to cover the set of rows as a whole.
                       WriteThenChange(p, "DELETE FROM kv WHERE key = 'Zone_active'");
                   }},
        DamageCase{"value_bytes_overwritten",
                   [](ProgressStoreTest&, const std::string& p) {
                       // The balance's four bytes in the row, overwritten in place: the file's
                       // structure stays sound.
                       WriteThenChange(p, "");
                       std::string bytes = ReadAll(p);
                       // SQLite stores integers with the high byte first, so 0x01020304 appears in
                       // the file as 01 02 03 04.
                       const std::string value = "\x01\x02\x03\x04";
                       const std::size_t at = bytes.find(value);
                       ASSERT_NE(at, std::string::npos);
                       // The pattern has to occur exactly once. With a second match, the byte
                       // changed below might not belong to the row.
                       ASSERT_EQ(bytes.find(value, at + 1), std::string::npos);
                       bytes[at + 1] = '\xcc';
                       WriteAll(p, bytes);
                   }},
        DamageCase{"header_asks_for_a_newer_writer",
                   [](ProgressStoreTest&, const std::string& p) {
                       WriteThenChange(p, "");
                       std::string bytes = ReadAll(p);
                       bytes[18] = 9;  // a write version SQLite leaves read-only
                       WriteAll(p, bytes);
                   }},
        DamageCase{"header_schema_format",
                   [](ProgressStoreTest&, const std::string& p) {
                       WriteThenChange(p, "");
                       std::string bytes = ReadAll(p);
                       bytes[47] = 77;  // unsupported schema format
                       WriteAll(p, bytes);
                   }},
        DamageCase{"foreign_with_our_table",
                   [](ProgressStoreTest&, const std::string& p) {
                       // The table has the right name and columns but no application id or
                       // version, so the table alone must not be enough to accept the file.
                       RunSql(p, "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER, value) WITHOUT ROWID;");
                   }},
        DamageCase{"foreign_with_wal",
                   [](ProgressStoreTest&, const std::string& p) {
                       // Copies a foreign file and its live log while their owner still has them open.
                       const std::string source = p + ".source";
                       sqlite3* db = nullptr;
                       ASSERT_EQ(sqlite3_open(source.c_str(), &db), SQLITE_OK);
                       // WAL mode with automatic checkpoints off keeps the new table and row in
                       // the log.
                       ASSERT_EQ(sqlite3_exec(db,
                                              "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                              "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('x');",
                                              nullptr, nullptr, nullptr),
                                 SQLITE_OK);
                       // Both files are copied before the close, because closing the last
                       // connection moves the log into the main file and deletes it.
                       fs::copy_file(source, p);
                       fs::copy_file(source + "-wal", p + "-wal");
                       sqlite3_close(db);
                       fs::remove(source);
                   },
                   true}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(ProgressStoreTest, MovingAsideNeverOverwritesAnEarlierDamagedFile) {
    // Earlier damaged files under the names this second and the next two would give.
    std::vector<std::pair<fs::path, std::string>> earlier;
    // Takes the names for three seconds in a row, so the store still meets a taken name if the
    // clock ticks between here and the open.
    for (int s = 0; s < 3; ++s) {
        std::time_t t = std::time(nullptr) + s;
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        fs::path name = path_ + ".damaged-" + stamp;
        WriteAll(name, "earlier " + std::to_string(s));
        earlier.emplace_back(name, "earlier " + std::to_string(s));
    }
    WriteAll(path_, "not a database, and long enough to have a header of one hundred bytes ........................");

    ProgressStore store;
    ASSERT_EQ(store.Open(path_), OpenStatus::Recovered);
    for (const auto& [name, content] : earlier) EXPECT_EQ(ReadAll(name), content);
    // One more than before: the new file found its name taken and got another, such as one with a
    // counter, and did not replace the earlier file.
    EXPECT_EQ(AsideFiles(dir_, "progress.db").size(), earlier.size() + 1);
}

// Makes a file or directory unwritable: by its mode for a normal user, immutable for root.
class Frozen {
public:
    explicit Frozen(const fs::path& path) : path_(path) {
        const bool dir = fs::is_directory(path);
        // Mode bits stop a normal user but not root, so for root the immutable flag is used. A
        // filesystem without that flag leaves frozen_ false, and the tests then skip instead of
        // failing.
        if (geteuid() != 0) {
            mode_ = fs::status(path).permissions();
            frozen_ = chmod(path.c_str(), dir ? 0555 : 0444) == 0;
            return;
        }
        // The descriptor stays open for the life of the object, and the destructor clears the flag
        // through it. It also tells the destructor which of the two methods was used.
        fd_ = open(path.c_str(), O_RDONLY | (dir ? O_DIRECTORY : 0));
        int flags = 0;
        if (fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            // The flags are read, changed and written back, so other flags on the file are kept.
            flags |= FS_IMMUTABLE_FL;
            frozen_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // Undoes the freeze. It has to run before the fixture's teardown, which could not delete the
    // files otherwise, so the tests hold this object in an inner scope.
    ~Frozen() {
        if (fd_ >= 0) {
            int flags = 0;
            if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(fd_, FS_IOC_SETFLAGS, &flags);
            }
            close(fd_);
        } else if (frozen_) {
            fs::permissions(path_, mode_);
        }
    }
    // Must be asked before relying on the freeze, since the constructor reports failure in no
    // other way.
    bool IsFrozen() const { return frozen_; }

private:
    fs::path path_;
    fs::perms mode_{};
    int fd_ = -1;
    bool frozen_ = false;
};

TEST_F(ProgressStoreTest, DamagedFileThatCannotBeMovedGivesIoErrorAndStaysIntact) {
    const std::string garbage(4096, '\x5a');
    WriteAll(path_, garbage);
    // Declared outside the inner scope, so that the store and the log can still be checked once
    // the directory is writable again.
    ProgressStore store;
    LogCapture log;
    {
        Frozen frozen(dir_);
        if (!frozen.IsFrozen()) GTEST_SKIP() << "cannot make the directory read-only here";
        // Renaming a file needs write access to its directory, so the damaged file cannot be moved
        // aside. The store must then give up on the path and not write over the file.
        EXPECT_EQ(store.Open(path_), OpenStatus::IoError);
        store.SetInt("Money", 3);
        EXPECT_EQ(store.GetInt("Money"), 3);  // usable in memory
        // Flush must report false here, since nothing can reach the disk, although the value can
        // be read back from memory.
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(log.Contains(LogLevel::Error, path_));
    EXPECT_EQ(ReadAll(path_), garbage);
    EXPECT_TRUE(AsideFiles(dir_, "progress.db").empty());
}

// --- values that do not fit ---

TEST_F(ProgressStoreTest, ValuesOfTheWrongTypeOrRangeGiveTheDefaultOrAreClampedAndLogged) {
    struct Case {
        const char* name;
        const char* row;  // type and value of "Money" as SQL
        std::function<void(const ProgressStore&)> expect;
        const char* logged;  // a fragment of the one warning, or nullptr for none
    };
    // A row whose value does not fit its type counts as no row: HasKey is false and each getter
    // returns its default.
    auto absent = [](const ProgressStore& s) {
        EXPECT_FALSE(s.HasKey("Money"));
        EXPECT_EQ(s.GetInt("Money", 5), 5);
        EXPECT_EQ(s.GetFloat("Money", 5.0f), 5.0f);
        EXPECT_EQ(s.GetString("Money", "d"), "d");
    };
    // Wrong storage types make the value absent, while numbers out of range are clamped.
    // 1099511627776 is 2 to the power 40 and becomes the largest 32-bit integer, its negative the
    // smallest, and 1e300 the largest float. Two rows are accepted without a warning: an integer
    // in a float row, where 3 reads as 3.0, and NULL in a float row, which is how SQLite stores
    // NaN.
    const std::vector<Case> cases = {
        {"int as text", "0, 'lots'", absent, "holds text instead of an integer"},
        {"int as NULL", "0, NULL", absent, "holds NULL instead of an integer"},
        {"int as blob", "0, x'0102'", absent, "holds a blob instead of an integer"},
        {"int as real", "0, 2.5", absent, "holds a real number instead of an integer"},
        {"int beyond 32 bits", "0, 1099511627776",
         [](const ProgressStore& s) { EXPECT_EQ(s.GetInt("Money"), std::numeric_limits<std::int32_t>::max()); },
         "beyond a 32-bit integer"},
        {"int below 32 bits", "0, -1099511627776",
         [](const ProgressStore& s) { EXPECT_EQ(s.GetInt("Money"), std::numeric_limits<std::int32_t>::min()); },
         "beyond a 32-bit integer"},
        {"float as text", "1, '4.5'", absent, "holds text instead of a number"},
        {"float as blob", "1, x'00'", absent, "holds a blob instead of a number"},
        {"float beyond 32 bits", "1, 1e300",
         [](const ProgressStore& s) { EXPECT_EQ(s.GetFloat("Money"), std::numeric_limits<float>::max()); },
         "beyond a 32-bit float"},
        {"float as integer", "1, 3", [](const ProgressStore& s) { EXPECT_EQ(s.GetFloat("Money"), 3.0f); }, nullptr},
        {"float as NULL is NaN", "1, NULL", [](const ProgressStore& s) { EXPECT_TRUE(std::isnan(s.GetFloat("Money"))); },
         nullptr},
        {"string as blob", "2, x'6869'", absent, "holds a blob instead of text"},
        {"string as integer", "2, 12", absent, "holds an integer instead of text"},
        {"string as NULL", "2, NULL", absent, "holds NULL instead of text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the whole directory, so a good copy or a log from the previous case cannot affect
        // this one.
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
        WriteLegacySave(path_, std::string("INSERT INTO kv VALUES ('Money', ") + c.row +
                                   "), ('Capacity', 0, 4), ('Name', 2, 'shop')");
        // The first open adds a checksum to the older format and the second verifies it. The
        // warning has to appear both times, because loading leaves the bad row in the file until
        // its key is written.
        for (int open = 0; open < 2; ++open) {  // as found, then once it has its checksum
            LogCapture log;
            ProgressStore store;
            ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
            c.expect(store);
            EXPECT_EQ(store.GetInt("Capacity"), 4);  // the other values load
            EXPECT_EQ(store.GetString("Name"), "shop");
            // Exactly one warning, so the two good rows beside the bad one must not raise any.
            EXPECT_EQ(log.Count(LogLevel::Warning), c.logged ? 1u : 0u);
            if (c.logged) {
                EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Money\""));
                EXPECT_TRUE(log.Contains(LogLevel::Warning, c.logged));
            }
        }
        // Writing the key replaces the bad row for good.
        {
            ProgressStore store;
            ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
            // Closing at the end of the scope flushes this value. The next open must then find no
            // bad row and log no warning.
            store.SetInt("Money", 9);
        }
        LogCapture log;
        ProgressStore store;
        ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
        EXPECT_EQ(store.GetInt("Money"), 9);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    }
}

TEST_F(ProgressStoreTest, ASaveWithoutChecksumLoadsWhole) {
    // One row of each type in the older format, plus a second integer.
    WriteLegacySave(path_,
                    "INSERT INTO kv VALUES ('Money', 0, 1250), ('MoveSpeed', 1, 4.5), ('KeyboardShelf_active', 0, 1),"
                    " ('SelectedProduct_0', 2, 'Tv')");
    auto expectProgress = [](const ProgressStore& s) {
        EXPECT_EQ(s.GetInt("Money"), 1250);
        EXPECT_EQ(s.GetFloat("MoveSpeed"), 4.5f);
        EXPECT_EQ(s.GetInt("KeyboardShelf_active"), 1);
        EXPECT_EQ(s.GetString("SelectedProduct_0"), "Tv");
    };
    {
        LogCapture log;
        ProgressStore store;
        ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
        expectProgress(store);
        EXPECT_TRUE(log.Contains(LogLevel::Info, "added a checksum"));
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
    {
        // From now on it is checked like any save.
        LogCapture log;
        ProgressStore store;
        ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
        expectProgress(store);
        // The message appears once in the life of a save. Seeing it again would mean that the
        // checksum had not been stored.
        EXPECT_FALSE(log.Contains("added a checksum"));
    }
    // The row changes but the checksum does not, so the next open must reject the file. The good
    // copy from the earlier clean opens still has 1250, hence Restored with the original values.
    RunSql(path_, "UPDATE kv SET value = 999999 WHERE key = 'Money'");
    ProgressStore store;
    ASSERT_EQ(store.Open(path_), OpenStatus::Restored);
    expectProgress(store);
}

// --- crashes and flushes ---

TEST_F(ProgressStoreTest, OnlyFlushedValuesReachAFileLeftByAKill) {
    ProgressStore store;
    ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
    const std::string killed = (dir_ / "killed.db").string();
    // The steps run in order on one open store, so each starts from what the previous ones left.
    // `expect` describes what another process would find in a copy taken right after the step.
    struct Step {
        const char* name;
        std::function<void(ProgressStore&)> act;
        bool flush;
        std::function<void(const ProgressStore&)> expect;
    };
    const std::vector<Step> steps = {
        {"set, not flushed", [](ProgressStore& s) { s.SetInt("Money", 10); }, false,
         [](const ProgressStore& s) { EXPECT_FALSE(s.HasKey("Money")); }},
        {"flushed", [](ProgressStore&) {}, true, [](const ProgressStore& s) { EXPECT_EQ(s.GetInt("Money"), 10); }},
        {"deleted, flushed",
         [](ProgressStore& s) {
             s.DeleteKey("Money");
             s.SetFloat("MoveSpeed", 2.5f);
         },
         true,
         [](const ProgressStore& s) {
             EXPECT_FALSE(s.HasKey("Money"));
             EXPECT_EQ(s.GetFloat("MoveSpeed"), 2.5f);
         }},
        {"all deleted, flushed",
         [](ProgressStore& s) {
             s.DeleteAll();
             s.SetString("Name", "x");
         },
         true,
         [](const ProgressStore& s) {
             EXPECT_FALSE(s.HasKey("MoveSpeed"));
             EXPECT_EQ(s.GetString("Name"), "x");
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(store);
        if (step.flush) {
            ASSERT_TRUE(store.Flush());
        }
        // Copied while the store is open, so nothing that Close would do can help the copy along.
        CopyAsKilled(path_, killed);
        // Drops the good copy that the previous step's open left, so the result depends on the
        // copied file and its log alone.
        fs::remove(killed + ".last-good");
        ProgressStore after;
        ASSERT_EQ(after.Open(killed), OpenStatus::Ok);  // the checksum matches after every flush
        step.expect(after);
    }
}

// --- read-only saves ---

TEST_F(ProgressStoreTest, AReadOnlySaveIsLoadedAndNotWritten) {
    struct Case {
        const char* name;
        bool directory;  // else the file
        bool withLog;    // flushed values still in the write-ahead log, as a kill leaves them
    };
    int round = 0;
    for (const Case c : {Case{"file", false, false}, Case{"directory", true, false}, Case{"file with log", false, true},
                         Case{"directory with log", true, true}}) {
        SCOPED_TRACE(c.name);
        // A directory per case, so the files listed below belong to this case only.
        const fs::path dir = dir_ / ("ro-" + std::to_string(round++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string path = (dir / "progress.db").string();
        {
            ProgressStore writer;
            ASSERT_EQ(writer.Open(path), OpenStatus::Ok);
            writer.SetInt("Money", 250);
            writer.SetInt("KeyboardShelf_active", 1);
            ASSERT_TRUE(writer.Flush());
            if (c.withLog) {
                const std::string killed = (dir / "killed.db").string();
                // Builds a save whose values are still in the log. The pair is copied while the
                // writer is open, and the writer is closed before the renames, because its closing
                // merges and deletes its own log and must not touch the pair put in its place.
                CopyAsKilled(path, killed);
                writer.Close();
                fs::rename(killed, path);
                fs::rename(killed + "-wal", path + "-wal");
            }
        }
        // Checks the setup: without this, a case meant to have a log could pass as a second copy
        // of the plain one.
        ASSERT_EQ(fs::exists(path + "-wal"), c.withLog);
        std::vector<std::pair<std::string, FileState>> before;
        for (const auto& entry : fs::directory_iterator(dir))
            before.emplace_back(entry.path().string(), StateOf(entry.path()));

        {
            Frozen frozen(c.directory ? fs::path(dir) : fs::path(path));
            if (!frozen.IsFrozen()) GTEST_SKIP() << "cannot make a file read-only here";
            // Frozen covers a single path, so the log is made read-only separately. When the
            // directory is frozen, the files in it keep their modes.
            if (c.withLog && !c.directory) fs::permissions(path + "-wal", fs::perms::owner_read, fs::perm_options::replace);
            LogCapture log;
            ProgressStore store;
            ASSERT_EQ(store.Open(path), OpenStatus::ReadOnly);
            // The values come through in the cases with a log too, so a read-only open must still
            // take the log into account.
            EXPECT_EQ(store.GetInt("Money"), 250);
            EXPECT_EQ(store.GetInt("KeyboardShelf_active"), 1);
            store.SetInt("Money", 300);  // playing on
            EXPECT_EQ(store.GetInt("Money"), 300);
            // Ten failed flushes and a close must give a single warning, counted below, so that
            // regular saving does not flood the log.
            for (int i = 0; i < 10; ++i) EXPECT_FALSE(store.Flush());
            store.Close();
            EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "will not be saved"));
            EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        }
        // Gives back the write permission, for the teardown and so that the files can be examined.
        // Changing modes does not move a file's modification time, so the comparison below is not
        // disturbed.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        if (c.withLog && !c.directory) fs::permissions(path + "-wal", fs::perms::owner_all, fs::perm_options::add);
        for (const auto& [name, state] : before) EXPECT_EQ(StateOf(name), state) << name;
        EXPECT_TRUE(AsideFiles(dir, "progress.db").empty());
    }
}

// --- opening ---

TEST_F(ProgressStoreTest, SecondOpenOfTheSameFileIsRefused) {
    struct Case {
        const char* name;
        // The lock has to hold within one process as well as between two. Locks tied to a process
        // alone would let the second instance in.
        bool inChild;
    };
    for (const Case c : {Case{"second instance", false}, Case{"other process", true}}) {
        SCOPED_TRACE(c.name);
        fs::remove(path_);
        ProgressStore owner;
        ASSERT_EQ(owner.Open(path_), OpenStatus::Ok);
        owner.SetInt("Money", 7);
        ASSERT_TRUE(owner.Flush());
        const FileState db = StateOf(path_), wal = StateOf(path_ + "-wal");

        // Returns a result instead of using expectations, because it also runs in a forked child,
        // where a failure would be recorded only in the child's memory.
        auto tryIntruder = [&]() {
            LogCapture log;
            ProgressStore intruder;
            bool ok = intruder.Open(path_) == OpenStatus::Locked;
            ok = ok && log.Contains(LogLevel::Error, path_) && !intruder.IsOpen();
            ok = ok && intruder.GetInt("Money", -1) == -1;  // nothing was read
            // The refused store still takes changes in memory. Flush must return false, and
            // neither it nor the store's destructor may touch the owner's file, which the states
            // compared below confirm.
            intruder.SetInt("Money", 999);
            intruder.DeleteAll();
            ok = !intruder.Flush() && ok;
            return ok;
        };
        if (c.inChild) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            // _exit skips destructors. A normal return would run the owner's destructor in the
            // child, on a database that belongs to the parent.
            if (child == 0) _exit(tryIntruder() ? 0 : 1);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
            EXPECT_TRUE(tryIntruder());
        }
        EXPECT_EQ(StateOf(path_), db);
        EXPECT_EQ(StateOf(path_ + "-wal"), wal);
        EXPECT_TRUE(AsideFiles(dir_, "progress.db").empty());

        // The owner goes on working, and the lock goes with it.
        owner.SetInt("Money", 8);
        ASSERT_TRUE(owner.Flush());
        owner.Close();
        ProgressStore next;
        ASSERT_EQ(next.Open(path_), OpenStatus::Ok);
        EXPECT_EQ(next.GetInt("Money"), 8);
    }
}

// Children that open the same save at one moment, each keeping it a while; their statuses.
std::vector<OpenStatus> RaceToOpen(const std::string& path, int runs, int holdMs) {
    // The pipe is a starting gate. Each child blocks in read until no write end is open any more,
    // which happens when the parent closes its own after all forks. Read then returns 0 in all
    // children at about the same time.
    int gate[2];
    if (pipe(gate) != 0) return {};
    std::vector<pid_t> children;
    for (int i = 0; i < runs; ++i) {
        pid_t child = fork();
        if (child == 0) {
            // The child inherits a write end too. If it kept it open, its own read would never see
            // the end of the pipe, and every child would wait forever.
            close(gate[1]);
            char go;
            if (read(gate[0], &go, 1) != 0) _exit(100);  // all start when the gate closes
            engine::LogCapture quiet;
            ProgressStore store;
            OpenStatus status = store.Open(path);
            if (status == OpenStatus::Ok) {
                // Adds one to what the file holds, so the final number tells how many runs got the
                // save and saw the result of the run before.
                store.SetInt("Money", store.GetInt("Money") + 1);
                store.Flush();
                usleep(useconds_t(holdMs) * 1000);
            }
            store.Close();
            // The status travels to the parent as the exit code. The store is closed by hand just
            // before, since _exit runs no destructor.
            _exit(int(status));
        }
        children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    std::vector<OpenStatus> statuses;
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // 99 stands for a child that did not exit normally, such as one ended by a signal.
        statuses.push_back(WIFEXITED(status) ? OpenStatus(WEXITSTATUS(status)) : OpenStatus(99));
    }
    return statuses;
}

TEST_F(ProgressStoreTest, OfRunsStartedTogetherExactlyOneGetsTheSave) {
    // With `existing` false the files are removed after each round, so both rounds race to create
    // the save. With it true they are kept, so the second round races for the file the first one
    // left.
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing save" : "new save");
        for (int round = 0; round < 2; ++round) {
            // Each holds the save longer than the others wait for it.
            auto statuses = RaceToOpen(path_, 6, 800);
            ASSERT_EQ(statuses.size(), 6u);
            EXPECT_EQ(std::count(statuses.begin(), statuses.end(), OpenStatus::Ok), 1);
            // The losers must report Locked. Taking a half-created file for a damaged one would
            // give another status and leave a file set aside, which is checked below.
            EXPECT_EQ(std::count(statuses.begin(), statuses.end(), OpenStatus::Locked), 5);
            if (!existing) {
                fs::remove(path_);
                fs::remove(path_ + ".last-good");
            }
        }
        EXPECT_TRUE(AsideFiles(dir_, "progress.db").empty());
        if (existing) {
            ProgressStore store;
            ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
            // One winner in each of the two rounds adds 1, which gives 2.
            EXPECT_EQ(store.GetInt("Money"), 2);
        }
    }
}

TEST_F(ProgressStoreTest, ARunStartedAsTheLastEndsGetsTheSave) {
    // Both runs must succeed, one after the other, so Open has to retry for a while when it finds
    // the lock taken.
    auto statuses = RaceToOpen(path_, 2, 100);  // the loser waits longer than the winner holds it
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0], OpenStatus::Ok);
    EXPECT_EQ(statuses[1], OpenStatus::Ok);
    ProgressStore store;
    ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
    // 2 shows that the later run read the value saved by the earlier one. If both had started from
    // an empty save, it would be 1.
    EXPECT_EQ(store.GetInt("Money"), 2);
}

TEST_F(ProgressStoreTest, OpenCreatesTheDirectory) {
    // Neither "a" nor "b" exists, so Open has to create more than one level.
    const std::string nested = (dir_ / "a" / "b" / "progress.db").string();
    ProgressStore store;
    ASSERT_EQ(store.Open(nested), OpenStatus::Ok);
    EXPECT_TRUE(fs::exists(nested));
    EXPECT_EQ(store.Path(), nested);
}

TEST_F(ProgressStoreTest, UnusablePathsGiveIoErrorAndAnInMemoryStore) {
    WriteAll(dir_ / "file", "x");
    struct Case {
        const char* name;
        std::string path;
    };
    // In the first case a regular file stands where a directory is needed, so the directory cannot
    // be created. In the second the path itself is a directory and cannot be opened as a database.
    for (const Case& c : {Case{"directory in the way", (dir_ / "file" / "progress.db").string()},
                          Case{"path is a directory", dir_.string()}}) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ProgressStore store;
        EXPECT_EQ(store.Open(c.path), OpenStatus::IoError);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.path));
        EXPECT_FALSE(store.IsOpen());
        store.SetFloat("MoveSpeed", 2.0f);
        EXPECT_EQ(store.GetFloat("MoveSpeed"), 2.0f);
        EXPECT_FALSE(store.Flush());
    }
    ProgressStore store;
    // An empty path is treated as a mistake of the caller and throws, unlike paths that fail on
    // disk, which give a status.
    EXPECT_THROW(store.Open(""), engine::ArgumentError);
}

TEST_F(ProgressStoreTest, ReopeningAnotherFileReplacesTheValues) {
    WriteStore([](ProgressStore& s) { s.SetInt("a", 1); });
    const std::string other = (dir_ / "other.db").string();
    ProgressStore store;
    ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
    // Never flushed explicitly. It must still be in the first file when that is opened again at
    // the end.
    store.SetInt("pending", 2);
    ASSERT_EQ(store.Open(other), OpenStatus::Ok);  // closing the first file flushes it
    // Values of the first file must not leak into the second, or the next flush would save them
    // there.
    EXPECT_FALSE(store.HasKey("a"));
    ASSERT_EQ(store.Open(path_), OpenStatus::Ok);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(store.GetInt("pending"), 2);
}

// --- default store ---

class DefaultPathTest : public ProgressStoreTest {
protected:
    void SetUp() override {
        // The base class comes first, as it creates the temporary directory that path_ points
        // into.
        ProgressStoreTest::SetUp();
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // An empty optional means the variable was not set, which differs from being set to an
            // empty string, so the teardown can restore either.
            saved_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // Runs over the saved values, so it restores just what SetUp recorded. saved_ and kNames
        // share their indices.
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
            else unsetenv(kNames[i]);
        }
        ProgressStoreTest::TearDown();
    }
    static void Set(const char* name, const char* value) {
        // A null value stands for an unset variable and needs its own call, since setenv must be
        // given a string.
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    static constexpr const char* kNames[] = {"STOREFLOOR_SAVE", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(DefaultPathTest, FollowsTheEnvironment) {
    struct Case {
        const char* save;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // The first variable names the file itself and wins over the others, but an empty one counts
    // as unset. Next comes the data directory, which is used only if it is an absolute path:
    // "relative/dir" is passed over. Otherwise the path is built under .local/share in the home
    // directory.
    const std::vector<Case> cases = {
        {"/tmp/x/save.db", "/data", "/home/p", "/tmp/x/save.db"},
        {"", "/data", "/home/p", "/data/storefloor/progress.db"},
        {nullptr, "/data", "/home/p", "/data/storefloor/progress.db"},
        {nullptr, "", "/home/p", "/home/p/.local/share/storefloor/progress.db"},
        {nullptr, "relative/dir", "/home/p", "/home/p/.local/share/storefloor/progress.db"},
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/storefloor/progress.db"},
    };
    for (const auto& c : cases) {
        Set("STOREFLOOR_SAVE", c.save);
        Set("XDG_DATA_HOME", c.xdg);
        Set("HOME", c.home);
        EXPECT_EQ(ProgressStore::DefaultPath(), c.expected) << c.expected;
    }
}

TEST_F(DefaultPathTest, DefaultStoreOpensAtTheDefaultPathUnlessOverridden) {
    ProgressStore local;
    {
        // While this object lives, Default() returns `local`. The store was never opened, so the
        // value set through it stays in memory and no real save is touched.
        ProgressStore::ScopedDefault use(local);
        EXPECT_EQ(&ProgressStore::Default(), &local);
        ProgressStore::Default().SetInt("Money", 1);
    }
    EXPECT_EQ(local.GetInt("Money"), 1);

    // Set before Default() is called without an override, so the store it returns opens inside the
    // test directory and not at the user's own save.
    Set("STOREFLOOR_SAVE", path_.c_str());
    ProgressStore& store = ProgressStore::Default();
    // The override must have ended with its scope. If it had not, the calls below would go to a
    // store without a file.
    EXPECT_NE(&store, &local);
    ASSERT_TRUE(store.IsOpen());
    EXPECT_EQ(store.Path(), path_);
    store.SetInt("Money", 2);
    EXPECT_TRUE(store.Flush());
    store.Close();  // the temporary directory goes away with the test
    EXPECT_TRUE(fs::exists(path_));
}

}  // namespace
