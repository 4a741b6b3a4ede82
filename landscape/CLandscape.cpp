#include "landscape/CLandscape.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/Log.h"
#include "media/CSpriteManager.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Math.h"

float g_NearZ = 0.0f;
float g_FarZ = 1000.0f;
float g_WorldWidth = 0.0f;

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPaletteSize = 1024;  // 256 entries of 4 bytes, ignored
constexpr float kTextureColumns = 39.0f;
constexpr float kTextureRows = 59.0f;
constexpr float kNormalBase = 18.0f;
constexpr float kAtVertex = 0.01f;    // grid units
constexpr float kOnGridLine = 1e-4f;  // grid units; rounding of x / 25 and z x 60 / 1000
constexpr const char* kGameBitmapDir = "Bitmaps\\Game\\";

// Builds the value byte by byte, so neither the alignment of p nor the byte order of the machine
// matters.
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

// Copies src into dst of size n, cut, always terminated.
void CopyCut(char* dst, size_t n, const char* src) {
  size_t len = std::strlen(src);
  if (len >= n) len = n - 1;
  std::memcpy(dst, src, len);
  dst[len] = '\0';
}

uint8_t ClampByte(float v) {
  if (!(v >= 0.0f)) return 0;  // also NaN
  if (v > 255.0f) return 255;
  return uint8_t(v);
}

}  // namespace

bool DescribeMapFile(const MapFileInfo& info, int width, int height, const char* name, char* out,
                     size_t size) {
  if (size == 0) return false;
  out[0] = '\0';
  char need[96];
  std::snprintf(need, sizeof need, "it must be an 8-bit palettised BMP of %d x %d pixels", width, height);
  switch (info.result) {
    case MapFileInfo::Result::Loaded:
      // A map can load and still be wrong: LoadMap reads from the fixed offset whatever the header
      // says. A file with a 16-colour palette has its pixels at 14 + 40 + 64 = 118, so reading
      // from 1078 would skip its first 960 bytes.
      if (info.pixelOffset == kMapPixelOffset) return false;
      std::snprintf(
          out, size,
          "%s keeps its pixels at byte %u, but the game reads them from byte %u, after a full palette of "
          "256 colours: save it with a 256-colour palette",
          name, unsigned(info.pixelOffset), unsigned(kMapPixelOffset));
      break;
    case MapFileInfo::Result::Missing:
      std::snprintf(out, size, "the map %s is missing; %s", name, need);
      break;
    case MapFileInfo::Result::NotBitmap:
      std::snprintf(out, size, "%s is not a Windows BMP file; %s", name, need);
      break;
    case MapFileInfo::Result::WrongFormat:
      // The tests go from format to size. If both match, only LoadMap's limits on columns and rows
      // can have caused WrongFormat, which is what the last branch reports.
      if (info.bitsPerPixel != 8 || info.compression != 0)
        std::snprintf(out, size, "%s is a %d-bit%s BMP of %d x %d pixels; %s", name, info.bitsPerPixel,
                      info.compression != 0 ? " compressed" : "", info.width, info.height, need);
      else if (info.width != width || info.height != height)
        std::snprintf(out, size, "%s is %d x %d pixels, not the %d x %d the line states; %s", name,
                      info.width, info.height, width, height, need);
      else
        std::snprintf(out, size, "%s: a map has at least 2 columns and 2 rows and at most 65535 columns",
                      name);
      break;
    case MapFileInfo::Result::TooLong:
      std::snprintf(out, size, "%s has %d rows; a map has at most %d", name, height, kMaxMapRows);
      break;
    case MapFileInfo::Result::Short:
      std::snprintf(out, size, "the pixel data of %s ends before its last row; %s", name, need);
      break;
  }
  return true;
}

// The window is global, so making a landscape also resets the window that other code sees.
CLandscape::CLandscape() {
  g_NearZ = 0.0f;
  g_FarZ = 1000.0f;
}

