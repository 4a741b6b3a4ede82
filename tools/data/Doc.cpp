// "doc KIND" prints the document of one kind of data file as Markdown; "doc all
// DIR" writes every document and their index into DIR (make docs: into docs/).
// The keys of classes.def, effects.def and the menu come from the readers' own
// tables, so a key the readers learn is documented with them; the limits in the
// other documents are the readers' constants.
#include <cctype>
#include <cstdarg>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "effects/CEffectClass.h"
#include "effects/EffectKeys.h"
#include "effects/EffectProcTables.h"
#include "menus/MenuFields.h"
#include "objects/ClassKeys.h"
#include "objects/ObjectProcTables.h"
#include "tools/data/DataTool.h"
#include "tools/data/DocWriter.h"

// Turns the readers' key tables, constants and freshly built records into Markdown. DocVerb picks
// entries of this table, opens the output and hands a DocWriter to Banner and then to the entry's
// function, which mixes fixed paragraphs with tables built row by row. For each key, one helper
// describes the value it takes, one reads the default out of a fresh record, and one lists its
// words. The order here is also the order of the index and of the usage text, and the file names
// serve both for writing and for the links.
const DocKind kDocKinds[8] = {
    {"classes", "classes-def.md", "Object classes: Levels/classes.def", DocClasses},
    {"effects", "effects-def.md", "Effects: Levels/effects.def", DocEffects},
    {"missions", "missions-txt.md", "Missions: Levels/missions.txt", DocMissions},
    {"maps", "height-maps.md", "Height maps: Levels/*.bmp", DocMaps},
    {"models", "x-models.md", "Models: Models/*.x", DocModels},
    {"sound", "sound-ini.md", "Sound events: sound.ini", DocSound},
    {"language", "language-ini.md", "Texts and the font: language.ini", DocLanguage},
    {"menu", "menu-xml.md", "The main menu: Menu/menu-main.xml", DocMenu},
};

