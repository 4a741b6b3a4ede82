// Session log: applog.htm in the current directory, an append-only HTML text
// without line breaks. Every entry is on disk before LogMessage returns; the
// log never reports its own failures.
#pragma once

constexpr unsigned LOG_NEWFILE = 1;  // truncate the file first (session start only)
constexpr unsigned LOG_BANNER = 4;   // frame the entry with rows of asterisks
constexpr unsigned LOG_NOBREAK = 8;  // leave out the closing <BR>

// Appends one entry "<time> : <text><BR>", bold red when text holds FAIL or WARNING.
void LogMessage(const char* text, unsigned flags = 0);

// printf-style convenience over LogMessage; the message is cut at 1023 characters.
void LogMessagef(unsigned flags, const char* format, ...) __attribute__((format(printf, 2, 3)));

// From now on the platform's own messages are entries of this log too (programs call it at start).
void ConnectPlatformLog();
