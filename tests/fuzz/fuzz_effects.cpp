// libFuzzer target for the effects.def reader: every input is read as the
// effect class table; each class read is then started in an effect scene and
// run for a few steps, so counts, speeds and child lists reach the code that
// uses them.
#include <cstddef>
#include <cstdint>

#include "effects/CEffectScene.h"
#include "effects/CEffectsClasses.h"
#include "objects/CVisualObject.h"
#include "platform/Clock.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch& scratch = (ClockUseVirtual(), fuzz::Scratch::Get());
  scratch.Write("Levels/effects.def", data, size);

  CEffectsClasses table;
  table.Load("Levels\\");
  FUZZ_CHECK(table.Count() >= 0 && table.Count() <= kMaxEffectClasses);

  CEffectScene scene;
  CVisualObject host;
  for (int i = 0; i < table.Count() && i < 8; ++i) {
    FUZZ_CHECK(table.Class(i) != nullptr);
    FUZZ_CHECK(table.IndexOf(table.Class(i)) == i);
    FUZZ_CHECK(table.getClass(table.Name(i)) != nullptr);
    scene.StartEffect(table.Class(i), &host, i % 2, Vec3(), Vec3(0, 1, 0), 0);
  }
  for (int step = 0; step < 6; ++step) {
    ClockAdvance(0.05);
    scene.UpdateEffects(0.05f);
  }
  scene.DetachEffects(&host);
  scene.ResetEffects();
  return 0;
}
