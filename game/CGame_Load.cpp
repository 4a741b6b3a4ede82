// Level resources: the loading screen and what the device must hold for a level.

#include <cstdio>
#include <cstring>

#include "effects/CEffect.h"
#include "effects/CEffectsClasses.h"
#include "foundation/Log.h"
#include "game/CGame.h"
#include "game/GameTextures.h"
#include "media/BitmapFont.h"
#include "media/CModelCollection.h"
#include "media/CSpriteManager.h"
#include "objects/CVOClasses.h"
#include "platform/RenderDevice.h"

namespace {

constexpr const char* kFontFile = "Bitmaps\\Common\\font01.png";
constexpr const char* kLoadingTitle = "Bitmaps\\Menu\\QL_Title02.png";
constexpr const char* kLoadingBackground = "Bitmaps\\Menu\\QL_Options.jpg";
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr const char* kGameBitmapDirectory = "Bitmaps\\Game\\";
constexpr float kFieldOfView = kPi / 3.0f;  // 60 degrees vertically
// A fixed 4:3, not taken from the size of the display.
constexpr float kProjectionAspect = 1.3333334f;
constexpr float kNearPlane = 10.0f;
constexpr float kFarPlane = 2000.0f;
// The loop in RestoreDeviceObjects builds the names from this count, so a higher number needs the
// matching files.
constexpr int kDebrisMeshes = 9;  // jib01.x to jib09.x
constexpr int kBonusMeshes = 3;   // bonus_skeleton_head1.x to 3

}  // namespace

void LoadEffectClassMedia(const CEffectsClasses& effects, CModelCollection* models) {
  for (int i = 0; i < effects.Count(); ++i) {
    const char* names = effects.Class(i)->MeshFilename;
    if (names[0] == '\0') continue;
    if (std::strstr(names, ".x") == nullptr) {
      char path[kEffectNameSize + 32];
      std::snprintf(path, sizeof path, "%s%s", kEffectImageDir, names);
      (void)g_SpriteManager.GetTexture(path);
      continue;
    }
    // A model effect names one model or a comma-separated choice of them.
    for (const char* at = names; *at != '\0';) {
      const char* stop = std::strchr(at, ',');
      const size_t len = stop ? size_t(stop - at) : std::strlen(at);
      char name[kEffectNameSize];
      std::snprintf(name, sizeof name, "%.*s", int(len), at);
      if (name[0] != '\0' && models != nullptr) (void)models->GetModel(name);
      at += len + (stop ? 1 : 0);
    }
  }
}

// Draws and presents one complete frame, so the picture stays up while buildLevel loads. Without a
// device nothing is drawn.
int CGame::ShowLoadingMsg() {
  LogMessage("CGame::ShowLoadingMsg()");
  if (pDevice == nullptr) return 0;
  (void)pDevice->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, kBlack, 1.0f, 0);
  if (Succeeded(pDevice->BeginScene())) {
    CSpriteManager& sprites = g_SpriteManager;
    Texture* title = sprites.GetTexture(kLoadingTitle);
    int w = 0, h = 0;
    CSpriteManager::GetTextureSize(title, &w, &h);
    // The title is 0.2 high and as wide as its picture's shape asks: 512 by 128 gives 0.8. A
    // height of 0 gives width 0 instead of a division by zero.
    const float titleWidth = h > 0 ? 0.2f * float(w) / float(h) : 0.0f;
    sprites.DrawSprite(title, 0.5f, 0.13f, titleWidth, 0.2f, 0.0f, 0.01f, 1.0f, 1.0f, kWhite, SPR_ALPHA);
    // Centred at 0.5 and 0.6 high, the picture spans 0.2 to 0.8, and the two thin bars below lie
    // on exactly those edges.
    sprites.DrawSprite(sprites.GetTexture(kLoadingBackground), 0.5f, 0.5f, 1.0f, 0.6f, 0.0f, 0.2f, 1.0f, 0.8f,
                       kWhite, 0);
    sprites.DrawSprite(nullptr, 0.5f, 0.2f, 1.0f, 0.0025f, 0.0f, 0.0f, 1.0f, 1.0f, kWhite, 0);
    sprites.DrawSprite(nullptr, 0.5f, 0.8f, 1.0f, 0.0025f, 0.0f, 0.0f, 1.0f, 1.0f, kWhite, 0);
    // Loaded here because this text is printed before buildLevel loads the widths itself.
    sprites.LoadSymbolWidths(kFontFile);
    sprites.PrintText(0.5f, 0.85f, 0.04f, kWhite, TXT_CENTRE, "Loading...");
    (void)pDevice->EndScene();
  }
  (void)pDevice->Present();
  return 0;
}

