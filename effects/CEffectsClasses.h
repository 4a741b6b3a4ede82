// The effect class table read from effects.def: up to 128 named attribute
// blocks in file order. The first section is the template of all later ones and
// "parent" copies an earlier class. Object classes refer to these blocks by name;
// the table owns them and lives as long as the object class table.
#pragma once

#include <cstdint>
#include <memory>

#include "effects/CEffectClass.h"
#include "foundation/CDefReader.h"

constexpr int kMaxEffectClasses = 128;

// The value of an effects.def key line from its start (CDefReader::ValueStart): the rest of
// the line less its line break, cut to outSize-1.
void EffectValueText(const char* start, char* out, size_t outSize);

class CEffectsClasses {
 public:
  CEffectsClasses() = default;
  CEffectsClasses(const CEffectsClasses&) = delete;
  CEffectsClasses& operator=(const CEffectsClasses&) = delete;

  // Reads effects.def from dir (a prefix such as "Levels\"); logs the outcome.
  // Classes read before a stop condition stay in the table.
  void Load(const char* dir);

  // First class named exactly name, or nullptr (logged).
  [[nodiscard]] const CEffectClass* getClass(const char* name) const;
  // Resolves up to three comma-separated names into slots 0.. (see the .cpp);
  // slots beyond the names given keep their contents.
  void ParseChildEffectList(EffectSlot* slots, const char* list);

  [[nodiscard]] int Count() const { return count_; }
  [[nodiscard]] const char* Name(int i) const { return names_[i]; }
  [[nodiscard]] const CEffectClass* Class(int i) const { return classes_[i].get(); }
  // Index of the class whose block is cls, or -1.
  [[nodiscard]] int IndexOf(const CEffectClass* cls) const;
  // The reader of the last Load: line problems and whether it stopped early.
  [[nodiscard]] const CDefReader& Reader() const { return reader_; }

 private:
  void KeyLine(CEffectClass* cls);

  CDefReader reader_;  // keeps the line number while reading
  uint16_t count_ = 0;
  char names_[kMaxEffectClasses][kEffectNameSize] = {};
  std::unique_ptr<CEffectClass> classes_[kMaxEffectClasses];
};
