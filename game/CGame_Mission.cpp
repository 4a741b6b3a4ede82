// The mission file: counting missions, finding a mission's section and turning
// its lines into terrain settings, music, instruction texts and placements.

#include <cstdio>
#include <cstring>

#include "foundation/DataProblems.h"
#include "foundation/Log.h"
#include "game/CGame.h"
#include "objects/CLaidOnGrid.h"
#include "objects/CVOClasses.h"
#include "objects/Movement.h"
#include "platform/Files.h"

namespace {

// Text after the prefix does not matter, so callers that need an exact word must compare it
// themselves.
bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The mission number of a LEVEL header line, or -1 for any other line.
int HeaderNumber(const char* line) {
  if (std::strncmp(line, "LEVEL", 5) != 0) return -1;
  int n = 0;
  // "LEVEL (7)" gives 7. A line that starts with LEVEL but has no number in brackets gives -1,
  // like any other line.
  return std::sscanf(line, "LEVEL (%d)", &n) == 1 ? n : -1;
}

// Copies at most size - 1 characters and always ends the text: 40 characters into a buffer of 32
// leave 31. size must be at least 1, and src need not end after len.
void CopyCut(char* dst, size_t size, const char* src, size_t len) {
  if (len >= size) len = size - 1;
  std::memcpy(dst, src, len);
  dst[len] = '\0';
}

// The keyword digit at position pos (0-based) of keyword, 1 to 9, or 0.
int KeywordDigit(const char* keyword, size_t pos) {
  // The length is checked first, so a keyword without its digit gives 0 rather than a read past
  // its end. One character is looked at: "TextureLimit3" at position 12 gives 3.
  if (std::strlen(keyword) <= pos) return 0;
  const char c = keyword[pos];
  return c >= '1' && c <= '9' ? c - '0' : 0;
}

// The keywords of mission lines, for the hint at a line the reader does not understand.
constexpr const char* kMissionKeywords[] = {
    "Landscape",     "LandTexture1",  "LandTexture2",  "LandTexture3",  "LandTexture4",  "TextureLimit1",
    "TextureLimit2", "TextureLimit3", "TextureLimit4", "TextureLimit5", "TextureLimit6", "TextureColor1",
    "TextureColor2", "TextureColor3", "TextureColor4", "MusicSet",      "LevelTitle",    "Instruction",
};

bool IsBlankLine(const char* line) {
  // strspn counts the leading white space. If the line ends right there, it held nothing else.
  return line[std::strspn(line, " \t\r\n")] == '\0';
}

// A terrain keyword n of "<prefix>n" (1 to last) that the landscape does not have, told with the line.
bool TellKeywordDigit(const char* file, int line, const char* keyword, const char* prefix, int n, int last) {
  // Returns true without a word for a digit that exists, so callers can chain further checks
  // behind it.
  if (n >= 1 && n <= last) return true;
  TellDataProblem(file, line, DataProblemLevel::Error, "%s: %s1 to %s%d exist; the line is ignored", keyword,
                  prefix, prefix, last);
  return false;
}

}  // namespace

// Reads one line into buf, which must hold kMissionLineSize characters, and strips its line end.
// False means that nothing more could be read.
bool ReadMissionLine(FILE* file, char* buf, bool* cut) {
  *cut = false;
  if (std::fgets(buf, kMissionLineSize, file) == nullptr) return false;
  size_t len = std::strlen(buf);
  // Without a line end before the end of the file, the line did not fit. The rest is read away so
  // that the next call starts on a fresh line and line numbers stay right. cut is set only when a
  // real character is lost, not when just the line end was left over.
  if (len > 0 && buf[len - 1] != '\n' && !std::feof(file)) {
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') *cut = true;
  }
  while (len > 0 && (buf[len - 1] == '\n' || buf[len - 1] == '\r')) buf[--len] = '\0';
  return true;
}