CLandscape::~CLandscape() {
  Release();
}

void CLandscape::Release() {
  vertexBuffer_.reset();
  indexBuffer_.reset();
  bakedLayers_.reset();
  grid_.clear();
  rows_ = 0;
  columns_ = 0;
}

// A bad layer number or a null file leaves the layer's earlier setting in place.
void CLandscape::SetTextureLayer(int n, const char* file, float u, float v) {
  if (n < 1 || n > kTextureLayers || file == nullptr) return;
  TextureLayer& layer = layers_[n - 1];
  char path[kLayerPathSize + 16];
  std::snprintf(path, sizeof path, "%s%s", kGameBitmapDir, file);
  CopyCut(layer.path, sizeof layer.path, path);
  layer.u = u;
  layer.v = v;
}

void CLandscape::SetHeightLimit(int n, float value) {
  if (n < 1 || n > kHeightLimits) return;
  heightLimits_[n - 1] = value;
}

void CLandscape::SetBandColour(int n, uint32_t argb) {
  if (n < 1 || n > kBandColours) return;
  Colour& c = bandColours_[n - 1];
  c.a = float((argb >> 24) & 0xFF);
  c.r = float((argb >> 16) & 0xFF);
  c.g = float((argb >> 8) & 0xFF);
  c.b = float(argb & 0xFF);
}

const char* CLandscape::TextureLayerPath(int n) const {
  if (n < 1 || n > kTextureLayers) return "";
  return layers_[n - 1].path;
}

float CLandscape::HeightLimit(int n) const {
  if (n < 1 || n > kHeightLimits) return 0.0f;
  return heightLimits_[n - 1];
}

const TerrainVertex& CLandscape::Vertex(int i, int j) const {
  assert(i >= 0 && i < rows_ && j >= 0 && j < columns_);
  return grid_[size_t(i) * columns_ + size_t(j)];
}

// With limits 10, 20, 30, 40, 50 and 60, a height of 25 gives 2, and so does exactly 20, since an
// equal limit counts. For ascending limits an even index is a band of plain colour and an odd one
// a blend between two bands.
int CLandscape::BandIndex(float h) const {
  int k = 0;
  for (float limit : heightLimits_)
    if (!(limit > h)) ++k;
  return k;
}

