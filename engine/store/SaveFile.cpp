/*
 * Handles the save as a plain file through POSIX and std::filesystem calls, without opening it as
 * a database. The functions share no state: a path goes in, and a result comes back with the
 * reason for a failure as text, so nothing here throws on purpose or logs. Inspect sorts a path
 * into a FileKind that tells a caller whether to create, open or move aside the file. SessionLock
 * is the one part with state, a file descriptor whose lifetime is the lock's, so it has to be
 * taken before the file is inspected, moved or copied for those steps to be guarded.
 */
#include "engine/store/SaveFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace engine::save_file {
namespace fs = std::filesystem;

namespace {
// Page 1 of every SQLite file starts with this 16-byte magic; the header is 100 bytes and
// keeps the application id big-endian at offset 68.
constexpr char kMagic[] = "SQLite format 3";
constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kApplicationIdOffset = 68;

// Suffixes SQLite adds to the database path for its write-ahead log, shared memory and rollback
// journal.
const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Looks at the name itself without following a symlink, so a dangling link counts as existing and
// its name is not reused.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return text.data();
}

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Holds the strings that entry points into, so it must outlive the copy made by the return.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}
}  // namespace

Inspection Inspect(const std::string& path, std::uint32_t applicationId) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        // An absent file may also leave ec set, so that one error still means Missing. Others,
        // such as a directory that may not be searched, must not pass for a new store.
        if (ec && ec != std::errc::no_such_file_or_directory) return {FileKind::Unreadable, ec.message()};
        return {FileKind::Missing, {}};
    }
    if (!fs::is_regular_file(status)) return {FileKind::NotAFile, "not a regular file"};
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return {FileKind::Unreadable, ec.message()};
    if (size == 0) return {FileKind::Missing, {}};

    std::ifstream in(path, std::ios::binary);
    if (!in) return {FileKind::Unreadable, std::strerror(errno)};
    std::array<unsigned char, kHeaderSize> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    if (std::size_t(in.gcount()) < header.size())
        return {FileKind::NotDatabase, "shorter than an SQLite header: " + std::to_string(size) + " bytes"};
    // sizeof counts the terminating zero, which is part of the magic: 15 characters and the zero
    // make 16 bytes.
    if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return {FileKind::NotDatabase, "not an SQLite file"};

    const unsigned char* id = header.data() + kApplicationIdOffset;
    // Bytes 12 34 56 78 (hex) give 0x12345678 on any host. The casts come before the shifts
    // because a byte of 0x80 or more, promoted to int, would reach the sign bit.
    std::uint32_t fileId = std::uint32_t(id[0]) << 24 | std::uint32_t(id[1]) << 16 | std::uint32_t(id[2]) << 8 | id[3];
    if (fileId != applicationId) {
        char text[64];
        std::snprintf(text, sizeof text, "an SQLite file of another application, id 0x%08x", unsigned(fileId));
        return {FileKind::Foreign, text};
    }
    return {FileKind::Ours, {}};
}

std::string DefaultPath() {
    if (const char* save = std::getenv("STOREFLOOR_SAVE"); save && *save) return save;
    fs::path base;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else {
        std::string home = HomeDirectory();
        // With no home directory at all the save lands under the working directory, as
        // ./storefloor/progress.db.
        base = home.empty() ? fs::path(".") : fs::path(home) / ".local" / "share";
    }
    return (base / "storefloor" / "progress.db").string();
}

bool CreateParentDirectory(const std::string& path, std::string& error) {
    fs::path parent = fs::path(path).parent_path();
    // A bare file name has no parent part and goes in the working directory, which needs no
    // creating.
    if (parent.empty()) return true;
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec || !fs::is_directory(parent, ec)) {
        error = "cannot create directory " + parent.string() + ": " + (ec ? ec.message() : "not a directory");
        return false;
    }
    return true;
}

bool MoveAside(const std::string& path, std::string& movedTo, std::string& error) {
    const std::string base = path + ".damaged-" + Timestamp();
    std::string target = base;
    // A name is free when neither it nor its companion names exist, since rename silently replaces
    // an existing target.
    auto taken = [](const std::string& name) {
        if (Exists(name)) return true;
        for (const char* suffix : kCompanions)
            if (Exists(name + suffix)) return true;
        return false;
    };
    // If the base name is taken, "-1" is tried, then "-2", until a whole set of names is free.
    for (int n = 1; taken(target); ++n) target = base + "-" + std::to_string(n);

    if (std::rename(path.c_str(), target.c_str()) != 0) {
        error = "cannot rename " + path + " to " + target + ": " + std::strerror(errno);
        return false;
    }
    // Set before the companions move, so the caller learns where the file went even when one of
    // them fails.
    movedTo = target;
    // A stale log left next to the new file would be replayed into it, so a companion that
    // cannot be moved is as bad as the file itself.
    for (const char* suffix : kCompanions) {
        std::string companion = path + suffix;
        if (!Exists(companion)) continue;
        if (std::rename(companion.c_str(), (target + suffix).c_str()) != 0) {
            error = "cannot rename " + companion + " to " + target + suffix + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

bool IsReadOnly(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    fs::path parent = fs::path(path).parent_path();
    // access() fails on an empty path, which would make a bare file name look read-only.
    if (parent.empty()) parent = ".";
    // access() also answers for root, who passes permission bits but not an immutable flag or a
    // read-only mount.
    return access(path.c_str(), W_OK) != 0 || access(parent.c_str(), W_OK) != 0;
}

std::string LastGoodPath(const std::string& path) { return path + ".last-good"; }

// Copies the one file without its companions: changes still in the write-ahead log are missing
// from the copy unless they are checkpointed first.
bool CopyFile(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) error = "cannot copy " + from + " to " + to + ": " + ec.message();
    return !ec;
}

SessionLock::Result SessionLock::Take(const std::string& path, std::chrono::milliseconds wait, std::string& error) {
    // flock treats two opens of one file as rivals even within a process, so a lock still held
    // here would block its own retake.
    Release();
    const std::string name = path + ".lock";
    // O_CLOEXEC keeps a started program from inheriting the descriptor and holding the lock after
    // this process ends.
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);  // flock needs no write access
    if (fd < 0) {
        error = "cannot open " + name + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    const auto until = std::chrono::steady_clock::now() + wait;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            error = "cannot lock " + name + ": " + std::strerror(errno);
            close(fd);
            return Result::Unavailable;
        }
        // Checked after a failed try, so a wait of 0 still tries once. With 12 ms, tries fall at
        // about 0, 5, 10 and 15 ms, then Busy.
        if (std::chrono::steady_clock::now() >= until) {
            error = "locked by another process";
            close(fd);
            return Result::Busy;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    fd_ = fd;
    return Result::Taken;
}

// Harmless when nothing is held, so Take and the destructor call it freely. The lock file stays on
// disk: deleting it could let two processes lock different files of the same name.
void SessionLock::Release() {
    if (fd_ < 0) return;
    close(fd_);  // releases the lock
    fd_ = -1;
}

}  // namespace engine::save_file
