/*
 * Streams JSON straight to a FILE, keeping no document in memory. Values and keys all pass through
 * BeforeValue, which uses the nesting depth, a flag per open container and the pending-key flag to
 * decide on commas and line breaks. Callers must pair each Begin with its End and follow each Key
 * with one value, since nothing here checks the order.
 */
#include "tools/data/Json.h"

#include <charconv>
#include <cmath>

void JsonWriter::Indent() {
  fputc('\n', out_);
  for (int i = 0; i < depth_; ++i) fputs("  ", out_);
}

void JsonWriter::BeforeValue() {
  // A value right after its key stays on the same line; the comma and indentation were already
  // written for the key.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (depth_ > 0) {
    if (hasItems_[depth_ - 1]) fputc(',', out_);
    hasItems_[depth_ - 1] = true;
    Indent();
  }
}

void JsonWriter::BeginObject() {
  BeforeValue();
  fputc('{', out_);
  if (depth_ < kMaxDepth) hasItems_[depth_] = false;
  ++depth_;
}

void JsonWriter::EndObject() {
  --depth_;
  // depth_ is already that of the container being closed. One that received no items skips the
  // line break and comes out as {} on one line.
  if (depth_ < kMaxDepth && hasItems_[depth_]) Indent();
  fputc('}', out_);
}

void JsonWriter::BeginArray() {
  BeforeValue();
  fputc('[', out_);
  if (depth_ < kMaxDepth) hasItems_[depth_] = false;
  ++depth_;
}

void JsonWriter::EndArray() {
  --depth_;
  if (depth_ < kMaxDepth && hasItems_[depth_]) Indent();
  fputc(']', out_);
}

void JsonWriter::Key(const char* key) {
  BeforeValue();
  Escaped(key);
  fputs(": ", out_);
  afterKey_ = true;
}

void JsonWriter::Escaped(const char* text) {
  fputc('"', out_);
  // Read as unsigned so that bytes of 0x80 and above, as in UTF-8 text, do not look negative and
  // land in the control character branch; they are copied unchanged.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    switch (*p) {
      case '"':
        fputs("\\\"", out_);
        break;
      case '\\':
        fputs("\\\\", out_);
        break;
      case '\n':
        fputs("\\n", out_);
        break;
      case '\r':
        fputs("\\r", out_);
        break;
      case '\t':
        fputs("\\t", out_);
        break;
      default:
        if (*p < 0x20)
          fprintf(out_, "\\u%04x", *p);
        else
          fputc(*p, out_);
    }
  }
  fputc('"', out_);
}

void JsonWriter::String(const char* text) {
  if (!text) {
    Null();
    return;
  }
  BeforeValue();
  Escaped(text);
}

void JsonWriter::Float(float value) {
  if (!std::isfinite(value)) {
    Null();
    return;
  }
  BeforeValue();
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  // to_chars adds no terminating zero, so the length has to come from the pointer it returns.
  fwrite(buf, 1, static_cast<size_t>(r.ptr - buf), out_);
}

void JsonWriter::Int(long long value) {
  BeforeValue();
  fprintf(out_, "%lld", value);
}

void JsonWriter::Unsigned(unsigned long long value) {
  BeforeValue();
  fprintf(out_, "%llu", value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  fputs(value ? "true" : "false", out_);
}

void JsonWriter::Null() {
  BeforeValue();
  fputs("null", out_);
}

void JsonWriter::Finish() {
  fputc('\n', out_);
}
