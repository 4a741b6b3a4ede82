// A small headless window with a render device, and helpers that draw
// pre-transformed quads and read pixels back, for the device tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/Image.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"
#include "tests/support/PixelCheck.h"

// One pre-transformed vertex: XYZRHW | DIFFUSE | SPECULAR | TEX1, 32 bytes, as the sprite quads use.
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u, v;
};
constexpr uint32_t kScreenFvf = FVF_XYZRHW | FVF_DIFFUSE | FVF_SPECULAR | FVF_TEX1;

class DeviceTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  void SetUp() override {
    ASSERT_TRUE(window_.Create("device test", kWidth, kHeight, false));
    PresentParameters pp;
    pp.backBufferWidth = kWidth;
    pp.backBufferHeight = kHeight;
    ASSERT_GE(RenderDevice::Create(&window_, pp, &device_), 0);
    dev = device_.get();
  }

  void TearDown() override {
    device_.reset();
    window_.Destroy();
  }

  // A quad covering pixels [x0, x1) x [y0, y1) exactly, drawn the way the sprite manager draws
  // (half-pixel offset, indices (2, 3, 0) and (1, 0, 3)).
  HRESULT Quad(int x0, int y0, int x1, int y1, uint32_t colour, float z = 0.9f) {
    float l = x0 - 0.5f, t = y0 - 0.5f, r = x1 - 0.5f, b = y1 - 0.5f;
    ScreenVertex v[4] = {{l, b, z, 1, colour, 0, 0, 1},
                         {r, b, z, 1, colour, 0, 1, 1},
                         {l, t, z, 1, colour, 0, 0, 0},
                         {r, t, z, 1, colour, 0, 1, 0}};
    static const uint16_t idx[6] = {2, 3, 0, 1, 0, 3};
    dev->SetVertexFormat(kScreenFvf);
    return dev->DrawIndexedPrimitiveUP(PT_TRIANGLELIST, 0, 4, 2, idx, v, sizeof(ScreenVertex));
  }

  // Render states a flat 2D quad needs: no depth test, no lighting, textures off.
  void Flat2D() {
    dev->SetRenderState(RS_ZENABLE, 0);
    dev->SetRenderState(RS_LIGHTING, 0);
    dev->SetTexture(0, nullptr);
  }

  Image Back() {
    Image img;
    EXPECT_GE(dev->ReadBackBuffer(&img), 0);
    return img;
  }

  // Stricter than the shared check (default tolerance 1) and prints both values.
  static void ExpectRgb(const Image& img, int x, int y, Rgb want, int tolerance = 1) {
    Rgb got = At(img, x, y);
    EXPECT_LE(std::abs(got.r - want.r), tolerance)
        << "red at " << x << "," << y << ": " << got.r << " vs " << want.r;
    EXPECT_LE(std::abs(got.g - want.g), tolerance)
        << "green at " << x << "," << y << ": " << got.g << " vs " << want.g;
    EXPECT_LE(std::abs(got.b - want.b), tolerance)
        << "blue at " << x << "," << y << ": " << got.b << " vs " << want.b;
  }

  Window window_;
  std::unique_ptr<RenderDevice> device_;
  RenderDevice* dev = nullptr;
};
