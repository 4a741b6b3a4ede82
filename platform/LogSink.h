// Where the platform's own messages go (its failures and warnings). The
// program connects its session log at start (ConnectPlatformLog in
// foundation/Log.h); until it does, and in programs that never do, the
// messages go to standard error. Main thread only.
#pragma once

// Receives one message text.
using PlatformLogSink = void (*)(const char* text);

// Installs the sink; nullptr returns to standard error.
void SetPlatformLogSink(PlatformLogSink sink);
// True while a sink is installed (the messages do not go to standard error).
bool PlatformLogHasSink();
// Hands one message to the sink.
void PlatformLog(const char* text);
// printf-style; the message is cut at 1023 characters.
void PlatformLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));
