// One data object of a DirectX .X file, as the reader hands it out: its
// template name, its optional object name, the numbers and strings of its
// data members in file order (separators dropped, so members that a binary
// writer packed into one list read the same as text), and its child objects
// and references. Template readers walk the values with an XValueCursor,
// which checks every count against what is left, so no reader can step past
// the data whatever a file declares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One data value: a number, or a string kept in the object's string table.
struct XValue {
  double number = 0.0;
  int32_t stringIndex = -1;  // -1 for a number
};

struct XFileObject {
  std::string type;          // template name as written ("Frame", "Mesh", ...); "" for the file root
  std::string name;          // object name, or the name a reference points at
  bool isReference = false;  // written as {Name} inside another object
  int line = 0;              // text files: line of the opening brace; 0 for binary
  std::vector<XValue> values;
  std::vector<std::string> strings;
  std::vector<std::unique_ptr<XFileObject>> children;

  // Case-insensitive template test (exporters vary the case of template names).
  [[nodiscard]] bool IsType(const char* templateName) const;
};

// Reads the values of one object in order.
class XValueCursor {
 public:
  explicit XValueCursor(const XFileObject& object) : object_(object) {}

  // Values not yet read.
  [[nodiscard]] size_t Left() const { return object_.values.size() - next_; }
  // Next value as an unsigned 32-bit integer; false when absent, not a number or not integral.
  [[nodiscard]] bool ReadU32(uint32_t* out);
  // Next value as a float (out-of-range values are clamped to the float range).
  [[nodiscard]] bool ReadFloat(float* out);
  [[nodiscard]] bool ReadFloats(float* out, size_t count);
  // Next value as a string.
  [[nodiscard]] bool ReadString(std::string* out);
  // A count that announces perCount values each: false when the rest cannot hold them.
  [[nodiscard]] bool ReadCount(uint32_t* out, size_t perCount);

 private:
  const XFileObject& object_;
  size_t next_ = 0;
};
