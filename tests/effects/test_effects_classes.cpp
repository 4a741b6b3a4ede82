// Reading effects.def: the template section, the value rules of this file (the
// whole rest of the line is the value), procedure words, child lists and the
// stop conditions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "effects/CEffectsClasses.h"
#include "effects/EffectKeys.h"
#include "effects/EffectProcTables.h"
#include "effects/EffectProcs.h"
#include "tests/objects/DefTestDir.h"
#include "tests/support/DefReaderChecks.h"

namespace {

// Checks how the text of effects.def becomes a table of effect classes, and how those classes are
// copied. Most tests hand a short text to a helper that writes it to a test directory and loads
// the table in its constructor, so classes and kept problems can be looked up straight away. The
// first section of a text is the template that later sections start from, which is why many texts
// open with an otherwise empty section. A bad value is logged and reading goes on, while a
// structural error stops the reader and keeps the classes read so far.
struct Loaded {
  DefTestDir dir;
  CEffectsClasses table;
  explicit Loaded(const std::string& text) {
    dir.Write("effects.def", text);
    table.Load(dir.Prefix().c_str());
  }
  const CEffectClass* Get(const char* name) const { return table.getClass(name); }
  bool Logged(const char* text) const { return HasKeptProblem(table.Reader(), text); }
};

TEST(EffectsClasses, TemplateGivesDefaultsAndAnimationSpeedFollowsMovementSpeed) {
  Loaded f(
      "; template first\n"
      "[base]\n"
      "SizeStart = 4\n"
      "MovementSpeed = 2\n"
      "CreateProc = center\n"
      "\n"
      "[only_speed]\n"
      "MovementSpeed = 3\n"
      "[anim_after]\n"
      "MovementSpeed = 2\n"
      "AnimationSpeed = 4\n"
      "[anim_before]\n"
      "AnimationSpeed = 4\n"
      "MovementSpeed = 8\n");
  // The template counts as a class of its own, so four headers give four entries.
  ASSERT_EQ(f.table.Count(), 4);
  EXPECT_FALSE(f.table.Reader().Stopped());
  const CEffectClass* base = f.Get("base");
  EXPECT_FLOAT_EQ(base->SizeStart, 4.0f);
  EXPECT_FLOAT_EQ(base->SizeStop, 10.0f);  // initial value
  EXPECT_EQ(base->CreateProc, &EffectCreate_center);
  const CEffectClass* onlySpeed = f.Get("only_speed");
  EXPECT_FLOAT_EQ(onlySpeed->SizeStart, 4.0f);  // from the template
  EXPECT_EQ(onlySpeed->CreateProc, &EffectCreate_center);
  // A new MovementSpeed alone does not rescale AnimationSpeed, which keeps its inherited 1.
  EXPECT_FLOAT_EQ(onlySpeed->AnimationSpeed, 1.0f);
  // The stored value is MovementSpeed divided by the number in the file: 2 / 4 = 0.5.
  EXPECT_FLOAT_EQ(f.Get("anim_after")->AnimationSpeed, 0.5f);
  // Before MovementSpeed it divides the inherited speed 2.
  EXPECT_FLOAT_EQ(f.Get("anim_before")->AnimationSpeed, 0.5f);
  // The later speed is stored but the division is not redone; with 8 it would have given 8 / 4 =
  // 2. The order of the two keys therefore matters.
  EXPECT_FLOAT_EQ(f.Get("anim_before")->MovementSpeed, 8.0f);
}

TEST(EffectsClasses, ValueIsTheRestOfTheLine) {
  Loaded f(
      "[a]\n"
      "AlphaProc = fade ; pulses\n"
      "SizeStart = 7 ; numbers accept a comment\n"
      "MoveProc = sine\n"
      "MeshFilename = smoke_4.png\n"
      "SoundFilename =  boom\r\n"
      "Orientation = camera\n"
      "[b]\n"
      "AlphaProc = fadeout\n"
      "CreateProc = nowhere\n"
      "MoveProc = sine \n"
      "Bogus = 1\n");
  const CEffectClass* a = f.Get("a");
  // Words are compared with the whole rest of the line, comment included, so no procedure matches
  // and the pointer stays null.
  EXPECT_EQ(a->AlphaProc, nullptr);
  EXPECT_TRUE(f.Logged("Unrecognized AlphaProc = 'fade ; pulses'"));
  EXPECT_FLOAT_EQ(a->SizeStart, 7.0f);
  EXPECT_EQ(a->MoveProc, &EffectMove_sine);
  EXPECT_STREQ(a->MeshFilename, "smoke_4.png");
  EXPECT_STREQ(a->SoundFilename, " boom");  // the blank before the value belongs to it
  EXPECT_EQ(a->Orientation, kOrientCamera);
  const CEffectClass* b = f.Get("b");
  EXPECT_EQ(b->AlphaProc, &EffectAlpha_fadeout);
  // The template sets no CreateProc either, so there is nothing to inherit and the unknown word
  // leaves null.
  EXPECT_EQ(b->CreateProc, nullptr);
  EXPECT_TRUE(f.Logged("Unrecognized effect CreateFunc = 'nowhere'"));
  EXPECT_EQ(b->MoveProc, &EffectMove_sine);  // inherited; "sine " is not a word
  EXPECT_TRUE(f.Logged("Unrecognized effect MoveProc = 'sine '"));
  EXPECT_TRUE(f.Logged("Bogus"));
}

TEST(EffectsClasses, ColourWithAndWithoutPrefix) {
  Loaded f(
      "[a]\n"
      "Color = 80FF2010\n"
      "DispersionColor = 0x00102030\n"
      "[b]\n"
      "Color = 0x80FF2010\n"
      "[c]\n"
      "Color = ffffffff\n");
  EXPECT_EQ(f.Get("a")->Color, 0x80FF2010u);
  EXPECT_EQ(f.Get("a")->DispersionColor, 0x00102030u);
  EXPECT_EQ(f.Get("b")->Color, 0x80FF2010u);
  // Lower case digits are accepted, and the full 32 bits must survive, which a signed 32-bit
  // conversion could not hold.
  EXPECT_EQ(f.Get("c")->Color, 0xFFFFFFFFu);
}

TEST(EffectsClasses, NumbersBooleansAndIntegerFields) {
  Loaded f(
      "[a]\n"
      "BitmapFramesCount = 4.9\n"
      "TotalParticlesCount = 65537\n"
      "ParticlesCount = 5\n"
      "AlwaysOnTop = true\n"
      "isCreatePeriodRandom = 1\n"
      "isRotationSpeedRandom = TRUE\n"
      "RadiusStop = nothing\n");
  const CEffectClass* a = f.Get("a");
  // The fraction is cut off, not rounded: 4.9 gives 4.
  EXPECT_EQ(a->BitmapFramesCount, 4);
  // 65537 is 0x10001, and only the low 16 bits are kept, leaving 1.
  EXPECT_EQ(a->TotalParticlesCount, 1);  // 16 bits
  EXPECT_EQ(a->ParticlesCount, 5);
  EXPECT_EQ(a->AlwaysOnTop, 1);
  EXPECT_EQ(a->isCreatePeriodRandom, 1);
  // The word is case sensitive: "true" and "1" set a flag, "TRUE" does not.
  EXPECT_EQ(a->isRotationSpeedRandom, 0);
  EXPECT_FLOAT_EQ(a->RadiusStop, 0.0f);  // not a number: unchanged, and reported
  EXPECT_GT(f.table.Reader().ProblemCount(), 0);
}

TEST(EffectsClasses, ChildListsReplaceOnlyTheSlotsGiven) {
  Loaded f(
      "[base]\n"
      "[spark]\n"
      "[smoke]\n"
      "[fire]\n"
      "ChildEffect = spark,smoke,base\n"
      "[fire2]\n"
      "parent = fire\n"
      "ChildEffect = smoke\n"
      "[fire3]\n"
      "parent = fire\n"
      "ChildEffect = spark,later,smoke\n"
      "[later]\n");
  const CEffectClass* fire = f.Get("fire");
  EXPECT_EQ(fire->ChildEffect[0].Get(), f.Get("spark"));
  // A name in a list refers to the class in the table, whereas a child that arrives through parent
  // is a separate block. The difference decides whether a change to the named class would show up
  // here.
  EXPECT_TRUE(fire->ChildEffect[0].IsReference());
  const CEffectClass* fire2 = f.Get("fire2");
  EXPECT_EQ(fire2->ChildEffect[0].Get(), f.Get("smoke"));
  // Slots 1 and 2 keep the copies that parent made (own blocks, not the classes).
  ASSERT_NE(fire2->ChildEffect[1].Get(), nullptr);
  EXPECT_FALSE(fire2->ChildEffect[1].IsReference());
  EXPECT_NE(fire2->ChildEffect[1].Get(), f.Get("smoke"));
  EXPECT_NE(fire2->ChildEffect[2].Get(), nullptr);
  const CEffectClass* fire3 = f.Get("fire3");
  EXPECT_EQ(fire3->ChildEffect[0].Get(), f.Get("spark"));
  // The failed name also clears the copy of smoke that parent had put in slot 1.
  EXPECT_EQ(fire3->ChildEffect[1].Get(), nullptr);  // "later" is not read yet
  // Slot 2 still holds the copy of base inherited from fire, not the smoke named after the failed
  // entry.
  EXPECT_NE(fire3->ChildEffect[2].Get(), nullptr);  // the rest of the list was ignored
  EXPECT_TRUE(f.Logged("CEffectsClasses::getClass error (class not found 'later')"));
  EXPECT_TRUE(f.Logged("@effects.def(11)"));
}

TEST(EffectsClasses, ParentCopiesAndSkipsChildOffsets) {
  Loaded f(
      "[base]\n"
      "[a]\n"
      "SizeStop = 3\n"
      "ChildEffect_X = 5\n"
      "[b]\n"
      "parent = a\n"
      "[c]\n"
      "SizeStop = 9\n"
      "parent = c\n");
  EXPECT_FLOAT_EQ(f.Get("b")->SizeStop, 3.0f);
  // The 5 set in the parent is left out of the copy, so the field stays at the template's 0.
  EXPECT_FLOAT_EQ(f.Get("b")->ChildEffect_X, 0.0f);
  EXPECT_FLOAT_EQ(f.Get("c")->SizeStop, 9.0f);  // parent on itself changes nothing
}

TEST(EffectsClasses, StopConditionsKeepWhatWasRead) {
  struct Case {
    const char* text;
    int count;
    const char* message;
  };
  const std::string longName(80, 'n');
  const std::string tooLong = "[a]\n[" + longName + "]\n[c]\n";
  std::string many;
  for (int i = 0; i < 129; ++i) many += "[e" + std::to_string(i) + "]\n";
  const Case cases[] = {
      {"[a]\nSizeStart=3\n[b]\n", 1, "wrong classes description format #2"},
      {"[a]\n[b]\nparent = zzz\n[c]\n", 2, "voclasses: can't find class 'zzz', #3"},
      {many.c_str(), 128, "too many effects classes at line 129"},
  };
  for (const Case& c : cases) {
    Loaded f(c.text);
    EXPECT_EQ(f.table.Count(), c.count) << c.message;
    EXPECT_TRUE(f.table.Reader().Stopped()) << c.message;
    EXPECT_TRUE(f.Logged(c.message)) << c.message;
  }
  Loaded f(tooLong);
  EXPECT_EQ(f.table.Count(), 1);
  EXPECT_TRUE(f.table.Reader().Stopped());
}

TEST(EffectsClasses, MissingFileGivesAnEmptyTable) {
  // The directory is used directly here because the helper would create the file.
  DefTestDir dir;
  CEffectsClasses table;
  table.Load(dir.Prefix().c_str());
  EXPECT_EQ(table.Count(), 0);
  EXPECT_TRUE(table.Reader().Stopped());
  EXPECT_STREQ(table.Reader().KeptProblem(0).text, "file not found 'effects.def'");
}

TEST(EffectsClasses, CopyEffectAttrsMakesOwnChildrenAndClearsMissingOnes) {
  Loaded f(
      "[base]\n"
      "[leaf]\n"
      "SizeStart = 2\n"
      "[mid]\n"
      "ChildEffect = leaf\n"
      "[top]\n"
      "ChildEffect = mid,leaf\n");
  CEffectClass copy;
  // Fills a slot that the source leaves empty, so the copy has something to clear.
  copy.ChildEffect[2].Refer(f.Get("leaf"));
  CopyEffectAttrs(&copy, f.Get("top"));
  ASSERT_NE(copy.ChildEffect[0].Get(), nullptr);
  EXPECT_FALSE(copy.ChildEffect[0].IsReference());
  EXPECT_NE(copy.ChildEffect[0].Get(), f.Get("mid"));
  const CEffectClass* grandChild = copy.ChildEffect[0].Get()->ChildEffect[0].Get();
  ASSERT_NE(grandChild, nullptr);
  EXPECT_FLOAT_EQ(grandChild->SizeStart, 2.0f);
  EXPECT_NE(grandChild, f.Get("leaf"));
  EXPECT_EQ(copy.ChildEffect[2].Get(), nullptr);
  // The classes themselves are untouched by the copy.
  EXPECT_EQ(f.Get("top")->ChildEffect[0].Get(), f.Get("mid"));
}

TEST(EffectsClasses, EffectAmongItsOwnChildrenCopiesWithoutEnd) {
  Loaded f(
      "[base]\n"
      "[loop]\n"
      "ChildEffect = loop\n");
  CEffectClass copy;
  CopyEffectAttrs(&copy, f.Get("loop"));  // must terminate
  int depth = 0;
  // Counts the copy itself as 1. Had the copy kept a reference to the class, this walk would never
  // end, since that class is its own first child.
  for (const CEffectClass* e = &copy; e; e = e->ChildEffect[0].Get()) ++depth;
  EXPECT_GT(depth, 1);
  EXPECT_LT(depth, 32);
}

// Reader and copy both walk the key table: each key must have one row, and every
// row's field must be the one its kind reads (a mismatch ends the program).
TEST(EffectsClasses, KeyTableHasOneRowPerKeyAndEveryRowReads) {
  std::string text = "[base]\n[full]\n";
  for (const EffectKey& row : EffectKeys()) {
    // Comparing addresses exposes a duplicate key: the lookup can return only one of the two rows,
    // so the other fails.
    EXPECT_EQ(FindEffectKey(row.name), &row) << row.name;
    // The parent key is left out because no class is called "3", and an unknown parent stops the
    // reader. A procedure word of "3" is merely reported.
    if (row.kind != EffectKeyKind::Parent) text += std::string(row.name) + " = 3\n";
  }
  text += "[copy]\nparent = full\n";
  Loaded f(text);
  EXPECT_EQ(f.table.Count(), 3);
  EXPECT_FALSE(f.table.Reader().Stopped());
  // The value has passed through both the reader and the parent copy.
  EXPECT_FLOAT_EQ(f.Get("copy")->RotationSpeed, 3.0f);
}

TEST(EffectsClasses, ProcedureTablesHoldDistinctProcedures) {
  ExpectDistinctProcedures(kEffectCreateProcs);
  ExpectDistinctProcedures(kEffectMoveProcs);
  ExpectDistinctProcedures(kEffectAlphaProcs);
  // Finding a word from its procedure only works while no procedure appears twice in a table.
  EXPECT_STREQ(ProcWord(kEffectAlphaProcs, &EffectAlpha_blinkrandom), "blinkrandom");
}

}  // namespace
