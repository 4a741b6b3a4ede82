// Particle procedures. Until the particle system lands these leave the effect
// untouched and the colour procedures return opaque white; the effect scene
// replaces the bodies.
#include "effects/EffectProcs.h"

void EffectCreate_center(CEffect* effect) { (void)effect; }
void EffectCreate_center_low(CEffect* effect) { (void)effect; }
void EffectCreate_center_middle(CEffect* effect) { (void)effect; }
void EffectCreate_center_top(CEffect* effect) { (void)effect; }
void EffectCreate_randomXZ(CEffect* effect) { (void)effect; }
void EffectCreate_randomYsteam(CEffect* effect) { (void)effect; }
void EffectCreate_randomYsparks(CEffect* effect) { (void)effect; }
void EffectCreate_randomfire(CEffect* effect) { (void)effect; }

void EffectMove_link2host(CEffect* effect) { (void)effect; }
void EffectMove_sine(CEffect* effect) { (void)effect; }
void EffectMove_straight(CEffect* effect) { (void)effect; }
void EffectMove_ballistic(CEffect* effect) { (void)effect; }

uint32_t EffectAlpha_fade(const CEffect* effect, int particle) {
  (void)effect;
  (void)particle;
  return 0xFFFFFFFFu;
}
uint32_t EffectAlpha_fadein(const CEffect* effect, int particle) {
  (void)effect;
  (void)particle;
  return 0xFFFFFFFFu;
}
uint32_t EffectAlpha_fadeout(const CEffect* effect, int particle) {
  (void)effect;
  (void)particle;
  return 0xFFFFFFFFu;
}
uint32_t EffectAlpha_blink(const CEffect* effect, int particle) {
  (void)effect;
  (void)particle;
  return 0xFFFFFFFFu;
}
uint32_t EffectAlpha_blinkrandom(const CEffect* effect, int particle) {
  (void)effect;
  (void)particle;
  return 0xFFFFFFFFu;
}
