/*
 * Formats messages and passes each finished entry to one replaceable sink, stderr by default.
 * log() ends in logString(), so percent signs in the finished text are not interpreted again.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace eng {
namespace {

void stderrSink(const std::string& entry) {
    std::fwrite(entry.data(), 1, entry.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

LogSink& sink() {
    // Allocated and never deleted, so logging still works from destructors of static objects.
    static LogSink* s = new LogSink(stderrSink);
    return *s;
}

}  // namespace

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // The measuring pass uses up ap, so the writing pass needs its own copy.
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    // n excludes the terminator, hence the extra byte in buf. An empty or failed format still logs
    // an empty entry.
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, ap2);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(ap2);
    logString(out);
}

void logString(const std::string& entry) {
    LogSink& s = sink();
    if (s) s(entry);
}

void setLogSink(LogSink s) { sink() = s ? std::move(s) : LogSink(stderrSink); }
void resetLogSink() { sink() = stderrSink; }

void assertFailed(const char* msg, const char* func, const char* file, int line) {
    log("Assert failed: %s", msg ? msg : "");
    log("  at %s (%s:%d)", func ? func : "?", file ? file : "?", line);
}

}  // namespace eng