namespace {

// Only linked from the index; "doc all" does not write it, so it has to be in the output directory
// already.
constexpr const char* kWalkthrough = "add-an-enemy-and-a-mission.md";

// Formats at most 4095 characters and drops the rest without notice, which limits each paragraph,
// heading and text block written through DocWriter. The list is used up by the call; va_start and
// va_end stay with the caller.
std::string VFormat(const char* format, va_list args) {
  char text[4096];
  vsnprintf(text, sizeof text, format, args);
  return text;
}

// Escapes the column separator of Markdown tables: "a|b" becomes "a\|b". Without this a '|' in a
// meaning would open an extra column.
std::string Cell(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

// Comes before the document's own text in both forms of the verb, so printed and written documents
// start alike. The comment names the command that makes the document again.
void Banner(DocWriter& doc, const DocKind& kind) {
  doc.Text(
      "<!-- Written by `kelvaran-data doc %s` (make docs); change the tables and texts in "
      "tools/data/Doc*.cpp "
      "and the readers' key tables, not this file. -->\n\n",
      kind.kind);
  doc.Heading(1, "%s", kind.title);
}

// --- classes.def -------------------------------------------------------------

std::string ClassValue(const ClassKey& row) {
  // Filled for each key, but only the kinds that answer "one of" use it.
  char words[512];
  ClassKeyWords(row, words, sizeof words);
  // There is no default case, so a compiler that warns about unhandled enum values points here
  // when a kind is added. The empty string after the switch is for a value outside the enum.
  switch (row.kind) {
    case ClassKeyKind::Parent:
    case ClassKeyKind::Gun:
    case ClassKeyKind::Weapon:
    case ClassKeyKind::ClassIndex:
      return "class name, defined above";
    case ClassKeyKind::MeshFile:
      // One less than the field, whose last place belongs to the terminator; the effect names and
      // menu texts subtract 1 for the same reason.
      return Format("file name, at most %d characters", kMeshFilenameSize - 1);
    case ClassKeyKind::Number:
    case ClassKeyKind::AnimationSpeed:
    case ClassKeyKind::Strength:
      return "number";
    case ClassKeyKind::Int16:
    case ClassKeyKind::Int32:
      return "whole number (a fraction is cut off)";
    case ClassKeyKind::Flag:
    case ClassKeyKind::LaidOn:
    case ClassKeyKind::Long:
      return "1 or true; anything else is 0";
    case ClassKeyKind::MovementProc:
    case ClassKeyKind::BulletsCreateProc:
    case ClassKeyKind::BulletMoveProc:
    case ClassKeyKind::Orientation:
    case ClassKeyKind::BonusCreation:
      return Format("one of: %s", words);
    case ClassKeyKind::Effects:
      return Format("up to %d effect names, comma-separated, no blanks", kEffectSlots);
    case ClassKeyKind::BonusList:
      return Format("up to %d class names, comma-separated, no blanks", kBonusSlots);
    case ClassKeyKind::HotKey:
      return "'c for the letter c, or a character code";
  }
  return "";
}

// The array reference lets the compiler deduce the table's length. The test for null is needed
// because a std::string cannot be built from a null pointer.
template <class Fn, int N>
std::string ProcOrNone(const ProcEntry<Fn> (&table)[N], Fn fn) {
  const char* word = ProcWord(table, fn);
  return word ? word : "none";
}

// Turns a stored number back into the word a data file would use. The first entry with the value
// wins, and a value without a word is shown as its number, so 7 outside the table gives "7".
template <int N>
std::string WordOf(const WordValue (&table)[N], int value) {
  for (const WordValue& w : table)
    if (w.value == value) return w.word;
  return std::to_string(value);
}

// The value of a fresh class record, before the template section gives its own.
std::string ClassDefault(const ClassKey& row, const CVisualObject& fresh) {
  // ClassKeyMember gives a pointer to the member behind the key, and its template argument has to
  // be the member's real type. The kind is what tells that type, so kinds are grouped by storage
  // here, not by meaning as in ClassValue.
  switch (row.kind) {
    case ClassKeyKind::Parent:
      // parent is an instruction to copy another class, so there is no default to show.
      return "";
    case ClassKeyKind::MeshFile: {
      // The member is a whole array, so its size is part of the type asked for; it then decays to
      // the pointer used below.
      const char* name = fresh.*ClassKeyMember<char[kMeshFilenameSize]>(row);
      return name[0] ? name : "none";
    }
    case ClassKeyKind::Number:
    case ClassKeyKind::AnimationSpeed:
    case ClassKeyKind::Strength:
      return Format("%g", double(fresh.*ClassKeyMember<float>(row)));
    case ClassKeyKind::Int16:
      return std::to_string(fresh.*ClassKeyMember<int16_t>(row));
    case ClassKeyKind::ClassIndex:
      // The record holds only a number, and no class table is at hand to name it. Zero means no
      // class; anything else shows as "?".
      return fresh.*ClassKeyMember<int16_t>(row) == 0 ? "none" : "?";
    case ClassKeyKind::Int32:
    case ClassKeyKind::Flag:
    case ClassKeyKind::LaidOn:
    case ClassKeyKind::Long:
      return std::to_string(fresh.*ClassKeyMember<int32_t>(row));
    case ClassKeyKind::BonusCreation:
      // Same storage as the whole numbers above, but shown as the word a data file would hold.
      return WordOf(kBonusCreationWords, fresh.*ClassKeyMember<int32_t>(row));
    case ClassKeyKind::Orientation:
      return WordOf(kOrientationWords, fresh.*ClassKeyMember<int16_t>(row));
    case ClassKeyKind::MovementProc:
      return ProcOrNone(kMovementProcs, fresh.*ClassKeyMember<MovementProcFn>(row));
    case ClassKeyKind::BulletsCreateProc:
      return ProcOrNone(kBulletsCreateProcs, fresh.*ClassKeyMember<BulletsCreateFn>(row));
    case ClassKeyKind::BulletMoveProc:
      return ProcOrNone(kBulletMoveProcs, fresh.*ClassKeyMember<BulletMoveFn>(row));
    case ClassKeyKind::Gun:
    case ClassKeyKind::Weapon:
    case ClassKeyKind::Effects:
    case ClassKeyKind::BonusList:
      // Answered without looking at the record. If a fresh record ever starts with entries in
      // these lists, this case has to change with it.
      return "none";
    case ClassKeyKind::HotKey:
      // A zero character means no key. It is tested first, because a string made of it would put a
      // NUL into the table.
      return fresh.*ClassKeyMember<char>(row) ? std::string(1, fresh.*ClassKeyMember<char>(row)) : "none";
  }
  return "";
}

// --- effects.def ---------------------------------------------------------------

std::string EffectValue(const EffectKey& row) {
  // The effects counterpart of ClassValue; a new kind of effect key needs a case here and in
  // EffectDefault, and one in WordsOf if it takes words.
  char words[512];
  EffectKeyWords(row, words, sizeof words);
  switch (row.kind) {
    case EffectKeyKind::Parent:
      return "effect name, defined above";
    case EffectKeyKind::FileName:
      return Format("text, at most %d characters", kEffectNameSize - 1);
    case EffectKeyKind::Number:
    case EffectKeyKind::AnimationSpeed:
    case EffectKeyKind::ChildOffset:
      return "number";
    case EffectKeyKind::Hex:
      return "hexadecimal, 8 digits, 0x optional";
    case EffectKeyKind::UInt8:
      return "whole number, 0 to 255";
    case EffectKeyKind::UInt16:
      return "whole number, 0 to 65535";
    case EffectKeyKind::Flag:
      return "1 or true; anything else is 0";
    case EffectKeyKind::Orientation:
    case EffectKeyKind::AlphaProc:
    case EffectKeyKind::CreateProc:
    case EffectKeyKind::MoveProc:
      return Format("one of: %s", words);
    case EffectKeyKind::ChildEffects:
      return Format("up to %d effect names, comma-separated, no blanks", kChildEffectSlots);
  }
  return "";
}

// Works like ClassDefault, on an effect record: the type given to EffectKeyMember must be the one
// the field is stored as.
std::string EffectDefault(const EffectKey& row, const CEffectClass& fresh) {
  switch (row.kind) {
    case EffectKeyKind::Parent:
      return "";
    case EffectKeyKind::FileName: {
      const char* text = fresh.*EffectKeyMember<char[kEffectNameSize]>(row);
      return text[0] ? text : "none";
    }
    case EffectKeyKind::Number:
    case EffectKeyKind::AnimationSpeed:
    case EffectKeyKind::ChildOffset:
      return Format("%g", double(fresh.*EffectKeyMember<float>(row)));
    case EffectKeyKind::Hex:
      // Padded to the eight digits the value column asks for: 255 is shown as 000000FF.
      return Format("%08X", unsigned(fresh.*EffectKeyMember<uint32_t>(row)));
    case EffectKeyKind::UInt8:
      // to_string has no overload for a byte, so the value is promoted to int and 65 prints as
      // "65", not as the letter A.
      return std::to_string(fresh.*EffectKeyMember<uint8_t>(row));
    case EffectKeyKind::UInt16:
      return std::to_string(fresh.*EffectKeyMember<uint16_t>(row));
    case EffectKeyKind::Flag:
      return std::to_string(fresh.*EffectKeyMember<int32_t>(row));
    case EffectKeyKind::Orientation:
      return WordOf(kEffectOrientationWords, fresh.*EffectKeyMember<uint8_t>(row));
    case EffectKeyKind::AlphaProc:
      // A fresh effect is expected to have no procedure. A "?" in the document shows that one is
      // set, without naming it.
      return fresh.*EffectKeyMember<EffectAlphaFn>(row) ? "?" : "none";
    case EffectKeyKind::CreateProc:
    case EffectKeyKind::MoveProc:
      // Both keys are read through one function type; a move field of another type would need a
      // case of its own.
      return fresh.*EffectKeyMember<EffectCreateFn>(row) ? "?" : "none";
    case EffectKeyKind::ChildEffects:
      return "none";
  }
  return "";
}

using WordRows = std::vector<std::pair<const char*, const char*>>;

// Works for any table whose entries have a word and a meaning, so the procedure tables and the
// word tables share it. Only the pointers are copied, so the table must outlive the rows.
template <class Entry, int N>
WordRows RowsOf(const Entry (&table)[N]) {
  WordRows rows;
  for (const Entry& e : table) rows.emplace_back(e.word, e.meaning);
  return rows;
}

// An empty result means that the key takes no words, and WordTables then leaves it out. Because of
// the default case a new kind that takes words gets no table, and no compiler warning, until it is
// added here.
WordRows WordsOf(const ClassKey& row) {
  switch (row.kind) {
    case ClassKeyKind::MovementProc:
      return RowsOf(kMovementProcs);
    case ClassKeyKind::BulletsCreateProc:
      return RowsOf(kBulletsCreateProcs);
    case ClassKeyKind::BulletMoveProc:
      return RowsOf(kBulletMoveProcs);
    case ClassKeyKind::Orientation:
      return RowsOf(kOrientationWords);
    case ClassKeyKind::BonusCreation:
      return RowsOf(kBonusCreationWords);
    default:
      return {};
  }
}

// Overloaded on the key type, so that WordTables can call WordsOf without knowing which file it
// documents.
WordRows WordsOf(const EffectKey& row) {
  switch (row.kind) {
    case EffectKeyKind::CreateProc:
      return RowsOf(kEffectCreateProcs);
    case EffectKeyKind::MoveProc:
      return RowsOf(kEffectMoveProcs);
    case EffectKeyKind::AlphaProc:
      return RowsOf(kEffectAlphaProcs);
    case EffectKeyKind::Orientation:
      return RowsOf(kEffectOrientationWords);
    default:
      return {};
  }
}

// One table per key that takes a word: every word and what it does.
template <class Key>
void WordTables(DocWriter& doc, std::span<const Key> keys) {
  // Key is deduced from the argument, and deduction does no conversion: the caller has to pass a
  // span of const keys, not an array or a vector.
  doc.Heading(2, "Words");
  doc.Para(
      "Keys that take a word know exactly these; any other word is ignored (and listed by the checker).");
  for (const Key& row : keys) {
    const WordRows words = WordsOf(row);
    // Without this, each number or file name key would get a heading with an empty table under it.
    if (words.empty()) continue;
    doc.Heading(3, "%s", row.name);
    doc.Table({"word", "what it does"});
    for (const auto& [word, meaning] : words) doc.Row({Format("`%s`", word), meaning});
    doc.EndTable();
  }
}

// The text common to the two .def files. The section word is put into the sentences ("class" or
// "effect"), and wholeLine picks the paragraph on where a value ends, the one rule that differs
// between the files.
void SharedLineRules(DocWriter& doc, const char* file, const char* section, bool wholeLine) {
  doc.Heading(2, "How the file is read");
  doc.Para(
      "%s is plain text, read line by line; a line holds at most %d characters (a longer one is read as "
      "several). What a line is depends on its first character:",
      file, kDefLineSize - 1);
  // Written with Text and its own single line breaks so that the items form one list; only the
  // last item ends with the blank line that closes it.
  doc.Text(
      "- `[name]` starts a %s. The name runs from after `[` to the next blank, less its last character, so "
      "write the `]` right after the name and no blank inside it.\n",
      section);
  doc.Text("- `;` starts a comment; an empty line is skipped.\n");
  doc.Text("- Anything else is a key line: `Key = value`, belonging to the %s above it.\n\n", section);
  doc.Para(
      "Write the key, a blank, `=`, a blank and the value. The character right after `=` is skipped whatever "
      "it is, so `Strength =100` reads `00`; a line without ` = ` (`Strength=100`) stops the reading of the "
      "file. Keys are matched exactly, capitals included.");
  if (wholeLine)
    doc.Para(
        "The value is the whole rest of the line: a comment or a blank after a word becomes part of it, so "
        "`AlphaProc = fade ; slow` names no procedure. Numbers may be followed by a comment.");
  else
    doc.Para("The value is the first word after the `=`; a comment may follow it.");
  // The section word appears twice, so it is passed twice; the number and order of the arguments
  // must follow the placeholders when the wording changes.
  doc.Para(
      "The first %s of the file is the template: every later one starts as a copy of it. `parent` copies "
      "any %s defined above, at the line where it stands; the keys after it override what it copied. A "
      "name used by another key must be defined above the line that uses it.",
      section, section);
}

}  // namespace

// For cells and other strings built before they are written. It shares the length limit of
// VFormat.
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  return text;
}

