/*
 * Reads the object classes of classes.def into an array of CVisualObject records and copies those
 * records into other objects. Load starts a record at each section and passes the key lines after
 * it to KeyLine, which finds the key's row in the ClassKeys table and stores the value by the
 * row's kind. CopyAttrs walks the same table to inherit, so a new kind needs a case in both
 * switches. Names are looked up among the classes read so far, which makes the order of the file
 * matter. A class's index in the array is its ClassID.
 */
#include "objects/CVOClasses.h"

#include <cstring>
#include <type_traits>

#include "foundation/DataProblems.h"
#include "foundation/Log.h"
#include "media/CModelCollection.h"
#include "objects/CLaidOnGrid.h"
#include "objects/ClassKeys.h"
#include "objects/ObjectProcTables.h"

CVOClasses* gp_VOClasses = nullptr;

namespace {

constexpr const char* kClassesFile = "classes.def";
constexpr const char* kHeroClass = "Hero";
constexpr const char* kClassMesh = "jib01.x";
// Weapon records nest (a weapon class may carry weapons); a chain deeper than
// this is not copied, so no data can make the copy recurse without end.
constexpr int kMaxWeaponDepth = 8;

// Only the first character counts: "true", "t" and "1" are true, while "True" and "yes" are false.
bool IsTrue(const char* word) {
  return word[0] == 't' || word[0] == '1';
}

void SetBit(uint32_t* word, uint32_t bit, bool on) {
  if (on)
    *word |= bit;
  else
    *word &= ~bit;
}

// Declared ahead because the copy is recursive: CopyAttrs calls CopyKey, which calls CopyWeapon,
// which calls CopyAttrs for the nested record. depth counts the weapon levels entered.
void CopyAttrs(CVisualObject* t, const CVisualObject* s, int depth);

// Fills the slots of list from the comma-separated names of word, in order; a name
// too long for its slot leaves that slot as it was, and slots past the names keep theirs.
void ReadBonusList(char (&list)[kBonusSlots][kBonusNameSize], const char* word, CDefReader& reader) {
  const char* p = word;
  for (int i = 0; i < kBonusSlots; ++i) {
    const char* comma = strchr(p, ',');
    const size_t len = comma ? static_cast<size_t>(comma - p) : strlen(p);
    // The strict comparison leaves room for the terminator. An empty name is stored as well:
    // "a,,b" puts an empty string in the second slot.
    if (len < static_cast<size_t>(kBonusNameSize)) {
      memcpy(list[i], p, len);
      list[i][len] = '\0';
    } else {
      reader.Tell(DataProblemLevel::Error,
                  "BonusList: the name '%.*s' is longer than %d characters and is ignored",
                  static_cast<int>(len), p, kBonusNameSize - 1);
    }
    if (!comma) return;
    p = comma + 1;
  }
  // Reached only when the name in the last slot is followed by a comma.
  reader.Tell(DataProblemLevel::Error, "BonusList holds at most %d names; '%s' and what follows are ignored",
              kBonusSlots, p);
}

// "unknown key 'MovmentSpeed' (did you mean 'MovementSpeed'?)" for a word that is no key.
void TellUnknownKey(CDefReader& reader, const char* key) {
  // Without a listener the search for a similar key would be wasted work.
  if (!DataProblemsHeard()) return;
  NearestName nearest(key);
  for (const ClassKey& row : ClassKeys()) nearest.Offer(row.name);
  if (nearest.Best())
    reader.Tell(DataProblemLevel::Error, "unknown key '%s' (did you mean '%s'?); the line is ignored", key,
                nearest.Best());
  else
    reader.Tell(DataProblemLevel::Error, "unknown key '%s'; the line is ignored", key);
}

// A word that the row's kind does not know: the known words and the nearest one.
void TellUnknownWord(CDefReader& reader, const ClassKey& row, const char* word) {
  if (!DataProblemsHeard()) return;
  char words[512];
  ClassKeyWords(row, words, sizeof words);
  reader.Tell(DataProblemLevel::Error, "%s '%s' is not one of: %s; the value is ignored", row.name, word,
              words);
}

void CopyWeapon(std::unique_ptr<CVisualObject>& target, const std::unique_ptr<CVisualObject>& source,
                int depth) {
  // CopyDistinctAttrs starts at depth 0, so eight nested levels of weapons are copied and a ninth
  // is left out. The target's existing record is reused when there is one.
  if (source && depth < kMaxWeaponDepth && source.get() != target.get()) {
    if (!target) target = std::make_unique<CVisualObject>();
    CopyAttrs(target.get(), source.get(), depth + 1);
    // CreateBullets finds the class of a new bullet through the weapon record's ClassID, so the
    // copy has to name the same class as its source.
    target->ClassID = source->ClassID;
  } else if (target) {
    // A source without a weapon also takes away the one the target had, so nothing from before the
    // copy survives.
    target->ReleaseObject();
    target.reset();
  }
}

// Slots keep their positions, and an empty source slot clears its counterpart. CreateBullets stops
// at the first empty slot, so a leftover effect behind a gap would not be started, but one at the
// end of the list would.
void CopyEffects(EffectSlot* target, const EffectSlot* source) {
  for (int i = 0; i < kEffectSlots; ++i) {
    const CEffectClass* effect = source[i].Get();
    if (effect)
      CopyEffectAttrs(target[i].Own(), effect);
    else
      target[i].Clear();
  }
}

// The bytes of a plain field of row.
template <class T>
void CopyPlain(CVisualObject* t, const CVisualObject* s, const ClassKey& row) {
  // T has to be the exact type of the row's field, since it sets both the member pointer and the
  // number of bytes. Copying bytes lets one template serve arrays, which cannot be assigned, as
  // well as numbers and function pointers.
  T CVisualObject::*field = ClassKeyMember<T>(row);
  memcpy(&(t->*field), &(s->*field), sizeof(T));
}

// Copies the field of one key from s into t, the way its kind is inherited.
void CopyKey(CVisualObject* t, const CVisualObject* s, const ClassKey& row, int depth) {
  switch (row.kind) {
    case ClassKeyKind::Parent:
    case ClassKeyKind::HotKey:  // belongs to the class that names it
      break;
    case ClassKeyKind::MeshFile:
      CopyPlain<char[kMeshFilenameSize]>(t, s, row);
      break;
    case ClassKeyKind::Number:
    case ClassKeyKind::AnimationSpeed:
    case ClassKeyKind::Strength:
      CopyPlain<float>(t, s, row);
      break;
    case ClassKeyKind::Int16:
    case ClassKeyKind::ClassIndex:
    case ClassKeyKind::Orientation:
      CopyPlain<int16_t>(t, s, row);
      break;
    case ClassKeyKind::Int32:
    case ClassKeyKind::Flag:
    case ClassKeyKind::BonusCreation:
      CopyPlain<int32_t>(t, s, row);
      break;
    case ClassKeyKind::LaidOn: {
      int32_t& on = t->*ClassKeyMember<int32_t>(row);
      on = s->*ClassKeyMember<int32_t>(row);
      // TypeCode as a whole is not copied, so its laid-on bit is brought into line with the flag
      // here, as KeyLine does when it reads the key.
      SetBit(&t->TypeCode, LAIDON_BIT, on != 0);
      t->pLaidOn.reset();
      // A grid points back at the object it is built from, so the target needs its own rather than
      // the source's. The new grid starts dirty and has no vertices until its first Rebuild.
      if (on) t->pLaidOn = std::make_unique<CLaidOnGrid>(t);
      break;
    }
    case ClassKeyKind::Long: {
      int32_t& on = t->*ClassKeyMember<int32_t>(row);
      on = s->*ClassKeyMember<int32_t>(row);
      SetBit(&t->TypeCode, LONG_BIT, on != 0);
      break;
    }
    case ClassKeyKind::Gun:
    case ClassKeyKind::Weapon: {
      auto field = ClassKeyMember<std::unique_ptr<CVisualObject>>(row);
      CopyWeapon(t->*field, s->*field, depth);
      break;
    }
    case ClassKeyKind::MovementProc:
      CopyPlain<MovementProcFn>(t, s, row);
      break;
    case ClassKeyKind::BulletsCreateProc:
      CopyPlain<BulletsCreateFn>(t, s, row);
      break;
    case ClassKeyKind::BulletMoveProc:
      CopyPlain<BulletMoveFn>(t, s, row);
      break;
    case ClassKeyKind::Effects: {
      auto field = ClassKeyMember<EffectSlot[kEffectSlots]>(row);
      CopyEffects(t->*field, s->*field);
      break;
    }
    case ClassKeyKind::BonusList:
      CopyPlain<char[kBonusSlots][kBonusNameSize]>(t, s, row);
      break;
  }
}

// Overwrites every inheritable field of t, including values set before the call; the hot key is
// not inherited. t and s must be different objects, which CopyDistinctAttrs checks for outside
// callers.
void CopyAttrs(CVisualObject* t, const CVisualObject* s, int depth) {
  for (const ClassKey& row : ClassKeys()) CopyKey(t, s, row, depth);
  // Class attributes no key sets.
  t->Ammo = s->Ammo;
  t->LifeEffectOffset = s->LifeEffectOffset;
  t->pMesh = s->pMesh;
  t->pChild = s->pChild;

  // The target stays where it is and both end points fall on its position, so a long object needs
  // its end point set after the copy. This comes before the flying height is applied, so the
  // points keep the old y.
  t->StartPoint = t->Position;
  t->EndPoint = t->Position;
  if (s->isFlying && s->Orientation == ORIENT_HORIZONTAL) t->Position.y = kHeroHeight;
  t->LastFireTime = 0.0f;
}

}  // namespace

