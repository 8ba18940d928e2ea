#pragma once
// File-level helpers of the progress store: where the save lives, a look at a file's header
// before SQLite touches it, and moving a damaged file aside.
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

}  // namespace engine::save_file