void DocWriter::Heading(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The cast selects the constructor that repeats a character: level 2 gives "##". The temporary
  // strings live until fprintf returns, so both pointers stay valid for the call.
  fprintf(out_, "%s %s\n\n", std::string(size_t(level), '#').c_str(), VFormat(format, args).c_str());
  va_end(args);
}

// The text is a printf format even when it has no arguments, so a percent sign meant for the
// reader must be written twice. The blank line added here separates it from the next block.
void DocWriter::Para(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fprintf(out_, "%s\n\n", VFormat(format, args).c_str());
  va_end(args);
}

void DocWriter::Text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The text is already formatted; fputs keeps a percent sign in it from being read as a format
  // again. No line break is added, so callers bring their own.
  fputs(VFormat(format, args).c_str(), out_);
  va_end(args);
}

// The header goes through Row, so it is escaped like the other cells. The rule under it gets one
// part per column: three columns give "|---|---|---|". Rows must follow directly, and then
// EndTable.
void DocWriter::Table(const std::vector<std::string>& header) {
  Row(header);
  std::string rule = "|";
  for (size_t i = 0; i < header.size(); ++i) rule += "---|";
  fprintf(out_, "%s\n", rule.c_str());
}

// The cells {"a", "b"} give "| a | b |". The number of cells is not compared with the header, so
// each caller has to keep the two in step.
void DocWriter::Row(const std::vector<std::string>& cells) {
  std::string line = "|";
  for (const std::string& c : cells) line += " " + Cell(c) + " |";
  fprintf(out_, "%s\n", line.c_str());
}

