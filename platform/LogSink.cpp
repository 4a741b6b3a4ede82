/*
 * Keeps one process-wide function pointer that decides where messages go; PlatformLogf formats
 * into a stack buffer and passes the result to PlatformLog, which alone picks the destination.
 */
#include "platform/LogSink.h"

#include <cstdarg>
#include <cstdio>

namespace {

PlatformLogSink g_sink = nullptr;

}  // namespace

void SetPlatformLogSink(PlatformLogSink sink) {
  g_sink = sink;
}

bool PlatformLogHasSink() {
  return g_sink != nullptr;
}

void PlatformLog(const char* text) {
  if (!text) text = "";
  if (g_sink)
    g_sink(text);
  else
    fprintf(stderr, "%s\n", text);
}

void PlatformLogf(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  PlatformLog(text);
}