// Reads "Name (x, y, z)", followed by either a heading or a second point. It returns false when
// the name and three numbers are not all there, and then out may be partly filled.
bool ParseMissionPlacement(const char* line, MissionPlacement* out) {
  *out = MissionPlacement{};
  char heading[kMissionLineSize] = "";
  // The fifth field is read as text because it may be a heading or the start of "-(x, y, z)". The
  // width of 254 keeps a long word inside its buffer.
  const int fields = std::sscanf(line, "%254s (%f, %f, %f) %254s", out->className, &out->start.x,
                                 &out->start.y, &out->start.z, heading);
  if (fields < 4) return false;
  char name2[kMissionLineSize];
  Vec3 a, b;
  // The second point must follow the first bracket directly: ")-(" is matched literally, so spaces
  // around the minus sign make this fail.
  if (std::sscanf(line, "%254s (%f, %f, %f)-(%f, %f, %f)", name2, &a.x, &a.y, &a.z, &b.x, &b.y, &b.z) == 7) {
    out->end = b;
    out->twoPoints = true;
  }
  float h = 0.0f;
  // For "Hero (0.0, 0, -50.0) 1.5707964" the fifth field is the heading. For a line with two
  // points it begins with "-(", which is no number, so the heading keeps its default.
  if (fields == 5 && std::sscanf(heading, "%f", &h) == 1) out->heading = h;
  return true;
}

std::span<const BonusTypeName> BonusTypeNames() {
  // Static, so the span returned stays good after the function ends.
  static constexpr BonusTypeName kBonuses[] = {
      {"BonusFreeze", BONUS_FREEZE},
      {"BonusShield", BONUS_SHIELD},
      {"BonusLife", BONUS_LIFE},
      {"BonusHealth", BONUS_HEALTH},
      {"BonusAmmoGun", BONUS_AMMO_GUN},
      {"BonusAmmoRocket", BONUS_AMMO_ROCKET},
      {"BonusAmmoPlasma", BONUS_AMMO_PLASMA},
      {"BonusBomb", BONUS_BOMB},
      {"BonusArmor", BONUS_ARMOR},
      {"BonusInvisibility", BONUS_INVISIBILITY},
      {"BonusSpeed", BONUS_SPEED},
  };
  return kBonuses;
}

// Full names are compared first. The score bonus is matched by prefix alone, so the rest of its
// name can vary. 0 means that the name is no known bonus.
uint32_t CGame::GetBonusType(const char* name) {
  if (name == nullptr) return 0;
  for (const BonusTypeName& b : BonusTypeNames())
    if (std::strcmp(name, b.name) == 0) return b.type;
  if (std::strncmp(name, kBonusScorePrefix, std::strlen(kBonusScorePrefix)) == 0) return BONUS_SCORE;
  return 0;
}

// "Hero" must match exactly, the others by prefix. The result 0 is no error: AddLevelObject then
// keeps the type code of the class.
uint32_t CGame::GetPlacementType(const char* name) {
  if (std::strcmp(name, "Hero") == 0) return HERO_TYPE;
  if (StartsWith(name, "Teleporter")) return TELEPORTER_TYPE;
  if (StartsWith(name, "Bonus")) return GetBonusType(name);
  return 0;
}

// The result is the highest mission number, not the number of headers: headers 1, 2 and 5 give 5.
// A missing file gives 0.
int CGame::CountMissions() {
  FILE* file = OpenFile(missionPath, "r");
  if (file == nullptr) {
    LogMessage("The level file does not exist!");
    missionCount = 0;
    return 0;
  }
  LogMessage("Reading level data...");
  char line[kMissionLineSize];
  bool cut = false;
  int count = 0;
  while (ReadMissionLine(file, line, &cut)) {
    const int n = HeaderNumber(line);
    if (n > count) count = n;
  }
  std::fclose(file);
  LogMessagef(0, "%s%d", "Levels found: ", count);
  missionCount = count;
  return count;
}

