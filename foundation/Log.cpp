#include "foundation/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/Settings.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/LogSink.h"

namespace {

constexpr const char* kLogFile = "applog.htm";
constexpr int kBannerWidth = 74;

void WriteBanner(FILE* f) {
  char row[kBannerWidth + 1];
  memset(row, '*', kBannerWidth);
  row[kBannerWidth] = '\0';
  fputs(row, f);
  fputs("<BR>", f);
}

}  // namespace

void LogMessage(const char* text, unsigned flags) {
  if (!text) text = "";
  const bool alarm = strstr(text, "FAIL") != nullptr || strstr(text, "WARNING") != nullptr;
  char path[kMaxPath * 4];
  BuildDataPath(kLogFile, path, sizeof path);
  FILE* f = OpenFile(path, (flags & LOG_NEWFILE) ? "wb" : "ab");
  if (!f) return;
  if (flags & LOG_BANNER) WriteBanner(f);
  if (alarm) fputs("<B><FONT COLOR=#FF0000>", f);
  LocalTime t = ClockLocalTime();
  char clock[16];
  snprintf(clock, sizeof clock, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  fprintf(f, "%s : ", clock);
  fputs(text, f);
  if (alarm) fputs("</FONT></B>", f);
  if (!(flags & LOG_NOBREAK)) fputs("<BR>", f);
  if (flags & LOG_BANNER) WriteBanner(f);
  fclose(f);
}

void LogMessagef(unsigned flags, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  LogMessage(text, flags);
}

void ConnectPlatformLog() {
  SetPlatformLogSink([](const char* text) { LogMessage(text); });
}
