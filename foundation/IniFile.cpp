#include "foundation/IniFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

// The writer's fault hook, declared only where its tests use it (tests/support/IniFaults.h).
bool g_IniFailBeforeRename = false;
int g_IniWritesBeforeFailure = -1;

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return s.substr(b, e - b);
}

// A section header "[name]" (leading blanks allowed); false for any other line.
bool ParseSection(std::string_view line, std::string_view* name) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

// A "key=value" line; comment lines and lines without '=' are not entries.
bool ParseEntry(std::string_view line, std::string_view* key, std::string_view* value) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return false;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  *key = Trim(t.substr(0, eq));
  std::string_view v = Trim(t.substr(eq + 1));
  // Like the private-profile reader: a value wholly in double quotes loses them.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  *value = v;
  // "=value" is an entry with an empty key: read and written like any other, so a write
  // replaces it instead of adding another.
  return true;
}

std::vector<std::string> SplitLines(const char* data, size_t size) {
  std::vector<std::string> lines;
  std::string_view all(data, size);
  size_t start = 0;
  while (start < all.size()) {
    size_t nl = all.find('\n', start);
    if (nl == std::string_view::npos) nl = all.size();
    std::string_view line = all.substr(start, nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = nl + 1;
  }
  return lines;
}

bool WriteAtomically(const char* path, const std::vector<std::string>& lines) {
  char native[kMaxFullPath];
  if (!ToNativePath(path, native, sizeof native)) return false;
  std::string target = native;
  std::string temp = target + ".tmp" + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  std::string text;
  for (const std::string& l : lines) {
    text += l;
    text += "\n";
  }
  const char* p = text.data();
  size_t left = text.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  if (g_IniWritesBeforeFailure == 0) g_IniFailBeforeRename = true;
  if (g_IniWritesBeforeFailure > 0) --g_IniWritesBeforeFailure;
  if (g_IniFailBeforeRename) return false;  // as if the process died here: the old file stays
  if (rename(temp.c_str(), target.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk only with its directory.
  const size_t slash = target.rfind('/');
  (void)SyncDirectory(slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash).c_str());
  return true;
}

struct StaleScan {
  const char* dir;
  int removed;
};

void RemoveIfStale(const char* name, void* userData) {
  StaleScan* scan = static_cast<StaleScan*>(userData);
  const char* tail = strstr(name, ".ini.tmp");
  if (!tail) return;
  const char* digits = tail + strlen(".ini.tmp");
  if (!*digits || strspn(digits, "0123456789") != strlen(digits) || strlen(digits) > 9) return;
  const long pid = atol(digits);
  // At start no temporary of ours can be in flight; one of a running process may be.
  if (pid != static_cast<long>(getpid()) && ProcessExists(pid)) return;
  char path[kMaxFullPath];
  if (JoinPath(scan->dir, name, path, sizeof path) && RemoveFile(path)) ++scan->removed;
}

}  // namespace

bool IniDocument::Load(const char* path) {
  lines_.clear();
  size_t size = 0;
  char* data = ReadWholeFile(path, &size);
  if (!data) return false;
  lines_ = SplitLines(data, size);
  delete[] data;
  return true;
}

size_t IniDocument::Get(const char* section, const char* key, char* out, size_t outSize) const {
  if (!out || outSize == 0) return 0;
  out[0] = '\0';
  if (!section || !key) return 0;
  bool inSection = false;
  for (const std::string& line : lines_) {
    std::string_view name, k, v;
    if (ParseSection(line, &name)) {
      if (inSection) break;  // the first matching section is the one read
      inSection = EqualNoCase(name, section);
      continue;
    }
    if (inSection && ParseEntry(line, &k, &v) && EqualNoCase(k, key)) {
      size_t n = v.size() < outSize - 1 ? v.size() : outSize - 1;
      memcpy(out, v.data(), n);
      out[n] = '\0';
      return n;
    }
  }
  return 0;
}

bool IniDocument::Set(const char* section, const char* key, const char* value) {
  if (!section || !key || !value) return false;
  std::string entry = std::string(key) + "=" + value;
  // Line breaks in a value would forge further lines; they end the value.
  size_t cut = entry.find_first_of("\r\n");
  if (cut != std::string::npos) entry.resize(cut);

  long sectionLine = -1;
  long lastEntryLine = -1;
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name, k, v;
    if (ParseSection(lines_[i], &name)) {
      if (sectionLine >= 0) break;
      if (EqualNoCase(name, section)) {
        sectionLine = static_cast<long>(i);
        lastEntryLine = sectionLine;
      }
      continue;
    }
    if (sectionLine < 0) continue;
    if (ParseEntry(lines_[i], &k, &v)) {
      if (EqualNoCase(k, key)) {
        lines_[i] = entry;
        return true;
      }
      lastEntryLine = static_cast<long>(i);  // a new key goes after the section's last entry
    }
  }
  if (sectionLine >= 0) {
    lines_.insert(lines_.begin() + lastEntryLine + 1, entry);
  } else {
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back("");
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(entry);
  }
  return true;
}

