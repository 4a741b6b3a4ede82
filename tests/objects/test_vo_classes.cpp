// Reading classes.def: the template, the value rules of this file (one word two
// characters after the '='), names, weapons, effect lists and the stop conditions;
// and applying classes to objects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "objects/CLaidOnGrid.h"
#include "objects/CVOClasses.h"
#include "objects/ClassKeys.h"
#include "objects/ObjectProcTables.h"
#include "tests/objects/DefTestDir.h"
#include "tests/support/DefReaderChecks.h"

namespace {

// Effects file for tests that pass none of their own. Only spark sets SizeStart, so a copy of it
// can be recognised by the value 2.
constexpr const char* kEffects =
    "[e_base]\n"
    "[spark]\n"
    "SizeStart = 2\n"
    "[smoke]\n"
    "[flash]\n";

// Builds a class table from text. Both files must be on disk before the table is made, as its
// constructor reads them. The directory is declared first and so is destroyed last, after the
// table.
struct Classes {
  DefTestDir dir;
  std::unique_ptr<CVOClasses> table;
  explicit Classes(const std::string& classes, const char* effects = kEffects) {
    dir.Write("effects.def", effects);
    dir.Write("classes.def", classes);
    table = std::make_unique<CVOClasses>(dir.Prefix().c_str());
  }
  // Gives null for an unknown name, for which getClassID returns a negative index. The object
  // belongs to the table and must not be kept beyond it.
  CVisualObject* Get(const char* name) const {
    const int id = table->getClassID(name);
    return id < 0 ? nullptr : table->Class(id);
  }
  const CEffectClass* Effect(const char* name) const { return table->Effects()->getClass(name); }
  bool Logged(const char* text) const { return HasKeptProblem(table->Reader(), text); }
};

// A class starts as a copy of the template. A negative Damage counts as not set and takes the
// Strength, even when Strength comes on a later line, as in fresh. AnimationSpeed is stored as
// MovementSpeed divided by the value given, so 10 and 2 make 5.
TEST(VOClasses, TemplateStrengthDamageAndAnimationSpeed) {
  Classes c(
      "[Template]\n"
      "Strength = 40\n"
      "MovementSpeed = 10\n"
      "isEnemy = 1\n"
      "[plain]\n"
      "[tank]\n"
      "Strength = 90\n"
      "AnimationSpeed = 2\n"
      "[walker]\n"
      "MovementSpeed = 10\n"
      "AnimationSpeed = 2\n"
      "[still]\n"
      "MovementSpeed = 0\n"
      "AnimationSpeed = 2\n"
      "[fresh]\n"
      "Damage = -1\n"
      "Strength = 5\n");
  // The template counts as a class too and has index 0.
  ASSERT_EQ(c.table->Count(), 6);
  const CVisualObject* tmpl = c.Get("Template");
  EXPECT_FLOAT_EQ(tmpl->Strength, 40.0f);
  EXPECT_FLOAT_EQ(tmpl->Damage, 40.0f);
  const CVisualObject* plain = c.Get("plain");
  EXPECT_FLOAT_EQ(plain->Strength, 40.0f);
  EXPECT_EQ(plain->isEnemy, 1);
  const CVisualObject* tank = c.Get("tank");
  EXPECT_FLOAT_EQ(tank->Strength, 90.0f);
  EXPECT_FLOAT_EQ(tank->Damage, 40.0f);         // inherited, so already set
  EXPECT_FLOAT_EQ(tank->AnimationSpeed, 5.0f);  // inherited speed 10 / 2
  EXPECT_FLOAT_EQ(c.Get("walker")->AnimationSpeed, 5.0f);
  // A standing object gets 0 / 2 = 0.
  EXPECT_FLOAT_EQ(c.Get("still")->AnimationSpeed, 0.0f);
  EXPECT_FLOAT_EQ(c.Get("fresh")->Damage, 5.0f);
}

// Class a collects odd values: each one must fall back or be cut without ending the file, which
// the values checked in b and c prove.
TEST(VOClasses, ValueRulesOfKeyLines) {
  Classes c(
      "[Template]\n"
      "[a]\n"
      "Strength =100\n"
      "Score = 25 ; a comment after the value\n"
      "isFlying = TRUE\n"
      "isTransparent = t\n"
      "isStatic = 0\n"
      "LaidOn_Layer = 2.9\n"
      "editor_hkey = 'q\n"
      "Unknown = 4\n"
      "Orientation = sideways\n"
      "BonusCreation = static\n"
      "[b]\n"
      "editor_hkey = 65\n"
      "MovementProc = flybysides\n"
      "BulletsCreateProc = fan\n"
      "BulletsMoveProc = straight\n"
      "Orientation = camera\n"
      "[c]\n"
      "MovementProc = wobble\n"
      "BulletsCreateProc = spray\n");
  const CVisualObject* a = c.Get("a");
  EXPECT_FLOAT_EQ(a->Strength, 0.0f);  // "00": the character after '=' is skipped
  // Only the first word after the equals sign is the value, so the comment behind it does no harm.
  EXPECT_EQ(a->Score, 25);
  // Flags are case sensitive: a small t is true, while TRUE reads as 0.
  EXPECT_EQ(a->isFlying, 0);
  EXPECT_EQ(a->isTransparent, 1);
  EXPECT_EQ(a->isStatic, 0);
  // The fraction is cut off, not rounded: 2.9 becomes 2.
  EXPECT_EQ(a->LaidOn_Layer, 2);
  // A leading quote means the character after it; without the quote, as in class b, the number is
  // the key code itself.
  EXPECT_EQ(a->editor_hkey, 'q');
  // An unknown word leaves the surface orientation and is no reason to stop.
  EXPECT_EQ(a->Orientation, ORIENT_SURFACE);
  EXPECT_EQ(a->BonusCreation, 0);
  const CVisualObject* b = c.Get("b");
  EXPECT_EQ(b->editor_hkey, 65);
  EXPECT_EQ(b->MovementProc, &Movement_flybysides);
  EXPECT_EQ(b->BulletsCreateFunc, &BulletCreate_Fan);
  EXPECT_EQ(b->BulletMoveFunc, &BulletMove_Straight);
  EXPECT_EQ(b->Orientation, ORIENT_CAMERA);
  const CVisualObject* cc = c.Get("c");
  EXPECT_EQ(cc->MovementProc, nullptr);
  // Lines are counted from 1 over the whole file, section headers included. An unknown procedure
  // is logged and its pointer stays null.
  EXPECT_TRUE(c.Logged("Unknown MovementProc='wobble' at line 20"));
  EXPECT_EQ(cc->BulletsCreateFunc, nullptr);
  EXPECT_EQ(cc->editor_hkey, 0);  // not inherited
}

TEST(VOClasses, KeyWithoutBlankBeforeEqualsStopsReading) {
  Classes c(
      "[Template]\n"
      "[a]\n"
      "Strength=100\n"
      "[b]\n");
  // Template and a are counted because their headers were read before the bad line; b comes after
  // it and is never reached.
  EXPECT_EQ(c.table->Count(), 2);
  EXPECT_TRUE(c.table->Reader().Stopped());
  EXPECT_TRUE(c.Logged("wrong classes description format #3"));
}

TEST(VOClasses, SectionHeaders) {
  Classes c(
      "[Template]\n"
      "[tower] ; comment after the bracket\n"
      "[crane ]\n"
      "[tower]\n"
      "Score = 7\n"
      "[Hero]\n"
      "[" +
      std::string(90, 'x') + "]\n");
  EXPECT_STREQ(c.table->Name(1), "tower");
  // The last character of the header word is dropped, normally the closing bracket. Here the blank
  // ends the word early, so it is the e of crane that goes.
  EXPECT_STREQ(c.table->Name(2), "cran");
  EXPECT_EQ(c.table->getClassID("tower"), 1);  // the first of two equal names
  // The second tower is a full class with its own keys, but it can be reached by index only, since
  // a search by name ends at the first.
  EXPECT_EQ(c.table->Class(3)->Score, 7);
  // The name alone makes the hero: the section has no keys.
  EXPECT_EQ(c.Get("Hero")->TypeCode, HERO_TYPE);
  EXPECT_EQ(c.Get("Hero")->ClassID, 4);
  // An over-long name is cut to the field and reading goes on.
  EXPECT_EQ(c.table->Count(), 6);
  // Of the 90 letters 79 are kept.
  EXPECT_EQ(strlen(c.table->Name(5)), 79u);
  EXPECT_FALSE(c.table->Reader().Stopped());
}

// The first section serves as the template whatever its name, here Hero. Type marker and editor
// key stay behind, while isLaidOn is inherited and gives the copy a grid object and type bit of
// its own.
TEST(VOClasses, ClassWithoutKeysCopiesTheTemplateButNotItsMarkers) {
  Classes c(
      "[Hero]\n"
      "ScaleFactor = 2\n"
      "isLaidOn = 1\n"
      "editor_hkey = 'h\n"
      "[copy]\n");
  const CVisualObject* copy = c.Get("copy");
  EXPECT_FLOAT_EQ(copy->ScaleFactor, 2.0f);
  EXPECT_EQ(copy->TypeCode, LAIDON_BIT);  // the Hero marker is not inherited
  EXPECT_EQ(copy->editor_hkey, 0);
  EXPECT_NE(copy->pLaidOn, nullptr);
  EXPECT_EQ(copy->ClassID, 1);
}

// The effect of parent depends on its place: it overwrites what stands above it, and keys below it
// are applied on top. An unknown parent ends the reading, whereas an unknown class in
// ChildObjClass is logged, stored as -1 and passed over.
TEST(VOClasses, ParentAndNameReferences) {
  Classes c(
      "[Template]\n"
      "[wreck]\n"
      "Score = 3\n"
      "[tank]\n"
      "Score = 9\n"
      "parent = wreck\n"
      "isLong = 1\n"
      "Destroyed2Class = wreck\n"
      "ChildObjClass = turret\n"
      "[self]\n"
      "Score = 4\n"
      "parent = self\n"
      "[broken]\n"
      "parent = nowhere\n"
      "[after]\n");
  const CVisualObject* tank = c.Get("tank");
  EXPECT_EQ(tank->Score, 3);  // parent overwrote the earlier key
  EXPECT_EQ(tank->TypeCode, LONG_BIT);
  EXPECT_EQ(tank->Destroyed2Class, 1);
  EXPECT_EQ(tank->ChildObjClass, -1);
  EXPECT_TRUE(c.Logged("ChildObjClass error"));
  // A class that names itself as parent keeps its values.
  EXPECT_EQ(c.Get("self")->Score, 4);
  EXPECT_EQ(c.table->Count(), 5);  // "after" is never read
  EXPECT_TRUE(c.table->Reader().Stopped());
  EXPECT_TRUE(c.Logged("voclasses: can't find class 'nowhere', #14"));

  // A stored -1 is refused where it is used.
  CVisualObject obj;
  obj.Score = 77;
  c.table->SetDistinctAttrs2(&obj, tank->ChildObjClass);
  EXPECT_EQ(obj.Score, 77);
  EXPECT_EQ(obj.ClassID, -1);
  // Count() is the first index past the end. This call and the one with a null object must both
  // return without changing anything.
  c.table->SetDistinctAttrs2(&obj, c.table->Count());
  c.table->SetDistinctAttrs2(nullptr, 1);
  EXPECT_EQ(obj.ClassID, -1);
}

// A weapon key copies the named class into a record owned by the slot, so later changes to that
// class do not reach it.
TEST(VOClasses, WeaponRecordsAreSnapshots) {
  Classes c(
      "[Template]\n"
      "[bullet]\n"
      "FiringRate = 4\n"
      "BulletsCount = 1\n"
      "[ship]\n"
      "WeaponClass = bullet\n"
      "RocketClass = bullet\n"
      "BombClass = missing\n"
      "[bullet2]\n"
      "parent = bullet\n"
      "[turret]\n"
      "FiringRate = 2\n"
      "WeaponClass = turret\n"
      "FiringRate = 8\n"
      "[fleet]\n"
      "parent = ship\n");
  const CVisualObject* ship = c.Get("ship");
  ASSERT_NE(ship->pVOGun, nullptr);
  EXPECT_EQ(ship->pVOGun->ClassID, 1);
  EXPECT_FLOAT_EQ(ship->pVOGun->FiringRate, 4.0f);
  EXPECT_EQ(ship->pVOGun->Ammo, kWeaponAmmo);
  ASSERT_NE(ship->pVORocket, nullptr);
  EXPECT_EQ(ship->pVORocket->Ammo, 0);
  // Two slots naming the same class still get separate records, and only the gun starts with
  // ammunition.
  EXPECT_NE(ship->pVOGun.get(), ship->pVORocket.get());
  // A missing weapon class is logged and reading goes on, as the classes after ship show.
  EXPECT_TRUE(c.Logged("BombClass not found!"));
  EXPECT_EQ(ship->pVOPlasma, nullptr);
  // A weapon naming its own class copies the class as it stood at that line.
  const CVisualObject* turret = c.Get("turret");
  ASSERT_NE(turret->pVOGun, nullptr);
  // WeaponClass stands between the two FiringRate lines, so the record has 2 and the finished
  // class 8.
  EXPECT_FLOAT_EQ(turret->pVOGun->FiringRate, 2.0f);
  // The record carries no gun of its own, which keeps a class that names itself from nesting
  // without end.
  EXPECT_EQ(turret->pVOGun->pVOGun, nullptr);
  EXPECT_FLOAT_EQ(turret->FiringRate, 8.0f);
  // Inherited weapons are copies of their own, with the class index of the weapon.
  const CVisualObject* fleet = c.Get("fleet");
  ASSERT_NE(fleet->pVOGun, nullptr);
  EXPECT_NE(fleet->pVOGun.get(), ship->pVOGun.get());
  EXPECT_EQ(fleet->pVOGun->ClassID, 1);
  EXPECT_EQ(fleet->pVOGun->Ammo, kWeaponAmmo);
}

// A list fills slots from the first onwards. A slot named in the class refers to the shared entry
// of the effect table, while an inherited slot holds a copy.
TEST(VOClasses, EffectListsReplaceOnlyTheSlotsGiven) {
  Classes c(
      "[Template]\n"
      "LifeEffect = spark,smoke,flash\n"
      "[one]\n"
      "LifeEffect = flash\n"
      "[broken]\n"
      "DestroyEffect = spark,fog,smoke\n");
  const CVisualObject* one = c.Get("one");
  EXPECT_EQ(one->LifeEffect[0].Get(), c.Effect("flash"));
  ASSERT_NE(one->LifeEffect[1].Get(), nullptr);
  EXPECT_FALSE(one->LifeEffect[1].IsReference());  // the inherited copy stays
  const CVisualObject* broken = c.Get("broken");
  EXPECT_EQ(broken->DestroyEffect[0].Get(), c.Effect("spark"));
  EXPECT_EQ(broken->DestroyEffect[1].Get(), nullptr);
  // The unknown fog ends the list, so smoke behind it is not taken although it exists.
  EXPECT_EQ(broken->DestroyEffect[2].Get(), nullptr);
  EXPECT_TRUE(c.Logged("CEffectsClasses::getClass error (class not found 'fog')"));
  // The message also names the file and line where the list stands, here the sixth.
  EXPECT_TRUE(c.Logged("@classes.def(6)"));
}

// Words go to slots by position. Slots beyond the end of a shorter list keep what the template
// gave them, such as d in slot 3.
TEST(VOClasses, BonusList) {
  Classes c(
      "[Template]\n"
      "BonusList = a,b,c,d,e\n"
      "[x]\n"
      "BonusList = p," +
      std::string(60, 'L') +
      ",r\n"
      "[y]\n"
      "BonusList = 1,2,3,4,5,6,7\n");
  const CVisualObject* x = c.Get("x");
  EXPECT_STREQ(x->BonusList[0], "p");
  EXPECT_STREQ(x->BonusList[1], "b");  // too long: unchanged, but takes its place
  EXPECT_STREQ(x->BonusList[2], "r");
  EXPECT_STREQ(x->BonusList[3], "d");
  // Seven words are given, and the surplus must not disturb the fifth slot.
  EXPECT_STREQ(c.Get("y")->BonusList[4], "5");
}

TEST(VOClasses, StopConditions) {
  std::string many;
  // One header on each line, so the number of the class and the number of its line are the same.
  for (int i = 0; i < 451; ++i) many += "[c" + std::to_string(i) + "]\n";
  Classes full(many);
  EXPECT_EQ(full.table->Count(), kMaxClasses);
  EXPECT_TRUE(full.Logged("too many classes at line 451"));

  // With both files missing the result is an empty table that can still be asked for counts and
  // problems.
  DefTestDir empty;
  CVOClasses none(empty.Prefix().c_str());
  EXPECT_EQ(none.Count(), 0);
  EXPECT_STREQ(none.Reader().KeptProblem(0).text, "file not found 'classes.def'");
  EXPECT_EQ(none.Effects()->Count(), 0);
}

// Start and end point take the position as it was on entry, before its height is set to
// kHeroHeight. Effects and weapons become the object's own, so it can be changed or released
// without touching the table.
TEST(VOClasses, SetDistinctAttrsMakesAnObjectOfTheClass) {
  Classes c(
      "[Template]\n"
      "[e]\n"
      "LifeEffect = spark\n"
      "WeaponClass = Template\n"
      "isFlying = 1\n"
      "Orientation = horizontal\n"
      "isLaidOn = 1\n");
  CVisualObject obj;
  obj.Position = Vec3(10, 20, 30);
  obj.LastFireTime = -1000.0f;
  c.table->SetDistinctAttrsByName(&obj, "e");
  EXPECT_EQ(obj.ClassID, 1);
  EXPECT_EQ(obj.StartPoint, Vec3(10, 20, 30));
  EXPECT_EQ(obj.EndPoint, Vec3(10, 20, 30));
  EXPECT_FLOAT_EQ(obj.Position.y, kHeroHeight);
  EXPECT_FLOAT_EQ(obj.LastFireTime, 0.0f);
  ASSERT_NE(obj.LifeEffect[0].Get(), nullptr);
  EXPECT_NE(obj.LifeEffect[0].Get(), c.Effect("spark"));  // a copy the object owns
  EXPECT_FLOAT_EQ(obj.LifeEffect[0].Get()->SizeStart, 2.0f);
  ASSERT_NE(obj.pLaidOn, nullptr);
  // The grid is only marked for building here; the first draw does the work.
  EXPECT_TRUE(obj.pLaidOn->IsDirty());
  ASSERT_NE(obj.pVOGun, nullptr);
  EXPECT_EQ(obj.pVOGun->ClassID, 0);
  // Turning it into another class replaces weapons and effects, keeps the position.
  c.table->SetDistinctAttrs2(&obj, 0);
  // Class 0 has no weapon, effect or grid, so those of class e must go instead of being left over.
  EXPECT_EQ(obj.pVOGun, nullptr);
  EXPECT_EQ(obj.LifeEffect[0].Get(), nullptr);
  EXPECT_EQ(obj.pLaidOn, nullptr);
  EXPECT_EQ(obj.TypeCode, 0u);
  EXPECT_FLOAT_EQ(obj.Position.y, kHeroHeight);

  // The slots are already empty at this point, and releasing must cope with that.
  obj.ReleaseObject();
  EXPECT_EQ(obj.pVOGun, nullptr);
}

// Reader and copy both walk the key table: each key must have one row, and every
// row's field must be the one its kind reads (a mismatch ends the program).
TEST(VOClasses, KeyTableHasOneRowPerKeyAndEveryRowReads) {
  std::string text = "[Template]\n[full]\n";
  for (const ClassKey& row : ClassKeys()) {
    // The addresses are compared, not the names: with a duplicate name the search would return one
    // and the same row for both, and one of them would fail.
    EXPECT_EQ(FindClassKey(row.name), &row) << row.name;
    // Parent is left out because no class is called 3 and an unknown parent would stop the
    // reading. Other keys that name a class merely log the miss.
    if (row.kind != ClassKeyKind::Parent) text += std::string(row.name) + " = 3\n";
  }
  // The second class sends every row through the copying code as well, not just through the
  // reader.
  text += "[copy]\nparent = full\n";
  Classes c(text);
  EXPECT_EQ(c.table->Count(), 3);
  EXPECT_FALSE(c.table->Reader().Stopped());
  // Ammo is a field of the object but cannot be set from the file.
  EXPECT_EQ(FindClassKey("Ammo"), nullptr);
  EXPECT_FLOAT_EQ(c.Get("copy")->FireEffect_Z, 3.0f);
}

TEST(VOClasses, ProcedureTablesHoldDistinctProcedures) {
  ExpectDistinctProcedures(kMovementProcs);
  ExpectDistinctProcedures(kBulletsCreateProcs);
  // The lookup also works backwards, from a procedure to its word.
  EXPECT_STREQ(ProcWord(kMovementProcs, &Movement_rot_Y_hero), "rot_Y_hero");
}

}  // namespace

namespace {

// A name read from a data file reaches the session log as text, never as markup.
TEST(VOClasses, AClassNameWithMarkupIsEscapedInTheLog) {
  // Two names with markup reach the log here: the unknown parent, and the name asked for on the
  // next line.
  Classes c("[Template]\n[<script>alert(1)</script>]\nparent = <b>nowhere</b>\n");
  (void)c.table->getClassID("<script>x</script>");
  const std::string log = c.dir.Read("applog.htm");
  EXPECT_EQ(log.find("<script>"), std::string::npos) << log;
  EXPECT_EQ(log.find("<b>nowhere"), std::string::npos) << log;
  // The escaped text must be present; otherwise the two checks above would also pass on a log that
  // was never written.
  EXPECT_NE(log.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos) << log;
}

}  // namespace
