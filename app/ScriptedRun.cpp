#include "app/ScriptedRun.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Window.h"

namespace {

// The fields that must follow a message name: one for Key, stored in wParam, two for Point, packed
// into lParam, and no field for None.
enum class Args { Key, Point, None };

struct NamedMessage {
  const char* name;
  uint32_t code;
  Args args;
};

constexpr NamedMessage kNamedMessages[] = {
    {"keydown", WM_KEYDOWN, Args::Key},
    {"keyup", WM_KEYUP, Args::Key},
    {"char", WM_CHAR, Args::Key},
    {"mousemove", WM_MOUSEMOVE, Args::Point},
    {"lbuttondown", WM_LBUTTONDOWN, Args::Point},
    {"lbuttonup", WM_LBUTTONUP, Args::Point},
    {"rbuttondown", WM_RBUTTONDOWN, Args::Point},
    {"rbuttonup", WM_RBUTTONUP, Args::Point},
    {"close", WM_CLOSE, Args::None},
};

// Whole-token integer (decimal, or hex with 0x); false when the token is not one.
bool ParseInteger(const char* token, long long* out) {
  if (!token || !*token) return false;
  errno = 0;
  char* end = nullptr;
  // Base 0 lets the prefix choose the radix, so 0x10 gives 16 and a leading zero means octal.
  // Overflow shows only in errno, which is why it is cleared first; trailing text as in 12x leaves
  // end short of the terminator.
  long long v = strtoll(token, &end, 0);
  if (errno != 0 || *end != '\0') return false;
  *out = v;
  return true;
}

}  // namespace

bool ParseRunOptions(int argc, const char* const* argv, RunOptions* out, char* error, size_t errorSize) {
  *out = RunOptions();
  size_t used = 0;
  auto needValue = [&](int i) {
    if (i + 1 < argc) return true;
    snprintf(error, errorSize, "option %s needs a value", argv[i]);
    return false;
  };
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (strcmp(a, "--windowed") == 0) {
      out->windowed = true;
    } else if (strcmp(a, "--frames") == 0) {
      if (!needValue(i)) return false;
      long long n = 0;
      if (!ParseInteger(argv[++i], &n) || n < 0 || n > 1000000000) {
        snprintf(error, errorSize, "--frames needs a frame count, not '%s'", argv[i]);
        return false;
      }
      out->frames = static_cast<long>(n);
    } else if (strcmp(a, "--fixed-step") == 0) {
      if (!needValue(i)) return false;
      char* end = nullptr;
      double s = strtod(argv[++i], &end);
      if (*argv[i] == '\0' || *end != '\0' || !(s > 0.0) || s > 10.0) {
        snprintf(error, errorSize, "--fixed-step needs seconds per frame above 0, not '%s'", argv[i]);
        return false;
      }
      out->fixedStep = s;
    } else if (strcmp(a, "--script") == 0) {
      if (!needValue(i)) return false;
      snprintf(out->scriptPath, sizeof out->scriptPath, "%s", argv[++i]);
    } else if (strcmp(a, "--screenshot") == 0) {
      if (!needValue(i)) return false;
      const char* v = argv[++i];
      const char* colon = strchr(v, ':');
      ScreenshotRequest shot;
      char number[32] = {};
      long long n = 0;
      if (colon && static_cast<size_t>(colon - v) < sizeof number) memcpy(number, v, colon - v);
      if (!colon || !ParseInteger(number, &n) || n < 1 || colon[1] == '\0') {
        snprintf(error, errorSize, "--screenshot needs FRAME:FILE, not '%s'", v);
        return false;
      }
      shot.frame = static_cast<long>(n);
      snprintf(shot.path, sizeof shot.path, "%s", colon + 1);
      out->screenshots.push_back(shot);
    } else if (strcmp(a, "--replay") == 0 || strcmp(a, "--record") == 0) {
      if (!needValue(i)) return false;
      char* path = a[4] == 'p' ? out->replayPath : out->recordPath;
      const char* v = argv[++i];
      if (!v[0] || strlen(v) >= kRunPathSize) {
        snprintf(error, errorSize, "%s needs a file name that fits %d characters", a, kRunPathSize - 1);
        return false;
      }
      snprintf(path, kRunPathSize, "%s", v);
    } else if (strcmp(a, "--dump-state") == 0) {
      if (!needValue(i)) return false;
      const char* v = argv[++i];
      const char* colon = strchr(v, ':');
      StateDumpRequest dump;
      char number[32] = {};
      long long n = 0;
      if (colon && static_cast<size_t>(colon - v) < sizeof number) memcpy(number, v, colon - v);
      const bool atEnd = colon && strcmp(number, "end") == 0;
      if (!colon || (!atEnd && (!ParseInteger(number, &n) || n < 1)) || colon[1] == '\0' ||
          strlen(colon + 1) >= sizeof dump.path) {
        snprintf(error, errorSize, "--dump-state needs FRAME:FILE or end:FILE, not '%s'", v);
        return false;
      }
      dump.frame = atEnd ? kDumpAtEnd : static_cast<long>(n);
      snprintf(dump.path, sizeof dump.path, "%s", colon + 1);
      out->stateDumps.push_back(dump);
    } else {
      // Everything else is the game's own command line, kept as one text.
      int n = snprintf(out->commandLine + used, sizeof out->commandLine - used, "%s%s", used ? " " : "", a);
      if (n > 0) used = std::min(sizeof out->commandLine - 1, used + static_cast<size_t>(n));
    }
  }
  return true;
}

