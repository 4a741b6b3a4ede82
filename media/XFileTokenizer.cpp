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

constexpr size_t kMaxNumberLength = 63;
constexpr size_t kGuidTextLength = 36;  // 8-4-4-4-12

bool IsNameStart(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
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
    : m_Data(data), m_Size(size), m_Binary(binary), m_Doubles(doubles), m_Line(firstLine) {}

XToken XFileTokenizer::Fail(const char* reason) {
  m_Failed = true;
  m_Error = reason;
  return {XTok::Error, 0.0, {}};
}

XToken XFileTokenizer::Next() {
  if (m_Failed) return {XTok::Error, 0.0, {}};
  return m_Binary ? NextBinary() : NextText();
}

XToken XFileTokenizer::NextText() {
  // Whitespace and comments.
  for (;;) {
    if (m_Pos >= m_Size) return {XTok::End, 0.0, {}};
    uint8_t c = m_Data[m_Pos];
    if (c == '\n') {
      ++m_Line;
      ++m_Pos;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++m_Pos;
    } else if (c == '#' || (c == '/' && m_Pos + 1 < m_Size && m_Data[m_Pos + 1] == '/')) {
      while (m_Pos < m_Size && m_Data[m_Pos] != '\n') ++m_Pos;
    } else {
      break;
    }
  }

  const size_t start = m_Pos;
  const uint8_t c = m_Data[m_Pos];
  switch (c) {
    case '{':
      ++m_Pos;
      return {XTok::OpenBrace, 0.0, {}};
    case '}':
      ++m_Pos;
      return {XTok::CloseBrace, 0.0, {}};
    case ',':
    case ';':
      ++m_Pos;
      return {XTok::Separator, 0.0, {}};
    case '[':
    case ']':
    case '(':
    case ')':
    case '>':
      ++m_Pos;
      return {XTok::Other, 0.0, {}};
    default:
      break;
  }

  if (c == '<') {
    // GUID <8-4-4-4-12>; only its shape is checked, references resolve by name.
    size_t p = m_Pos + 1;
    while (p < m_Size && p - m_Pos <= kGuidTextLength + 1 && (IsHex(m_Data[p]) || m_Data[p] == '-')) ++p;
    if (p >= m_Size || m_Data[p] != '>') return Fail("malformed GUID");
    m_Pos = p + 1;
    return {XTok::Guid, 0.0, {}};
  }

  if (c == '"') {
    size_t p = m_Pos + 1;
    while (p < m_Size && m_Data[p] != '"') {
      if (m_Data[p] == '\n') ++m_Line;
      if (p - m_Pos > kMaxXStringLength) return Fail("string too long");
      ++p;
    }
    if (p >= m_Size) return Fail("unterminated string");
    m_Pos = p + 1;
    return {XTok::String, 0.0,
            std::string_view(reinterpret_cast<const char*>(m_Data + start + 1), p - start - 1)};
  }

  const bool signedNumber = (c == '-' || c == '+') && m_Pos + 1 < m_Size &&
                            (IsDigit(m_Data[m_Pos + 1]) ||
                             (m_Data[m_Pos + 1] == '.' && m_Pos + 2 < m_Size && IsDigit(m_Data[m_Pos + 2])));
  const bool dotNumber = c == '.' && m_Pos + 1 < m_Size && IsDigit(m_Data[m_Pos + 1]);
  if (IsDigit(c) || signedNumber || dotNumber) {
    size_t p = m_Pos;
    if (m_Data[p] == '-' || m_Data[p] == '+') ++p;
    while (p < m_Size && IsDigit(m_Data[p])) ++p;
    bool junk = false;
    if (p < m_Size && m_Data[p] == '.') {
      ++p;
      while (p < m_Size && IsDigit(m_Data[p])) ++p;
      // Old exporters wrote NaNs as 1.#IND00 or 1.#QNAN0: read them as 0.
      if (p < m_Size && m_Data[p] == '#') {
        junk = true;
        while (p < m_Size && (m_Data[p] == '#' || IsNameChar(m_Data[p]))) ++p;
      }
    }
    if (!junk && p < m_Size && (m_Data[p] == 'e' || m_Data[p] == 'E')) {
      size_t q = p + 1;
      if (q < m_Size && (m_Data[q] == '-' || m_Data[q] == '+')) ++q;
      if (q < m_Size && IsDigit(m_Data[q])) {
        while (q < m_Size && IsDigit(m_Data[q])) ++q;
        p = q;
      }
    }
    if (p - m_Pos > kMaxNumberLength) return Fail("number too long");
    double value = 0.0;
    if (!junk) {
      char buffer[kMaxNumberLength + 1];
      memcpy(buffer, m_Data + m_Pos, p - m_Pos);
      buffer[p - m_Pos] = '\0';
      value = strtod(buffer, nullptr);
      if (!std::isfinite(value)) value = 0.0;
    }
    m_Pos = p;
    return {XTok::Number, value, {}};
  }

  if (IsNameStart(c)) {
    size_t p = m_Pos;
    while (p < m_Size && IsNameChar(m_Data[p])) ++p;
    if (p - m_Pos > kMaxXStringLength) return Fail("name too long");
    m_Pos = p;
    std::string_view name(reinterpret_cast<const char*>(m_Data + start), p - start);
    if (name.size() == 8 && strncasecmp(name.data(), "template", 8) == 0) return {XTok::Template, 0.0, name};
    return {XTok::Name, 0.0, name};
  }

  if (c == '.') {
    ++m_Pos;
    return {XTok::Other, 0.0, {}};
  }
  return Fail("unexpected character");
}

bool XFileTokenizer::ReadU16(uint16_t* out) {
  if (m_Size - m_Pos < 2) return false;
  *out = static_cast<uint16_t>(m_Data[m_Pos] | (m_Data[m_Pos + 1] << 8));
  m_Pos += 2;
  return true;
}

bool XFileTokenizer::ReadU32(uint32_t* out) {
  if (m_Size - m_Pos < 4) return false;
  *out = static_cast<uint32_t>(m_Data[m_Pos]) | (static_cast<uint32_t>(m_Data[m_Pos + 1]) << 8) |
         (static_cast<uint32_t>(m_Data[m_Pos + 2]) << 16) | (static_cast<uint32_t>(m_Data[m_Pos + 3]) << 24);
  m_Pos += 4;
  return true;
}

XToken XFileTokenizer::NextBinary() {
  for (;;) {
    if (m_ListLeft > 0) {
      --m_ListLeft;
      if (!m_ListFloats) {
        uint32_t v = 0;
        if (!ReadU32(&v)) return Fail("truncated integer list");
        return {XTok::Number, static_cast<double>(v), {}};
      }
      if (m_Doubles) {
        if (m_Size - m_Pos < 8) return Fail("truncated float list");
        double d;
        memcpy(&d, m_Data + m_Pos, 8);
        m_Pos += 8;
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

    if (m_Pos >= m_Size) return {XTok::End, 0.0, {}};
    uint16_t id = 0;
    if (!ReadU16(&id)) return Fail("truncated token");
    switch (id) {
      case kTokName:
      case kTokString: {
        uint32_t length = 0;
        if (!ReadU32(&length)) return Fail("truncated name");
        if (length > kMaxXStringLength) return Fail(id == kTokName ? "name too long" : "string too long");
        if (m_Size - m_Pos < length) return Fail("truncated name");
        std::string_view text(reinterpret_cast<const char*>(m_Data + m_Pos), length);
        m_Pos += length;
        if (id == kTokName) {
          if (length == 0) return Fail("empty name");
          return {XTok::Name, 0.0, text};
        }
        // The string's terminator is a 2-byte ',' or ';' token.
        if (m_Size - m_Pos >= 2) {
          uint16_t term = static_cast<uint16_t>(m_Data[m_Pos] | (m_Data[m_Pos + 1] << 8));
          if (term == kTokComma || term == kTokSemicolon) m_Pos += 2;
        }
        return {XTok::String, 0.0, text};
      }
      case kTokInteger: {
        uint32_t v = 0;
        if (!ReadU32(&v)) return Fail("truncated integer");
        return {XTok::Number, static_cast<double>(v), {}};
      }
      case kTokGuid:
        if (m_Size - m_Pos < 16) return Fail("truncated GUID");
        m_Pos += 16;
        return {XTok::Guid, 0.0, {}};
      case kTokIntList:
      case kTokFloatList: {
        uint32_t count = 0;
        if (!ReadU32(&count)) return Fail("truncated list");
        const uint64_t width = (id == kTokFloatList && m_Doubles) ? 8 : 4;
        if (static_cast<uint64_t>(count) * width > m_Size - m_Pos) return Fail("list longer than the file");
        m_ListLeft = count;
        m_ListFloats = id == kTokFloatList;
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
        return {XTok::Template, 0.0, {}};
      default:
        if ((id >= 12 && id <= 18) || (id >= kTokFirstType && id <= kTokLastType))
          return {XTok::Other, 0.0, {}};
        return Fail("unknown binary token");
    }
  }
}