// Also covers the three weapons the object owns, which have meshes of their own. The model
// collection must exist, as it is used without a check.
void CGame::LoadObjectMeshes(CVisualObject* object) {
  CModelCollection* models = gp_ModelCollection;
  // For an object laid on the terrain, MeshFilename names a texture, which RestoreDeviceObjects
  // loads instead.
  if (object->MeshFilename[0] != '\0' && !object->isLaidOn)
    object->pMesh = models->GetModel(object->MeshFilename);
  for (CVisualObject* weapon : {object->pVOGun.get(), object->pVOPlasma.get(), object->pVORocket.get()}) {
    if (weapon == nullptr) continue;
    if (weapon->MeshFilename[0] != '\0' && !weapon->isLaidOn)
      weapon->pMesh = models->GetModel(weapon->MeshFilename);
    // Set even for a weapon without a mesh file, so that each has its collection.
    weapon->pMeshCollection = models;
  }
  object->pMeshCollection = models;
}

void CGame::RestoreDeviceObjects() {
  LogMessage("CGame::RestoreDeviceObjects(): STARTED");
  CModelCollection* models = gp_ModelCollection;
  if (models == nullptr) {
    LogMessage("CGame::RestoreDeviceObjects(): gp_ModelCollection = NULL");
    return;
  }
  // Without a device (tools, headless builds) there is nothing to restore.
  if (pDevice == nullptr) {
    LogMessage("CGame::RestoreDeviceObjects(): FINISHED");
    return;
  }
  models->SetDevice(pDevice);
  models->SetModelDirectory(kModelDirectory);
  if (gp_VOClasses != nullptr) gp_VOClasses->SetClassMeshes(models);
  g_SpriteManager.LoadSymbolWidths(kFontFile);

  // The picture keeps the 4:3 shape whatever the display; hit tests use the same matrix.
  MatPerspectiveFovLH(&projection, kFieldOfView, kProjectionAspect, kNearPlane, kFarPlane);
  pDevice->SetTransform(TS_PROJECTION, projection);

  LogMessage("Loading the textures of the HUD and the effects ...");
  LoadHudTextures();
  LoadHealthBarTexture();
  if (gp_VOClasses != nullptr && gp_VOClasses->Effects() != nullptr)
    LoadEffectClassMedia(*gp_VOClasses->Effects(), models);

  LogMessage("Loading landscape textures ...");
  // Layers baked into one texture at the map's load are drawn from that alone.
  for (int layer = 1; layer <= 2 && pLandscape->BakedLayers() == nullptr; ++layer) {
    const char* path = pLandscape->TextureLayerPath(layer);
    if (path[0] != '\0') (void)g_SpriteManager.GetTexture(path);
  }

  LogMessage("Loading all textures for land ...");
  for (int i = 0; i < levelObjectCount; ++i) {
    const CVisualObject* o = levelObjects[size_t(i)].get();
    if (o == nullptr || !o->isLaidOn || o->MeshFilename[0] == '\0') continue;
    // A grid already built carries the directory in its name; a restore mid-mission must not add it twice.
    const bool prefixed =
        std::strncmp(o->MeshFilename, kGameBitmapDirectory, std::strlen(kGameBitmapDirectory)) == 0;
    g_SpriteManager.LoadTexture(prefixed ? "" : kGameBitmapDirectory, o->MeshFilename);
  }

  LogMessage("Loading level meshes ...");
  for (int i = 0; i < levelObjectCount; ++i)
    if (levelObjects[size_t(i)]) LoadObjectMeshes(levelObjects[size_t(i)].get());
  for (int i = 0; i < activeCount; ++i) {
    CVisualObject* o = activeObjects[size_t(i)];
    if (o == nullptr) continue;
    if (o->MeshFilename[0] != '\0' && !o->isLaidOn) o->pMesh = models->GetModel(o->MeshFilename);
    o->pMeshCollection = models;
  }
  if (pHeroRecord) {
    pHeroRecord->pMesh = models->GetModel(pHeroRecord->MeshFilename);
    pHeroRecord->pMeshCollection = models;
  }
  if (levelObjectCount != 0) {
    char name[32];
    for (int n = 1; n <= kDebrisMeshes; ++n) {
      std::snprintf(name, sizeof name, "jib%02d.x", n);
      (void)models->GetModel(name);
    }
    for (int n = 1; n <= kBonusMeshes; ++n) {
      std::snprintf(name, sizeof name, "bonus_skeleton_head%d.x", n);
      (void)models->GetModel(name);
    }
  }
  LogMessage("CGame::RestoreDeviceObjects(): FINISHED");
}
