// Image files in and out: PNG, JPEG, TGA and BMP decoded through SDL2_image
// into 8-bit RGBA, and RGBA images written as PNG or JPEG. The texture
// manager and the content generators use it. Paths are native (forward
// slashes); callers convert the data files' backslash paths first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Image {
 public:
  Image() = default;
  Image(int width, int height);  // filled with transparent black

  // Decodes a file; false (with a reason in *error when given) when it cannot be read or decoded.
  [[nodiscard]] bool Load(const char* path, std::string* error = nullptr);
  // Decodes an image held in memory.
  [[nodiscard]] bool LoadFromMemory(const void* data, size_t size, std::string* error = nullptr);
  // Writes the image as PNG; false on failure.
  [[nodiscard]] bool SavePng(const char* path, std::string* error = nullptr) const;
  // Writes the image as JPEG (quality 1..100; alpha is dropped); false on failure.
  [[nodiscard]] bool SaveJpeg(const char* path, int quality = 90, std::string* error = nullptr) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  // Rows top-down, 4 bytes per pixel in the order R, G, B, A; Width() * 4 bytes per row.
  uint8_t* Pixels() { return pixels_.data(); }
  const uint8_t* Pixels() const { return pixels_.data(); }
  // One pixel as ARGB (alpha in the top byte); 0 outside the image.
  uint32_t GetPixel(int x, int y) const;
  void SetPixel(int x, int y, uint32_t argb);
  void Resize(int width, int height);  // contents become transparent black

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
};