// Looks for the mission's header, then hands over each line until a closing brace or the end of
// the file. If the section is not found, nothing is placed, and buildLevel then rejects the
// mission for lack of a map or hero.
void CGame::ReadMissionSection(int mission) {
  FILE* file = OpenFile(missionPath, "r");
  if (file == nullptr) {
    LogMessagef(0, "%s%s", "The level file does not exist - ", missionPath);
    return;
  }
  LogMessage("Reading level data...");
  char line[kMissionLineSize];
  bool cut = false;
  int lineNumber = 0;
  bool found = false;
  // The first header with the number wins. A later section with the same number is never reached.
  while (!found && ReadMissionLine(file, line, &cut)) {
    ++lineNumber;
    found = HeaderNumber(line) == mission;
  }
  // Cleared for each section, so that order checks do not compare with placements of an earlier
  // mission. Without a matching header, headerLine holds the number of the last line read.
  reading_ = MissionReadPosition{};
  reading_.headerLine = lineNumber;
  if (!found) {
    LogMessagef(0, "Error in buildLevel: mission %d not found in the level file", mission);
    std::fclose(file);
    return;
  }
  bool end = false;
  while (!end && ReadMissionLine(file, line, &cut)) {
    ++lineNumber;
    // Must be set before the line is handled, since the handlers take the number for their
    // messages from here.
    reading_.line = lineNumber;
    if (cut) {
      LogMessagef(0, "WARNING: level file line %d is longer than 254 characters, the rest is ignored",
                  lineNumber);
      TellDataProblem(missionPath, lineNumber, DataProblemLevel::Error,
                      "the line is longer than %d characters; the rest is ignored", kMissionLineSize - 1);
    }
    HandleMissionLine(line, &end);
  }
  std::fclose(file);
}

