/*
 * Turns the bytes of a .X file into an object tree. The header selects text or binary, float width
 * and compression; a compressed body is inflated first, then a tokenizer runs over the plain body
 * and a recursive parser attaches objects to the caller's root. Failures travel back as false with
 * a reason, which is turned into one message with a position. A failed parse also empties root's
 * children, so no half-built tree is left behind.
 */
#include "media/XFileReader.h"

#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "media/XFileTokenizer.h"
#include "platform/Files.h"

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kMsZipBlock = 32768;  // largest uncompressed block, and the history carried over

class Parser {
 public:
  explicit Parser(XFileTokenizer& tokenizer) : tok_(tokenizer) {}

  bool ParseFile(XFileObject* root) {
    for (;;) {
      XToken t = tok_.Next();
      // Separators between top-level objects are tolerated, but loose numbers, strings and
      // references are refused here because there is no object to hold them.
      switch (t.kind) {
        case XTok::End:
          return true;
        case XTok::Template:
          if (!SkipTemplate()) return false;
          break;
        case XTok::Name:
          if (!ParseObject(t.text, root, 1)) return false;
          break;
        case XTok::Separator:
          break;
        case XTok::Error:
          return Fail(tok_.Error());
        default:
          return Fail("unexpected token at top level");
      }
    }
  }

  [[nodiscard]] const char* Error() const { return error_; }

 private:
  bool Fail(const char* reason) {
    error_ = reason;
    return false;
  }

  // "template Name { ... }": skipped by brace matching.
  bool SkipTemplate() {
    XToken t = tok_.Next();
    if (t.kind == XTok::Name) t = tok_.Next();
    if (t.kind != XTok::OpenBrace)
      return Fail(t.kind == XTok::Error ? tok_.Error() : "expected '{' after template");
    int depth = 1;
    // Everything except braces, errors and the end of input is ignored, so the brackets and dots
    // of a template body pass here although ParseBody refuses them.
    while (depth > 0) {
      t = tok_.Next();
      if (t.kind == XTok::OpenBrace)
        ++depth;
      else if (t.kind == XTok::CloseBrace)
        --depth;
      else if (t.kind == XTok::End)
        return Fail("unexpected end of file in template");
      else if (t.kind == XTok::Error)
        return Fail(tok_.Error());
    }
    return true;
  }

  // After the type name: [name] '{' body '}'.
  bool ParseObject(std::string_view type, XFileObject* parent, int depth) {
    // ParseBody and ParseObject call each other, so this limit also bounds the stack. Top-level
    // objects have depth 1; depth 128 is accepted and 129 refused.
    if (depth > kMaxXNesting) return Fail("objects nested too deeply");
    if (++objects_ > kMaxXObjects) return Fail("too many data objects");
    auto object = std::make_unique<XFileObject>();
    object->type.assign(type);
    XToken t = tok_.Next();
    if (t.kind == XTok::Name) {
      object->name.assign(t.text);
      t = tok_.Next();
    }
    if (t.kind != XTok::OpenBrace)
      return Fail(t.kind == XTok::Error ? tok_.Error() : "expected '{' after object name");
    object->line = tok_.Line();
    XFileObject* raw = object.get();
    // The parent owns the object before its body is read. The raw pointer stays good when the
    // children vector grows, since only the unique_ptr moves and not the object.
    parent->children.push_back(std::move(object));
    return ParseBody(raw, depth);
  }

  // The members and children of an object, up to its closing brace.
  bool ParseBody(XFileObject* object, int depth) {
    for (;;) {
      XToken t = tok_.Next();
      switch (t.kind) {
        case XTok::CloseBrace:
          return true;
        case XTok::Number:
          object->values.push_back({t.number, -1});
          break;
        case XTok::String:
          // The index is the table size before the string is added, so this line must precede the
          // next one. A body of 1; "a"; 2; gives the values {1, -1}, {0, 0}, {2, -1} and the
          // string table {"a"}.
          object->values.push_back({0.0, static_cast<int32_t>(object->strings.size())});
          object->strings.emplace_back(t.text);
          break;
        case XTok::Separator:
        case XTok::Guid:
          break;
        case XTok::Name:
          // A name inside a body always starts a child object, because references come in braces
          // of their own.
          if (!ParseObject(t.text, object, depth + 1)) return false;
          break;
        case XTok::OpenBrace:
          if (!ParseReference(object, depth + 1)) return false;
          break;
        case XTok::End:
          return Fail("unexpected end of file inside an object");
        case XTok::Error:
          return Fail(tok_.Error());
        default:
          return Fail("unexpected token inside an object");
      }
    }
  }

