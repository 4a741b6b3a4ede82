// Session log: applog.htm in the log place (the user's state directory), an
// HTML text without line breaks. The file is opened fresh by the session-start
// entry and held open for the session; every entry is flushed to the system
// before LogMessage returns. Message texts are escaped, so a name read from a
// data file cannot add markup. The log never reports its own failures.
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
// Closes the held log file (the next entry opens it again, appending).
void CloseLog();
