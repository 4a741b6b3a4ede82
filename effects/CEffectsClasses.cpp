/*
 * Reads effects.def into a table of named effect classes and finds classes by name or address.
 * Load has the reader call one function per section, which adds a class, and one per key line,
 * which passes the newest class to KeyLine. KeyLine looks the key up in the key table and parses
 * the value by its kind, so the order of lines matters: names must be defined above their use, and
 * some values build on earlier ones. Messages go two ways, through Problem and, in a more helpful
 * wording, through Tell.
 */
#include "effects/CEffectsClasses.h"

#include <cstring>
#include <type_traits>

#include "effects/EffectKeys.h"
#include "effects/EffectProcTables.h"
#include "foundation/DataProblems.h"
#include "foundation/Log.h"

namespace {

constexpr const char* kEffectsFile = "effects.def";

// Looks at the first character only and is case-sensitive: "true" and "10" are true, while "True",
// "yes" and an empty value are false, without a message.
bool IsTrue(const char* text) {
  return text[0] == 't' || text[0] == '1';
}

void TellUnknownKey(CDefReader& reader, const char* key) {
  // Skips the search for a similar name when nobody would see the message.
  if (!DataProblemsHeard()) return;
  NearestName nearest(key);
  for (const EffectKey& row : EffectKeys()) nearest.Offer(row.name);
  if (nearest.Best())
    reader.Tell(DataProblemLevel::Error, "unknown key '%s' (did you mean '%s'?); the line is ignored", key,
                nearest.Best());
  else
    reader.Tell(DataProblemLevel::Error, "unknown key '%s'; the line is ignored", key);
}

// The whole rest of the line is the value here, so a comment or a blank after a
// right word makes it unknown; the hint says so.
void TellUnknownWord(CDefReader& reader, const EffectKey& row, const char* text) {
  if (!DataProblemsHeard()) return;
  char words[512];
  EffectKeyWords(row, words, sizeof words);
  char first[kDefLineSize];
  CopyWord(text, first, sizeof first);
  // Both strings are wrapped in separators so that strstr matches whole words only: in ", one,
  // two," the search for ", two," succeeds and ", tw," fails. This relies on the list being
  // separated by a comma and a blank. The 4 extra bytes cover the added characters.
  char listed[sizeof words + 4];
  snprintf(listed, sizeof listed, ", %s,", words);
  char wanted[kDefLineSize + 4];
  snprintf(wanted, sizeof wanted, ", %s,", first);
  if (first[0] && strcmp(first, text) != 0 && strstr(listed, wanted))
    reader.Tell(DataProblemLevel::Error,
                "%s '%s': in effects.def the value is the whole rest of the line; leave nothing after '%s'",
                row.name, text, first);
  else
    reader.Tell(DataProblemLevel::Error, "%s '%s' is not one of: %s; the value is ignored", row.name, text,
                words);
}

}  // namespace

// Copies the value and removes one line break from its end, nothing else. "smoke\r\n" becomes
// "smoke", but "smoke \n" keeps its blank and will not match a name or word without it. A carriage
// return with no line feed after it also stays.
void EffectValueText(const char* start, char* out, size_t outSize) {
  // CR LF counts as one break, as the file reads on the system it was written for.
  CopyCut(start, out, outSize);
  size_t n = strlen(out);
  if (n > 0 && out[n - 1] == '\n') {
    out[--n] = '\0';
    if (n > 0 && out[n - 1] == '\r') out[--n] = '\0';
  }
}

void CEffectsClasses::Load(const char* dir) {
  // Frees the classes of an earlier load, so pointers obtained from the table before this call
  // must no longer be used.
  for (auto& c : classes_) c.reset();
  count_ = 0;
  LogMessage("Loading effects...", LOG_NOBREAK);
  reader_.ReadAll(
      dir, kEffectsFile,
      [this] {
        if (reader_.SectionsFull(count_, kMaxEffectClasses, "effects classes")) return;
        char name[kDefLineSize];
        // The terminator needs a byte, so 79 characters fit and a name of 80 stops the reading.
        if (reader_.SectionName(name, sizeof name) >= static_cast<size_t>(kEffectNameSize)) {
          reader_.Problem("WARNING: effect class name too long '%s' at line %d", name, reader_.LineNumber());
          reader_.Tell(
              DataProblemLevel::Error,
              "the effect name '%s' is longer than %d characters; the file is not read beyond this line",
              name, kEffectNameSize - 1);
          reader_.Stop();
          return;
        }
        CopyCut(name, names_[count_], sizeof names_[count_]);
        // A duplicate is still added and its key lines fill it, but lookups by name run from the
        // start and return the earlier class.
        for (int i = 0; i < count_ && DataProblemsHeard(); ++i)
          if (strcmp(names_[i], names_[count_]) == 0)
            reader_.Tell(DataProblemLevel::Warning,
                         "an effect named '%s' is defined above already; references find that one", name);
        classes_[count_] = std::make_unique<CEffectClass>();
        // The first class of the file serves as the default for the others: each later one starts
        // with its finished values, while the first starts with the constructor's. Children arrive
        // as copies, not as references.
        if (count_ > 0) CopyEffectAttrs(classes_[count_].get(), classes_[0].get());
        // Raised only once the entry is complete, since the key lines that follow go to
        // classes_[count_ - 1].
        ++count_;
      },
      [this] { KeyLine(count_ > 0 ? classes_[count_ - 1].get() : nullptr); });
  if (!reader_.Stopped()) LogMessagef(0, "%d effects parsed", count_);
}

