// The class files checker: effects.def and classes.def read by the game's class
// table (its readers tell what they meet), then a second pass over both files
// with the same line reader and key tables for what the table cannot see: the
// files and sound events that the values name, bonus classes, effects that never
// start, and keys whose order matters.
#include <cstring>
#include <string>
#include <vector>

#include "effects/CEffect.h"
#include "effects/CEffectsClasses.h"
#include "effects/EffectKeys.h"
#include "foundation/CDefReader.h"
#include "game/CGame.h"
#include "objects/CLaidOnGrid.h"
#include "objects/ClassKeys.h"
#include "platform/Files.h"
#include "tools/data/DataTool.h"

namespace {

// CheckClassFiles builds the class table and then walks effects.def and classes.def once more.
// What one line can prove wrong is reported during the walk; effect uses, section lines and mesh
// names are collected and judged afterwards. Sections are tied to table entries by their position,
// so the walks have to count sections just as the table does. The paths are relative, so the
// current directory has to be the data directory.
constexpr const char* kClassesFile = "classes.def";
constexpr const char* kEffectsFile = "effects.def";
constexpr DataProblemLevel kError = DataProblemLevel::Error;
constexpr DataProblemLevel kWarning = DataProblemLevel::Warning;

// No separator is added between the parts, so dir has to end with its own.
std::string Path(const char* dir, const char* name) {
  return std::string(dir) + name;
}

// Calls each(name) for the comma-separated names of list, at most max of them.
template <class Each>
void ForEachName(const char* list, int max, Each each) {
  const char* p = list;
  for (int i = 0; i < max; ++i) {
    const char* comma = strchr(p, ',');
    const std::string name = comma ? std::string(p, size_t(comma - p)) : std::string(p);
    // An empty name is skipped but still uses up one of the max places: "smoke,,spark" gives both
    // names with max 3, but smoke alone with max 2. Spaces around a name are kept.
    if (!name.empty()) each(name);
    if (!comma) return;
    p = comma + 1;
  }
}

// The line of each section's last AnimationSpeed key, for the warning at a MovementSpeed after it.
void TellSpeedOrder(CheckReport& report, const std::string& file, int line, int animationLine) {
  if (animationLine > 0)
    report.Add(file.c_str(), line, kWarning,
               "MovementSpeed comes after AnimationSpeed (line %d), which divided the speed the section had "
               "before; put AnimationSpeed after MovementSpeed",
               animationLine);
}

// The effect that an effect list names, or nullptr.
const CEffectClass* FindEffect(const CEffectsClasses& effects, const std::string& name) {
  // The first effect of that name wins, so a later one with the same name can't be reached through
  // a list.
  for (int i = 0; i < effects.Count(); ++i)
    if (name == effects.Name(i)) return effects.Class(i);
  return nullptr;
}

// Once per effect, at its section: an effect without a CreateProc never starts where it is used.
void TellEffectsThatNeverStart(CheckContext& context, const std::vector<NamedAt>& uses,
                               const std::vector<int>& sectionLines) {
  // The table has to exist already, and uses has to hold the names from both files, or effects
  // used only in classes.def would go untold.
  const CEffectsClasses& effects = *context.classes->Effects();
  const std::string file = Path(kLevelDirectory, kEffectsFile);
  // Effect i and sectionLines[i] describe the same section. The second bound keeps the index
  // inside the vector should the walk have met fewer sections than the table holds.
  for (int i = 0; i < effects.Count() && i < int(sectionLines.size()); ++i) {
    if (effects.Class(i)->CreateProc) continue;
    const NamedAt* first = nullptr;
    int count = 0;
    // Comparing names is not enough: if two effects share a name, FindEffect gives the first, so
    // the uses count for that one and not for its namesake.
    for (const NamedAt& use : uses)
      if (use.name == effects.Name(i) && FindEffect(effects, use.name) == effects.Class(i)) {
        if (!first) first = &use;
        ++count;
      }
    // An effect that nothing uses stays silent. With three uses, the message names the first and
    // adds "and 2 more". The temporary strings behind the c_str() calls live until Add returns.
    if (first)
      context.report.Add(
          file.c_str(), sectionLines[size_t(i)], kWarning,
          "the effect '%s' has no CreateProc, so it never shows where it is used (%s line %d%s)",
          effects.Name(i), Slashed(first->file).c_str(), first->line,
          count > 1 ? (" and " + std::to_string(count - 1) + " more").c_str() : "");
  }
}

// ReadAll takes two callbacks, one for the start of a section and one for a key line; both share
// animationLine and inSection. Uses and section lines go to the caller, since they can't be judged
// before classes.def is read too.
void CheckEffectNames(CheckContext& context, std::vector<NamedAt>* effectUses,
                      std::vector<int>* sectionLines) {
  CheckReport& report = context.report;
  const std::string file = Path(kLevelDirectory, kEffectsFile);
  CDefReader reader;
  int animationLine = 0;
  bool inSection = false;
  reader.ReadAll(
      kLevelDirectory, kEffectsFile,
      [&] {
        inSection = true;
        // Without this reset, a MovementSpeed would be blamed on an AnimationSpeed of the section
        // before.
        animationLine = 0;
        // One entry is added per section, even for one without keys, so that positions keep
        // matching the table's effect numbers.
        sectionLines->push_back(reader.LineNumber());
      },
      [&] {
        const char* start = reader.ValueStart();
        if (!start) {
          reader.Stop();  // the table's reader stopped here too
          return;
        }
        // Keys above the first section belong to no effect.
        if (!inSection) return;
        char key[kDefLineSize];
        reader.KeyWord(key, sizeof key);
        const EffectKey* row = FindEffectKey(key);
        if (!row) return;
        char text[kDefLineSize];
        EffectValueText(start, text, sizeof text);
        const int line = reader.LineNumber();
        switch (row->kind) {
          case EffectKeyKind::FileName:
            if (!text[0]) break;
            // Sound names share the FileName kind with models and images, but they name an event
            // of sound.ini, so they are split off before the file tests.
            if (strcmp(row->name, "SoundFilename") == 0) {
              const SoundEvent* found = nullptr;
              NearestName nearest(text);
              // The loop goes on after a match, so among events of the same name the last one is
              // judged. The nearest name is used just when none matched.
              for (unsigned i = 0; i < context.sound->eventCount; ++i) {
                const SoundEvent& e = context.sound->events[i];
                nearest.Offer(e.name);
                if (strcmp(e.name, text) == 0) found = &e;
              }
              if (!found)
                report.Add(file.c_str(), line, kError,
                           "SoundFilename: no sound event '%s' in sound.ini%s%s%s", text,
                           nearest.Best() ? " (did you mean '" : "", nearest.Best() ? nearest.Best() : "",
                           nearest.Best() ? "'?)" : "");
              else if (found->fileCount == 0)
                report.Add(file.c_str(), line, kError, "SoundFilename: the sound event '%s' names no file",
                           text);
            } else if (strstr(text, ".x")) {
              // A value with ".x" anywhere in it is read as a list of models, so "a.x,b.x" leads
              // to two file tests. Other values are taken whole as one image name, commas
              // included.
              ForEachName(text, kMaxModelChoices, [&](const std::string& name) {
                if (!FileExists((kModelDirectory + name).c_str()))
                  report.Add(file.c_str(), line, kError, "%s: the model Models/%s is missing", row->name,
                             name.c_str());
              });
            } else if (!FileExists((std::string(kEffectImageDir) + text).c_str())) {
              report.Add(file.c_str(), line, kError, "%s: the image %s is missing", row->name,
                         Slashed(kEffectImageDir + std::string(text)).c_str());
            }
            break;
          case EffectKeyKind::ChildEffects:
            ForEachName(text, kChildEffectSlots, [&](const std::string& name) {
              effectUses->push_back({name, file, line});
            });
            break;
          case EffectKeyKind::AnimationSpeed:
            animationLine = line;
            break;
          default:
            if (strcmp(row->name, "MovementSpeed") == 0) TellSpeedOrder(report, file, line, animationLine);
            break;
        }
      });
}

// The model or image a class's MeshFilename names, as the game draws the class.
void CheckClassMesh(CheckReport& report, const std::string& file, int line, const char* name,
                    const CVisualObject& cls) {
  // The laid-on test comes first, so such a class is looked up among the laid-on images whatever
  // its name ends in. A name that already starts with that directory is not given it twice.
  // Elsewhere "hero.x" counts as a model, because its last character but one is a dot, and other
  // names are used as paths unchanged.
  std::string path;
  const char* what = "image";
  if (cls.isLaidOn) {
    path = strncmp(name, kLaidOnImageDir, strlen(kLaidOnImageDir)) == 0 ? name
                                                                        : kLaidOnImageDir + std::string(name);
  } else if (IsModelName(name)) {
    path = kModelDirectory + std::string(name);
    what = "model";
  } else {
    path = name;
  }
  if (!FileExists(path.c_str()))
    report.Add(file.c_str(), line, kError, "MeshFilename: the %s %s is missing%s", what,
               Slashed(path).c_str(), IsModelName(name) ? "; objects of this class are invisible" : "");
}

void CheckClassNames(CheckContext& context, std::vector<NamedAt>* effectUses) {
  CheckReport& report = context.report;
  const CVOClasses& classes = *context.classes;
  const std::string file = Path(kLevelDirectory, kClassesFile);
  struct MeshAt {
    int line = 0;
    std::string name;
  };
  // There is one place per class, so a repeated MeshFilename replaces the one before it and just
  // the last is tested, after the walk.
  std::vector<MeshAt> meshes(size_t(classes.Count()));
  CDefReader reader;
  // The index starts at -1 and the first section makes it 0; keys above that section are turned
  // away by the range test below.
  int index = -1, animationLine = 0;
  reader.ReadAll(
      kLevelDirectory, kClassesFile,
      [&] {
        ++index;
        animationLine = 0;
      },
      [&] {
        const char* start = reader.ValueStart();
        if (!start) {
          reader.Stop();  // the table's reader stopped here too
          return;
        }
        if (index < 0 || index >= classes.Count()) return;
        char key[kDefLineSize];
        reader.KeyWord(key, sizeof key);
        const ClassKey* row = FindClassKey(key);
        if (!row) return;
        char word[kDefLineSize];
        CopyWord(start, word, sizeof word);
        const int line = reader.LineNumber();
        switch (row->kind) {
          case ClassKeyKind::MeshFile:
            meshes[size_t(index)] = {line, word};
            break;
          case ClassKeyKind::BonusList:
            ForEachName(word, kBonusSlots, [&](const std::string& name) {
              // The whole table is loaded by now, so a bonus class may stand further down the file
              // than the class that drops it.
              if (classes.FindClass(name.c_str()) >= 0) return;
              NearestName nearest(name.c_str());
              for (int i = 0; i < classes.Count(); ++i) nearest.Offer(classes.Name(i));
              report.Add(file.c_str(), line, kError,
                         "BonusList: no class '%s' in classes.def%s%s%s; it never drops", name.c_str(),
                         nearest.Best() ? " (did you mean '" : "", nearest.Best() ? nearest.Best() : "",
                         nearest.Best() ? "'?)" : "");
            });
            break;
          case ClassKeyKind::Effects:
            ForEachName(word, kEffectSlots, [&](const std::string& name) {
              effectUses->push_back({name, file, line});
            });
            break;
          case ClassKeyKind::AnimationSpeed:
            animationLine = line;
            break;
          default:
            if (strcmp(row->name, "MovementSpeed") == 0) TellSpeedOrder(report, file, line, animationLine);
            break;
        }
      });
  for (int i = 0; i < classes.Count(); ++i) {
    const MeshAt& mesh = meshes[size_t(i)];
    if (mesh.line > 0 && !mesh.name.empty())
      CheckClassMesh(report, file, mesh.line, mesh.name.c_str(), *classes.Class(i));
  }
}

}  // namespace

// The table comes first because both walks and the last step read it through context. The sound
// data must be in context before this call, as SoundFilename values are looked up there. Effect
// names are gathered from effects.def and then classes.def, so the first use a warning quotes
// follows that order.
void CheckClassFiles(CheckContext& context) {
  context.classes = std::make_unique<CVOClasses>(kLevelDirectory);
  std::vector<NamedAt> effectUses;
  std::vector<int> effectLines;
  CheckEffectNames(context, &effectUses, &effectLines);
  CheckClassNames(context, &effectUses);
  TellEffectsThatNeverStart(context, effectUses, effectLines);
}