// Does nothing for a null argument or for an object copied onto itself, and returns target either
// way.
CVisualObject* CopyDistinctAttrs(CVisualObject* target, const CVisualObject* source) {
  if (target && source && target != source) CopyAttrs(target, source, 0);
  return target;
}

CVOClasses::CVOClasses(const char* dir) {
  Load(dir);
}

// Can be called again to reload. The old classes go before the old effects because their slots may
// refer to records in that catalogue, and the new effects have to be there before the first class
// line names one.
void CVOClasses::Load(const char* dir) {
  for (auto& c : classes_) c.reset();
  count_ = 0;
  effects_ = std::make_unique<CEffectsClasses>();
  effects_->Load(dir);
  LogMessage("Loading objects...", LOG_NOBREAK);
  reader_.ReadAll(
      dir, kClassesFile,
      [this] {
        if (reader_.SectionsFull(count_, kMaxClasses, "classes")) return;
        char name[kDefLineSize];
        if (reader_.SectionName(name, sizeof name) >= static_cast<size_t>(kClassNameSize)) {
          reader_.Problem("WARNING: class name too long, cut to %d characters - %s", kClassNameSize - 1,
                          name);
          reader_.Tell(DataProblemLevel::Warning,
                       "the class name '%s' is longer than %d characters and is cut", name,
                       kClassNameSize - 1);
        }
        const int index = count_;
        CopyCut(name, names_[index], sizeof names_[index]);
        // Asked before count_ grows, so the class does not find itself. A duplicate still takes an
        // index of its own, but FindClass returns the earlier one.
        if (DataProblemsHeard() && FindClass(names_[index]) >= 0)
          reader_.Tell(DataProblemLevel::Warning,
                       "a class named '%s' is defined above already; placements and references find that one",
                       names_[index]);
        classes_[index] = std::make_unique<CVisualObject>();
        CVisualObject* cls = classes_[index].get();
        if (strcmp(names_[index], kHeroClass) == 0) cls->TypeCode = HERO_TYPE;
        // From here on the key lines go to this class, as count_ - 1, and its own name can be
        // found.
        ++count_;
        // The first class of the file supplies the defaults: each later one starts as a copy of
        // it, and its own lines then override single values.
        if (index > 0) CopyDistinctAttrs(cls, classes_[0].get());
        cls->ClassID = static_cast<int16_t>(index);
      },
      [this] { KeyLine(count_ - 1); });
  if (!reader_.Stopped()) LogMessagef(0, "%d objects parsed", count_);
}

