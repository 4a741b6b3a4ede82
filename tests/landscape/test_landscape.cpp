#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "landscape/CLandscape.h"
#include "tests/fixtures/levels/HeightMapWriter.h"
#include "tests/fixtures/levels/ScratchDir.h"

namespace {

constexpr float kByteToY = 1000.0f / 768.0f;

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Limits 50..240 and four distinct colours, as a mission sets them before its map.
void SetBands(CLandscape& land) {
  const float limits[6] = {50, 100, 150, 200, 220, 240};
  for (int n = 1; n <= 6; ++n) land.SetHeightLimit(n, limits[n - 1]);
  land.SetBandColour(1, 0xFF102030);
  land.SetBandColour(2, 0xFF80A0C0);
  land.SetBandColour(3, 0xFF204060);
  land.SetBandColour(4, 0xFFF0E0D0);
}

TEST(Landscape, GeneratedMapGivesWorldWidthRowsAndRowsLeft) {
  ScratchDir dir;
  ASSERT_TRUE(WriteHeightMap(dir.File("m.bmp"), 64, 256,
                             [](int i, int j) { return uint8_t((i * 3 + j * 5) & 0xFF); }));
  CLandscape land;
  ASSERT_EQ(land.LoadMap(nullptr, 64, 256, "", "m.bmp"), 1);
  EXPECT_EQ(land.Columns(), 64);
  EXPECT_EQ(land.Rows(), 256);
  EXPECT_FLOAT_EQ(g_WorldWidth, 1600.0f);
  EXPECT_EQ(g_NearZ, 0.0f);
  EXPECT_EQ(g_FarZ, 1000.0f);
  const float end = 251.0f * 1000.0f / 60.0f;
  EXPECT_NEAR(land.RowsLeft(end), 5.0f, 1e-3f);
  EXPECT_GE(land.RowsLeft(end - 1.0f), 5.0f);
  EXPECT_LT(land.RowsLeft(end + 1.0f), 5.0f);
  EXPECT_FLOAT_EQ(land.RowsLeft(0.0f), 256.0f);
  // Column j at x = 25 j, row i at z = 1000 i / 60; the border keeps the raw height.
  EXPECT_FLOAT_EQ(land.Vertex(0, 10).x, 250.0f);
  EXPECT_FLOAT_EQ(land.Vertex(30, 0).z, 500.0f);
  EXPECT_FLOAT_EQ(land.Vertex(0, 10).y, 50.0f * kByteToY);
  EXPECT_EQ(land.CellVertices().size(), size_t(255 * 63 * 6));
}

TEST(Landscape, BandColoursAndLimitBelongsToTheBandAbove) {
  CLandscape land;
  SetBands(land);
  EXPECT_EQ(land.BandIndex(49.0f), 0);
  EXPECT_EQ(land.BandIndex(50.0f), 1);
  EXPECT_EQ(land.BandIndex(100.0f), 2);
  EXPECT_EQ(land.BandIndex(240.0f), 6);
  struct Case {
    float h;
    uint32_t want;
  } cases[] = {
      {0.0f, Argb(0xFF, 0x10, 0x20, 0x30)},   {49.0f, Argb(0xFF, 0x10, 0x20, 0x30)},
      {50.0f, Argb(0xFF, 0x10, 0x20, 0x30)},   // blend band starts at t = 0
      {75.0f, Argb(0xFF, 0x48, 0x60, 0x78)},   // halfway from colour 1 to colour 2
      {100.0f, Argb(0xFF, 0x80, 0xA0, 0xC0)},  // a limit: the pure band above
      {175.0f, Argb(0xFF, 0x50, 0x70, 0x90)}, {200.0f, Argb(0xFF, 0x20, 0x40, 0x60)},
      {230.0f, Argb(0xFF, 0x88, 0x90, 0x98)}, {240.0f, Argb(0xFF, 0xF0, 0xE0, 0xD0)},
      {254.0f, Argb(0xFF, 0xF0, 0xE0, 0xD0)}, {255.0f, Argb(0xFF, 0xFF, 0xFF, 0xFF)},
  };
  for (const Case& c : cases) EXPECT_EQ(land.BandColour(c.h, 0xFF), c.want) << "h=" << c.h;
  EXPECT_EQ(land.BandColour(100.0f, 0x12) >> 24, 0x12u);
}

TEST(Landscape, VertexColoursFollowBandsWithBlendAlpha) {
  ScratchDir dir;
  // Columns 0-3 at height 100 (a limit), columns 4-7 at 75 (inside the first blend band).
  ASSERT_TRUE(WriteHeightMap(dir.File("m.bmp"), 8, 8, [](int, int j) { return uint8_t(j < 4 ? 100 : 75); }));
  CLandscape land;
  SetBands(land);
  ASSERT_EQ(land.LoadMap(nullptr, 8, 8, "", "m.bmp"), 1);
  EXPECT_EQ(land.Vertex(0, 3).diffuse, kUncolouredVertex);
  EXPECT_EQ(land.Vertex(3, 0).diffuse, kUncolouredVertex);
  EXPECT_EQ(land.Vertex(3, 2).diffuse, Argb(0xFF, 0x80, 0xA0, 0xC0));
  // 75 is halfway through band 1: alpha (75 - 50) x 255 / 50 = 127.
  EXPECT_EQ(land.Vertex(3, 6).diffuse, Argb(127, 0x48, 0x60, 0x78));
  // Column 4: its lower-left neighbour is band 2 but the one below is band 1, so it keeps its own band.
  EXPECT_EQ(land.Vertex(3, 4).diffuse, Argb(127, 0x48, 0x60, 0x78));
}

TEST(Landscape, NeighboursAgreeingOnAnotherBandOverrideTheIndex) {
  ScratchDir dir;
  // Row 1 at the limit 100 (band 2), row 2 at 75 (band 1): row 2 takes band 2 of its lower neighbours,
  // so its alpha is 255 while its colour still comes from its own height.
  ASSERT_TRUE(WriteHeightMap(dir.File("m.bmp"), 4, 4, [](int i, int) { return uint8_t(i < 2 ? 100 : 75); }));
  CLandscape land;
  SetBands(land);
  ASSERT_EQ(land.LoadMap(nullptr, 4, 4, "", "m.bmp"), 1);
  EXPECT_EQ(land.Vertex(2, 1).diffuse, Argb(0xFF, 0x48, 0x60, 0x78));
  EXPECT_EQ(land.Vertex(3, 1).diffuse, Argb(127, 0x48, 0x60, 0x78));
}

TEST(Landscape, SmoothingSweepsInPlaceAndNormalsFollow) {
  ScratchDir dir;
  // A single spike of 240 at row 1, column 1 of an otherwise flat 0 map.
  ASSERT_TRUE(WriteHeightMap(dir.File("m.bmp"), 4, 4,
                             [](int i, int j) { return uint8_t(i == 1 && j == 1 ? 240 : 0); }));
  CLandscape land;
  ASSERT_EQ(land.LoadMap(nullptr, 4, 4, "", "m.bmp"), 1);
  // (1,1) becomes the mean of four zero neighbours; (1,2) then sees the smoothed (1,1) = 0.
  EXPECT_FLOAT_EQ(land.Vertex(1, 1).y, 0.0f);
  EXPECT_FLOAT_EQ(land.Vertex(1, 2).y, 0.0f);

  ASSERT_TRUE(WriteHeightMap(dir.File("n.bmp"), 4, 4,
                             [](int i, int j) { return uint8_t(i == 1 && j == 2 ? 240 : 0); }));
  ASSERT_EQ(land.LoadMap(nullptr, 4, 4, "", "n.bmp"), 1);
  const float spike = 240.0f * kByteToY;
  // (1,1) averages in the raw spike to its right; (1,2) then averages in the smoothed (1,1).
  EXPECT_FLOAT_EQ(land.Vertex(1, 1).y, 0.25f * spike);
  EXPECT_FLOAT_EQ(land.Vertex(1, 2).y, 0.25f * 0.25f * spike);
  EXPECT_FLOAT_EQ(land.Vertex(0, 2).y, 0.0f);

  EXPECT_EQ(land.Vertex(0, 0).ny, 1.0f);
  EXPECT_EQ(land.Vertex(3, 1).nx, 0.0f);
  // Interior: (18, 18 + 4y - sum of neighbour y, 18) normalised.
  const TerrainVertex& v = land.Vertex(2, 2);
  const float sum = land.Vertex(1, 2).y + land.Vertex(3, 2).y + land.Vertex(2, 1).y + land.Vertex(2, 3).y;
  const float ny = 18.0f + 4.0f * v.y - sum;
  const float len = std::sqrt(18.0f * 18.0f * 2.0f + ny * ny);
  EXPECT_NEAR(v.nx, 18.0f / len, 1e-5f);
  EXPECT_NEAR(v.ny, ny / len, 1e-5f);
  EXPECT_NEAR(v.nz, 18.0f / len, 1e-5f);
}

TEST(Landscape, TextureLayersAndCellVertexOrder) {
  ScratchDir dir;
  ASSERT_TRUE(WriteHeightMap(dir.File("m.bmp"), 5, 3, [](int i, int j) { return uint8_t(10 * i + j); }));
  CLandscape land;
  land.SetTextureLayer(1, "grass.png", 3.0f, 6.0f);
  land.SetTextureLayer(2, "detail.png", 39.0f, 59.0f);
  land.SetTextureLayer(5, "ignored.png", 1.0f, 1.0f);
  land.SetTextureLayer(0, "ignored.png", 1.0f, 1.0f);
  EXPECT_STREQ(land.TextureLayerPath(1), "Bitmaps\\Game\\grass.png");
  EXPECT_STREQ(land.TextureLayerPath(3), "");
  ASSERT_EQ(land.LoadMap(nullptr, 5, 3, "", "m.bmp"), 1);
  EXPECT_FLOAT_EQ(land.Vertex(2, 4).u1, 4.0f * 3.0f / 39.0f);
  EXPECT_FLOAT_EQ(land.Vertex(2, 4).v1, 2.0f * 6.0f / 59.0f);
  EXPECT_FLOAT_EQ(land.Vertex(2, 4).u2, 4.0f);
  EXPECT_FLOAT_EQ(land.Vertex(2, 4).v2, 2.0f);

  // Six vertices per cell: (i,j), (i-1,j-1), (i,j-1), (i,j), (i-1,j), (i-1,j-1); cell (1,1) first.
  const auto& cells = land.CellVertices();
  ASSERT_EQ(cells.size(), size_t(2 * 4 * 6));
  const int order[6][2] = {{1, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(cells[size_t(k)].x, land.Vertex(order[k][0], order[k][1]).x) << k;
    EXPECT_EQ(cells[size_t(k)].z, land.Vertex(order[k][0], order[k][1]).z) << k;
  }
  // The second cell row starts after the W - 1 cells of the first.
  EXPECT_EQ(cells[4 * 6].z, land.Vertex(2, 1).z);

  // A long file name is cut to the 255 characters of the layer path, never overflowing.
  const std::string longName(400, 'a');
  land.SetTextureLayer(3, longName.c_str(), 1.0f, 1.0f);
  EXPECT_EQ(std::string(land.TextureLayerPath(3)).size(), 255u);
}

TEST(Landscape, GroundHeightAtVerticesInsideCellsAndOffTheMap) {
  ScratchDir dir;
  ASSERT_TRUE(
      WriteHeightMap(dir.File("m.bmp"), 8, 8, [](int i, int j) { return uint8_t((i * 37 + j * 11) % 200); }));
  CLandscape land;
  EXPECT_FLOAT_EQ(land.GetGroundHeight(10.0f, 10.0f), kOffMapHeight);  // no map yet
  ASSERT_EQ(land.LoadMap(nullptr, 8, 8, "", "m.bmp"), 1);

  // At a vertex (and within 0.01 grid units of it): the smoothed vertex height.
  const float rowZ = 1000.0f / 60.0f;
  EXPECT_FLOAT_EQ(land.GetGroundHeight(75.0f, 3.0f * rowZ), land.Vertex(3, 3).y);
  EXPECT_FLOAT_EQ(land.GetGroundHeight(75.2f, 3.0f * rowZ + 0.1f), land.Vertex(3, 3).y);
  EXPECT_FLOAT_EQ(land.GetGroundHeight(0.0f, 0.0f), land.Vertex(0, 0).y);
  EXPECT_FLOAT_EQ(land.GetGroundHeight(175.0f, 7.0f * rowZ), land.Vertex(7, 7).y);

  // Off the map on every side.
  EXPECT_FLOAT_EQ(land.GetGroundHeight(-0.5f, 50.0f), kOffMapHeight);
  EXPECT_FLOAT_EQ(land.GetGroundHeight(175.5f, 50.0f), kOffMapHeight);
  EXPECT_FLOAT_EQ(land.GetGroundHeight(50.0f, -1.0f), kOffMapHeight);
  EXPECT_FLOAT_EQ(land.GetGroundHeight(50.0f, 7.0f * rowZ + 1.0f), kOffMapHeight);

  // Inside a cell: the plane through (floor a, ceil b), (ceil a, floor b), (ceil a, ceil b).
  const float a = 2.25f, b = 4.5f;
  const float h1 = land.Vertex(5, 2).y, h2 = land.Vertex(4, 3).y, h3 = land.Vertex(5, 3).y;
  const float want = h3 + (a - 3.0f) * (h3 - h1) + (b - 5.0f) * (h3 - h2);
  EXPECT_NEAR(land.GetGroundHeight(a * 25.0f, b * rowZ), want, 1e-3f);
  // The plane passes through its three corners.
  EXPECT_NEAR(land.GetGroundHeight(2.02f * 25.0f, 4.98f * rowZ), h1 + 0.02f * (h3 - h1) - 0.02f * (h3 - h2),
              1e-2f);

  // On a grid line away from a vertex: linear between the line's two vertices.
  const float mid = 0.5f * (land.Vertex(4, 2).y + land.Vertex(5, 2).y);
  EXPECT_NEAR(land.GetGroundHeight(50.0f, 4.5f * rowZ), mid, 1e-3f);
  const float across = 0.75f * land.Vertex(4, 2).y + 0.25f * land.Vertex(4, 3).y;
  EXPECT_NEAR(land.GetGroundHeight(2.25f * 25.0f, 4.0f * rowZ), across, 1e-3f);
}

TEST(Landscape, SceneWindowAndDrawnRows) {
  ScratchDir dir;
  CLandscape land;
  land.SetSceneWindow(100.0f, 0.2f, 1.5f);
  EXPECT_EQ(g_NearZ, 0.0f);
  EXPECT_FLOAT_EQ(g_FarZ, 1600.0f);
  land.SetSceneWindow(1000.0f, 0.2f, 1.0f);
  EXPECT_FLOAT_EQ(g_NearZ, 800.0f);

  ASSERT_TRUE(WriteHeightMap(dir.File("long.bmp"), 8, 200, [](int, int) { return uint8_t(0); }));
  ASSERT_EQ(land.LoadMap(nullptr, 8, 200, "", "long.bmp"), 1);
  int first = 0, count = 0;
  land.DrawnRows(&first, &count);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(count, 59);
  land.SetSceneWindow(1008.4f + 200.0f, 0.2f, 1.0f);  // near z at row 60.5
  land.DrawnRows(&first, &count);
  EXPECT_EQ(first, 60);
  land.SetSceneWindow(100000.0f, 0.2f, 1.0f);  // past the end: the last full window
  land.DrawnRows(&first, &count);
  EXPECT_EQ(first, 200 - 61);
  EXPECT_EQ(count, 59);

  // Shorter than the window: all of it from the first row, never past the last.
  for (int rows : {2, 30, 60, 61, 62}) {
    ASSERT_TRUE(WriteHeightMap(dir.File("short.bmp"), 8, rows, [](int, int) { return uint8_t(0); }));
    ASSERT_EQ(land.LoadMap(nullptr, 8, rows, "", "short.bmp"), 1);
    land.SetSceneWindow(5000.0f, 0.2f, 1.0f);
    land.DrawnRows(&first, &count);
    EXPECT_EQ(first, 1) << rows;
    EXPECT_EQ(count, std::min(rows - 1, 59)) << rows;
    EXPECT_LE(size_t(first - 1 + count) * 7 * 6, land.CellVertices().size()) << rows;
  }
}

TEST(Landscape, BadMapsAreRefusedWithTheirMessage) {
  struct Case {
    const char* what;
    int width, height;  // written
    int askW, askH;     // asked for
    HeightMapOptions opt;
    const char* message;
  } cases[] = {
      {"24-bit", 16, 16, 16, 16, {24, 40, 0, false}, "CLandscape:error:map size 16x16, bpp=24"},
      {"wrong width", 16, 16, 20, 16, {}, "CLandscape:error:map size 16x16, bpp=8"},
      {"wrong height", 16, 16, 16, 12, {}, "CLandscape:error:map size 16x16, bpp=8"},
      {"top-down", 16, 16, 16, 16, {8, 40, -16, false}, "CLandscape:error:map size 16x-16, bpp=8"},
      {"513 rows", 4, 513, 4, 513, {}, "CLandscape:error:map too long: 513 against 512 maximum"},
      {"core header", 16, 16, 16, 16, {8, 12, 0, false}, "CLandscape:error:pos = 1050"},
      {"huge header size", 16, 16, 16, 16, {8, 0x7FFFFFFF, 0, false}, "CLandscape:error:pos = 2147484685"},
      {"truncated", 16, 16, 16, 16, {8, 40, 0, true}, "CLandscape:error:map data too short"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    ASSERT_TRUE(WriteHeightMap(
        dir.File("bad.bmp"), c.width, c.height, [](int, int) { return uint8_t(9); }, c.opt));
    CLandscape land;
    EXPECT_EQ(land.LoadMap(nullptr, c.askW, c.askH, "", "bad.bmp"), 0) << c.what;
    EXPECT_FALSE(land.HasMap()) << c.what;
    EXPECT_FLOAT_EQ(land.GetGroundHeight(10.0f, 10.0f), kOffMapHeight) << c.what;
    EXPECT_NE(dir.Log().find(c.message), std::string::npos) << c.what << "\n" << dir.Log();
  }
  ScratchDir dir;
  CLandscape land;
  EXPECT_EQ(land.LoadMap(nullptr, 8, 8, "Levels\\", "missing.bmp"), 0);
  EXPECT_NE(dir.Log().find("CLandscape:File not found 'Levels\\missing.bmp'"), std::string::npos)
      << dir.Log();
}

TEST(Landscape, FailedLoadForgetsThePreviousMap) {
  ScratchDir dir;
  ASSERT_TRUE(WriteHeightMap(dir.File("m.bmp"), 8, 8, [](int, int) { return uint8_t(100); }));
  CLandscape land;
  ASSERT_EQ(land.LoadMap(nullptr, 8, 8, "", "m.bmp"), 1);
  land.SetSceneWindow(500.0f, 0.1f, 1.0f);
  EXPECT_EQ(land.LoadMap(nullptr, 8, 8, "", "gone.bmp"), 0);
  EXPECT_FALSE(land.HasMap());
  EXPECT_TRUE(land.CellVertices().empty());
  EXPECT_EQ(g_NearZ, 0.0f);
  EXPECT_EQ(g_FarZ, 1000.0f);
}

}  // namespace