void CGame::HandleMissionLine(const char* line, bool* sectionEnd) {
  if (line[0] == '}') {
    *sectionEnd = true;
    return;
  }
  if (line[0] == ';') return;
  if (StartsWith(line, "Instruction")) {
    const char* open = std::strchr(line, '"');
    const char* close = open ? std::strchr(open + 1, '"') : nullptr;
    if (close == nullptr) {
      LogMessagef(0, "WARNING: instruction line without a quoted text: %s", line);
      TellDataProblem(
          missionPath, reading_.line, DataProblemLevel::Error,
          "Instruction needs its text in double quotes (Instruction \"Fly low.\"); the line is ignored");
    } else if (instructionCount >= kMaxInstructions) {
      LogMessagef(0, "WARNING: more than %d instruction texts, ignored: %s", kMaxInstructions, line);
      TellDataProblem(missionPath, reading_.line, DataProblemLevel::Error,
                      "a mission shows at most %d instruction texts; this one is ignored", kMaxInstructions);
    } else {
      CopyCut(instructions[instructionCount], kInstructionSize, open + 1, size_t(close - open - 1));
      ++instructionCount;
    }
    return;
  }

  char keyword[kMissionLineSize] = "";
  if (std::sscanf(line, "%254s", keyword) != 1) return;
  char text[kMissionLineSize] = "";
  const bool heard = DataProblemsHeard();
  const int at = reading_.line;
  // Terrain settings are baked into the map when its Landscape line is read.
  auto tellAfterMap = [&] {
    if (heard && reading_.landscapeSeen)
      TellDataProblem(missionPath, at, DataProblemLevel::Warning,
                      "%s comes after the Landscape line: this mission's map is made already, so it changes "
                      "only the missions after this one",
                      keyword);
  };
  if (std::strcmp(keyword, "Landscape") == 0) {
    int width = 0, height = 0;
    if (std::sscanf(line, "%254s (%d, %d) %254s", keyword, &width, &height, text) == 4) {
      (void)pLandscape->LoadMap(pDevice, width, height, kLevelDirectory, text);
      if (heard) TellMapFile(width, height, text);
    } else {
      TellDataProblem(
          missionPath, at, DataProblemLevel::Error,
          "Landscape needs the map's columns, rows and file (Landscape (40, 250) map01.bmp); the line "
          "is ignored");
    }
    reading_.landscapeSeen = true;
    return;
  }
  if (StartsWith(keyword, "LandTexture")) {
    float u = 0, v = 0;
    const int n = KeywordDigit(keyword, 11);
    if (std::sscanf(line, "%254s (%f, %f) %254s", keyword, &u, &v, text) == 4 && n != 0) {
      pLandscape->SetTextureLayer(n, text, u, v);
      if (heard && TellKeywordDigit(missionPath, at, keyword, "LandTexture", n, kTextureLayers)) {
        char path[kMissionLineSize + 16];
        std::snprintf(path, sizeof path, "Bitmaps\\Game\\%s", text);
        if (!FileExists(path))
          TellDataProblem(missionPath, at, DataProblemLevel::Error,
                          "%s: the texture Bitmaps/Game/%s is missing", keyword, text);
        tellAfterMap();
      }
    } else {
      TellDataProblem(
          missionPath, at, DataProblemLevel::Error,
          "%s needs a layer digit, two repeat factors and a file (LandTexture1 (4.0, 4.0) grass.jpg); "
          "the line is ignored",
          keyword);
    }
    return;
  }
  if (StartsWith(keyword, "TextureLimit")) {
    float value = 0;
    const int n = KeywordDigit(keyword, 12);
    if (std::sscanf(line, "%254s %f", keyword, &value) == 2 && n != 0) {
      pLandscape->SetHeightLimit(n, value);
      if (heard && TellKeywordDigit(missionPath, at, keyword, "TextureLimit", n, kHeightLimits))
        tellAfterMap();
    } else {
      TellDataProblem(
          missionPath, at, DataProblemLevel::Error,
          "%s needs a limit digit and a height from 0 to 255 (TextureLimit1 22); the line is ignored",
          keyword);
    }
    return;
  }
  if (StartsWith(keyword, "TextureColor")) {
    unsigned value = 0;
    const int n = KeywordDigit(keyword, 12);
    if (std::sscanf(line, "%254s %x", keyword, &value) == 2 && n != 0) {
      pLandscape->SetBandColour(n, value);
      if (heard && TellKeywordDigit(missionPath, at, keyword, "TextureColor", n, kBandColours))
        tellAfterMap();
    } else {
      TellDataProblem(
          missionPath, at, DataProblemLevel::Error,
          "%s needs a colour digit and a hexadecimal ARGB colour (TextureColor1 FF708890); the line "
          "is ignored",
          keyword);
    }
    return;
  }
  if (StartsWith(keyword, "MusicSet")) {
    if (std::sscanf(line, "%254s %254s", keyword, text) == 2) {
      CopyCut(musicName, kMusicNameSize, text, std::strlen(text));
      if (heard && !FileExists(text))
        TellDataProblem(missionPath, at, DataProblemLevel::Error, "MusicSet: the music file %s is missing",
                        text);
    } else {
      TellDataProblem(missionPath, at, DataProblemLevel::Error,
                      "MusicSet needs a music file (MusicSet Music\\kelvaran_01.ogg); the line is ignored");
    }
    return;
  }
  if (StartsWith(keyword, "LevelTitle")) {
    // The title in double quotes, or the rest of the line after the keyword.
    const char* open = std::strchr(line, '"');
    const char* close = open ? std::strchr(open + 1, '"') : nullptr;
    if (close != nullptr) {
      CopyCut(levelTitle, kInstructionSize, open + 1, size_t(close - open - 1));
    } else {
      const char* rest = std::strstr(line, keyword) + std::strlen(keyword);
      while (*rest == ' ' || *rest == '\t') ++rest;
      CopyCut(levelTitle, kInstructionSize, rest, std::strlen(rest));
    }
    return;
  }

  MissionPlacement placement;
  if (ParseMissionPlacement(line, &placement)) {
    PlaceObject(placement);
  } else if (heard && line[0] != '{' && !IsBlankLine(line) && HeaderNumber(line) < 0) {
    NearestName nearest(keyword);
    for (const char* k : kMissionKeywords) nearest.Offer(k);
    if (keyword[0] == ';')
      TellDataProblem(
          missionPath, at, DataProblemLevel::Error,
          "a comment starts with ';' in the first column; this line is not understood and is ignored");
    else if (nearest.Best())
      TellDataProblem(missionPath, at, DataProblemLevel::Error,
                      "'%s' is not understood (did you mean '%s'?); the line is ignored", keyword,
                      nearest.Best());
    else
      TellDataProblem(
          missionPath, at, DataProblemLevel::Error,
          "'%s' is not understood: neither a setting nor a placement (Tank1 (10.0, 0, 40.0)); the "
          "line is ignored",
          keyword);
  }
}

