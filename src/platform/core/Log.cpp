/*
 * Sends each line to the console and then to the attached sinks; the two public calls differ only
 * in the channel they pass to write. One shared state holds the sinks, the next handle and the
 * console switch. LogCapture is itself a sink, attached from its construction to its destruction,
 * that sorts lines into two lists by channel.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <map>

namespace zf {
namespace {
struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextHandle = 1;
    bool console = true;
};
LogState& state() {
    // Made on first use, so code that logs during static initialisation finds it ready.
    static LogState s;
    return s;
}
} // namespace

void Log::info(std::string_view line) { write(Channel::Info, line); }
void Log::error(std::string_view line) { write(Channel::Error, line); }

int Log::addSink(Sink sink) {
    auto& s = state();
    s.sinks[s.nextHandle] = std::move(sink);
    // Handles count up and are not handed out again, so a stale one cannot remove a newer sink.
    return s.nextHandle++;
}

void Log::removeSink(int handle) { state().sinks.erase(handle); }
void Log::setConsoleEnabled(bool enabled) { state().console = enabled; }

void Log::write(Channel channel, std::string_view line) {
    auto& s = state();
    if (s.console) {
        FILE* out = channel == Channel::Error ? stderr : stdout;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        std::fflush(out); // a log read while the game runs (or after it is killed) is complete
    }
    // Copy: a sink may add or remove sinks.
    auto sinks = s.sinks;
    // A sink added during this loop first hears the next line.
    for (auto& [handle, sink] : sinks) sink(channel, line);
}

LogCapture::LogCapture()
    : handle_(Log::addSink([this](Log::Channel c, std::string_view line) {
          (c == Log::Channel::Error ? errors_ : lines_).emplace_back(line);
      })) {}

LogCapture::~LogCapture() { Log::removeSink(handle_); }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

bool LogCapture::containsError(std::string_view fragment) const {
    for (auto& e : errors_)
        if (e.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l == text) ++n;
    return n;
}

void LogCapture::clear() {
    lines_.clear();
    errors_.clear();
}

} // namespace zf
