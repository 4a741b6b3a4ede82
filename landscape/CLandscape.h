// The terrain under the scrolling scene: a regular grid of height samples read
// from an 8-bit height-map bitmap, coloured by height bands, textured with two
// tiled layers and drawn indexed from one static vertex buffer of shared grid
// vertices, of which a window of 59 cell rows around the camera is drawn each
// frame (and kDrawnRowsBehind rows behind it, for a view turned sideways). The
// drawn ground goes on past the map: kSideColumns columns beyond either side,
// kStartRows rows before its first row and kEndRows rows past its last row
// continue its edge, so the screen never shows empty space where ground belongs. When the detail layer
// repeats a whole number of times per ground-layer repeat, the two layers are
// baked into one texture at load, and the ground costs one texture read a pixel.
// It also answers ground-height queries (the map's own grid only), keeps the
// scene window (near z, far z) that decides which objects are in play, and tells
// how many map rows are left ahead.
//
// Caller rules: texture layers, height limits and band colours must be set
// before LoadMap, which bakes them into the vertices; they keep their values
// from one map to the next. After a failed LoadMap there is no map: queries
// answer the off-map height and nothing is drawn. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/RenderDevice.h"

// Scene window and world width, shared with level building, the game update and movement.
extern float g_NearZ;       // world z of the back edge of the scene window
extern float g_FarZ;        // world z of the front edge of the scene window
extern float g_WorldWidth;  // map columns x 25

constexpr int kMaxMapRows = 512;             // longest map accepted
constexpr int kDrawnCellRows = 59;           // cell rows drawn each frame
constexpr float kColumnSpacing = 25.0f;      // world units between map columns
constexpr float kRowsPerThousand = 60.0f;    // map rows per 1000 world units along z
constexpr float kOffMapHeight = 71.614586f;  // ground height answered outside the grid
constexpr uint32_t kUncolouredVertex = 0x77777777;
constexpr int kTextureLayers = 4;
constexpr int kHeightLimits = 6;
constexpr int kBandColours = 4;
constexpr int kLayerPathSize = 256;  // 255 characters and the terminator
constexpr uint32_t kTerrainFvf = FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX2;
constexpr int kSideColumns = 16;      // drawn columns beyond either side of the map (400 world units)
constexpr int kStartRows = 20;        // drawn rows before the map's first row (333 world units)
constexpr int kEndRows = 130;         // drawn rows past the map's last row (2167 world units)
constexpr int kDrawnRowsBehind = 12;  // rows drawn behind the window's near edge, for a turned view
constexpr int kDrawnRowsAhead = 60;   // rows drawn beyond the 59-row window, out to the far clip plane
constexpr int kMaxBakedSize = 2048;   // texels a side of a baked ground texture, at most

// One terrain vertex as the vertex buffer holds it (position, normal, diffuse, two texture pairs).
struct TerrainVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t diffuse;
  float u1, v1;
  float u2, v2;
};
static_assert(sizeof(TerrainVertex) == 44, "terrain vertex layout");

// What the last LoadMap found in its file, so that a data checker can say in plain
// words what was wrong with a map.
struct MapFileInfo {
  enum class Result : uint8_t {
    Loaded,
    Missing,      // the file cannot be opened
    NotBitmap,    // too short for the headers, or no 40-byte information header
    WrongFormat,  // not an uncompressed 8-bit bitmap of the stated size
    TooLong,      // more rows than kMaxMapRows
    Short,        // the pixel data ends early
  };
  Result result = Result::Missing;
  int width = 0, height = 0;  // as the bitmap's header gives them
  int bitsPerPixel = 0;
  uint32_t compression = 0;
  uint32_t pixelOffset =
      0;  // where the header says the pixels begin; the reader takes them at kMapPixelOffset
};

constexpr uint32_t kMapPixelOffset = 1078;  // 14 + 40 header bytes and a 256-entry palette

// What is wrong with a map file that was loaded as width x height columns and rows, in an
// author's words, into out: what the file is and what the game needs. False (out empty)
// when the map is as it should be.
bool DescribeMapFile(const MapFileInfo& info, int width, int height, const char* name, char* out,
                     size_t size);

class CLandscape {
 public:
  CLandscape();
  ~CLandscape();
  CLandscape(const CLandscape&) = delete;
  CLandscape& operator=(const CLandscape&) = delete;