// The blank line ends the table; without it a paragraph that follows would be taken for another
// row.
void DocWriter::EndTable() {
  fputs("\n", out_);
}

void DocClasses(DocWriter& doc) {
  doc.Para(
      "Every thing in a mission is an object of a class: the hero, enemies, buildings, scenery laid on the "
      "ground, bonuses, weapons and the bullets they fire. A class names its model, how it moves (a movement "
      "procedure), what it fires (weapon classes), what it drops and which effects it shows. The game reads "
      "up to %d classes; a class's place in the file is its number.",
      kMaxClasses);
  // The false selects the paragraph saying that a value is the first word after the '=';
  // DocEffects passes true for values that run to the end of the line.
  SharedLineRules(doc, "classes.def", "class", false);
  doc.Para(
      "Names the game looks up itself: `Hero` (the player's craft), and for the hero's weapon levels "
      "`machinegun1_weapon_Hero`, `rocket1_weapon_Hero` and `plasma1_weapon_Hero` upwards (the highest level "
      "is the last of an unbroken row of numbers). Placements whose class name starts with `Teleporter` are "
      "the mission's exit, and names starting with `Bonus` are bonuses (see missions-txt.md).");
  doc.Heading(2, "Keys");
  doc.Para(
      "*Default* is the value of a fresh class before the template gives its own; every class after the "
      "template starts from the template's values instead.");
  doc.Table({"key", "value", "unit", "default", "what it does"});
  // Built by the record's own constructor, so a default changed there appears in the table the
  // next time the document is made.
  const CVisualObject fresh;
  // One row per entry of the reader's key table, in its order. A key added to that table needs no
  // change here unless it brings a new kind.
  for (const ClassKey& row : ClassKeys())
    doc.Row({Format("`%s`", row.name), ClassValue(row), row.unit, ClassDefault(row, fresh), row.meaning});
  doc.EndTable();
  WordTables(doc, ClassKeys());
  doc.Para(
      "A line the reader does not understand is passed over in silence by the game; `kelvaran-data check "
      "data` lists it with the nearest known key.");
}