// Must be called right after LoadMap, because it asks the landscape about the last map file. A
// problem with the file itself comes first, and the number of rows is judged only when there is
// none.
void CGame::TellMapFile(int width, int height, const char* name) const {
  const MapFileInfo& map = pLandscape->LastMapFile();
  char path[kMissionLineSize + 16];
  std::snprintf(path, sizeof path, "Levels/%s", name);
  char text[512];
  if (DescribeMapFile(map, width, height, path, text, sizeof text))
    TellDataProblem(missionPath, reading_.line, DataProblemLevel::Error, "Landscape: %s", text);
  else if (height < kDrawnCellRows + 3)
    TellDataProblem(missionPath, reading_.line, DataProblemLevel::Warning,
                    "Landscape: %s has %d rows; the terrain drawn around the camera needs at least %d", path,
                    height, kDrawnCellRows + 3);
}

void CGame::TellPlacement(const MissionPlacement& p, const CVisualObject* cls) {
  const int at = reading_.line;
  if (!reading_.landscapeSeen)
    TellDataProblem(
        missionPath, at, DataProblemLevel::Warning,
        "'%s' is placed before the Landscape line, so its height is not taken from this mission's map",
        p.className);
  if (pLandscape->HasMap() && cls != nullptr) {
    // Level units of the map's edges: world 0 to the world width across, row 0 to the last row along.
    const float right = (g_WorldWidth - kLevelOrigin) / kLevelScale;
    const float left = -kLevelOrigin / kLevelScale;
    const float end = (float(pLandscape->Rows()) * 1000.0f / kRowsPerThousand - kLevelOrigin) / kLevelScale;
    // What flies comes into play as the scene window's front edge passes it, and that edge runs ahead of
    // the hero: a flyer beyond the last row still comes in before the mission ends there.
    const float exitZ = (float(pLandscape->Rows()) - kMapEndRows) * 1000.0f / kRowsPerThousand;
    const float reach = (exitZ + kCameraLead + 1000.0f * sceneDepthAfter - kLevelOrigin) / kLevelScale;
    if (p.start.x < left || p.start.x > right)
      TellDataProblem(
          missionPath, at, DataProblemLevel::Error,
          "'%s' at x %g lies off the map (x runs from %g to %g here): it never comes into play and "
          "holds back every placement after it",
          p.className, p.start.x, left, right);
    else if (p.start.z > end && !cls->isFlying)
      TellDataProblem(missionPath, at, DataProblemLevel::Warning,
                      "'%s' at z %g lies beyond the end of the map (z %g): it is never reached", p.className,
                      p.start.z, end);
    else if (p.start.z > reach)
      TellDataProblem(missionPath, at, DataProblemLevel::Warning,
                      "'%s' at z %g lies beyond what the scene reaches before the mission ends (z %g): it is "
                      "never reached",
                      p.className, p.start.z, reach);
  }
  // A long strip comes into play while either end is in view, wherever it is listed.
  if (p.start.z < reading_.lastZ && cls != nullptr && !cls->isLong)
    TellDataProblem(
        missionPath, at, DataProblemLevel::Warning,
        "'%s' at z %g comes after a placement at z %g (line %d): objects come into play in file order, "
        "so this one waits for that one",
        p.className, p.start.z, reading_.lastZ, reading_.lastZLine);
  if (cls != nullptr && !cls->isLong && p.start.z >= reading_.lastZ) {
    reading_.lastZ = p.start.z;
    reading_.lastZLine = at;
  }
}

// The first rule that fits decides. x and z are world coordinates, already scaled by the caller,
// and matter only when the height comes from the ground.
float CGame::PlacementHeight(const char* className, uint32_t type, const CVisualObject* cls, float x,
                             float z) const {
  if (std::strcmp(className, "Hero") == 0) return kHeroHeight;
  // Bonuses float at the hero's height, as the dropped ones do.
  if (type >= BONUS_LIFE && type <= BONUS_SCORE) return kHeroHeight;
  if (cls != nullptr && cls->isFlying && cls->Orientation == ORIENT_HORIZONTAL) return kFlyingHeight;
  return pLandscape->GetGroundHeight(x, z);
}

