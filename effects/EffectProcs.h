// The particle procedures that effects.def names: creation (where a burst puts
// new particles), movement (where living particles are drawn) and colour. The
// words that select them are in EffectProcTables.h.
#pragma once

#include "effects/CEffectClass.h"

void EffectCreate_center(CEffect* effect);
void EffectCreate_center_low(CEffect* effect);
void EffectCreate_center_middle(CEffect* effect);
void EffectCreate_center_top(CEffect* effect);
void EffectCreate_randomXZ(CEffect* effect);
void EffectCreate_randomYsteam(CEffect* effect);
void EffectCreate_randomYsparks(CEffect* effect);
void EffectCreate_randomfire(CEffect* effect);

void EffectMove_link2host(CEffect* effect);
void EffectMove_sine(CEffect* effect);
void EffectMove_straight(CEffect* effect);
void EffectMove_ballistic(CEffect* effect);

uint32_t EffectAlpha_fade(const CEffect* effect, int particle);
uint32_t EffectAlpha_fadein(const CEffect* effect, int particle);
uint32_t EffectAlpha_fadeout(const CEffect* effect, int particle);
uint32_t EffectAlpha_blink(const CEffect* effect, int particle);
uint32_t EffectAlpha_blinkrandom(const CEffect* effect, int particle);
