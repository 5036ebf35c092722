#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class Object;

enum class LogLevel { Info, Warning, Error };

/// One line of the debug log.
struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
    /// DebugName() of the context object given with the line, or empty.
    std::string context;
};

/// The debug log. Lines go to every registered sink in the order the sinks were
/// added; the application adds a console sink, tests and the automation driver
/// add captures. Main thread only.
class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view text, const Object* context = nullptr);
    static void Warning(std::string_view text, const Object* context = nullptr);
    static void Error(std::string_view text, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

    /// Adds a sink; returns a handle for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int handle);

    /// "log", "warning" or "error": the word the console and scripts print.
    static const char* LevelWord(LogLevel level);
};

/// Records every log line written while it exists (tests, the automation driver).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<LogEntry>& Entries() const { return entries_; }
    /// True if a line with exactly this text was written (any level).
    [[nodiscard]] bool Has(std::string_view text) const;
    [[nodiscard]] bool Has(LogLevel level, std::string_view text) const;
    /// Number of lines with exactly this text.
    [[nodiscard]] size_t Count(std::string_view text) const;
    /// The texts in order, for readable test failures.
    [[nodiscard]] std::vector<std::string> Texts() const;
    void Clear() { entries_.clear(); }

private:
    int handle_;
    std::vector<LogEntry> entries_;
};

}  // namespace tw