// Exact, case-sensitive search that returns the first match or -1. During Load it sees only the
// sections begun so far.
int CVOClasses::FindClass(const char* name) const {
  for (int i = 0; i < count_; ++i)
    if (strcmp(names_[i], name) == 0) return i;
  return -1;
}

// Same search as getClassID, but a miss is reported through the reader.
int CVOClasses::LookupWhileReading(const char* name) {
  const int id = FindClass(name);
  if (id < 0) reader_.Problem("CVOClasses::getClassID error (class not found '%s')", name);
  return id;
}

int CVOClasses::getClassID(const char* name) {
  const int id = FindClass(name ? name : "");
  if (id < 0) LogMessagef(0, "CVOClasses::getClassID error (class not found '%s')", name ? name : "");
  return id;
}

// Applies one key line to class index. A false result ends the reading; a bad value is reported
// and passed over with true, except for an unknown parent.
bool CVOClasses::KeyLine(int index) {
  const int line = reader_.LineNumber();
  const char* start = reader_.KeyValue(index >= 0, "class");
  if (!start) return !reader_.Stopped();  // false only for a malformed line, which stops reading
  CVisualObject* cls = classes_[index].get();
  char key[kDefLineSize];
  reader_.KeyWord(key, sizeof key);
  const ClassKey* row = FindClassKey(key);
  if (!row) {  // a word that is no key is passed over
    TellUnknownKey(reader_, key);
    return true;
  }
  char word[kDefLineSize];
  CopyWord(start, word, sizeof word);

  float v = 0.0f;
  // Parsed once for all kinds, but a failure is reported only by the kinds that call number, since
  // most words are not meant to be numbers.
  const bool isNumber = ParseNumber(start, &v);
  // Leaves *out untouched when the word is no number, so the inherited value stays in force.
  auto number = [&](float* out) {
    if (isNumber) {
      *out = v;
    } else {
      reader_.Problem("WARNING: '%s' is not a number, #%d", word, line);
      reader_.Tell(DataProblemLevel::Error, "%s needs a number, not '%s'; the value is ignored", key, word);
    }
    return isNumber;
  };
  // Goes through a local float first, then casts to whatever integer type out points to.
  auto integer = [&](auto* out) {
    float f = 0.0f;
    if (number(&f)) *out = static_cast<std::remove_pointer_t<decltype(out)>>(TruncToLong(f));
  };

  switch (row->kind) {
    case ClassKeyKind::Parent: {
      const int id = LookupWhileReading(word);
      if (id < 0) {
        reader_.Problem("voclasses: can't find class '%s', #%d", word, line);
        reader_.Tell(DataProblemLevel::Error,
                     "parent '%s': no class of that name is defined above this line; the file is not read "
                     "beyond this line",
                     word);
        reader_.Stop();
        return false;
      }
      // Replaces what the earlier lines of the section set, apart from the hot key, so the Parent
      // line belongs at the top. A class naming itself as parent changes nothing.
      CopyDistinctAttrs(cls, classes_[id].get());
      break;
    }
    case ClassKeyKind::MeshFile: {
      char(&name)[kMeshFilenameSize] = cls->*ClassKeyMember<char[kMeshFilenameSize]>(*row);
      // A name of exactly the buffer size is already too long, because the terminator needs the
      // last byte.
      if (strlen(word) >= sizeof name) {
        reader_.Problem("%s%s", "Warning: Meshfile name is too long - ", word);
        reader_.Tell(DataProblemLevel::Error, "%s '%s' is longer than %d characters and is cut", key, word,
                     kMeshFilenameSize - 1);
      }
      CopyCut(word, name, sizeof name);
      break;
    }
    case ClassKeyKind::Number:
      number(&(cls->*ClassKeyMember<float>(*row)));
      break;
    case ClassKeyKind::Int16:
      integer(&(cls->*ClassKeyMember<int16_t>(*row)));
      break;
    case ClassKeyKind::Int32:
      integer(&(cls->*ClassKeyMember<int32_t>(*row)));
      break;
    case ClassKeyKind::Flag:
      cls->*ClassKeyMember<int32_t>(*row) = IsTrue(word);
      break;
    case ClassKeyKind::LaidOn: {
      int32_t& on = cls->*ClassKeyMember<int32_t>(*row);
      on = IsTrue(word);
      SetBit(&cls->TypeCode, LAIDON_BIT, on != 0);
      // A grid the class already has is kept, and switching the flag off removes it, so pLaidOn is
      // set exactly when the flag is.
      if (on && !cls->pLaidOn) cls->pLaidOn = std::make_unique<CLaidOnGrid>(cls);
      if (!on) cls->pLaidOn.reset();
      break;
    }
    case ClassKeyKind::Long: {
      int32_t& on = cls->*ClassKeyMember<int32_t>(*row);
      on = IsTrue(word);
      SetBit(&cls->TypeCode, LONG_BIT, on != 0);
      break;
    }
    case ClassKeyKind::AnimationSpeed: {
      float f = 0.0f;
      if (number(&f)) {
        float& speed = cls->*ClassKeyMember<float>(*row);
        if (f != 0.0f) {
          // Uses MovementSpeed as it stands at this line, so that key has to come first; changing
          // it later does not recalculate this value. MovementSpeed 30 with AnimationSpeed 6
          // stores 5.
          speed = cls->MovementSpeed / f;
        } else {
          // MovementSpeed / 0 has no meaning; 0 means the class does not animate.
          speed = 0.0f;
          reader_.Problem("WARNING: AnimationSpeed 0 stored as 0, #%d", line);
          reader_.Tell(DataProblemLevel::Warning, "AnimationSpeed 0 would divide by zero; it is stored as 0");
        }
      }
      break;
    }
    case ClassKeyKind::Strength: {
      float& strength = cls->*ClassKeyMember<float>(*row);
      // A Damage of -1 counts as not set and takes the strength. If Damage is -1, Strength 50
      // makes both 50, and a later Strength 80 leaves Damage at 50. An inherited Damage other than
      // -1 is kept.
      if (number(&strength) && cls->Damage == -1.0f) cls->Damage = strength;
      break;
    }
    case ClassKeyKind::Gun:
    case ClassKeyKind::Weapon:
      SetWeapon(*row, word);
      break;
    case ClassKeyKind::MovementProc: {
      MovementProcFn fn = FindProc(kMovementProcs, word);
      // An unknown word keeps the inherited procedure, and the same holds for the two bullet
      // procedures below.
      if (fn)
        cls->*ClassKeyMember<MovementProcFn>(*row) = fn;
      else {
        reader_.Problem("Unknown MovementProc='%s' at line %d", word, line);
        TellUnknownWord(reader_, *row, word);
      }
      break;
    }
    case ClassKeyKind::BulletsCreateProc: {
      BulletsCreateFn fn = FindProc(kBulletsCreateProcs, word);
      if (fn)
        cls->*ClassKeyMember<BulletsCreateFn>(*row) = fn;
      else
        TellUnknownWord(reader_, *row, word);
      break;
    }
    case ClassKeyKind::BulletMoveProc: {
      BulletMoveFn fn = FindProc(kBulletMoveProcs, word);
      if (fn)
        cls->*ClassKeyMember<BulletMoveFn>(*row) = fn;
      else
        TellUnknownWord(reader_, *row, word);
      break;
    }
    case ClassKeyKind::ClassIndex: {
      const int id = LookupWhileReading(word);
      if (id < 0) {
        reader_.Problem("%s error", row->name);
        reader_.Tell(DataProblemLevel::Error, "%s '%s': no class of that name is defined above this line",
                     row->name, word);
      }
      // Unlike the procedures above, a failed lookup does overwrite the inherited value: -1 is
      // stored, for which NameOf and ClassOf return null.
      cls->*ClassKeyMember<int16_t>(*row) = static_cast<int16_t>(id);
      break;
    }
    case ClassKeyKind::Effects:
      ParseEffectList(cls->*ClassKeyMember<EffectSlot[kEffectSlots]>(*row), word, row->name);
      break;
    case ClassKeyKind::BonusList:
      ReadBonusList(cls->*ClassKeyMember<char[kBonusSlots][kBonusNameSize]>(*row), word, reader_);
      break;
    case ClassKeyKind::BonusCreation:
      if (const WordValue* e = FindWordValue(kBonusCreationWords, word))
        cls->*ClassKeyMember<int32_t>(*row) = e->value;
      else
        TellUnknownWord(reader_, *row, word);
      break;
    case ClassKeyKind::Orientation:
      if (const WordValue* e = FindWordValue(kOrientationWords, word))
        cls->*ClassKeyMember<int16_t>(*row) = static_cast<int16_t>(e->value);
      else
        TellUnknownWord(reader_, *row, word);
      break;
    case ClassKeyKind::HotKey: {
      char& hotKey = cls->*ClassKeyMember<char>(*row);
      // A quote takes the next character as it is, and a number is a character code: 'F and 70
      // both give F, while a bare 5 gives code 5, not the digit.
      if (word[0] == '\'')
        hotKey = word[1];
      else if (isNumber)
        hotKey = static_cast<char>(static_cast<uint8_t>(TruncToLong(v)));
      else
        number(&v);
      // Called only for its report; the word is known not to be a number here, so v does not
      // change.
      break;
    }
  }
  return true;
}

