#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zf {

/// The platform log: an ordinary channel (standard output) and an error channel (standard error),
/// both UTF-8, one line per call. Tests attach a sink to read what was written.
class Log {
public:
    enum class Channel { Info, Error };
    using Sink = std::function<void(Channel, std::string_view)>;

    static void info(std::string_view line);
    static void error(std::string_view line);

    /// Adds a sink that sees every line; returns a handle for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int handle);
    /// Silences standard output and error (sinks still see every line). For tests and benchmarks.
    static void setConsoleEnabled(bool enabled);

private:
    static void write(Channel channel, std::string_view line);
};

/// Collects log lines while it lives; the tests' way to read the log.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<std::string>& errors() const { return errors_; }
    bool contains(std::string_view text) const;      ///< some ordinary line equals text
    bool containsError(std::string_view fragment) const; ///< some error line contains fragment
    int count(std::string_view text) const;           ///< ordinary lines equal to text
    void clear();

private:
    int handle_;
    std::vector<std::string> lines_;
    std::vector<std::string> errors_;
};

} // namespace zf