  // "{Name}", "{<GUID>}" or "{Name <GUID>}".
  bool ParseReference(XFileObject* parent, int depth) {
    if (depth > kMaxXNesting) return Fail("objects nested too deeply");
    // References draw on the same object budget as real objects, so a file of nothing but
    // references is bounded too.
    if (++objects_ > kMaxXObjects) return Fail("too many data objects");
    auto reference = std::make_unique<XFileObject>();
    reference->isReference = true;
    reference->line = tok_.Line();
    XToken t = tok_.Next();
    if (t.kind == XTok::Name) {
      reference->name.assign(t.text);
      t = tok_.Next();
    }
    // The GUID is dropped, so a reference written with a GUID alone ends up with an empty name.
    if (t.kind == XTok::Guid) t = tok_.Next();
    if (t.kind != XTok::CloseBrace) return Fail(t.kind == XTok::Error ? tok_.Error() : "malformed reference");
    parent->children.push_back(std::move(reference));
    return true;
  }

  XFileTokenizer& tok_;
  const char* error_ = "";
  size_t objects_ = 0;
};

}  // namespace

// Messages longer than the buffer are cut and still terminated. Arguments must not point into
// error_, which is overwritten while they are being read.
void XFileReader::SetError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(error_, sizeof error_, format, args);
  va_end(args);
}

bool XFileReader::Read(const uint8_t* data, size_t size, XFileObject* root) {
  error_[0] = '\0';
  root->children.clear();
  // The size test comes first, so that the fixed-offset header reads below stay inside data.
  if (size < kHeaderSize || memcmp(data, "xof ", 4) != 0) {
    SetError("not a .X file (no 'xof ' header)");
    return false;
  }
  // Any four digits pass as a version; the value itself is not used.
  for (int i = 4; i < 8; ++i) {
    if (data[i] < '0' || data[i] > '9') {
      SetError("malformed version in header");
      return false;
    }
  }
  const char* format = reinterpret_cast<const char*>(data + 8);
  bool binary = false, compressed = false;
  if (memcmp(format, "txt ", 4) == 0) {
  } else if (memcmp(format, "bin ", 4) == 0) {
    binary = true;
  } else if (memcmp(format, "tzip", 4) == 0) {
    compressed = true;
  } else if (memcmp(format, "bzip", 4) == 0) {
    binary = compressed = true;
  } else {
    // The precision of 4 is required, as the header field has no terminator.
    SetError("unsupported format '%.4s'", format);
    return false;
  }
  bool doubles = false;
  if (memcmp(data + 12, "0064", 4) == 0) {
    doubles = true;
  } else if (memcmp(data + 12, "0032", 4) != 0) {
    SetError("unsupported float size '%.4s'", reinterpret_cast<const char*>(data + 12));
    return false;
  }

  const uint8_t* body = data + kHeaderSize;
  size_t bodySize = size - kHeaderSize;
  // Declared outside the branch because the tokenizer reads from this buffer until parsing ends.
  std::vector<uint8_t> inflated;
  if (compressed) {
    char reason[kXErrorSize];
    if (!InflateMsZip(body, bodySize, &inflated, reason, sizeof reason)) {
      SetError("%s", reason);
      return false;
    }
    body = inflated.data();
    bodySize = inflated.size();
  } else if (!binary) {
    // The header line may carry trailing characters up to its line break.
    size_t p = 0;
    while (p < bodySize && body[p] != '\n') ++p;
    // Steps over the line break itself. Without one the body becomes empty, and the file reads
    // successfully with no objects.
    if (p < bodySize) ++p;
    body += p;
    bodySize -= p;
  }
  if (bodySize > kMaxXFileSize) {
    SetError("file too large");
    return false;
  }

  // Lines count from the top of the file, header included.
  XFileTokenizer tokenizer(body, bodySize, binary, doubles, compressed ? 1 : 2);
  Parser parser(tokenizer);
  if (!parser.ParseFile(root)) {
    // Binary errors give a byte position: for a plain file the 16 header bytes are added back, for
    // a compressed one it counts within the inflated body.
    if (binary)
      SetError("%s (byte %zu)", parser.Error(), tokenizer.Offset() + (compressed ? 0 : kHeaderSize));
    else
      SetError("%s (line %d)", parser.Error(), tokenizer.Line());
    root->children.clear();
    return false;
  }
  return true;
}