  // Reads directory+name as a W x H map and builds grid and vertex buffer; 1 when the map is built, 0 on
  // error.
  [[nodiscard]] int LoadMap(RenderDevice* device, int width, int height, const char* directory,
                            const char* name);
  // Texture layer n (1 to 4) = Bitmaps\Game\ + file, repeated u times across 39 columns and v times along 59
  // rows.
  void SetTextureLayer(int n, const char* file, float u, float v);
  // Height limit n (1 to 6) on the 0 to 255 height scale.
  void SetHeightLimit(int n, float value);
  // Band colour n (1 to 4) as ARGB.
  void SetBandColour(int n, uint32_t argb);
  // Ground height at world (x, z); the off-map height outside the grid.
  [[nodiscard]] float GetGroundHeight(float x, float z) const;
  // Scene window: near z = z - 1000 x before (not below 0), far z = z + 1000 x after.
  void SetSceneWindow(float z, float before, float after);
  // Map rows left ahead of world z.
  [[nodiscard]] float RowsLeft(float z) const;
  // Draws the terrain window around near z; 0, or 1 after a failed draw.
  int DrawPrimitive(RenderDevice* device);

  // Colour of height byte h by the height bands, with the given alpha byte.
  [[nodiscard]] uint32_t BandColour(float h, uint32_t alpha) const;
  // Band index of height byte h: how many of the six limits are not above it.
  [[nodiscard]] int BandIndex(float h) const;

  [[nodiscard]] int Rows() const { return rows_; }
  [[nodiscard]] int Columns() const { return columns_; }
  [[nodiscard]] bool HasMap() const { return rows_ != 0; }
  // What the last LoadMap found in its file.
  [[nodiscard]] const MapFileInfo& LastMapFile() const { return lastMapFile_; }
  // Ground height through a plain function, for the laid-on grids (context: the landscape).
  static float GroundHeightOf(const void* context, float x, float z);
  // Grid vertex of row i, column j (no bounds check beyond an assertion).
  [[nodiscard]] const TerrainVertex& Vertex(int i, int j) const;
  // The map's triangles, six vertices per cell, cell rows in order (made on each call).
  [[nodiscard]] std::vector<TerrainVertex> CellVertices() const;
  // The drawn ground: its vertices, (columns + 2 x kSideColumns) a row, (kStartRows + rows + kEndRows) rows,
  // row-major.
  [[nodiscard]] std::vector<TerrainVertex> GroundVertices() const;
  [[nodiscard]] int GroundColumns() const { return rows_ ? columns_ + 2 * kSideColumns : 0; }
  [[nodiscard]] int GroundRows() const { return rows_ ? kStartRows + rows_ + kEndRows : 0; }
  // First cell row of the drawn ground (from 1) and the number of cell rows drawn for the current near z.
  void DrawnGroundRows(int* first, int* count) const;
  // The texture holding both layers, when they could be baked into one.
  [[nodiscard]] const Texture* BakedLayers() const { return bakedLayers_.get(); }
  [[nodiscard]] bool HasVertexBuffer() const { return vertexBuffer_ != nullptr; }
  // Path of texture layer n (1 to 4), "" when unnamed or out of range.
  [[nodiscard]] const char* TextureLayerPath(int n) const;
  [[nodiscard]] float HeightLimit(int n) const;
  // First cell row drawn for the current near z and the number of cell rows drawn.
  void DrawnRows(int* first, int* count) const;

 private:
  struct TextureLayer {
    char path[kLayerPathSize] = "";
    float u = 1.0f, v = 1.0f;
  };
  struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
  };

  void Release();
  [[nodiscard]] int ReadGrid(const char* path);
  void Smooth();
  void ComputeNormals();
  void ComputeTextureCoordinates();
  void CreateGroundBuffers(RenderDevice* device);
  void BakeLayers(RenderDevice* device);
  [[nodiscard]] uint32_t VertexColour(int i, int j, const std::vector<uint8_t>& bytes) const;

  uint16_t rows_ = 0;                // H
  uint16_t columns_ = 0;             // W
  std::vector<TerrainVertex> grid_;  // rows x columns, row-major
  Colour bandColours_[kBandColours];
  float heightLimits_[kHeightLimits] = {};
  std::unique_ptr<VertexBuffer> vertexBuffer_;  // the drawn ground's vertices on the device
  std::unique_ptr<IndexBuffer> indexBuffer_;    // its triangles, cell rows in order
  std::unique_ptr<Texture> bakedLayers_;        // ground x detail, or null
  int rowStride_ = 0;                           // bytes per stored map row
  TextureLayer layers_[kTextureLayers];
  MapFileInfo lastMapFile_;
};
