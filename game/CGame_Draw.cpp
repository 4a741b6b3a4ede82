// The picture of one game frame: the terrain, the objects in their fixed
// passes (laid-on layers, opaque, transparent), the effects, the bullets, the
// hero, the head-up display, the popup messages and, after a mission, the
// results panel. Every pass sets the render states it relies on, so the order
// below is the contract with the object, effect and landscape drawing.

#include <cstdio>

#include "effects/CEffectScene.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "game/CGame.h"
#include "game/GameTextures.h"
#include "media/BitmapFont.h"
#include "media/CModelCollection.h"
#include "media/CSpriteManager.h"
#include "objects/Weapons.h"
#include "platform/RenderDevice.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kHudTextSize = 0.034f;
constexpr float kHudIconW = 0.06f;
constexpr float kHudIconH = 0.08f;
constexpr float kHudIconY = 0.06f;
constexpr float kHudTextY = 0.12f;
constexpr uint32_t kHudPlateColour = 0xB0101418;  // behind every HUD text
constexpr float kPlateMargin = 0.5f;              // plate wider than its text, in text heights
constexpr float kPlateHeight = 1.0f;              // plate height in text heights
// The briefing at a mission's start: its title and instruction texts, in the player's language.
constexpr float kBriefingTitleSize = 0.045f;
constexpr float kBriefingTitleY = 0.25f;
constexpr float kBriefingLineSize = 0.028f;
constexpr float kBriefingLineStep = 0.038f;
constexpr uint32_t kBriefingTitleColour = 0xFFFFD040;
constexpr uint32_t kBriefingPlateColour = 0xC0101418;
constexpr float kBriefingBaseSeconds = 4.0f;  // plus kBriefingLineSeconds for every instruction text
constexpr float kBriefingLineSeconds = 1.5f;
constexpr float kBriefingMaxSeconds = 12.0f;
constexpr float kBriefingFadeSeconds = 1.0f;  // the last second fades it out
// Compared with CMP_GREATEREQUAL in the bullet pass: a pixel with alpha 0 to 3 is dropped, one
// with 4 or more is drawn.
constexpr uint32_t kBulletAlphaRef = 4;
constexpr const char* kHudFont = "Bitmaps\\Common\\font01.png";
constexpr const char* kHealthEmpty = "Bitmaps\\Common\\QL_GUI_Health_Empty.png";
constexpr const char* kHealthFull = "Bitmaps\\Common\\QL_GUI_Health_Full.png";
constexpr const char* kLivesIcon = "Bitmaps\\Common\\QL_GUI_Icon01.png";
constexpr const char* kArmourIcon = "Bitmaps\\Common\\QL_GUI_Icon03.png";
constexpr const char* kGunIcon = "Bitmaps\\Common\\QL_GUI_Icon04.png";
constexpr const char* kPlasmaIcon = "Bitmaps\\Common\\QL_GUI_Icon05.png";
constexpr const char* kRocketIcon = "Bitmaps\\Common\\QL_GUI_Icon06.png";
constexpr const char* kBombIcon = "Bitmaps\\Common\\QL_GUI_Icon07.png";

}  // namespace

void LoadHudTextures() {
  for (const char* file : {kHudFont, kHealthEmpty, kHealthFull, kLivesIcon, kArmourIcon, kGunIcon,
                           kPlasmaIcon, kRocketIcon, kBombIcon})
    (void)g_SpriteManager.GetTexture(file);
}