// Applies one key line to cls, which is null before the first section. The value is kept in two
// forms: start, which the number parsers read, and text, without its line break, for names, words
// and messages. An unknown key is reported and changes nothing.
void CEffectsClasses::KeyLine(CEffectClass* cls) {
  const int line = reader_.LineNumber();
  const char* start = reader_.KeyValue(cls != nullptr, "effect class");
  if (!start) return;
  char key[kDefLineSize];
  reader_.KeyWord(key, sizeof key);
  char text[kDefLineSize];
  EffectValueText(start, text, sizeof text);
  const EffectKey* row = FindEffectKey(key);
  if (!row) {
    reader_.Problem("%s", key);
    TellUnknownKey(reader_, key);
    return;
  }

  auto number = [&](float* out) {
    if (!ParseNumber(start, out)) {
      reader_.Problem("WARNING: '%s' is not a number, #%d", text, line);
      reader_.Tell(DataProblemLevel::Error, "%s needs a number, not '%s'; the value is ignored", key, text);
    }
  };
  // A whole number, truncated; a value that is no number leaves the field as it was.
  auto integer = [&](auto* out) {
    // Parsed into a local first so that a bad value cannot touch the field; number is then called
    // only for its messages. The result is narrowed to the field's type: 2.9 is stored as 2, and
    // 300 in an 8-bit field as 44.
    float v = 0.0f;
    if (ParseNumber(start, &v))
      *out = static_cast<std::remove_pointer_t<decltype(out)>>(TruncToLong(v));
    else
      number(&v);
  };

  switch (row->kind) {
    case EffectKeyKind::Parent: {
      int found = -1;
      // The class being read is in the table too, so naming itself finds it and the copy does
      // nothing, unless an earlier class has the same name.
      for (int i = 0; i < count_ && found < 0; ++i)
        if (strcmp(names_[i], text) == 0) found = i;
      if (found < 0) {
        reader_.Problem("voclasses: can't find class '%s', #%d", text, line);
        reader_.Tell(DataProblemLevel::Error,
                     "parent '%s': no effect of that name is defined above this line; the file is not read "
                     "beyond this line",
                     text);
        reader_.Stop();
        return;
      }
      // The copy replaces the whole block except the child offsets, so keys set above the Parent
      // line in this section are lost and keys below it override the parent.
      CopyEffectAttrs(cls, classes_[found].get());
      break;
    }
    case EffectKeyKind::FileName: {
      char(&name)[kEffectNameSize] = cls->*EffectKeyMember<char[kEffectNameSize]>(*row);
      if (!CopyCut(text, name, sizeof name)) {
        reader_.Problem("WARNING: %s value too long, cut - %s", key, text);
        reader_.Tell(DataProblemLevel::Error, "%s '%s' is longer than %d characters and is cut", key, text,
                     kEffectNameSize - 1);
      }
      break;
    }
    case EffectKeyKind::Number:
    case EffectKeyKind::ChildOffset:
      number(&(cls->*EffectKeyMember<float>(*row)));
      break;
    case EffectKeyKind::Hex:
      if (!ParseHex(start, &(cls->*EffectKeyMember<uint32_t>(*row)))) {
        reader_.Problem("WARNING: '%s' is not a hexadecimal number, #%d", text, line);
        reader_.Tell(DataProblemLevel::Error, "%s needs a hexadecimal ARGB number (FF8040C0), not '%s'", key,
                     text);
      }
      break;
    case EffectKeyKind::UInt8:
      integer(&(cls->*EffectKeyMember<uint8_t>(*row)));
      break;
    case EffectKeyKind::UInt16:
      integer(&(cls->*EffectKeyMember<uint16_t>(*row)));
      break;
    case EffectKeyKind::Orientation:
      if (const WordValue* e = FindWordValue(kEffectOrientationWords, text))
        cls->*EffectKeyMember<uint8_t>(*row) = static_cast<uint8_t>(e->value);
      else
        TellUnknownWord(reader_, *row, text);
      break;
    case EffectKeyKind::Flag:
      cls->*EffectKeyMember<int32_t>(*row) = IsTrue(text);
      break;
    case EffectKeyKind::AlphaProc: {
      // An unknown word gives null here, and the field then keeps its inherited procedure.
      EffectAlphaFn fn = FindProc(kEffectAlphaProcs, text);
      if (fn)
        cls->*EffectKeyMember<EffectAlphaFn>(*row) = fn;
      else {
        reader_.Problem("Unrecognized AlphaProc = '%s'", text);
        TellUnknownWord(reader_, *row, text);
      }
      break;
    }
    case EffectKeyKind::AnimationSpeed: {
      float v = 0.0f;
      if (ParseNumber(start, &v)) {
        float& speed = cls->*EffectKeyMember<float>(*row);
        if (v != 0.0f) {
          // Uses MovementSpeed as it stands at this line, so a MovementSpeed further down does not
          // change the result. With MovementSpeed 0.5 and a value of 2, 0.25 is stored.
          speed = cls->MovementSpeed / v;
        } else {
          // MovementSpeed / 0 has no meaning; 0 keeps blink and the animation still.
          speed = 0.0f;
          reader_.Problem("WARNING: AnimationSpeed 0 stored as 0, #%d", line);
          reader_.Tell(DataProblemLevel::Warning, "AnimationSpeed 0 would divide by zero; it is stored as 0");
        }
      } else {
        number(&v);
      }
      break;
    }
    case EffectKeyKind::CreateProc: {
      EffectCreateFn fn = FindProc(kEffectCreateProcs, text);
      if (fn)
        cls->*EffectKeyMember<EffectCreateFn>(*row) = fn;
      else {
        reader_.Problem("Unrecognized effect CreateFunc = '%s'", text);
        TellUnknownWord(reader_, *row, text);
      }
      break;
    }
    case EffectKeyKind::MoveProc: {
      EffectMoveFn fn = FindProc(kEffectMoveProcs, text);
      if (fn)
        cls->*EffectKeyMember<EffectMoveFn>(*row) = fn;
      else {
        reader_.Problem("Unrecognized effect MoveProc = '%s'", text);
        TellUnknownWord(reader_, *row, text);
      }
      break;
    }
    case EffectKeyKind::ChildEffects:
      ParseChildEffectList(cls->*EffectKeyMember<EffectSlot[kChildEffectSlots]>(*row), text);
      break;
  }
}

