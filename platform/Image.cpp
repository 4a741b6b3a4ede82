/*
 * Moves images between encoded files or memory and one tightly packed RGBA byte array. Both
 * loaders decode to an SDL surface and pass it to TakeSurface, which converts it, copies the rows
 * and frees it. The two savers go the other way by wrapping the array in a temporary surface.
 * Pixel access by coordinate swaps between the stored byte order and a packed ARGB value.
 */
#include "platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/Files.h"

namespace {

// Appends SDL's last error, which stays set until something replaces it. Checks that fail before
// any SDL call write *error directly, so an old SDL message is not attached to them.
void SetError(std::string* error, const char* what) {
  if (error) {
    *error = what;
    const char* sdl = SDL_GetError();
    if (sdl && *sdl) {
      *error += ": ";
      *error += sdl;
    }
  }
}

// Makes sure SDL_image can decode every format the data directory uses; harmless when already done.
void InitImageLibrary() {
  static bool done = false;
  if (!done) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    done = true;
  }
}

// Converts any decoded surface into our RGBA8 rows.
bool TakeSurface(SDL_Surface* surface, int* width, int* height, std::vector<uint8_t>* pixels,
                 std::string* error) {
  if (!surface) {
    SetError(error, "cannot decode image");
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) {
    SetError(error, "cannot convert image to RGBA");
    return false;
  }
  *width = rgba->w;
  *height = rgba->h;
  pixels->assign(static_cast<size_t>(rgba->w) * rgba->h * 4, 0);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are copied one by one because SDL may pad them: pitch is the source step in bytes and
    // can exceed width * 4, while the destination has no padding.
    std::memcpy(pixels->data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace

Image::Image(int width, int height) {
  Resize(width, height);
}

void Image::Resize(int width, int height) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

bool Image::Load(const char* path, std::string* error) {
  InitImageLibrary();
  if (!path || !*path) {
    if (error) *error = "no file name";
    return false;
  }
  // Only a regular file: SDL would wait forever on a FIFO.
  if (!FileExists(path)) {
    if (error) *error = "not a regular file";
    return false;
  }
  return TakeSurface(IMG_Load(path), &width_, &height_, &pixels_, error);
}

bool Image::LoadFromMemory(const void* data, size_t size, std::string* error) {
  InitImageLibrary();
  // SDL_RWFromConstMem takes its size as an int, so anything larger must be refused before the
  // cast.
  if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
    if (error) *error = "no image data";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  // The 1 makes SDL_image close rw itself, also when decoding fails.
  return TakeSurface(IMG_Load_RW(rw, 1), &width_, &height_, &pixels_, error);
}

bool Image::SavePng(const char* path, std::string* error) const {
  InitImageLibrary();
  if (Empty()) {
    if (error) *error = "empty image";
    return false;
  }
  // The surface borrows pixels_ without copying, so freeing it leaves the image's memory alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_,
                                                      32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    SetError(error, "cannot wrap image");
    return false;
  }
  bool ok = IMG_SavePNG(s, path) == 0;
  SDL_FreeSurface(s);
  if (!ok) SetError(error, "cannot write PNG");
  return ok;
}

bool Image::SaveJpeg(const char* path, int quality, std::string* error) const {
  InitImageLibrary();
  if (Empty()) {
    if (error) *error = "empty image";
    return false;
  }
  if (quality < 1) quality = 1;
  if (quality > 100) quality = 100;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_,
                                                      32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    SetError(error, "cannot wrap image");
    return false;
  }
  bool ok = IMG_SaveJPG(s, path, quality) == 0;
  SDL_FreeSurface(s);
  if (!ok) SetError(error, "cannot write JPEG");
  return ok;
}

// Stored bytes 10 20 30 FF (hex) come back as 0xFF102030; SetPixel does the reverse.
uint32_t Image::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

void Image::SetPixel(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = uint8_t(argb >> 16);
  p[1] = uint8_t(argb >> 8);
  p[2] = uint8_t(argb);
  p[3] = uint8_t(argb >> 24);
}