namespace {

// The whole texture is drawn, from 0,0 to 1,1. A caller gives the icon and the number below it the
// same x, which makes them one column.
void HudIcon(const char* file, float x) {
  g_SpriteManager.DrawSprite(g_SpriteManager.GetTexture(file), x, kHudIconY, kHudIconW, kHudIconH, 0, 0, 1, 1,
                             kWhite, SPR_ALPHA);
}

// A dark plate the size of the text (and a little margin) behind it, so white letters stay
// readable over snow, clouds and explosions alike.
void TextPlate(float x, float y, float size, uint32_t flags, const char* text, uint32_t colour) {
  const float w = g_SpriteManager.MeasureText(size, flags, text);
  if (w <= 0.0f) return;
  float centre = x + w / 2.0f;
  if (flags & TXT_RIGHT)
    centre = x - w / 2.0f;
  else if (flags & TXT_CENTRE)
    centre = x;
  g_SpriteManager.DrawSprite(nullptr, centre, y, w + size * kPlateMargin, size * kPlateHeight, 0, 0, 1, 1,
                             colour, SPR_ALPHA);
}

void HudText(float x, float y, uint32_t flags, const char* text) {
  TextPlate(x, y, kHudTextSize, flags | TXT_LITERAL, text, kHudPlateColour);
  g_SpriteManager.PrintText(x, y, kHudTextSize, kWhite, flags | TXT_LITERAL, text);
}

// Alpha a (0..1) times the alpha of colour.
uint32_t Faded(uint32_t colour, float a) {
  const float alpha = float(colour >> 24) * (a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a));
  return (uint32_t(alpha) << 24) | (colour & 0x00FFFFFF);
}

// "%04d" of a weapon's ammunition, "0000" without the weapon record.
void HudAmmo(const CVisualObject* weapon, float x) {
  // Ammo is a 16-bit count, so 16 characters are enough: 7 gives "0007", and the largest value,
  // 32767, simply takes a fifth digit.
  char text[16];
  std::snprintf(text, sizeof text, "%04d", weapon ? int(weapon->Ammo) : 0);
  HudText(x, kHudTextY, TXT_CENTRE, text);
}

}  // namespace

void CGame::DrawGame() {
  RenderDevice* device = pDevice;
  if (device == nullptr) return;

  for (int i = 0; i < activeCount; ++i) {
    CVisualObject* o = activeObjects[size_t(i)];
    o->pMeshCollection = gp_ModelCollection;
    if (!o->isLaidOn && o->MeshFilename[0] != '\0' && gp_ModelCollection)
      o->pMesh = gp_ModelCollection->GetModel(o->MeshFilename);
  }

  if (drawingStill_) {
    device->SetTransform(TS_VIEW, view);
    device->SetRenderState(RS_CULLMODE, CULL_CCW);
  } else {
    UpdateCamera(device, 0);
  }

  device->SetRenderState(RS_ALPHABLENDENABLE, 0);
  for (uint32_t stage = 0; stage < 2; ++stage)
    device->SetTextureStageState(stage, TSS_MIPFILTER, TEXF_LINEAR);
  device->SetRenderState(RS_LIGHTING, 0);
  device->SetRenderState(RS_ZFUNC, CMP_ALWAYS);
  pLandscape->DrawPrimitive(device);

  device->SetRenderState(RS_ZFUNC, CMP_LESSEQUAL);
  device->SetRenderState(RS_LIGHTING, 0);
  SetAlphaBlendTextureTimesDiffuse(device);
  int topLayer = -1;
  for (int i = 0; i < activeCount; ++i) {
    const CVisualObject* o = activeObjects[size_t(i)];
    if (o->isLaidOn && o->LaidOn_Layer > topLayer) topLayer = o->LaidOn_Layer;
  }
  for (int layer = 0; layer <= topLayer; ++layer)
    for (int i = 0; i < activeCount; ++i) {
      CVisualObject* o = activeObjects[size_t(i)];
      if (o->isLaidOn && o->LaidOn_Layer == layer) o->DrawObject(device, pLandscape.get(), now);
    }

  // Children are drawn by their parents; bullets and the hero have passes of their own.
  CVisualObject* hero = activeCount > 0 ? activeObjects[0] : nullptr;
  auto sceneObject = [hero](const CVisualObject* o) {
    return !o->isLaidOn && !o->IsBullet() && !o->IsChild() && o != hero && o->TypeCode != HERO_TYPE;
  };
  device->SetRenderState(RS_ALPHABLENDENABLE, 0);
  device->SetRenderState(RS_LIGHTING, 1);
  for (int i = 0; i < activeCount; ++i) {
    CVisualObject* o = activeObjects[size_t(i)];
    if (!o->isTransparent && sceneObject(o)) o->DrawObject(device, pLandscape.get(), now);
  }
  device->SetRenderState(RS_LIGHTING, 1);
  SetAlphaBlendTextureTimesDiffuse(device);
  for (int i = 0; i < activeCount; ++i) {
    CVisualObject* o = activeObjects[size_t(i)];
    if (o->isTransparent && sceneObject(o)) o->DrawObject(device, pLandscape.get(), now);
  }

  device->SetRenderState(RS_ALPHABLENDENABLE, 0);
  device->SetRenderState(RS_FOGENABLE, 0);
  device->SetRenderState(RS_LIGHTING, 0);
  device->SetRenderState(RS_ALPHATESTENABLE, 0);
  if (pEffectScene) pEffectScene->DrawEffects(device);

  device->SetRenderState(RS_ALPHATESTENABLE, 1);
  device->SetRenderState(RS_ALPHAREF, kBulletAlphaRef);
  device->SetRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
  device->SetRenderState(RS_LIGHTING, 0);
  for (int i = 0; i < activeCount; ++i) {
    CVisualObject* o = activeObjects[size_t(i)];
    if (o->IsBullet()) o->DrawObject(device, pLandscape.get(), now);
  }

  device->SetRenderState(RS_LIGHTING, 1);
  if (hero) hero->DrawObject(device, pLandscape.get(), now);

  for (uint32_t stage = 0; stage < 2; ++stage) device->SetTextureStageState(stage, TSS_MIPFILTER, TEXF_NONE);
  device->SetRenderState(RS_LIGHTING, 0);

  DrawHud(device);
  if (gameMode == GM_RUNNING) DrawBriefing();
  popupMessages.Draw(device);

  if (gameMode == GM_FAILED || gameMode == GM_GAME_COMPLETE || gameMode == GM_COMPLETE) DrawResults();

  // A new mission starts its mission time again from 0.
  if (missionTime < lastDiagnosticTime) lastDiagnosticTime = missionTime;
  if (missionTime - lastDiagnosticTime >= kDiagnosticSeconds) {
    lastDiagnosticTime = missionTime;
    int laidOn = 0;
    for (int i = 0; i < activeCount; ++i)
      if (activeObjects[size_t(i)]->isLaidOn) ++laidOn;
    LogMessagef(0, "//------- [Visual Objects = %d (LainOn = %d / Meshes = %d)], [Effects = %d], [FPS=%d]",
                activeCount, laidOn, activeCount - laidOn, pEffectScene ? pEffectScene->ActiveCount() : 0,
                int(pHost->FramesPerSecond()));
  }
}

