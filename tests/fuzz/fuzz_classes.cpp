// libFuzzer target for the classes.def reader, beside the shipped effects.def:
// every input is read as the object class table, and every class read is given
// to a fresh object the way level building does, so the copies of weapons,
// effects and laid-on grids run on what the reader kept.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "objects/CVOClasses.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

const fuzz::Scratch& Setup() {
  const fuzz::Scratch& scratch = fuzz::Scratch::Get();
  scratch.CopyFromSource("data/Levels/effects.def", "Levels/effects.def");
  return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch& scratch = Setup();
  scratch.Write("Levels/classes.def", data, size);

  auto classes = std::make_unique<CVOClasses>("Levels\\");
  gp_VOClasses = classes.get();
  FUZZ_CHECK(classes->Count() >= 0 && classes->Count() <= kMaxClasses);
  for (int i = 0; i < classes->Count(); ++i) {
    FUZZ_CHECK(strlen(classes->Name(i)) < size_t(kClassNameSize));
    FUZZ_CHECK(classes->FindClass(classes->Name(i)) <= i);
    CVisualObject object;
    classes->SetDistinctAttrs2(&object, i);
    FUZZ_CHECK(object.ClassID == i);
  }
  FUZZ_CHECK(classes->ClassOf(classes->Count()) == nullptr);
  gp_VOClasses = nullptr;
  return 0;
}
