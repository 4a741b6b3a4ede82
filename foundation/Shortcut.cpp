/*
 * Reads the URL entry of a shortcut file, accepts it only as http or https without control
 * characters, and passes it to the replaceable opener.
 */
#include "foundation/Shortcut.h"

#include <cstring>

#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "platform/Files.h"

namespace {

// Only text is folded to lower case, so prefix must be given in lower case. A shorter text fails
// at its terminator.
bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *prefix) return false;
  }
  return true;
}

bool IsSafeUrl(const char* url) {
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return false;
  for (const char* p = url; *p; ++p) {
    // The cast keeps bytes from 0x80 up, as in UTF-8, from comparing as negative and being
    // refused.
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) return false;
  }
  return true;
}

bool OpenWithDesktop(const char* url) {
  const char* args[] = {url, nullptr};
  return SpawnDetached("xdg-open", args);
}

}  // namespace

bool (*g_ShortcutOpener)(const char* url) = OpenWithDesktop;

bool OpenShortcut(const char* path) {
  if (!path || !FileExists(path)) return false;
  char url[2048];
  if (IniReadString(path, "InternetShortcut", "URL", url, sizeof url) == 0 || !IsSafeUrl(url)) {
    LogMessagef(0, "Warning: shortcut '%s' holds no http or https URL; not opened", path);
    return false;
  }
  // The desktop's own result is not examined: the file existed and was handed over.
  g_ShortcutOpener(url);
  return true;
}
