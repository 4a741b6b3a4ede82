// Splits the body of a .X file (everything after the 16-byte header, already
// decompressed) into tokens, for text and binary files alike, so that one
// parser builds the object tree from either. Numbers of a binary integer or
// float list come out one token each. Names and strings are views into the
// caller's buffer, which must outlive the tokens. Every length and count is
// checked against the bytes left before anything is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr size_t kMaxXStringLength = 1024;  // longest name or string a file may hold

enum class XTok : uint8_t {
  End,     // no more input
  Error,   // malformed input; see Error()
  Name,    // identifier (text) or NAME token (binary)
  String,  // quoted string, quotes removed
  Number,
  Guid,
  OpenBrace,
  CloseBrace,
  Separator,  // ',' or ';'
  Template,   // the keyword "template"
  Other,      // other punctuation and the binary type keywords (only valid in templates)
};

struct XToken {
  XTok kind = XTok::End;
  double number = 0.0;
  std::string_view text;
};

class XFileTokenizer {
 public:
  // binary selects the token format; doubles says binary float lists hold 8-byte values.
  XFileTokenizer(const uint8_t* data, size_t size, bool binary, bool doubles, int firstLine = 1);

  // The next token; End at the end of the input, Error (and stays there) on bad input.
  XToken Next();
  // Text files: the current line (1-based); binary files: 0.
  [[nodiscard]] int Line() const { return binary_ ? 0 : line_; }
  // Reason of the last Error token.
  [[nodiscard]] const char* Error() const { return error_; }
  // Byte offset reached, for messages about binary files.
  [[nodiscard]] size_t Offset() const { return pos_; }

 private:
  XToken NextText();
  XToken NextBinary();
  XToken Fail(const char* reason);
  bool ReadU16(uint16_t* out);
  bool ReadU32(uint32_t* out);

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool binary_;
  bool doubles_;
  int line_ = 1;
  const char* error_ = "";
  bool failed_ = false;
  // Binary list being handed out value by value.
  uint32_t listLeft_ = 0;
  bool listFloats_ = false;
};
