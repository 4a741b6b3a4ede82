// libFuzzer target for the 8-bit height-map bitmap: every input is read as a
// map file with the size its own header names (the size a mission asks for
// must match), and the built grid is queried the way movement and drawing do.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "landscape/CLandscape.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

int32_t HeaderInt(const uint8_t* data, size_t size, size_t at, int32_t fallback) {
  if (size < at + 4) return fallback;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | data[at + size_t(i)];
  return int32_t(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch& scratch = fuzz::Scratch::Get();
  scratch.Write("Levels/map.bmp", data, size);
  const int width = HeaderInt(data, size, 18, 2);
  const int height = HeaderInt(data, size, 22, 2);

  CLandscape land;
  if (land.LoadMap(nullptr, width, height, "Levels\\", "map.bmp") != 1) {
    FUZZ_CHECK(!land.HasMap());
    FUZZ_CHECK(land.GetGroundHeight(100.0f, 100.0f) == kOffMapHeight);
    return 0;
  }
  FUZZ_CHECK(land.Columns() == width && land.Rows() == height);
  FUZZ_CHECK(land.CellVertices().size() == size_t(width - 1) * size_t(height - 1) * 6);
  // Heights come from bytes: never below 0 nor above the top of the byte scale.
  const float top = 255.0f / 256.0f / 3.0f * 1000.0f;
  for (int i = 0; i < height; i += 7)
    for (int j = 0; j < width; j += 3) {
      const float y = land.Vertex(i, j).y;
      FUZZ_CHECK(y >= 0.0f && y <= top + 0.01f);
    }
  const float w = float(width) * kColumnSpacing, d = float(height) * 1000.0f / kRowsPerThousand;
  for (float fx : {-0.5f, 0.0f, 0.31f, 0.5f, 0.99f, 1.0f, 1.5f})
    for (float fz : {-0.5f, 0.0f, 0.47f, 1.0f, 2.0f}) {
      const float g = land.GetGroundHeight(fx * w, fz * d);
      FUZZ_CHECK(std::isfinite(g));
      (void)land.RowsLeft(fz * d);
    }
  for (float z : {0.0f, d * 0.5f, d}) {
    land.SetSceneWindow(z, 0.32f, 0.55f);
    int first = 0, count = 0;
    land.DrawnRows(&first, &count);
    FUZZ_CHECK(first >= 0 && count >= 0 && first + count <= height);
  }
  return 0;
}
