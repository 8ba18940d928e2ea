#include "engine/store/SaveFile.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

namespace engine::save_file {
namespace fs = std::filesystem;

namespace {
// Page 1 of every SQLite file starts with this 16-byte magic; the header is 100 bytes and
// keeps the application id big-endian at offset 68.
constexpr char kMagic[] = "SQLite format 3";
constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kApplicationIdOffset = 68;

const char* kCompanions[] = {"-wal", "-shm", "-journal"};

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
    if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return {FileKind::NotDatabase, "not an SQLite file"};

    const unsigned char* id = header.data() + kApplicationIdOffset;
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
        base = home.empty() ? fs::path(".") : fs::path(home) / ".local" / "share";
    }
    return (base / "storefloor" / "progress.db").string();
}

bool CreateParentDirectory(const std::string& path, std::string& error) {
    fs::path parent = fs::path(path).parent_path();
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
    auto taken = [](const std::string& name) {
        if (Exists(name)) return true;
        for (const char* suffix : kCompanions)
            if (Exists(name + suffix)) return true;
        return false;
    };
    for (int n = 1; taken(target); ++n) target = base + "-" + std::to_string(n);

    if (std::rename(path.c_str(), target.c_str()) != 0) {
        error = "cannot rename " + path + " to " + target + ": " + std::strerror(errno);
        return false;
    }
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

}  // namespace engine::save_file
