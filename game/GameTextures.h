// Textures that play draws without a level object naming them. They are loaded
// with the level's device objects, so that no file is opened during a frame.
#pragma once

class CEffectsClasses;
class CModelCollection;

// The HUD's font, gauges and icons.
void LoadHudTextures();
// The image or the models of every effect class, which play may start at any moment.
void LoadEffectClassMedia(const CEffectsClasses& effects, CModelCollection* models);
