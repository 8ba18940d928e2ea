/*
 * Hands each line to the chain of live captures, innermost first, and then to stderr and an
 * optional file. Info, Warning and Error all end in Write. The head of the chain, the file and the
 * console settings are globals without a lock, so calls must not overlap between threads.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
LogCapture* g_capture = nullptr;
std::FILE* g_file = nullptr;
bool g_console = true;
LogLevel g_consoleLevel = LogLevel::Info;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

namespace Log {
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

void Write(LogLevel level, std::string_view text) {
    bool toOutputs = true;
    // A capture that does not pass lines on ends the walk: outer captures, stderr and the file
    // then miss the line.
    for (LogCapture* c = g_capture; c; c = c->outer_) {
        c->lines_.push_back({level, std::string(text)});
        toOutputs = c->passThrough_;
        if (!toOutputs) break;
    }
    if (!toOutputs) return;
    // The view need not end in a null, so its length goes in as the precision.
    if (g_console && int(level) >= int(g_consoleLevel)) std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), int(text.size()), text.data());
    if (g_file) {
        std::fprintf(g_file, "[%s] %.*s\n", Prefix(level), int(text.size()), text.data());
        std::fflush(g_file);
    }
}

bool SetFile(const std::string& path) {
    // The old file is closed first, so a failed open leaves file output off.
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    if (path.empty()) return true;
    g_file = std::fopen(path.c_str(), "a");
    return g_file != nullptr;
}

void SetConsole(bool on) { g_console = on; }
void SetConsoleLevel(LogLevel lowest) { g_consoleLevel = lowest; }
}  // namespace Log

LogCapture::LogCapture(bool passThrough) : passThrough_(passThrough), outer_(g_capture) { g_capture = this; }
// Captures must end in reverse order of creation, since this puts back the head saved at
// construction.
LogCapture::~LogCapture() { g_capture = outer_; }

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}
std::size_t LogCapture::Count(LogLevel level) const {
    std::size_t n = 0;
    for (const auto& l : lines_) n += l.level == level;
    return n;
}
}  // namespace engine