// Fills one weapon slot of the class being read, which is always the last one, with a full copy of
// the named class. The copy is a snapshot, so lines that change either class later do not reach
// it.
void CVOClasses::SetWeapon(const ClassKey& row, const char* name) {
  CVisualObject* cls = classes_[count_ - 1].get();
  std::unique_ptr<CVisualObject>& slot = cls->*ClassKeyMember<std::unique_ptr<CVisualObject>>(row);
  // The old record goes first, so a weapon naming its own class copies the class
  // as it stands without the weapon being replaced.
  if (slot) slot->ReleaseObject();
  slot.reset();
  // Made before the lookup, so after an unknown name the slot holds a default record rather than
  // null.
  auto weapon = std::make_unique<CVisualObject>();
  const int id = LookupWhileReading(name);
  if (id < 0) {
    reader_.Problem("%s not found!", row.name);
    reader_.Tell(DataProblemLevel::Error,
                 "%s '%s': no class of that name is defined above this line; the weapon stays empty",
                 row.name, name);
  } else {
    CopyDistinctAttrs(weapon.get(), classes_[id].get());
    weapon->ClassID = static_cast<int16_t>(id);
    // Only a Gun row starts with this ammunition; a Weapon row keeps the Ammo copied from its
    // class.
    if (row.kind == ClassKeyKind::Gun) weapon->Ammo = kWeaponAmmo;
  }
  slot = std::move(weapon);
}

