#include "effects/CEffectsClasses.h"

#include <cstring>

#include "effects/EffectProcTables.h"
#include "foundation/Log.h"

namespace {

constexpr const char* kEffectsFile = "effects.def";

// The value of an effects.def key line: everything from two characters after the
// '=' to the end of the line, less the line break (CR LF counts as one break, as
// the file reads on the system it was written for).
void ValueText(const char* start, char* out, size_t outSize) {
  CopyCut(start, out, outSize);
  size_t n = strlen(out);
  if (n > 0 && out[n - 1] == '\n') {
    out[--n] = '\0';
    if (n > 0 && out[n - 1] == '\r') out[--n] = '\0';
  }
}

bool IsTrue(const char* text) { return text[0] == 't' || text[0] == '1'; }

}  // namespace

void CEffectsClasses::Load(const char* dir) {
  for (auto& c : classes_) c.reset();
  count_ = 0;
  LogMessage("Loading effects...", LOG_NOBREAK);
  reader_.ReadAll(
      dir, kEffectsFile,
      [this] {
        if (reader_.SectionsFull(count_, kMaxEffectClasses, "effects classes")) return;
        char name[kDefLineSize];
        if (reader_.SectionName(name, sizeof name) >= static_cast<size_t>(kEffectNameSize)) {
          reader_.Problem("WARNING: effect class name too long '%s' at line %d", name, reader_.LineNumber());
          reader_.Stop();
          return;
        }
        CopyCut(name, names_[count_], sizeof names_[count_]);
        classes_[count_] = std::make_unique<CEffectClass>();
        if (count_ > 0) CopyEffectAttrs(classes_[count_].get(), classes_[0].get());
        ++count_;
      },
      [this] { KeyLine(count_ > 0 ? classes_[count_ - 1].get() : nullptr); });
  if (!reader_.Stopped()) LogMessagef(0, "%d effects parsed", count_);
}

