#pragma once
// Developer log: information, warnings and errors go to stderr (and a file when asked).
// Tests capture lines with a LogCapture, which sees every line written while it lives.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Also append every line to this file (empty path stops it). Returns false when it cannot be opened.
bool SetFile(const std::string& path);
// stderr output on or off; the headless runner turns it off when it prints its own lines.
void SetConsole(bool on);
// Lines below this level stay off the console (they still reach the file and captures).
void SetConsoleLevel(LogLevel lowest);
}  // namespace Log

// Collects log lines while it lives; captures nest, the innermost sees the lines first and all see them.
class LogCapture {
public:
    explicit LogCapture(bool passThrough = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    std::size_t Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
    bool passThrough_;
    LogCapture* outer_;
};

}  // namespace engine