// Fills the slots from a comma-separated list of effect names. Slots past the last name keep what
// the class inherited, so a shorter list does not clear the rest. The test of *p lets a trailing
// comma end the list quietly, whereas an empty name in the middle counts as unknown.
void CVOClasses::ParseEffectList(EffectSlot* slots, const char* list, const char* key) {
  const char* p = list;
  for (int i = 0; i < kEffectSlots && *p; ++i) {
    const char* comma = strchr(p, ',');
    const size_t len = comma ? static_cast<size_t>(comma - p) : strlen(p);
    char name[kDefLineSize];
    const size_t n = len < sizeof name - 1 ? len : sizeof name - 1;
    memcpy(name, p, n);
    name[n] = '\0';
    const CEffectClass* effect = nullptr;
    for (int c = 0; c < effects_->Count() && !effect; ++c)
      if (strcmp(effects_->Name(c), name) == 0) effect = effects_->Class(c);
    if (!effect) {
      reader_.Problem("CEffectsClasses::getClass error (class not found '%s')", name);
      reader_.Problem("@classes.def(%d)", reader_.LineNumber());
      reader_.Tell(
          DataProblemLevel::Error,
          "%s '%s': no effect of that name in effects.def; this slot stays empty and the rest of the "
          "list is ignored",
          key, name);
      // Clearing this slot also hides inherited effects behind it from loops that stop at the
      // first empty slot, as those in CreateBullets do.
      slots[i].Clear();
      return;
    }
    // The slot refers to the catalogue's record, while CopyEffects fills a record of the target's
    // own. This is why effects_ has to live as long as the classes.
    slots[i].Refer(effect);
    if (!comma) break;
    p = comma + 1;
  }
}