void CEffectsClasses::KeyLine(CEffectClass* cls) {
  const int line = reader_.LineNumber();
  const char* start = reader_.KeyValue(cls != nullptr, "effect class");
  if (!start) return;
  char key[kDefLineSize];
  reader_.KeyWord(key, sizeof key);
  char text[kDefLineSize];
  ValueText(start, text, sizeof text);

  auto number = [&](float* out) {
    if (!ParseNumber(start, out)) reader_.Problem("WARNING: '%s' is not a number, #%d", text, line);
  };
  auto hex = [&](uint32_t* out) {
    if (!ParseHex(start, out)) reader_.Problem("WARNING: '%s' is not a hexadecimal number, #%d", text, line);
  };
  auto name = [&](char* out, size_t size) {
    if (!CopyCut(text, out, size)) reader_.Problem("WARNING: %s value too long, cut - %s", key, text);
  };
  float v = 0.0f;

  if (strcmp(key, "parent") == 0) {
    int found = -1;
    for (int i = 0; i < count_ && found < 0; ++i)
      if (strcmp(names_[i], text) == 0) found = i;
    if (found < 0) {
      reader_.Problem("voclasses: can't find class '%s', #%d", text, line);
      reader_.Stop();
      return;
    }
    CopyEffectAttrs(cls, classes_[found].get());
  } else if (strcmp(key, "SoundFilename") == 0) {
    name(cls->SoundFilename, sizeof cls->SoundFilename);
  } else if (strcmp(key, "MeshFilename") == 0) {
    name(cls->MeshFilename, sizeof cls->MeshFilename);
  } else if (strcmp(key, "SizeStart") == 0) {
    number(&cls->SizeStart);
  } else if (strcmp(key, "SizeStop") == 0) {
    number(&cls->SizeStop);
  } else if (strcmp(key, "RadiusStart") == 0) {
    number(&cls->RadiusStart);
  } else if (strcmp(key, "RadiusStop") == 0) {
    number(&cls->RadiusStop);
  } else if (strcmp(key, "Color") == 0) {
    hex(&cls->Color);
  } else if (strcmp(key, "DispersionColor") == 0) {
    hex(&cls->DispersionColor);
  } else if (strcmp(key, "BitmapFramesCount") == 0) {
    if (ParseNumber(start, &v)) cls->BitmapFramesCount = static_cast<uint8_t>(TruncToLong(v));
    else number(&v);
  } else if (strcmp(key, "Orientation") == 0) {
    if (strcmp(text, "horizontal") == 0) cls->Orientation = kOrientHorizontal;
    else if (strcmp(text, "camera") == 0) cls->Orientation = kOrientCamera;
    else if (strcmp(text, "surface") == 0) cls->Orientation = kOrientSurface;
  } else if (strcmp(key, "AlwaysOnTop") == 0) {
    cls->AlwaysOnTop = IsTrue(text);
  } else if (strcmp(key, "AlphaProc") == 0) {
    EffectAlphaFn fn = FindProc(kEffectAlphaProcs, text);
    if (fn) cls->AlphaProc = fn;
    else reader_.Problem("Unrecognized AlphaProc = '%s'", text);
  } else if (strcmp(key, "TotalParticlesCount") == 0) {
    if (ParseNumber(start, &v)) cls->TotalParticlesCount = static_cast<uint16_t>(TruncToLong(v));
    else number(&v);
  } else if (strcmp(key, "ParticlesCount") == 0) {
    if (ParseNumber(start, &v)) cls->ParticlesCount = static_cast<uint8_t>(TruncToLong(v));
    else number(&v);
  } else if (strcmp(key, "MovementSpeed") == 0) {
    number(&cls->MovementSpeed);
  } else if (strcmp(key, "AnimationSpeed") == 0) {
    if (ParseNumber(start, &v)) {
      if (v != 0.0f) {
        cls->AnimationSpeed = cls->MovementSpeed / v;
      } else {
        // MovementSpeed / 0 has no meaning; 0 keeps blink and the animation still.
        cls->AnimationSpeed = 0.0f;
        reader_.Problem("WARNING: AnimationSpeed 0 stored as 0, #%d", line);
      }
    } else {
      number(&v);
    }
  } else if (strcmp(key, "RotationSpeed") == 0) {
    number(&cls->RotationSpeed);
  } else if (strcmp(key, "isRotationSpeedRandom") == 0) {
    cls->isRotationSpeedRandom = IsTrue(text);
  } else if (strcmp(key, "CreateProc") == 0) {
    EffectCreateFn fn = FindProc(kEffectCreateProcs, text);
    if (fn) cls->CreateProc = fn;
    else reader_.Problem("Unrecognized effect CreateFunc = '%s'", text);
  } else if (strcmp(key, "CreatePeriod") == 0) {
    number(&cls->CreatePeriod);
  } else if (strcmp(key, "isCreatePeriodRandom") == 0) {
    cls->isCreatePeriodRandom = IsTrue(text);
  } else if (strcmp(key, "MoveProc") == 0) {
    EffectMoveFn fn = FindProc(kEffectMoveProcs, text);
    if (fn) cls->MoveProc = fn;
    else reader_.Problem("Unrecognized effect MoveProc = '%s'", text);
  } else if (strcmp(key, "ChildEffect") == 0) {
    ParseChildEffectList(cls->ChildEffect, text);
  } else if (strcmp(key, "ChildEffect_X") == 0) {
    number(&cls->ChildEffect_X);
  } else if (strcmp(key, "ChildEffect_Y") == 0) {
    number(&cls->ChildEffect_Y);
  } else if (strcmp(key, "ChildEffect_Z") == 0) {
    number(&cls->ChildEffect_Z);
  } else {
    reader_.Problem("%s", key);
  }
}

const CEffectClass* CEffectsClasses::getClass(const char* name) const {
  for (int i = 0; i < count_; ++i)
    if (strcmp(names_[i], name) == 0) return classes_[i].get();
  LogMessagef(0, "CEffectsClasses::getClass error (class not found '%s')", name);
  return nullptr;
}

int CEffectsClasses::IndexOf(const CEffectClass* cls) const {
  if (!cls) return -1;
  for (int i = 0; i < count_; ++i)
    if (classes_[i].get() == cls) return i;
  return -1;
}

void CEffectsClasses::ParseChildEffectList(EffectSlot* slots, const char* list) {
  const char* p = list;
  for (int i = 0; i < kChildEffectSlots && *p; ++i) {
    const char* comma = strchr(p, ',');
    size_t len = comma ? static_cast<size_t>(comma - p) : strlen(p);
    char name[kDefLineSize];
    size_t n = len < sizeof name - 1 ? len : sizeof name - 1;
    memcpy(name, p, n);
    name[n] = '\0';
    const CEffectClass* cls = nullptr;
    for (int c = 0; c < count_ && !cls; ++c)
      if (strcmp(names_[c], name) == 0) cls = classes_[c].get();
    if (!cls) {
      reader_.Problem("CEffectsClasses::getClass error (class not found '%s')", name);
      reader_.Problem("@effects.def(%d)", reader_.LineNumber());
      slots[i].Clear();
      return;
    }
    if (count_ > 0 && cls == classes_[count_ - 1].get() && slots == classes_[count_ - 1]->ChildEffect)
      reader_.Problem("WARNING: effect class '%s' is its own child effect; copies stop after a few levels, #%d",
                      name, reader_.LineNumber());
    slots[i].Refer(cls);
    if (!comma) break;
    p = comma + 1;
  }
}
