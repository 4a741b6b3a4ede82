// libFuzzer target for the sound events of sound.ini: every input is read as
// the event table, and every event is looked up as the game asks for sounds
// (no output device is open, so no sound file is opened).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "media/COggManager.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch& scratch = fuzz::Scratch::Get();
  scratch.Write("sound.ini", data, size);

  COggManager& sounds = g_OggManager;
  sounds.LoadSoundEvents("sound.ini");
  FUZZ_CHECK(sounds.eventCount <= unsigned(kMaxSoundEvents));
  for (unsigned i = 0; i < sounds.eventCount; ++i) {
    const SoundEvent& e = sounds.events[i];
    FUZZ_CHECK(strlen(e.name) < size_t(kSoundNameSize));
    FUZZ_CHECK(e.fileCount >= 0 && e.fileCount <= kMaxEventFiles);
    for (int f = 0; f < e.fileCount; ++f) FUZZ_CHECK(strlen(e.files[f]) < size_t(kSoundNameSize));
    FUZZ_CHECK(sounds.PlaySound(sounds.FindSoundEvent(e.name), 0, 1.0f) == 0);
  }
  FUZZ_CHECK(sounds.soundCount == 0);
  return 0;
}