// Plain bands and blends alternate along the limits. A height that matches no range, such as 255
// or one below 0, comes out white.
uint32_t CLandscape::BandColour(float h, uint32_t alpha) const {
  const float* L = heightLimits_;
  const Colour* C = bandColours_;
  auto pack = [alpha](float r, float g, float b) {
    // Channels are cut to whole numbers without clamping. That holds because band colours come
    // from single bytes and a blend stays between its two ends.
    return (alpha & 0xFF) << 24 | uint32_t(int(r)) << 16 | uint32_t(int(g)) << 8 | uint32_t(int(b));
  };
  auto blend = [&](const Colour& a, const Colour& b, float lo, float hi) {
    // The range test before each blend needs lo <= h < hi, so the divisor is above zero. With
    // limits 50 and 100 a height of 75 gives t = 0.5, and red 100 blending to 200 becomes 150.
    float t = (h - lo) / (hi - lo);
    return pack(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
  };
  if (h >= 0.0f && h < L[0]) return pack(C[0].r, C[0].g, C[0].b);
  if (h >= L[0] && h < L[1]) return blend(C[0], C[1], L[0], L[1]);
  if (h >= L[1] && h < L[2]) return pack(C[1].r, C[1].g, C[1].b);
  if (h >= L[2] && h < L[3]) return blend(C[1], C[2], L[2], L[3]);
  if (h >= L[3] && h < L[4]) return pack(C[2].r, C[2].g, C[2].b);
  if (h >= L[4] && h < L[5]) return blend(C[2], C[3], L[4], L[5]);
  if (h >= L[5] && h < 255.0f) return pack(C[3].r, C[3].g, C[3].b);
  return pack(255.0f, 255.0f, 255.0f);
}

// Needs i and j of at least 1, because it reads the row before and the column before. It works on
// the raw file bytes, so smoothing does not move the band edges.
uint32_t CLandscape::VertexColour(int i, int j, const std::vector<uint8_t>& bytes) const {
  const float h = bytes[size_t(i) * columns_ + size_t(j)];
  int k = BandIndex(h);
  const int l = BandIndex(bytes[size_t(i - 1) * columns_ + size_t(j - 1)]);
  const int m = BandIndex(bytes[size_t(i - 1) * columns_ + size_t(j)]);
  // A vertex whose two lower neighbours agree on another band takes theirs, so band edges run straight.
  if (l == m && l != k) k = l;
  uint32_t alpha = 255;
  if (k % 2 == 1) {
    // An odd k is 1, 3 or 5, so both indexes stay inside the six limits. If k came from the
    // neighbours, h may lie outside lo to hi, and ClampByte then holds the result: with limits 50
    // and 100, 75 gives 127 and 120 gives 255.
    const float lo = heightLimits_[k - 1], hi = heightLimits_[k];
    // Equal limits can only meet here when the limits are out of order; treat the blend as complete.
    alpha = hi == lo ? 255 : ClampByte((h - lo) * 255.0f / (hi - lo));
  }
  // Only the alpha follows a band taken from the neighbours; red, green and blue still come from h
  // itself.
  return BandColour(h, alpha);
}

int CLandscape::LoadMap(RenderDevice* device, int width, int height, const char* directory,
                        const char* name) {
  Release();
  g_NearZ = 0.0f;
  g_FarZ = 1000.0f;
  lastMapFile_ = MapFileInfo{};
  MapFileInfo& info = lastMapFile_;

  char path[kMaxPath];
  std::snprintf(path, sizeof path, "%s%s", directory ? directory : "", name ? name : "");
  FILE* file = OpenFile(path, "rb");
  if (file == nullptr) {
    LogMessagef(0, "CLandscape:File not found '%s'", path);
    return 0;
  }

  uint8_t header[kFileHeaderSize + kInfoHeaderSize] = {};
  const size_t got = std::fread(header, 1, sizeof header, file);
  const uint32_t infoSize = got >= kFileHeaderSize + 4 ? ReadU32(header + kFileHeaderSize) : 0;
  info.result = MapFileInfo::Result::NotBitmap;
  if (got < sizeof header || infoSize != uint32_t(kInfoHeaderSize)) {
    // Any 32-bit header size is reported as it is, without overflowing.
    LogMessagef(0, "CLandscape:error:pos = %llu",
                static_cast<unsigned long long>(infoSize) + kFileHeaderSize + kPaletteSize);
    std::fclose(file);
    return 0;
  }
  const int bmpWidth = int(ReadU32(header + 18));
  const int bmpHeight = int(ReadU32(header + 22));
  const int bpp = ReadU16(header + 28);
  const uint32_t compression = ReadU32(header + 30);
  info = {MapFileInfo::Result::WrongFormat, bmpWidth, bmpHeight, bpp, compression, ReadU32(header + 10)};
  // A grid needs at least one cell; columns and rows are 16-bit.
  if (bmpWidth != width || bmpHeight != height || bpp != 8 || compression != 0 || width < 2 || height < 2 ||
      width > 0xFFFF) {
    LogMessagef(0, "CLandscape:error:map size %dx%d, bpp=%d", bmpWidth, bmpHeight, bpp);
    std::fclose(file);
    return 0;
  }
  if (height > kMaxMapRows) {
    info.result = MapFileInfo::Result::TooLong;
    LogMessagef(0, "CLandscape:error:map too long: %d against %d maximum", height, kMaxMapRows);
    std::fclose(file);
    return 0;
  }

  rowStride_ = (width + 3) & ~3;
  std::vector<uint8_t> bytes(size_t(width) * size_t(height));
  bool complete = std::fseek(file, kFileHeaderSize + kInfoHeaderSize + kPaletteSize, SEEK_SET) == 0;
  std::vector<uint8_t> row(static_cast<size_t>(rowStride_));
  for (int i = 0; complete && i < height; ++i) {
    // The last row may lack its padding.
    const size_t n = std::fread(row.data(), 1, row.size(), file);
    if (n < size_t(width))
      complete = false;
    else
      std::memcpy(&bytes[size_t(i) * width], row.data(), size_t(width));
  }
  std::fclose(file);
  info.result = complete ? MapFileInfo::Result::Loaded : MapFileInfo::Result::Short;
  if (!complete) {
    LogMessagef(0, "CLandscape:error:map data too short '%s'", path);
    return 0;
  }

  rows_ = uint16_t(height);
  columns_ = uint16_t(width);
  g_WorldWidth = float(width) * kColumnSpacing;

  grid_.assign(size_t(width) * size_t(height), TerrainVertex{});
  for (int i = 0; i < height; ++i) {
    for (int j = 0; j < width; ++j) {
      TerrainVertex& v = grid_[size_t(i) * width + size_t(j)];
      const uint8_t h = bytes[size_t(i) * width + size_t(j)];
      v.x = kColumnSpacing * float(j);
      v.y = float(h) / 256.0f / 3.0f * 1000.0f;
      v.z = 1000.0f * float(i) / kRowsPerThousand;
      v.diffuse = (i > 0 && j > 0) ? VertexColour(i, j, bytes) : kUncolouredVertex;
    }
  }
  Smooth();
  ComputeNormals();
  ComputeTextureCoordinates();
  if (device != nullptr) {
    CreateGroundBuffers(device);
    BakeLayers(device);
  }
  return 1;
}

// Works in place, so the neighbours in the previous row and column are already smoothed when they
// are read; a separate output buffer would give different terrain. The vertex's own height is not
// part of the average: neighbours 10, 20, 30 and 40 give 25 whatever it was. Border vertices keep
// their heights.
void CLandscape::Smooth() {
  const int W = columns_, H = rows_;
  for (int i = 1; i < H - 1; ++i) {
    for (int j = 1; j < W - 1; ++j) {
      TerrainVertex* v = &grid_[size_t(i) * W + size_t(j)];
      v->y = 0.25f * (v[-W].y + v[W].y + v[-1].y + v[1].y);
    }
  }
}

void CLandscape::ComputeNormals() {
  const int W = columns_, H = rows_;
  for (int i = 0; i < H; ++i) {
    for (int j = 0; j < W; ++j) {
      TerrainVertex* v = &grid_[size_t(i) * W + size_t(j)];
      // Border vertices lack one or more of the four neighbours and simply point straight up.
      if (i == 0 || j == 0 || i == H - 1 || j == W - 1) {
        v->nx = 0.0f, v->ny = 1.0f, v->nz = 0.0f;
        continue;
      }
      const TerrainVertex* n[4] = {v - W, v + W, v - 1, v + 1};
      Vec3 sum{};
      for (const TerrainVertex* p : n) sum += Vec3(p->x, p->y, p->z);
      // The grid is regular, so in x and z the four neighbours cancel against 4 times the vertex,
      // leaving about 18. Only y responds to height: flat ground gives (18, 18, 18), and a vertex
      // 10 above all its neighbours gives 58 in y. The base also keeps the vector from having zero
      // length.
      Vec3 normal(kNormalBase + 4.0f * v->x - sum.x, kNormalBase + 4.0f * v->y - sum.y,
                  kNormalBase + 4.0f * v->z - sum.z);
      Vec3Normalize(&normal, &normal);
      v->nx = normal.x, v->ny = normal.y, v->nz = normal.z;
    }
  }
}

// Only the first two layers are baked in, as a vertex has two coordinate pairs. With u = 3, column
// 13 lands on 1.0, the end of the first repeat.
void CLandscape::ComputeTextureCoordinates() {
  const int W = columns_, H = rows_;
  for (int i = 0; i < H; ++i) {
    for (int j = 0; j < W; ++j) {
      TerrainVertex& v = grid_[size_t(i) * W + size_t(j)];
      v.u1 = float(j) * layers_[0].u / kTextureColumns;
      v.v1 = float(i) * layers_[0].v / kTextureRows;
      v.u2 = float(j) * layers_[1].u / kTextureColumns;
      v.v2 = float(i) * layers_[1].v / kTextureRows;
    }
  }
}

std::vector<TerrainVertex> CLandscape::CellVertices() const {
  const int W = columns_, H = rows_;
  std::vector<TerrainVertex> cells;
  if (H < 2) return cells;
  cells.reserve(size_t(H - 1) * size_t(W - 1) * 6);
  for (int i = 1; i < H; ++i) {
    for (int j = 1; j < W; ++j) {
      cells.push_back(Vertex(i, j));
      cells.push_back(Vertex(i - 1, j - 1));
      cells.push_back(Vertex(i, j - 1));
      cells.push_back(Vertex(i, j));
      cells.push_back(Vertex(i - 1, j));
      cells.push_back(Vertex(i - 1, j - 1));
    }
  }
  return cells;
}

std::vector<TerrainVertex> CLandscape::GroundVertices() const {
  std::vector<TerrainVertex> ground;
  if (rows_ == 0) return ground;
  const int W = columns_, H = rows_, GW = GroundColumns(), GH = GroundRows();
  ground.reserve(size_t(GW) * size_t(GH));
  for (int gi = 0; gi < GH; ++gi) {
    const int i = gi - kStartRows;
    for (int g = 0; g < GW; ++g) {
      const int j = g - kSideColumns;
      const int si = std::clamp(i, 0, H - 1), sj = std::clamp(j, 0, W - 1);
      TerrainVertex v = Vertex(si, sj);
      if (si != i || sj != j) {
        // Beyond the map the edge goes on: its heights and normals, the colour of the nearest coloured
        // vertex, and the layers repeating as they do on the map.
        v.x = kColumnSpacing * float(j);
        v.z = 1000.0f * float(i) / kRowsPerThousand;
        v.diffuse = Vertex(std::max(si, 1), std::max(sj, 1)).diffuse;
        v.u1 = float(j) * layers_[0].u / kTextureColumns;
        v.v1 = float(i) * layers_[0].v / kTextureRows;
        v.u2 = float(j) * layers_[1].u / kTextureColumns;
        v.v2 = float(i) * layers_[1].v / kTextureRows;
      }
      ground.push_back(v);
    }
  }
  return ground;
}

float CLandscape::GetGroundHeight(float x, float z) const {
  if (rows_ == 0) return kOffMapHeight;
  const int W = columns_, H = rows_;
  const TerrainVertex& first = grid_.front();
  const TerrainVertex& last = grid_.back();
  // Converts to grid units, a along columns and b along rows. LoadMap refuses maps under 2 x 2, so
  // neither divisor is zero.
  const float a = (x - first.x) / (last.x - first.x) * float(W - 1);
  const float b = (z - first.z) / (last.z - first.z) * float(H - 1);
  // The negated tests also send NaN to the off-map height, before anything is converted to an
  // index.
  if (!(a >= 0.0f) || !(b >= 0.0f) || a > float(W - 1) || b > float(H - 1)) return kOffMapHeight;

  const float ra = std::round(a), rb = std::round(b);
  // Near a vertex its height is returned directly. This also means that past this point at most
  // one of a and b lies on a grid line, so the interpolations below have two distinct vertices to
  // work with.
  if (std::fabs(a - ra) <= kAtVertex && std::fabs(b - rb) <= kAtVertex) return Vertex(int(rb), int(ra)).y;

  const int fa = int(std::floor(a)), ca = int(std::ceil(a));
  const int fb = int(std::floor(b)), cb = int(std::ceil(b));
  // On a grid line the three corners are collinear: interpolate between the line's two vertices.
  if (std::fabs(a - ra) <= kOnGridLine) {
    const int c = int(ra);
    const float h0 = Vertex(fb, c).y, h1 = Vertex(cb, c).y;
    return h0 + (h1 - h0) * (b - float(fb));
  }
  if (std::fabs(b - rb) <= kOnGridLine) {
    const int r = int(rb);
    const float h0 = Vertex(r, fa).y, h1 = Vertex(r, ca).y;
    return h0 + (h1 - h0) * (a - float(fa));
  }
  // Plane through (floor a, ceil b), (ceil a, floor b) and (ceil a, ceil b).
  const float h1 = Vertex(cb, fa).y;
  const float h2 = Vertex(fb, ca).y;
  const float h3 = Vertex(cb, ca).y;
  // One plane serves the whole cell, and the corner (floor a, floor b) is not read. With h1 = 10,
  // h2 = 20 and h3 = 30, the middle of the cell gives 30 - 10 - 5 = 15.
  return h3 + (a - float(ca)) * (h3 - h1) + (b - float(cb)) * (h3 - h2);
}

// The distances are in thousands of units: z = 500 with 1 before and 2 after gives a near edge of
// -500, raised to 0, and a far edge of 2500.
void CLandscape::SetSceneWindow(float z, float before, float after) {
  g_NearZ = z - 1000.0f * before;
  if (g_NearZ < 0.0f) g_NearZ = 0.0f;
  g_FarZ = z + 1000.0f * after;
}

// With 300 rows, z = 3000 has used 180 and leaves 120. The result goes negative beyond the end of
// the map.
float CLandscape::RowsLeft(float z) const {
  return float(rows_) - z * kRowsPerThousand / 1000.0f;
}

// Cell rows count from 1, as in BuildCellVertices. With 300 rows, near z 1010 gives row 60 and 59
// rows drawn; further on the start is held at 300 - 61 = 239. A map of 40 rows starts at 1 and
// draws 39.
void CLandscape::DrawnRows(int* first, int* count) const {
  *first = 0;
  *count = 0;
  if (rows_ < 2) return;
  const int H = rows_;
  const float z0 = grid_.front().z, z1 = grid_.back().z;
  const float t = std::floor((g_NearZ - z0) / (z1 - z0) * float(H - 1));
  // Lowered first, then raised, so a map shorter than the window starts at its first row.
  int s = !(t >= 1.0f) ? 1 : t > float(H) ? H : int(t);
  if (s > H - 61) s = H - 61;
  if (s < 1) s = 1;
  *first = s;
  *count = H - s < kDrawnCellRows ? H - s : kDrawnCellRows;
}

float CLandscape::GroundHeightOf(const void* context, float x, float z) {
  return static_cast<const CLandscape*>(context)->GetGroundHeight(x, z);
}

void CLandscape::DrawnGroundRows(int* first, int* count) const {
  *first = 0;
  *count = 0;
  if (rows_ < 2) return;
  const int H = rows_, GH = GroundRows();
  const float z0 = grid_.front().z, z1 = grid_.back().z;
  const float t =
      std::floor((g_NearZ - z0) / (z1 - z0) * float(H - 1)) - float(kDrawnRowsBehind) + float(kStartRows);
  int s = !(t >= 1.0f) ? 1 : t > float(GH) ? GH : int(t);
  const int rows = kDrawnCellRows + kDrawnRowsAhead + kDrawnRowsBehind;
  if (s > GH - rows - 2) s = GH - rows - 2;
  if (s < 1) s = 1;
  *first = s;
  *count = GH - s < rows ? GH - s : rows;
}

void CLandscape::CreateGroundBuffers(RenderDevice* device) {
  const std::vector<TerrainVertex> ground = GroundVertices();
  const uint32_t GW = uint32_t(GroundColumns()), GH = uint32_t(GroundRows());
  std::vector<uint32_t> indices;
  indices.reserve(size_t(GW - 1) * (GH - 1) * 6);
  for (uint32_t i = 1; i < GH; ++i) {
    for (uint32_t j = 1; j < GW; ++j) {
      const uint32_t here = i * GW + j, below = here - GW;
      indices.insert(indices.end(), {here, below - 1, here - 1, here, below, below - 1});
    }
  }
  const size_t bytes = ground.size() * sizeof(TerrainVertex);
  std::unique_ptr<VertexBuffer> buffer;
  std::unique_ptr<IndexBuffer> triangles;
  if (bytes > UINT32_MAX ||
      Failed(device->CreateVertexBuffer(uint32_t(bytes), USAGE_WRITEONLY, kTerrainFvf, Pool::Managed,
                                        &buffer)) ||
      buffer == nullptr || Failed(buffer->Fill(0, ground.data(), uint32_t(bytes), 0)) ||
      Failed(device->CreateIndexBuffer(uint32_t(indices.size()), &triangles)) || triangles == nullptr ||
      Failed(triangles->Fill(0, indices.data(), uint32_t(indices.size())))) {
    LogMessage("CreateVertexBuffer(): FAILED");
    return;
  }
  vertexBuffer_ = std::move(buffer);
  indexBuffer_ = std::move(triangles);
}

namespace {

// The four channels of img at texel coordinates (x, y), bilinear, repeating.
void SampleWrapped(const Image& img, float x, float y, float out[4]) {
  const int w = img.Width(), h = img.Height();
  const float fx = std::floor(x), fy = std::floor(y);
  const float ax = x - fx, ay = y - fy;
  const int x0 = ((int(fx) % w) + w) % w, y0 = ((int(fy) % h) + h) % h;
  const int x1 = (x0 + 1) % w, y1 = (y0 + 1) % h;
  const uint8_t* p = img.Pixels();
  for (int c = 0; c < 4; ++c) {
    const float a = p[(size_t(y0) * w + x0) * 4 + c], b = p[(size_t(y0) * w + x1) * 4 + c];
    const float d = p[(size_t(y1) * w + x0) * 4 + c], e = p[(size_t(y1) * w + x1) * 4 + c];
    out[c] = (a + (b - a) * ax) * (1.0f - ay) + (d + (e - d) * ax) * ay;
  }
}

// How many times b repeats per repeat of a, when that is a whole number from 1 to 8; 0 otherwise.
int WholeRatio(float a, float b) {
  if (!(a > 0.0f) || !(b > 0.0f)) return 0;
  const float r = b / a;
  const float n = std::round(r);
  return n >= 1.0f && n <= 8.0f && std::fabs(r - n) < 1e-3f ? int(n) : 0;
}

}  // namespace

// Stage 0 (ground x diffuse) and stage 1 (detail x that x 2) make, per channel, 2 x g x d x diffuse: one
// texture holding g x d (its alpha the detail's, which stage 1 selects) drawn as 2 x texture x diffuse
// gives the same picture for one texture read a pixel.
void CLandscape::BakeLayers(RenderDevice* device) {
  const TextureLayer& ground = layers_[0];
  const TextureLayer& detail = layers_[1];
  if (!ground.path[0] || !detail.path[0]) return;
  const int ru = WholeRatio(ground.u, detail.u), rv = WholeRatio(ground.v, detail.v);
  if (ru == 0 || rv == 0) return;
  Image g, d;
  char path[kMaxPath * 2];
  if (!ToNativePath(ground.path, path, sizeof path) || !g.Load(path) ||
      !ToNativePath(detail.path, path, sizeof path) || !d.Load(path) || g.Empty() || d.Empty())
    return;
  DeviceCaps caps;
  device->GetDeviceCaps(&caps);
  const int limit = std::min<int>(kMaxBakedSize, int(std::min(caps.maxTextureWidth, caps.maxTextureHeight)));
  const int bw = std::max(ru * d.Width(), g.Width()), bh = std::max(rv * d.Height(), g.Height());
  if (bw > limit || bh > limit) return;
  Image baked(bw, bh);
  uint8_t* out = baked.Pixels();
  for (int y = 0; y < bh; ++y) {
    for (int x = 0; x < bw; ++x) {
      const float s = (float(x) + 0.5f) / float(bw), t = (float(y) + 0.5f) / float(bh);
      float a[4], b[4];
      SampleWrapped(g, s * float(g.Width()) - 0.5f, t * float(g.Height()) - 0.5f, a);
      SampleWrapped(d, s * float(ru * d.Width()) - 0.5f, t * float(rv * d.Height()) - 0.5f, b);
      uint8_t* p = out + (size_t(y) * bw + x) * 4;
      for (int c = 0; c < 3; ++c) p[c] = ClampByte(a[c] * b[c] / 255.0f + 0.5f);
      p[3] = ClampByte(b[3] + 0.5f);
    }
  }
  std::unique_ptr<Texture> texture;
  if (Failed(device->CreateTextureFromImage(baked, FMT_A8R8G8B8, &texture)) || texture == nullptr) return;
  bakedLayers_ = std::move(texture);
}

int CLandscape::DrawPrimitive(RenderDevice* device) {
  if (device == nullptr || vertexBuffer_ == nullptr || indexBuffer_ == nullptr || rows_ < 2) return 0;
  int first = 0, count = 0;
  DrawnGroundRows(&first, &count);
  if (count <= 0) return 0;

  Mat4 identity;
  device->SetTransform(TS_WORLD, identity);
  device->SetRenderState(RS_LIGHTING, 0);
  device->SetRenderState(RS_COLORVERTEX, 1);
  if (bakedLayers_) {
    device->SetTexture(0, bakedLayers_.get());
    device->SetTexture(1, nullptr);
    device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE2X);
    device->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    device->SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    device->SetTextureStageState(1, TSS_ALPHAOP, TOP_DISABLE);
  } else {
    // An unnamed layer draws as white.
    device->SetTexture(0, layers_[0].path[0] ? g_SpriteManager.GetTexture(layers_[0].path) : nullptr);
    device->SetTexture(1, layers_[1].path[0] ? g_SpriteManager.GetTexture(layers_[1].path) : nullptr);
    device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device->SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    device->SetTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
    device->SetTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
    device->SetTextureStageState(1, TSS_COLOROP, TOP_MODULATE2X);
    device->SetTextureStageState(1, TSS_ALPHAARG1, TA_TEXTURE);
    device->SetTextureStageState(1, TSS_ALPHAOP, TOP_SELECTARG1);
  }

  device->SetStreamSource(0, vertexBuffer_.get(), sizeof(TerrainVertex));
  device->SetIndices(indexBuffer_.get());
  device->SetVertexFormat(kTerrainFvf);
  const uint32_t columns = uint32_t(GroundColumns());
  const uint32_t cells = columns - 1;
  int result = 0;
  if (Failed(device->DrawIndexedPrimitive(PT_TRIANGLELIST, uint32_t(first - 1) * columns,
                                          uint32_t(count + 1) * columns, uint32_t(first - 1) * cells * 6,
                                          cells * 2 * uint32_t(count)))) {
    LogMessage("CLandscape::DrawPrimitive(): FAILED");
    result = 1;
  }

  device->SetIndices(nullptr);
  device->SetTexture(0, nullptr);
  device->SetTexture(1, nullptr);
  device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
  device->SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
  device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
  device->SetTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
  device->SetTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
  device->SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
  device->SetTextureStageState(1, TSS_ALPHAARG1, TA_DIFFUSE);
  device->SetTextureStageState(1, TSS_ALPHAARG2, TA_CURRENT);
  device->SetTextureStageState(1, TSS_ALPHAOP, TOP_DISABLE);
  return result;
}
