/*
 * Splits a text or binary .X body into one common stream of tokens, so the parser need not know
 * which form it reads. Next picks the text or binary scanner, and both move the same position
 * forward through the input. Names and strings are returned as views into that input, which must
 * outlive them. Once a scan fails, each later call returns an error token again.
 */
#include "media/XFileTokenizer.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Binary token ids.
constexpr uint16_t kTokName = 1, kTokString = 2, kTokInteger = 3, kTokGuid = 5, kTokIntList = 6,
                   kTokFloatList = 7, kTokOBrace = 10, kTokCBrace = 11, kTokComma = 19, kTokSemicolon = 20,
                   kTokTemplate = 31, kTokFirstType = 40, kTokLastType = 52;

// Leaves room for the terminator in the 64-byte buffer that strtod reads.
constexpr size_t kMaxNumberLength = 63;
constexpr size_t kGuidTextLength = 36;  // 8-4-4-4-12

bool IsNameStart(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
// Digits and '-' may continue a name but not start one, so Mesh-1 is a single name while -1 is a
// number.
bool IsNameChar(uint8_t c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-';
}
bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
bool IsHex(uint8_t c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

XFileTokenizer::XFileTokenizer(const uint8_t* data, size_t size, bool binary, bool doubles, int firstLine)
    : data_(data), size_(size), binary_(binary), doubles_(doubles), line_(firstLine) {}

XToken XFileTokenizer::Fail(const char* reason) {
  failed_ = true;
  error_ = reason;
  return {XTok::Error, 0.0, {}};
}

XToken XFileTokenizer::Next() {
  if (failed_) return {XTok::Error, 0.0, {}};
  return binary_ ? NextBinary() : NextText();
}

XToken XFileTokenizer::NextText() {
  // Whitespace and comments.
  for (;;) {
    if (pos_ >= size_) return {XTok::End, 0.0, {}};
    uint8_t c = data_[pos_];
    // Comments are skipped up to their line break but not over it, so the break is counted here
    // and error lines stay right.
    if (c == '\n') {
      ++line_;
      ++pos_;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++pos_;
    } else if (c == '#' || (c == '/' && pos_ + 1 < size_ && data_[pos_ + 1] == '/')) {
      while (pos_ < size_ && data_[pos_] != '\n') ++pos_;
    } else {
      break;
    }
  }

  const size_t start = pos_;
  const uint8_t c = data_[pos_];
  switch (c) {
    case '{':
      ++pos_;
      return {XTok::OpenBrace, 0.0, {}};
    case '}':
      ++pos_;
      return {XTok::CloseBrace, 0.0, {}};
    // Commas and semicolons give the same token; the parser does not tell them apart.
    case ',':
    case ';':
      ++pos_;
      return {XTok::Separator, 0.0, {}};
    case '[':
    case ']':
    case '(':
    case ')':
    case '>':
      ++pos_;
      return {XTok::Other, 0.0, {}};
    default:
      break;
  }

  if (c == '<') {
    // GUID <8-4-4-4-12>; only its shape is checked, references resolve by name.
    size_t p = pos_ + 1;
    while (p < size_ && p - pos_ <= kGuidTextLength + 1 && (IsHex(data_[p]) || data_[p] == '-')) ++p;
    // The scan stops at the first character that is neither a hex digit nor '-', or at its length
    // cap. Whatever stands there must be '>', so blanks inside the brackets are refused.
    if (p >= size_ || data_[p] != '>') return Fail("malformed GUID");
    pos_ = p + 1;
    return {XTok::Guid, 0.0, {}};
  }

  // There are no escapes: a backslash is kept as an ordinary character and the next quote ends the
  // string. Strings may span lines, which are counted on the way.
  if (c == '"') {
    size_t p = pos_ + 1;
    while (p < size_ && data_[p] != '"') {
      if (data_[p] == '\n') ++line_;
      if (p - pos_ > kMaxXStringLength) return Fail("string too long");
      ++p;
    }
    if (p >= size_) return Fail("unterminated string");
    pos_ = p + 1;
    return {XTok::String, 0.0,
            std::string_view(reinterpret_cast<const char*>(data_ + start + 1), p - start - 1)};
  }

  // A sign counts only with a digit, or a dot and a digit, after it: -1 and +.5 are numbers, while
  // a lone '-' ends as an unexpected character.
  const bool signedNumber =
      (c == '-' || c == '+') && pos_ + 1 < size_ &&
      (IsDigit(data_[pos_ + 1]) || (data_[pos_ + 1] == '.' && pos_ + 2 < size_ && IsDigit(data_[pos_ + 2])));
  const bool dotNumber = c == '.' && pos_ + 1 < size_ && IsDigit(data_[pos_ + 1]);
  if (IsDigit(c) || signedNumber || dotNumber) {
    size_t p = pos_;
    if (data_[p] == '-' || data_[p] == '+') ++p;
    while (p < size_ && IsDigit(data_[p])) ++p;
    bool junk = false;
    if (p < size_ && data_[p] == '.') {
      ++p;
      while (p < size_ && IsDigit(data_[p])) ++p;
      // Old exporters wrote NaNs as 1.#IND00 or 1.#QNAN0: read them as 0.
      if (p < size_ && data_[p] == '#') {
        junk = true;
        while (p < size_ && (data_[p] == '#' || IsNameChar(data_[p]))) ++p;
      }
    }
    // The exponent is taken only if it has a digit. 1e5 is one number, whereas 2em gives the
    // number 2 and then the name em.
    if (!junk && p < size_ && (data_[p] == 'e' || data_[p] == 'E')) {
      size_t q = p + 1;
      if (q < size_ && (data_[q] == '-' || data_[q] == '+')) ++q;
      if (q < size_ && IsDigit(data_[q])) {
        while (q < size_ && IsDigit(data_[q])) ++q;
        p = q;
      }
    }
    // Must come before the copy, which relies on this bound.
    if (p - pos_ > kMaxNumberLength) return Fail("number too long");
    double value = 0.0;
    if (!junk) {
      char buffer[kMaxNumberLength + 1];
      memcpy(buffer, data_ + pos_, p - pos_);
      buffer[p - pos_] = '\0';
      value = strtod(buffer, nullptr);
      // Overflow such as 1e999 comes back from strtod as infinity and is read as 0.
      if (!std::isfinite(value)) value = 0.0;
    }
    pos_ = p;
    return {XTok::Number, value, {}};
  }

  if (IsNameStart(c)) {
    size_t p = pos_;
    while (p < size_ && IsNameChar(data_[p])) ++p;
    if (p - pos_ > kMaxXStringLength) return Fail("name too long");
    pos_ = p;
    std::string_view name(reinterpret_cast<const char*>(data_ + start), p - start);
    // The length is compared first because strncasecmp looks at 8 characters only and would also
    // accept a longer name that begins with them.
    if (name.size() == 8 && strncasecmp(name.data(), "template", 8) == 0) return {XTok::Template, 0.0, name};
    return {XTok::Name, 0.0, name};
  }

  if (c == '.') {
    ++pos_;
    return {XTok::Other, 0.0, {}};
  }
  return Fail("unexpected character");
}

// Both readers assemble little-endian bytes and leave the position alone on failure. pos_ never
// exceeds size_, so the unsigned subtraction cannot wrap.
bool XFileTokenizer::ReadU16(uint16_t* out) {
  if (size_ - pos_ < 2) return false;
  *out = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return true;
}

bool XFileTokenizer::ReadU32(uint32_t* out) {
  if (size_ - pos_ < 4) return false;
  *out = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
         (static_cast<uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
  pos_ += 4;
  return true;
}

// A list token is unpacked into one Number per call, with listLeft_ and listFloats_ remembering
// the progress between calls. The parser therefore sees the same numbers as in a text file.
XToken XFileTokenizer::NextBinary() {
  for (;;) {
    if (listLeft_ > 0) {
      --listLeft_;
      if (!listFloats_) {
        uint32_t v = 0;
        if (!ReadU32(&v)) return Fail("truncated integer list");
        return {XTok::Number, static_cast<double>(v), {}};
      }
      if (doubles_) {
        if (size_ - pos_ < 8) return Fail("truncated float list");
        double d;
        // Copied bytewise because the position in the file need not be aligned for a double.
        memcpy(&d, data_ + pos_, 8);
        pos_ += 8;
        if (!std::isfinite(d)) d = 0.0;
        return {XTok::Number, d, {}};
      }
      uint32_t bits = 0;
      if (!ReadU32(&bits)) return Fail("truncated float list");
      float f;
      memcpy(&f, &bits, 4);
      if (!std::isfinite(f)) f = 0.0f;
      return {XTok::Number, static_cast<double>(f), {}};
    }

    if (pos_ >= size_) return {XTok::End, 0.0, {}};
    uint16_t id = 0;
    // A single leftover byte cannot form a token id and is reported as an error, not as the end.
    if (!ReadU16(&id)) return Fail("truncated token");
    switch (id) {
      case kTokName:
      case kTokString: {
        uint32_t length = 0;
        if (!ReadU32(&length)) return Fail("truncated name");
        if (length > kMaxXStringLength) return Fail(id == kTokName ? "name too long" : "string too long");
        if (size_ - pos_ < length) return Fail("truncated name");
        std::string_view text(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        if (id == kTokName) {
          // Only names must be non-empty; a string of length 0 is returned as a String token.
          if (length == 0) return Fail("empty name");
          return {XTok::Name, 0.0, text};
        }
        // The string's terminator is a 2-byte ',' or ';' token.
        if (size_ - pos_ >= 2) {
          uint16_t term = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
          // Any other token id is left in place for the next call.
          if (term == kTokComma || term == kTokSemicolon) pos_ += 2;
        }
        return {XTok::String, 0.0, text};
      }
      case kTokInteger: {
        uint32_t v = 0;
        if (!ReadU32(&v)) return Fail("truncated integer");
        return {XTok::Number, static_cast<double>(v), {}};
      }
      case kTokGuid:
        if (size_ - pos_ < 16) return Fail("truncated GUID");
        pos_ += 16;
        return {XTok::Guid, 0.0, {}};
      case kTokIntList:
      case kTokFloatList: {
        uint32_t count = 0;
        if (!ReadU32(&count)) return Fail("truncated list");
        // Only float lists widen with 64-bit floats; integers stay at 4 bytes.
        const uint64_t width = (id == kTokFloatList && doubles_) ? 8 : 4;
        // Done in 64 bits since a count of 0x40000000 times 4 would wrap to 0 in 32 bits. Checking
        // the whole list here refuses a false count before any value is handed out.
        if (static_cast<uint64_t>(count) * width > size_ - pos_) return Fail("list longer than the file");
        listLeft_ = count;
        listFloats_ = id == kTokFloatList;
        continue;  // hand out the first value (an empty list yields nothing)
      }
      case kTokOBrace:
        return {XTok::OpenBrace, 0.0, {}};
      case kTokCBrace:
        return {XTok::CloseBrace, 0.0, {}};
      case kTokComma:
      case kTokSemicolon:
        return {XTok::Separator, 0.0, {}};
      case kTokTemplate:
        // The text stays empty here, unlike in the text scanner; the parser skips templates
        // without looking at it.
        return {XTok::Template, 0.0, {}};
      default:
        // These ids carry no payload and matter only inside templates, where the parser skips
        // them. An unknown id has to fail, because the length of any data behind it cannot be
        // told.
        if ((id >= 12 && id <= 18) || (id >= kTokFirstType && id <= kTokLastType))
          return {XTok::Other, 0.0, {}};
        return Fail("unknown binary token");
    }
  }
}