// Makes object one of class index: copies the class's attributes, then sets the ClassID to match.
// On a bad index or a null object it logs and changes nothing.
void CVOClasses::SetDistinctAttrs2(CVisualObject* object, int index) {
  if (index < 0 || index >= count_) {
    LogMessage("SetDistinctAttrs2: invalid parameter 2");
    return;
  }
  if (!object || !classes_[index]) {
    LogMessage("SetDistinctAttrs2: invalid parameter 1");
    return;
  }
  CopyDistinctAttrs(object, classes_[index].get());
  object->ClassID = static_cast<int16_t>(index);
}

// An unknown name arrives as -1 and is refused by the index check, so it logs two messages and
// leaves the object as it was.
void CVOClasses::SetDistinctAttrsByName(CVisualObject* object, const char* name) {
  SetDistinctAttrs2(object, getClassID(name));
}

// Gives every class the same model and remembers the collection; a bullet later tries to take its
// own model from its shooter's collection. It covers the classes loaded so far, so it belongs
// after Load, and it does not reach the weapon records inside them.
void CVOClasses::SetClassMeshes(CModelCollection* meshCollection) {
  if (!meshCollection) return;
  for (int i = 0; i < count_; ++i) {
    classes_[i]->pMesh = meshCollection->GetModel(kClassMesh);
    classes_[i]->pMeshCollection = meshCollection;
  }
}

// Returns null for an index outside the loaded classes, including the -1 of a failed lookup. The
// text lives in names_, which the next Load overwrites.
const char* CVOClasses::NameOf(int index) const {
  return index >= 0 && index < count_ ? names_[index] : nullptr;
}

// The record still belongs to this object, and the next Load destroys it, so the pointer must not
// be kept across a reload.
CVisualObject* CVOClasses::ClassOf(int index) const {
  return index >= 0 && index < count_ ? classes_[index].get() : nullptr;
}