int ParseScriptLine(const char* line, ScriptMessage* out, char* error, size_t errorSize) {
  char buffer[512];
  // Cutting at the first # also removes a comment that follows a message on the same line.
  size_t length = strcspn(line, "#\r\n");
  if (length >= sizeof buffer) {
    snprintf(error, errorSize, "line too long");
    return -1;
  }
  memcpy(buffer, line, length);
  buffer[length] = '\0';

  const char* tokens[5] = {};
  int count = 0;
  char* save = nullptr;
  for (char* t = strtok_r(buffer, " \t", &save); t; t = strtok_r(nullptr, " \t", &save)) {
    // Five fields is one more than a valid line can have: frame, message and two arguments. The
    // spare one lets the later checks see a surplus argument.
    if (count == 5) {
      snprintf(error, errorSize, "too many fields");
      return -1;
    }
    tokens[count++] = t;
  }
  if (count == 0) return 0;

  long long frame = 0;
  if (!ParseInteger(tokens[0], &frame) || frame < 0 || frame > 1000000000) {
    snprintf(error, errorSize, "'%s' is not a frame number", tokens[0]);
    return -1;
  }
  if (count < 2) {
    snprintf(error, errorSize, "no message after the frame number");
    return -1;
  }
  ScriptMessage msg;
  msg.frame = static_cast<long>(frame);

  const NamedMessage* named = nullptr;
  for (const NamedMessage& m : kNamedMessages)
    if (strcmp(m.name, tokens[1]) == 0) named = &m;

  long long a = 0, b = 0;
  if (named) {
    msg.message = named->code;
    int want = named->args == Args::Key ? 1 : named->args == Args::Point ? 2 : 0;
    if (count - 2 != want) {
      snprintf(error, errorSize, "'%s' takes %d argument%s", named->name, want, want == 1 ? "" : "s");
      return -1;
    }
    if (want >= 1 && !ParseInteger(tokens[2], &a)) {
      snprintf(error, errorSize, "'%s' is not a number", tokens[2]);
      return -1;
    }
    if (want == 2 && !ParseInteger(tokens[3], &b)) {
      snprintf(error, errorSize, "'%s' is not a number", tokens[3]);
      return -1;
    }
    if (named->args == Args::Key) {
      if (a < 0 || a > 0xFFFF) {
        snprintf(error, errorSize, "key code %lld out of range", a);
        return -1;
      }
      msg.wParam = static_cast<uintptr_t>(a);
    } else if (named->args == Args::Point) {
      if (a < 0 || a > 0x7FFF || b < 0 || b > 0x7FFF) {
        snprintf(error, errorSize, "point %lld %lld out of range", a, b);
        return -1;
      }
      // The y coordinate goes into the upper 16 bits and x into the lower, as mouse messages carry
      // them: 100 50 gives 50 * 65536 + 100 = 3276900. The range check above keeps x from spilling
      // into y.
      msg.lParam = static_cast<intptr_t>((b << 16) | a);
    }
  } else {
    // A name not in the table must be a numeric message code. Its arguments are optional here, and
    // those left out stay 0.
    long long code = 0;
    if (!ParseInteger(tokens[1], &code) || code < 0 || code > 0xFFFF) {
      snprintf(error, errorSize, "unknown message '%s'", tokens[1]);
      return -1;
    }
    msg.message = static_cast<uint32_t>(code);
    if (count >= 3 && !ParseInteger(tokens[2], &a)) {
      snprintf(error, errorSize, "'%s' is not a number", tokens[2]);
      return -1;
    }
    if (count >= 4 && !ParseInteger(tokens[3], &b)) {
      snprintf(error, errorSize, "'%s' is not a number", tokens[3]);
      return -1;
    }
    if (count == 5) {
      snprintf(error, errorSize, "too many fields");
      return -1;
    }
    msg.wParam = static_cast<uintptr_t>(a);
    msg.lParam = static_cast<intptr_t>(b);
  }
  *out = msg;
  return 1;
}

bool LoadScript(const char* path, std::vector<ScriptMessage>* out, char* error, size_t errorSize) {
  out->clear();
  FILE* f = fopen(path, "rb");
  if (!f) {
    snprintf(error, errorSize, "cannot read script '%s'", path);
    return false;
  }
  char line[1024];
  int number = 0;
  bool ok = true;
  while (ok && fgets(line, sizeof line, f)) {
    ++number;
    char why[200];
    ScriptMessage msg;
    int r = -1;
    // A full buffer without a newline means the line goes on, unless the file simply ends without
    // one.
    if (!strchr(line, '\n') && !feof(f)) {
      snprintf(why, sizeof why, "line too long");
    } else {
      r = ParseScriptLine(line, &msg, why, sizeof why);
    }
    if (r < 0) {
      snprintf(error, errorSize, "%s:%d: %s", path, number, why);
      ok = false;
    } else if (r == 1) {
      // Set after parsing because ParseScriptLine overwrites the whole message, line number
      // included.
      msg.line = number;
      out->push_back(msg);
    }
  }
  fclose(f);
  // The sort must be stable: a button press and its release in the same frame have to stay in
  // script order. It also runs after a failure, when the list holds the messages read before the
  // bad line.
  std::stable_sort(out->begin(), out->end(),
                   [](const ScriptMessage& a, const ScriptMessage& b) { return a.frame < b.frame; });
  return ok;
}