void DocEffects(DocWriter& doc) {
  doc.Para(
      "Explosions, smoke, sparks, fire, muzzle flashes and trails are effects: a class of particles (images "
      "or models) made in bursts, moving, fading and living a set time. Object classes name effects in their "
      "`LifeEffect`, `FireEffect` and `DestroyEffect` keys. The game reads up to %d effects.",
      kMaxEffectClasses);
  SharedLineRules(doc, "effects.def", "effect", true);
  doc.Heading(2, "Keys");
  doc.Para("*Default* is the value of a fresh effect before the template gives its own.");
  doc.Table({"key", "value", "unit", "default", "what it does"});
  // Plays the part of the fresh class record in DocClasses: the default column is read out of it,
  // not typed in by hand.
  const CEffectClass fresh;
  for (const EffectKey& row : EffectKeys())
    doc.Row({Format("`%s`", row.name), EffectValue(row), row.unit, EffectDefault(row, fresh), row.meaning});
  doc.EndTable();
  WordTables(doc, EffectKeys());
  doc.Para(
      "A key the reader does not know is written to the session log and otherwise ignored; `kelvaran-data "
      "check data` lists it with the nearest known key.");
}

void DocMenu(DocWriter& doc) {
  doc.Para(
      "The main menu is an XML file. Its one `Screen` element holds the background, the click and hover "
      "sounds and the button fonts; inside it, `Button`, `Slider`, `Edit`, `Image` and `Text` elements in "
      "any "
      "order. Each kind is read in the order of the file. Positions and sizes are fractions of the window: "
      "`xc`, `yc` is the centre of an element, (0, 0) the top left, (1, 1) the bottom right. File paths are "
      "below the data directory (`Bitmaps\\Menu\\button_out.png`). An attribute that is left out keeps its "
      "empty or zero value; a value longer than its field is cut.");
  // The return type has to be spelled out: some cases return a literal and others a std::string,
  // and a lambda cannot deduce one type from both. The sizes are size_t, hence %zu, and a text
  // field must have a size of at least 1 or the subtraction wraps around.
  const auto valueOf = [](const MenuField& f) -> std::string {
    switch (f.kind) {
      case MenuFieldKind::Number:
        return "number";
      case MenuFieldKind::Text:
        return Format("text, at most %zu characters", f.size - 1);
      case MenuFieldKind::File:
        return Format("file path, at most %zu characters", f.size - 1);
      case MenuFieldKind::TextKey:
        return Format("language.ini key, at most %zu characters", f.size - 1);
      case MenuFieldKind::Align:
        return "left or right; anything else centres";
      case MenuFieldKind::Stretch:
        return "no: the image's own pixel size; anything else: stretched to the box";
    }
    return "";
  };
  // Shared by Screen and the elements inside it, so all tables of the menu document have the same
  // three columns.
  const auto table = [&](std::span<const MenuField> fields) {
    doc.Table({"attribute", "value", "what it is"});
    for (const MenuField& f : fields) doc.Row({Format("`%s`", f.attribute), valueOf(f), f.meaning});
    doc.EndTable();
  };
  doc.Heading(2, "Screen");
  table(MenuScreenFields());
  for (const MenuElement& e : MenuElements()) {
    doc.Heading(2, "%s", e.name);
    std::string meaning = e.meaning;
    // Works on a copy, because the meaning in the table starts in lower case for use inside a
    // sentence. The test keeps an empty meaning from being indexed, and the cast keeps toupper
    // within its allowed range.
    if (!meaning.empty()) meaning[0] = char(toupper(static_cast<unsigned char>(meaning[0])));
    doc.Para("%s; at most %d in a menu.", meaning.c_str(), e.limit);
    table(e.fields);
  }
  doc.Para(
      "Texts are keys of language.ini: the translation of the current language is shown, the key itself "
      "when there is none; a text naming a .png or .tga file is drawn as that image. Toggle buttons and "
      "sliders keep their state in config.ini, section OPTIONS, under their `name`. `kelvaran-data check "
      "data` lists unknown elements and attributes, missing files and texts without a translation.");
}

