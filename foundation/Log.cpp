#include "foundation/Log.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/FilePlaces.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/LogSink.h"

namespace {

constexpr const char* kLogFile = "applog.htm";
constexpr int kBannerWidth = 74;

FILE* s_log = nullptr;
unsigned s_logGeneration = 0;  // of the log place when the file was opened

void WriteBanner(FILE* f) {
  char row[kBannerWidth + 1];
  memset(row, '*', kBannerWidth);
  row[kBannerWidth] = '\0';
  fputs(row, f);
  fputs("<BR>", f);
}

// The text with the characters that HTML reads as markup written as entities, on one line.
void WriteEscaped(FILE* f, const char* text) {
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '<':
        fputs("&lt;", f);
        break;
      case '>':
        fputs("&gt;", f);
        break;
      case '&':
        fputs("&amp;", f);
        break;
      case '\n':
      case '\r':
        fputc(' ', f);  // the log holds no line breaks: entries end with <BR>
        break;
      default:
        fputc(*p, f);
        break;
    }
  }
}

// The held file, opened again when a session starts, when its place moved or when
// the file was removed under it; nullptr when it cannot be opened.
FILE* LogFile(bool fresh) {
  if (s_log && !fresh && s_logGeneration == FilePlaceGeneration(FilePlace::Log)) {
    struct stat st {};
    if (fstat(fileno(s_log), &st) == 0 && st.st_nlink > 0) return s_log;
  }
  CloseLog();
  char path[kMaxFullPath];
  if (!FilePlacePath(FilePlace::Log, kLogFile, path, sizeof path)) return nullptr;
  s_log = OpenFile(path, fresh ? "wb" : "ab");
  s_logGeneration = FilePlaceGeneration(FilePlace::Log);
  return s_log;
}

}  // namespace

void CloseLog() {
  if (s_log) fclose(s_log);
  s_log = nullptr;
}

void LogMessage(const char* text, unsigned flags) {
  if (!text) text = "";
  const bool alarm = strstr(text, "FAIL") != nullptr || strstr(text, "WARNING") != nullptr;
  FILE* f = LogFile((flags & LOG_NEWFILE) != 0);
  if (!f) return;
  if (flags & LOG_BANNER) WriteBanner(f);
  if (alarm) fputs("<B><FONT COLOR=#FF0000>", f);
  LocalTime t = ClockLocalTime();
  char clock[16];
  snprintf(clock, sizeof clock, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  fprintf(f, "%s : ", clock);
  WriteEscaped(f, text);
  if (alarm) fputs("</FONT></B>", f);
  if (!(flags & LOG_NOBREAK)) fputs("<BR>", f);
  if (flags & LOG_BANNER) WriteBanner(f);
  fflush(f);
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
