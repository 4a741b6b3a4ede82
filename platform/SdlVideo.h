// Starting SDL's video subsystem for the platform's windows. Inside platform/ only.
#pragma once

// Takes one reference on SDL video. When nobody chose a video driver and SDL
// could only fall back to one without a screen (offscreen, dummy), there is no
// display: the reference is dropped and false returned, so the game reports
// the display error instead of running unseen. A driver chosen on purpose
// (SDL_VIDEODRIVER=offscreen for tests and scripted runs) is always taken.
bool SdlVideoStart();