int DocVerb(int argc, char** argv) {
  // One argument prints a document to standard output. A word that matches no kind, "all" without
  // a directory included, leaves the loop and ends at the usage text.
  if (argc == 1) {
    for (const DocKind& kind : kDocKinds) {
      if (strcmp(kind.kind, argv[0]) != 0) continue;
      DocWriter doc(stdout);
      Banner(doc, kind);
      kind.write(doc);
      return 0;
    }
  } else if (argc == 2 && strcmp(argv[0], "all") == 0) {
    // The slash is added here, so "docs" gives docs/classes-def.md. The directory itself is not
    // created; if it does not exist, the first fopen fails.
    const std::string dir = std::string(argv[1]) + "/";
    for (const DocKind& kind : kDocKinds) {
      // Binary mode keeps line ends as plain '\n' on every system, so the documents come out the
      // same wherever they are made.
      FILE* f = fopen((dir + kind.file).c_str(), "wb");
      if (!f) {
        fprintf(stderr, "kelvaran-data: cannot write %s%s\n", dir.c_str(), kind.file);
        // Stops at the first file that cannot be opened. Documents written before it stay, and the
        // index is not reached.
        return 1;
      }
      DocWriter doc(f);
      Banner(doc, kind);
      kind.write(doc);
      // This loop opens and closes the file; the writer only prints into it. Nothing may be
      // written through doc after this point.
      fclose(f);
    }
    // The index comes last, when all the documents it links to have been written.
    FILE* f = fopen((dir + "README.md").c_str(), "wb");
    if (!f) {
      fprintf(stderr, "kelvaran-data: cannot write %sREADME.md\n", dir.c_str());
      return 1;
    }
    DocWriter doc(f);
    doc.Text("<!-- Written by `kelvaran-data doc all docs` (make docs). -->\n\n");
    doc.Heading(1, "The data files of Kelvaran");
    doc.Para(
        "Nearly everything in a mission is text in the data directory `data/`. Each file kind has its "
        "document; the tables of keys are written from the game's own readers, so they say what the game "
        "reads. Start with [the walk-through](%s): it adds an enemy and a mission step by step.",
        kWalkthrough);
    // The links are bare file names, because the index lies in the same directory as the
    // documents.
    for (const DocKind& kind : kDocKinds) doc.Text("- [%s](%s)\n", kind.title, kind.file);
    // Ends the list, or the next paragraph would be read as part of its last item.
    doc.Text("\n");
    doc.Para(
        "`build/tools/kelvaran-data check data` reads every one of these files with the game's readers and "
        "lists each problem as `file:line: message`; it exits with 1 when it found one. `kelvaran-data doc "
        "KIND` prints one document.");
    fclose(f);
    return 0;
  }
  // Reached for an unknown kind or a wrong number of arguments. The exit code 2 sets a wrong call
  // apart from 1, a file that could not be written.
  fputs("usage: kelvaran-data doc KIND | doc all DIR\n  KIND:", stderr);
  for (const DocKind& kind : kDocKinds) fprintf(stderr, " %s", kind.kind);
  fputs("\n", stderr);
  return 2;
}