// Makes the object of one placement line and sets its points and headings. Each reason to refuse
// is checked before anything is created, so a refused line leaves the level table as it was.
void CGame::PlaceObject(const MissionPlacement& p) {
  const uint32_t type = GetPlacementType(p.className);
  const bool isHero = type == HERO_TYPE;
  // A placement never makes an object without a class: the lookup logs the missing name.
  const int classIndex = gp_VOClasses ? gp_VOClasses->getClassID(p.className) : -1;
  const CVisualObject* cls = gp_VOClasses ? gp_VOClasses->ClassOf(classIndex) : nullptr;
  if (cls == nullptr) {
    LogMessagef(0, "Error in buildLevel: no class '%s', object skipped!", p.className);
    if (DataProblemsHeard()) {
      NearestName nearest(p.className);
      // Offers each class name, so that a misspelt one can be answered with the nearest.
      for (int i = 0; gp_VOClasses && i < gp_VOClasses->Count(); ++i) nearest.Offer(gp_VOClasses->Name(i));
      TellDataProblem(missionPath, reading_.line, DataProblemLevel::Error,
                      "no class '%s' in classes.def%s%s%s; the object is not placed", p.className,
                      nearest.Best() ? " (did you mean '" : "", nearest.Best() ? nearest.Best() : "",
                      nearest.Best() ? "'?)" : "");
    }
    return;
  }
  if (DataProblemsHeard()) TellPlacement(p, cls);
  // Placements are written in level units, while the game works in world units from here on.
  const float x = kLevelScale * p.start.x + kLevelOrigin;
  const float z = kLevelScale * p.start.z + kLevelOrigin;
  const float x2 = kLevelScale * p.end.x + kLevelOrigin;
  const float z2 = kLevelScale * p.end.z + kLevelOrigin;

  CVisualObject* hero = levelObjects[0].get();
  if (hero != nullptr && isHero) {
    LogMessage("Error in buildLevel: found a second hero, skipped!");
    TellDataProblem(missionPath, reading_.line, DataProblemLevel::Error,
                    "a mission has one Hero; this second one is not placed");
    return;
  }
  // This holds only for lines after the Hero's own. Before that there is no hero to compare with,
  // and the object is placed.
  if (hero != nullptr && z < hero->Position.z) {
    LogMessage("Error in buildLevel: found object behind the hero, skipped!");
    TellDataProblem(missionPath, reading_.line, DataProblemLevel::Error,
                    "'%s' at z %g lies behind the Hero (z %g) and is not placed", p.className, p.start.z,
                    (hero->Position.z - kLevelOrigin) / kLevelScale);
    return;
  }
  // A single placement can add a whole chain. Only its first object gets the position and heading
  // below.
  const int added = AddLevelObject(type, p.className);
  if (added == 0) return;
  // The hero sits in slot 0 and may not have raised the count, so the sum that finds the start of
  // any other chain is not used for it.
  CVisualObject* object =
      isHero ? levelObjects[0].get() : levelObjects[size_t(levelObjectCount - added)].get();
  const float h = PlacementHeight(p.className, type, cls, x, z);
  const float h2 = PlacementHeight(p.className, type, cls, x2, z2);
  // The height comes from PlacementHeight. The y written in the mission file is not used.
  object->Position = Vec3(x, h, z);
  object->StartPoint = object->Position;
  object->EndPoint = Vec3(x2, h2, z2);
  object->Rotation = Vec3(0.0f, p.heading, 0.0f);
  // Previous and target yaw start out equal to the heading, so the object does not begin with a
  // turn.
  object->PrevYaw = p.heading;
  object->TargetYaw = p.heading;
  // ActivateObjects clears this again when the object enters the active list.
  object->isActive = 1;
  // The position is set after the object was made, so a grid laid on the terrain has to be told
  // that it is out of date.
  if (object->pLaidOn) object->pLaidOn->MarkDirty();
}
