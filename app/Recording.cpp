#include "app/Recording.h"

#include <cstdio>
#include <cstring>

#include "platform/Files.h"

namespace {

constexpr char kMagic[8] = {'K', 'E', 'L', 'R', 'E', 'C', '\r', '\n'};
constexpr size_t kMaxVersionText = 64;

uint64_t Fnv1a(const uint8_t* data, size_t size) {
  uint64_t hash = 1469598103934665603ull;
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

class Writer {
 public:
  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint16_t v) { Little(v, 2); }
  void U32(uint32_t v) { Little(v, 4); }
  void U64(uint64_t v) { Little(v, 8); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
  void F32(float v) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    U32(bits);
  }
  void F64(double v) {
    uint64_t bits;
    memcpy(&bits, &v, 8);
    U64(bits);
  }
  void Text(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  std::vector<uint8_t> bytes;

 private:
  void Little(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool U8(uint8_t* v) {
    uint64_t x;
    if (!Little(&x, 1)) return false;
    *v = static_cast<uint8_t>(x);
    return true;
  }
  bool U16(uint16_t* v) {
    uint64_t x;
    if (!Little(&x, 2)) return false;
    *v = static_cast<uint16_t>(x);
    return true;
  }
  bool U32(uint32_t* v) {
    uint64_t x;
    if (!Little(&x, 4)) return false;
    *v = static_cast<uint32_t>(x);
    return true;
  }
  bool U64(uint64_t* v) { return Little(v, 8); }
  bool I32(int32_t* v) {
    uint32_t x;
    if (!U32(&x)) return false;
    *v = static_cast<int32_t>(x);
    return true;
  }
  bool I64(int64_t* v) {
    uint64_t x;
    if (!U64(&x)) return false;
    *v = static_cast<int64_t>(x);
    return true;
  }
  bool F32(float* v) {
    uint32_t bits;
    if (!U32(&bits)) return false;
    memcpy(v, &bits, 4);
    return true;
  }
  bool F64(double* v) {
    uint64_t bits;
    if (!U64(&bits)) return false;
    memcpy(v, &bits, 8);
    return true;
  }
  bool Text(std::string* s, size_t maxSize) {
    uint32_t n;
    if (!U32(&n) || n > maxSize || n > size_ - at_) return false;
    s->assign(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return true;
  }
  size_t Left() const { return size_ - at_; }

 private:
  bool Little(uint64_t* v, int n) {
    if (size_ - at_ < static_cast<size_t>(n)) return false;
    uint64_t x = 0;
    for (int i = 0; i < n; ++i) x |= static_cast<uint64_t>(data_[at_ + i]) << (8 * i);
    at_ += static_cast<size_t>(n);
    *v = x;
    return true;
  }
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Bytes of one event after its kind.
size_t EventSize(ReplayEventKind kind) {
  switch (kind) {
    case ReplayEventKind::Frame:
      return 0;
    case ReplayEventKind::Clock:
      return 8;
    case ReplayEventKind::Message:
      return 4 + 8 + 8;
    case ReplayEventKind::Mouse:
      return 4 + 4;
    case ReplayEventKind::Checksum:
      return 8;
  }
  return 0;
}

}  // namespace

uint64_t RecordingChecksum(const uint8_t* data, size_t size) {
  return Fnv1a(data, size);
}

size_t Recording::FrameCount() const {
  size_t n = 0;
  for (const ReplayEvent& e : events) n += e.kind == ReplayEventKind::Frame;
  return n;
}

std::vector<uint8_t> EncodeRecording(const Recording& r) {
  Writer w;
  w.bytes.assign(kMagic, kMagic + sizeof kMagic);
  w.U32(kRecordingVersion);
  w.Text(r.gameVersion.substr(0, kMaxVersionText));
  w.I32(r.mission);
  for (int32_t v : r.startRecord) w.I32(v);
  w.U32(r.seed);
  w.I32(r.mouseSensitivity);
  w.I32(r.viewportWidth);
  w.I32(r.viewportHeight);
  for (uint16_t code : r.bindings) w.U16(code);
  for (uint32_t bits : r.keysDown) w.U32(bits);
  w.I32(r.stickX);
  w.I32(r.stickY);
  w.U32(r.heldActions);
  w.U32(r.pressedActions);
  w.F32(r.lateral);
  w.F32(r.forward);
  w.I32(r.finalScore);
  w.U32(static_cast<uint32_t>(r.events.size()));
  for (const ReplayEvent& e : r.events) {
    w.U8(static_cast<uint8_t>(e.kind));
    switch (e.kind) {
      case ReplayEventKind::Frame:
        break;
      case ReplayEventKind::Clock:
        w.F64(e.value);
        break;
      case ReplayEventKind::Message:
        w.U32(e.message);
        w.U64(e.wParam);
        w.I64(e.lParam);
        break;
      case ReplayEventKind::Mouse:
        w.U32(e.message);
        w.U32(static_cast<uint32_t>(e.wParam));
        break;
      case ReplayEventKind::Checksum:
        w.U64(e.check);
        break;
    }
  }
  w.U64(Fnv1a(w.bytes.data(), w.bytes.size()));
  return std::move(w.bytes);
}

bool DecodeRecording(const uint8_t* data, size_t size, const char* gameVersion, Recording* out, char* error,
                     size_t errorSize) {
  *out = Recording();
  if (size < sizeof kMagic || memcmp(data, kMagic, sizeof kMagic) != 0) {
    snprintf(error, errorSize, "this is not a Kelvaran recording");
    return false;
  }
  Reader r(data + sizeof kMagic, size - sizeof kMagic);
  uint32_t version = 0;
  std::string made;
  if (!r.U32(&version)) {
    snprintf(error, errorSize, "the recording is cut short");
    return false;
  }
  if (version != kRecordingVersion) {
    snprintf(error, errorSize, "the recording has format %u; this Kelvaran plays format %u", version,
             kRecordingVersion);
    return false;
  }
  if (!r.Text(&made, kMaxVersionText)) {
    snprintf(error, errorSize, "the recording is cut short");
    return false;
  }
  // The whole file must be there and unchanged before anything of it is believed.
  if (size < sizeof kMagic + 8 + 8) {
    snprintf(error, errorSize, "the recording is cut short");
    return false;
  }
  uint64_t stored = 0;
  for (int i = 0; i < 8; ++i)
    stored |= static_cast<uint64_t>(data[size - 8 + static_cast<size_t>(i)]) << (8 * i);
  if (Fnv1a(data, size - 8) != stored) {
    snprintf(error, errorSize, "the recording is cut short or was changed (its checksum does not match)");
    return false;
  }
  for (unsigned char c : made)
    if (c < 0x20 || c > 0x7E) {
      snprintf(error, errorSize, "the recording names no readable game version");
      return false;
    }
  if (gameVersion && made != gameVersion) {
    snprintf(error, errorSize, "the recording was made by Kelvaran %s; this is Kelvaran %s", made.c_str(),
             gameVersion);
    return false;
  }
  Recording rec;
  rec.gameVersion = made;
  bool ok = r.I32(&rec.mission);
  for (int32_t& v : rec.startRecord) ok = ok && r.I32(&v);
  ok = ok && r.U32(&rec.seed) && r.I32(&rec.mouseSensitivity) && r.I32(&rec.viewportWidth) &&
       r.I32(&rec.viewportHeight);
  for (uint16_t& code : rec.bindings) ok = ok && r.U16(&code);
  for (uint32_t& bits : rec.keysDown) ok = ok && r.U32(&bits);
  ok = ok && r.I32(&rec.stickX) && r.I32(&rec.stickY);
  ok = ok && r.U32(&rec.heldActions) && r.U32(&rec.pressedActions) && r.F32(&rec.lateral) &&
       r.F32(&rec.forward) && r.I32(&rec.finalScore);
  uint32_t count = 0;
  ok = ok && r.U32(&count);
  if (!ok) {
    snprintf(error, errorSize, "the recording's header is incomplete");
    return false;
  }
  if (count > kMaxRecordingEvents || count > r.Left()) {
    snprintf(error, errorSize, "the recording claims %u events, more than it holds", count);
    return false;
  }
  rec.events.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t kind = 0;
    ReplayEvent e;
    if (!r.U8(&kind)) {
      snprintf(error, errorSize, "the recording ends inside its events");
      return false;
    }
    e.kind = static_cast<ReplayEventKind>(kind);
    bool known = kind >= 1 && kind <= 5;
    if (!known || r.Left() < EventSize(e.kind) + 8) {
      snprintf(error, errorSize,
               known ? "the recording ends inside its events" : "event %u has an unknown kind %u", i,
               static_cast<unsigned>(kind));
      return false;
    }
    uint32_t small = 0;
    switch (e.kind) {
      case ReplayEventKind::Frame:
        break;
      case ReplayEventKind::Clock:
        (void)r.F64(&e.value);
        break;
      case ReplayEventKind::Message:
        (void)r.U32(&e.message);
        (void)r.U64(&e.wParam);
        (void)r.I64(&e.lParam);
        break;
      case ReplayEventKind::Mouse:
        (void)r.U32(&e.message);
        (void)r.U32(&small);
        e.wParam = small;
        break;
      case ReplayEventKind::Checksum:
        (void)r.U64(&e.check);
        break;
    }
    rec.events.push_back(e);
  }
  if (r.Left() != 8) {
    snprintf(error, errorSize, "the recording has %zu bytes after its events", r.Left() - 8);
    return false;
  }
  if (rec.mission < 1 || rec.viewportWidth < 0 || rec.viewportHeight < 0) {
    snprintf(error, errorSize, "the recording's header is out of range");
    return false;
  }
  *out = std::move(rec);
  return true;
}

bool LoadRecording(const char* path, const char* gameVersion, Recording* out, char* error, size_t errorSize) {
  // A data-relative name is written with backslashes, as the game's data names are.
  char native[4096];
  if (!ToNativePath(path, native, sizeof native)) {
    snprintf(error, errorSize, "the recording's name is too long");
    return false;
  }
  FILE* f = fopen(native, "rb");
  if (!f) {
    snprintf(error, errorSize, "the recording '%s' cannot be read", path);
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
    bytes.insert(bytes.end(), buf, buf + n);
    if (bytes.size() > (kMaxRecordingEvents * 29 + (1u << 16))) break;  // far beyond any recording
  }
  const bool readError = ferror(f) != 0;
  fclose(f);
  if (readError) {
    snprintf(error, errorSize, "the recording '%s' cannot be read", path);
    return false;
  }
  char why[256];
  if (!DecodeRecording(bytes.data(), bytes.size(), gameVersion, out, why, sizeof why)) {
    snprintf(error, errorSize, "%s: %s", path, why);
    return false;
  }
  return true;
}

bool SaveRecording(const char* path, const Recording& recording) {
  const std::vector<uint8_t> bytes = EncodeRecording(recording);
  std::string temp = std::string(path) + ".part";
  FILE* f = fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (fclose(f) != 0) ok = false;
  if (ok) ok = rename(temp.c_str(), path) == 0;
  if (!ok) remove(temp.c_str());
  return ok;
}
