// The ending: shown once the last mission is won and its panel's Next is
// pressed. The ending picture of the player's language fills the screen, its
// title and lines stand over the dark sky at the top, and the ending music
// plays. A key (Enter, Esc, Space), a mouse button or a pad's A or B leaves it
// for the end of the game: the total score goes to the high-score table.
#include <cstdio>

#include "app/FrontEnd.h"
#include "foundation/Settings.h"
#include "media/BitmapFont.h"
#include "media/COggManager.h"
#include "media/CSpriteManager.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kEndingTitleColour = 0xFFFFD040;
constexpr float kEndingTitleY = 0.12f;
constexpr float kEndingTitleSize = 0.065f;
constexpr float kEndingFirstLineY = 0.23f;
constexpr float kEndingLineStep = 0.055f;
constexpr float kEndingLineSize = 0.036f;

uint32_t s_shownAt = 0;  // milliseconds of the clock when the ending came up

}  // namespace

void PrepareEnding() {
  s_shownAt = ClockMilliseconds();
}

int EndingLineCount() {
  int n = 0;
  for (int i = 1; i <= kMaxEndingLines; ++i) {
    char key[32];
    snprintf(key, sizeof key, "ending.line%d", i);
    if (GetLanguageText(key)[0] == '\0') break;
    n = i;
  }
  return n;
}

void DrawEnding() {
  Texture* texture = LanguagePicture("ending.picture", kEndingPicture);
  g_SpriteManager.DrawSprite(texture, 0.5f, 0.5f, 1.0f, 1.0f, 0, 0, 1, 1, kWhite, 0);
  SetFont(0, false);
  g_SpriteManager.PrintText(0.5f, kEndingTitleY, kEndingTitleSize, kEndingTitleColour, TXT_CENTRE,
                            "ending.title");
  const int lines = EndingLineCount();
  for (int i = 1; i <= lines; ++i) {
    char key[32];
    snprintf(key, sizeof key, "ending.line%d", i);
    g_SpriteManager.PrintText(0.5f, kEndingFirstLineY + kEndingLineStep * static_cast<float>(i - 1),
                              kEndingLineSize, kWhite, TXT_CENTRE, key);
  }
  g_SpriteManager.PrintText(0.5f, 0.95f, 0.04f, kWhite, TXT_CENTRE, "Click to continue");
}

void EndingInput(uint32_t message, uintptr_t wParam) {
  if (!IsContinuePress(message, wParam)) return;
  // The second click of a double click on Next does not skip the ending unseen.
  if (ClockMilliseconds() - s_shownAt < kEndingGuardMs) return;
  g_OggManager.PlaySound(g_OggManager.FindSoundEvent(kConfirmSound), 0, 1.0f);
  EndGame();
}