void CGame::DrawHud(RenderDevice* device) {
  if (device == nullptr || activeCount == 0) return;
  const CVisualObject* hero = activeObjects[0];
  // The widths belong to the font of the display and are requested before the first text is
  // printed.
  g_SpriteManager.LoadSymbolWidths(kHudFont);
  char text[kSettingTextSize + 16];

  std::snprintf(text, sizeof text, "%s %d", GetLanguageText("Mission"), int(record.mission));
  HudText(0.98f, 0.96f, TXT_RIGHT, text);

  // A class without strength would divide by zero: the bar shows empty.
  const float full = HeroClassStrength();
  // The fraction is cut off: strength 30 of 80 is 37.5 and shows as 37. The limits below catch a
  // strength under zero or above that of the class.
  int percent = full > 0.0f ? int(100.0f * hero->Strength / full) : 0;
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  g_SpriteManager.DrawGauge(g_SpriteManager.GetTexture(kHealthEmpty), g_SpriteManager.GetTexture(kHealthFull),
                            0.87f, 0.06f, 0.25f, 0.09f, percent, GAUGE_HORIZONTAL);

  std::snprintf(text, sizeof text, "%s %d", GetLanguageText("SCORE:"), int(record.missionScore));
  HudText(0.87f, kHudTextY, TXT_CENTRE, text);

  HudIcon(kLivesIcon, 0.7f);
  std::snprintf(text, sizeof text, "%02d", int(record.lives));
  HudText(0.7f, kHudTextY, TXT_CENTRE, text);

  // The primary weapon in use is shown even with no ammunition, while rockets and bombs appear
  // only when there are some. Each has a fixed column 0.08 apart, so a missing one does not shift
  // the others.
  if (hero->PrimaryWeapon == WEAPON_GUN) {
    HudIcon(kGunIcon, 0.05f);
    HudAmmo(hero->pVOGun.get(), 0.05f);
  } else if (hero->PrimaryWeapon == WEAPON_PLASMA) {
    HudIcon(kPlasmaIcon, 0.05f);
    HudAmmo(hero->pVOPlasma.get(), 0.05f);
  }
  if (hero->pVORocket && hero->pVORocket->Ammo > 0) {
    HudIcon(kRocketIcon, 0.13f);
    HudAmmo(hero->pVORocket.get(), 0.13f);
  }
  if (hero->pVOBomb && hero->pVOBomb->Ammo > 0) {
    HudIcon(kBombIcon, 0.21f);
    HudAmmo(hero->pVOBomb.get(), 0.21f);
  }
  if (hero->Armour > 0.0f) {
    HudIcon(kArmourIcon, 0.29f);
    // Armour is shown as a percentage of kMaxArmour, rounded and padded to three places: half
    // armour gives " 50".
    std::snprintf(text, sizeof text, "%3.0f", double(hero->Armour * 100.0f / kMaxArmour));
    HudText(0.29f, kHudTextY, TXT_CENTRE, text);
  }
  device->SetRenderState(RS_ALPHABLENDENABLE, 0);
}

