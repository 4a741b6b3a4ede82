// A small streaming JSON writer for the data tool: two-space indentation, commas
// placed automatically, texts escaped, floats in their shortest exact form and
// non-finite numbers written as null (JSON has no NaN or infinity).
#pragma once

#include <cstdint>
#include <cstdio>

class JsonWriter {
 public:
  explicit JsonWriter(FILE* out) : out_(out) {}

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // Names the next value inside an object.
  void Key(const char* key);

  void String(const char* text);  // nullptr writes null
  void Float(float value);
  void Int(long long value);
  void Unsigned(unsigned long long value);
  void Bool(bool value);
  void Null();
  // Ends the output with a line break.
  void Finish();

 private:
  void BeforeValue();
  void Indent();
  void Escaped(const char* text);

  static constexpr int kMaxDepth = 64;
  FILE* out_;
  int depth_ = 0;
  bool hasItems_[kMaxDepth] = {};
  bool afterKey_ = false;
};
