// Contact sheet of the models: renders every Models/*.x of the data directory
// headless, the way the game lights and draws them, into one PNG with each
// model's name under its picture. Run it from the data directory:
//
//   kelvaran-contact-sheet OUTPUT.png        (make contact-sheet)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "media/BitmapFont.h"
#include "media/CModelCollection.h"
#include "media/CSkinnedMesh.h"
#include "media/CSpriteManager.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"

namespace {

// Cells fill row by row. The sheet is always 10 * 200 = 2000 pixels wide, and only its height
// grows with the number of models.
constexpr int kColumns = 10;
constexpr int kCellWidth = 200;
constexpr int kCellHeight = 180;
constexpr int kLabelHeight = 26;  // strip under each picture for the name

// Callback for EnumerateFiles. `user` must point to the vector main passes along, and the name is
// copied into a std::string there.
void CollectName(const char* name, void* user) {
  static_cast<std::vector<std::string>*>(user)->push_back(name);
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when setup or output fails or a model does not load, and
// 0 otherwise. A model that fails to load does not stop the run, so the sheet is still written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png   (run in the data directory)\n", argv[0]);
    return 2;
  }
  ConnectPlatformLog();
  std::vector<std::string> names;
  EnumerateFiles("Models", "*.x", CollectName, &names);
  if (names.empty()) {
    std::fprintf(stderr, "contact-sheet: no Models/*.x here; run it in the data directory after the build\n");
    return 1;
  }
  // Sorting makes a model's cell independent of the order in which the files were enumerated.
  std::sort(names.begin(), names.end());
  // Rounds up so that a partly filled last row still gets its space: 23 names give (23 + 9) / 10 =
  // 3 rows, 540 pixels high.
  const int rows = int((names.size() + kColumns - 1) / kColumns);
  const int width = kColumns * kCellWidth, height = rows * kCellHeight;

  Window window;
  if (!window.Create("Kelvaran contact sheet", width, height, false)) return 1;
  PresentParameters pp;
  pp.backBufferWidth = width;
  pp.backBufferHeight = height;
  std::unique_ptr<RenderDevice> device;
  if (RenderDevice::Create(&window, pp, &device) < 0) {
    std::fprintf(stderr, "contact-sheet: no render device\n");
    return 1;
  }
  RenderDevice* dev = device.get();
  snprintf(g_LanguageName, sizeof g_LanguageName, "%s", "ENGLISH");
  g_SpriteManager.SetDevice(&window, dev);
  g_SpriteManager.SetupLights(1.0f);
  g_SpriteManager.LoadSymbolWidths("Bitmaps\\Common\\font01.png");
  CModelCollection models;
  models.SetDevice(dev);
  models.SetModelDirectory("Models\\");

  // One scene spans all cells. The colour buffer is cleared only here, because a later colour
  // clear could wipe finished pictures.
  if (dev->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF1A1E26, 1.0f, 0) < 0 || dev->BeginScene() < 0) return 1;
  int missing = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const int cx = int(i % kColumns) * kCellWidth, cy = int(i / kColumns) * kCellHeight;
    // A slightly lighter panel behind each picture.
    Viewport full;
    full.width = width;
    full.height = height;
    dev->SetViewport(full);
    // Position and size are fractions of the whole sheet, hence the full viewport. In the first
    // cell the panel is centred on (100, 77) and measures 194 by 148 pixels.
    g_SpriteManager.DrawSprite(nullptr, (cx + kCellWidth * 0.5f) / width,
                               (cy + (kCellHeight - kLabelHeight) * 0.5f) / height,
                               float(kCellWidth - 6) / width, float(kCellHeight - kLabelHeight - 6) / height,
                               0, 0, 1, 1, 0xFF2A3140, 0);
    CSkinnedMesh* model = models.GetModel(names[i].c_str());
    if (!model) {
      ++missing;
      std::fprintf(stderr, "contact-sheet: %s does not load\n", names[i].c_str());
    } else {
      Viewport vp;
      vp.x = cx + 3;
      vp.y = cy + 3;
      vp.width = kCellWidth - 6;
      vp.height = kCellHeight - kLabelHeight - 6;
      dev->SetViewport(vp);
      // Resets depth only, so the panel's colour stays as the background of the model.
      if (dev->Clear(CLEAR_ZBUFFER, 0, 1.0f, 0) < 0)
        std::fprintf(stderr, "contact-sheet: depth clear failed\n");
      const Vec3 c = model->SphereCentre();
      // The lower bound keeps the eye apart from the target and the near plane above zero, even
      // for a radius of 0.
      const float r = std::max(model->SphereRadius(), 0.5f);
      // Three-quarter view from the front left and above; the nose (-x) points left.
      const Vec3 at(c.x, c.y, c.z);
      // The offset is about 2.91 r long, so the bounding sphere lies between 1.91 r and 3.91 r
      // from the eye, well within the clip planes at 0.1 r and 10 r. It spans about 0.35 radians
      // either side of the axis, inside the 0.4 of the vertical half angle.
      const Vec3 eye(c.x - 1.3f * r, c.y + 1.4f * r, c.z - 2.2f * r);
      const Vec3 up(0, 1, 0);
      Mat4 view, proj, world;
      MatLookAtLH(&view, &eye, &at, &up);
      MatPerspectiveFovLH(&proj, 0.8f, float(vp.width) / vp.height, r * 0.1f, r * 10.0f);
      MatIdentity(&world);
      dev->SetTransform(TS_VIEW, view);
      dev->SetTransform(TS_PROJECTION, proj);
      dev->SetTransform(TS_WORLD, world);
      // Set again for every model, since sprites and text are drawn in between.
      dev->SetRenderState(RS_LIGHTING, 1);
      dev->SetRenderState(RS_ZENABLE, 1);
      dev->SetRenderState(RS_CULLMODE, CULL_CCW);
      model->RenderObject(0.3f);
    }
    dev->SetViewport(full);
    // The name is printed for a failed model too, in light red instead of white, under its empty
    // panel.
    g_SpriteManager.PrintText((cx + kCellWidth * 0.5f) / width,
                              (cy + kCellHeight - kLabelHeight * 0.5f - 2) / height,
                              float(kLabelHeight - 4) / height, model ? 0xFFFFFFFF : 0xFFFF5050,
                              TXT_CENTRE | TXT_LITERAL, names[i].c_str());
  }
  if (dev->EndScene() < 0) return 1;
  Image image;
  if (dev->ReadBackBuffer(&image) < 0 || !image.SavePng(argv[1])) {
    std::fprintf(stderr, "contact-sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("contact-sheet: %zu models (%d failed to load) -> %s\n", names.size(), missing, argv[1]);
  // Meshes and textures are released while the device still exists. The global sprite manager
  // outlives main, so it drops its pointers before the device and then the window go.
  models.DeleteAllMeshes();
  g_SpriteManager.DeleteAllTextures();
  g_SpriteManager.SetDevice(nullptr, nullptr);
  device.reset();
  window.Destroy();
  return missing ? 1 : 0;
}