const CEffectClass* CEffectsClasses::getClass(const char* name) const {
  for (int i = 0; i < count_; ++i)
    if (strcmp(names_[i], name) == 0) return classes_[i].get();
  LogMessagef(0, "CEffectsClasses::getClass error (class not found '%s')", name);
  return nullptr;
}

// Compares addresses, so a copy of a class, such as the block a child slot owns, gives -1 even
// when its values are equal.
int CEffectsClasses::IndexOf(const CEffectClass* cls) const {
  if (!cls) return -1;
  for (int i = 0; i < count_; ++i)
    if (classes_[i].get() == cls) return i;
  return -1;
}

// Fills the slots from a comma-separated list, taking names exactly as written: in "a, b" the
// second name begins with a blank. Slots beyond the end of the list keep what they inherited, an
// empty list changes nothing, and names after the third are ignored. A trailing comma adds no
// entry, but "a,,b" looks up an empty name for the second slot.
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
      reader_.Tell(
          DataProblemLevel::Error,
          "ChildEffect '%s': no effect of that name is defined above this line; this slot stays empty "
          "and the rest of the list is ignored",
          name);
      // Drops an inherited child from the slot whose name was not found; the slots after it are
      // not touched.
      slots[i].Clear();
      return;
    }
    // The newest class is already in the table while its own section is read, so it can name
    // itself. That is allowed, because CopyBlock limits the depth.
    if (count_ > 0 && cls == classes_[count_ - 1].get() && slots == classes_[count_ - 1]->ChildEffect) {
      reader_.Problem(
          "WARNING: effect class '%s' is its own child effect; copies stop after a few levels, #%d", name,
          reader_.LineNumber());
      reader_.Tell(DataProblemLevel::Warning,
                   "the effect '%s' is its own child effect; its copies stop after a few levels", name);
    }
    // Stores a reference and no copy; a block of its own is made only when this class is copied
    // into another class or a running effect.
    slots[i].Refer(cls);
    if (!comma) break;
    p = comma + 1;
  }
}
