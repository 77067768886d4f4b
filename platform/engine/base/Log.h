// The engine log: one entry per call, bytes kept as they are.
#pragma once

#include <functional>
#include <string>

namespace eng {

using LogSink = std::function<void(const std::string& entry)>;

// printf-style; one entry per call.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logString(const std::string& entry);

// Replaces where entries go (the default writes each to stderr followed by a newline).
void setLogSink(LogSink sink);
void resetLogSink();

// Logs "Assert failed: <msg>" and then "  at <func> (<file>:<line>)", and returns: the game goes on.
void assertFailed(const char* msg, const char* func, const char* file, int line);
inline void assertFailed(const std::string& msg, const char* func, const char* file, int line) {
    assertFailed(msg.c_str(), func, file, line);
}

}  // namespace eng

// Logs an assertion failure when cond is false. Evaluates to cond.
#define ASSERT_LOG(cond, msg) \
    ((cond) ? true : (::eng::assertFailed((msg), __func__, __FILE__, __LINE__), false))