float CGame::BriefingSeconds(int instructionTexts) {
  const float seconds = kBriefingBaseSeconds + kBriefingLineSeconds * float(instructionTexts);
  return seconds < kBriefingMaxSeconds ? seconds : kBriefingMaxSeconds;
}

void CGame::DrawBriefing() {
  if (levelTitle[0] == '\0' && instructionCount == 0) return;
  const float left = BriefingSeconds(instructionCount) - missionTime;
  if (missionTime < 0.0f || left <= 0.0f) return;
  const float fade = left < kBriefingFadeSeconds ? left / kBriefingFadeSeconds : 1.0f;
  g_SpriteManager.LoadSymbolWidths(kHudFont);

  char title[kSettingTextSize * 2 + 16];
  char word[kSettingTextSize];
  std::snprintf(word, sizeof word, "%s", GetLanguageText("Mission"));
  if (word[0] == '\0') std::snprintf(word, sizeof word, "%s", "Mission");
  const char* name = levelTitle[0] != '\0' ? GetLanguageText(levelTitle) : "";
  if (levelTitle[0] != '\0' && name[0] == '\0') name = levelTitle;
  if (name[0] != '\0')
    std::snprintf(title, sizeof title, "%s %d: %s", word, int(record.mission), name);
  else
    std::snprintf(title, sizeof title, "%s %d", word, int(record.mission));

  // One plate behind the whole briefing, as wide as its widest line.
  float width = g_SpriteManager.MeasureText(kBriefingTitleSize, TXT_CENTRE | TXT_LITERAL, title);
  for (int i = 0; i < instructionCount; ++i) {
    const float w = g_SpriteManager.MeasureText(kBriefingLineSize, TXT_CENTRE, instructions[i]);
    if (w > width) width = w;
  }
  const float top = kBriefingTitleY - kBriefingTitleSize * 0.75f;
  const float bottom =
      kBriefingTitleY + kBriefingTitleSize * 0.5f + kBriefingLineStep * float(instructionCount) + 0.015f;
  g_SpriteManager.DrawSprite(nullptr, 0.5f, (top + bottom) / 2.0f, width + kBriefingLineSize * 2.0f,
                             bottom - top, 0, 0, 1, 1, Faded(kBriefingPlateColour, fade), SPR_ALPHA);
  g_SpriteManager.PrintText(0.5f, kBriefingTitleY, kBriefingTitleSize, Faded(kBriefingTitleColour, fade),
                            TXT_CENTRE | TXT_LITERAL, title);
  for (int i = 0; i < instructionCount; ++i)
    g_SpriteManager.PrintText(0.5f,
                              kBriefingTitleY + kBriefingTitleSize * 0.5f + kBriefingLineStep * float(i + 1) -
                                  kBriefingLineStep * 0.25f,
                              kBriefingLineSize, Faded(kWhite, fade), TXT_CENTRE, instructions[i]);
}