bool XFileReader::ReadFile(const char* path, XFileObject* root) {
  error_[0] = '\0';
  FILE* f = OpenFile(path, "rb");
  if (!f) {
    SetError("cannot open the file");
    return false;
  }
  std::vector<uint8_t> data;
  bool ok = fseek(f, 0, SEEK_END) == 0;
  const long length = ok ? ftell(f) : -1;
  ok = ok && length >= 0 && fseek(f, 0, SEEK_SET) == 0;
  // Checked before the buffer is sized, so an oversized file costs no allocation. Failures in this
  // method before Read is called leave root as it was.
  if (ok && static_cast<unsigned long>(length) > kMaxXFileSize + kHeaderSize) {
    fclose(f);
    SetError("file too large");
    return false;
  }
  if (ok) {
    data.resize(static_cast<size_t>(length));
    // An empty file skips fread and is then refused by Read as too short for a header.
    ok = data.empty() || fread(data.data(), 1, data.size(), f) == data.size();
  }
  fclose(f);
  if (!ok) {
    SetError("cannot read the file");
    return false;
  }
  return Read(data.data(), data.size(), root);
}

// The body is a 4-byte little-endian total followed by blocks that run to the end of the input.
// Each block has two 16-bit sizes, plain and packed, then 'CK' and raw deflate data. On failure
// out is emptied.
bool InflateMsZip(const uint8_t* data, size_t size, std::vector<uint8_t>* out, char* error,
                  size_t errorSize) {
  auto fail = [&](const char* reason) {
    snprintf(error, errorSize, "compressed file: %s", reason);
    out->clear();
    return false;
  };
  out->clear();
  if (size < 4) return fail("truncated size field");
  const uint32_t total = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
                         (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
  // The announced total includes the 16-byte header, so 1016 means 1000 bytes of body. Testing the
  // lower bound first keeps the subtraction from wrapping.
  if (total < kHeaderSize || total - kHeaderSize > kMaxXFileSize) return fail("bad decompressed size");
  const size_t expected = total - kHeaderSize;

  z_stream zs;
  memset(&zs, 0, sizeof zs);
  // Negative window bits select raw deflate, as the blocks carry no zlib header or checksum.
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return fail("cannot start zlib");
  std::vector<uint8_t> block(kMsZipBlock);
  size_t pos = 4;
  bool ok = true;
  const char* reason = "";
  while (pos < size) {
    if (size - pos < 6) {
      ok = false;
      reason = "truncated block header";
      break;
    }
    const size_t plain = data[pos] | (data[pos + 1] << 8);
    const size_t packed = data[pos + 2] | (data[pos + 3] << 8);
    // packed counts the two signature bytes, hence the minimum of 2. The 6-byte check above keeps
    // size - pos - 4 from wrapping.
    if (plain > kMsZipBlock || packed < 2 || packed > size - pos - 4) {
      ok = false;
      reason = "bad block sizes";
      break;
    }
    if (data[pos + 4] != 'C' || data[pos + 5] != 'K') {
      ok = false;
      reason = "missing block signature";
      break;
    }
    if (out->size() + plain > expected) {
      ok = false;
      reason = "more data than announced";
      break;
    }
    // Each block is its own deflate stream, but back-references reach into the previous block.
    inflateReset(&zs);
    // The reset forgets the window, so the last 32768 bytes of output, or fewer if there are not
    // that many yet, are supplied again. The first block has no history.
    if (!out->empty()) {
      const size_t history = out->size() < kMsZipBlock ? out->size() : kMsZipBlock;
      if (inflateSetDictionary(&zs, out->data() + out->size() - history, static_cast<uInt>(history)) !=
          Z_OK) {
        ok = false;
        reason = "cannot set history";
        break;
      }
    }
    zs.next_in = const_cast<Bytef*>(data + pos + 6);
    zs.avail_in = static_cast<uInt>(packed - 2);
    zs.next_out = block.data();
    zs.avail_out = static_cast<uInt>(block.size());
    const int rc = inflate(&zs, Z_FINISH);
    const size_t produced = block.size() - zs.avail_out;
    // The stream must both end and yield exactly the declared size; a stream that overfills the
    // block buffer never reaches its end marker.
    if (rc != Z_STREAM_END || produced != plain) {
      ok = false;
      reason = "damaged block";
      break;
    }
    out->insert(out->end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(produced));
    // With packed = 102, the deflate data is 100 bytes from pos + 6 and the next block starts at
    // pos + 106.
    pos += 4 + packed;
  }
  inflateEnd(&zs);
  if (!ok) return fail(reason);
  if (out->size() != expected) return fail("less data than announced");
  return true;
}
