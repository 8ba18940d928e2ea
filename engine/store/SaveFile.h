#pragma once
// File-level helpers of the progress store: where the save lives, a look at a file's header
// before SQLite touches it, moving a damaged file aside, the session lock and file copies.
#include <chrono>
#include <cstdint>
#include <string>

namespace engine::save_file {

enum class FileKind {
    Missing,      // absent or empty: a new store is created
    Ours,         // an SQLite file carrying our application id
    NotDatabase,  // not an SQLite file (garbage, truncated header)
    Foreign,      // an SQLite file of another application
    NotAFile,     // a directory or other non-regular file
    Unreadable,   // exists but cannot be read
};

struct Inspection {
    FileKind kind;
    std::string detail;  // why, for the log
};

Inspection Inspect(const std::string& path, std::uint32_t applicationId);

std::string DefaultPath();

// Creates the directory the file goes in. False with `error` set when it cannot.
bool CreateParentDirectory(const std::string& path, std::string& error);

// Renames the file to "<path>.damaged-YYYYMMDD-HHMMSS" (with "-N" appended when that name is
// taken) together with its -wal, -shm and -journal companions. False with `error` set when the
// file or a companion cannot be moved.
bool MoveAside(const std::string& path, std::string& movedTo, std::string& error);

// True when the file exists but it, or the directory it lives in, cannot be written: the file
// can be read, but neither it nor its write-ahead log can change.
bool IsReadOnly(const std::string& path);

// "<path>.last-good": the copy of the save taken after its last clean load.
std::string LastGoodPath(const std::string& path);

// Copies the file byte for byte, replacing `to`. False with `error` set when it cannot.
bool CopyFile(const std::string& from, const std::string& to, std::string& error);

// An advisory lock on "<path>.lock", held for a whole session so that one process at a time
// opens, checks, repairs and writes the save. The lock goes with the process, also when it is
// killed.
class SessionLock {
public:
    enum class Result {
        Taken,
        Busy,         // another process holds it for the whole wait
        Unavailable,  // no lock file can be made (read-only directory): nothing to hold
    };
    SessionLock() = default;
    ~SessionLock() { Release(); }
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    // Tries for up to `wait`, so that a run that is just ending does not turn the next away.
    Result Take(const std::string& path, std::chrono::milliseconds wait, std::string& error);
    void Release();

private:
    int fd_ = -1;
};

}  // namespace engine::save_file