int IniDocument::SectionNames(char* out, size_t outSize) const {
  if (!out || outSize < 2) return 0;
  out[0] = out[1] = '\0';
  size_t used = 0;
  int count = 0;
  for (const std::string& line : lines_) {
    std::string_view name;
    if (!ParseSection(line, &name)) continue;
    // The list is '\0'-separated: a name that is empty or holds a '\0' would end or split it.
    if (name.empty() || name.find('\0') != std::string_view::npos) continue;
    if (used + name.size() + 2 > outSize) break;
    memcpy(out + used, name.data(), name.size());
    used += name.size();
    out[used++] = '\0';
    ++count;
  }
  out[used] = '\0';
  return count;
}

bool IniDocument::Save(const char* path) const {
  return path && WriteAtomically(path, lines_);
}

size_t IniReadString(const char* path, const char* section, const char* key, char* out, size_t outSize) {
  if (!out || outSize == 0) return 0;
  out[0] = '\0';
  if (!path) return 0;
  IniDocument doc;
  doc.Load(path);
  return doc.Get(section, key, out, outSize);
}

bool IniWriteString(const char* path, const char* section, const char* key, const char* value) {
  if (!path) return false;
  IniDocument doc;
  // A file that is there but cannot be read is never replaced by the one entry.
  if (!doc.Load(path) && FileExists(path)) return false;
  return doc.Set(section, key, value) && doc.Save(path);
}

int IniSectionNames(const char* path, char* out, size_t outSize) {
  IniDocument doc;
  if (path) doc.Load(path);
  return doc.SectionNames(out, outSize);
}

int IniRemoveStaleTemporaries(const char* dir) {
  StaleScan scan{dir ? dir : "", 0};
  EnumerateFiles(scan.dir, "*.ini.tmp*", RemoveIfStale, &scan);
  return scan.removed;
}

bool IniWalk(const char* path, const std::function<void(const IniLine&)>& visit) {
  size_t size = 0;
  char* data = path ? ReadWholeFile(path, &size) : nullptr;
  const bool exists = data != nullptr;
  std::vector<std::string> lines;
  if (data) lines = SplitLines(data, size);
  delete[] data;
  std::string_view section;
  for (size_t i = 0; i < lines.size(); ++i) {
    IniLine line;
    line.number = static_cast<int>(i + 1);
    std::string_view name;
    if (ParseSection(lines[i], &name)) {
      section = name;
      line.kind = IniLine::Kind::Section;
    } else if (ParseEntry(lines[i], &line.key, &line.value)) {
      line.kind = IniLine::Kind::Entry;
    } else {
      const std::string_view t = Trim(lines[i]);
      const bool skip = t.empty() || t.front() == ';' || t.front() == '#';
      line.kind = skip ? IniLine::Kind::Skip : IniLine::Kind::Other;
    }
    line.section = section;
    visit(line);
  }
  return exists;
}
