// "dump mission N DIR": builds mission N of DIR/Levels/missions.txt the way the
// game does, without a display, and prints the mission and its level table as
// JSON.
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "foundation/Log.h"
#include "game/CGame.h"
#include "objects/CVOClasses.h"
#include "tools/data/DataTool.h"

namespace {

void WriteVec(JsonWriter& json, const char* key, const Vec3& v) {
  json.Key(key);
  json.BeginArray();
  json.Float(v.x);
  json.Float(v.y);
  json.Float(v.z);
  json.EndArray();
}

// Also runs after a failed build, so it has to cope with empty slots and an absent class table.
void WriteMission(JsonWriter& json, const CGame& game) {
  json.BeginObject();
  json.Key("missionCount");
  json.Int(game.MissionCount());
  json.Key("music");
  json.String(game.MusicName());
  json.Key("instructions");
  json.BeginArray();
  for (int i = 0; i < game.InstructionCount(); ++i) json.String(game.Instruction(i));
  json.EndArray();
  json.Key("levelObjectCount");
  json.Int(game.LevelObjectCount());
  json.Key("levelTable");
  json.BeginArray();
  for (int slot = 0; slot < game.LevelObjectCount(); ++slot) {
    const CVisualObject* o = game.LevelObject(slot);
    // Empty slots are left out of the array, which is why each entry carries its own "slot"
    // number: array position and slot can differ.
    if (o == nullptr) continue;
    json.BeginObject();
    json.Key("slot");
    json.Int(slot);
    json.Key("class");
    json.String(gp_VOClasses ? gp_VOClasses->NameOf(o->ClassID) : nullptr);
    json.Key("ClassID");
    json.Int(o->ClassID);
    json.Key("TypeCode");
    json.Unsigned(o->TypeCode);
    WriteVec(json, "Position", o->Position);
    WriteVec(json, "StartPoint", o->StartPoint);
    WriteVec(json, "EndPoint", o->EndPoint);
    WriteVec(json, "Rotation", o->Rotation);
    json.Key("isActive");
    json.Bool(o->isActive != 0);
    json.Key("parent");
    // The parent is given as a slot number that can be matched with another entry's "slot"; a
    // negative result, for no slot in the level table, becomes null.
    const int parent = game.LevelSlotOf(o->pParent);
    if (parent >= 0)
      json.Int(parent);
    else
      json.Null();
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  json.Finish();
}

}  // namespace

int DumpMissionVerb(int argc, char** argv) {
  char* end = nullptr;
  errno = 0;
  const long mission = argc == 2 ? strtol(argv[0], &end, 10) : 0;
  // The argc test must come first: with a wrong count end is still null, and the short circuit
  // keeps *end from being read.
  if (argc != 2 || errno != 0 || end == argv[0] || *end != '\0' || mission < 1 || mission > 1000000) {
    fputs("usage: kelvaran-data dump mission N DIR\n", stderr);
    return 2;
  }
  // Has to come before the log and the game are started, and the object must live until the end of
  // the function.
  InDirectory in(argv[1]);
  if (!in.Ok()) {
    fprintf(stderr, "kelvaran-data: cannot enter %s\n", argv[1]);
    return 1;
  }
  // Starts the log again now that DIR has been entered, since the failure message below sends the
  // user to applog.htm in DIR.
  LogMessage("*** SESSION STARTED ***", LOG_NEWFILE | LOG_BANNER);
  auto game = std::make_unique<CGame>();
  game->SetMission(int(mission));
  const int built = game->buildLevel(int(mission));
  JsonWriter json(stdout);
  WriteMission(json, *game);
  // Checked only after the JSON is out, so whatever part of the level exists can still be
  // inspected when the exit code is 1.
  if (!built) {
    fprintf(stderr, "kelvaran-data: mission %ld was not built, see %s/applog.htm\n", mission, argv[1]);
    return 1;
  }
  return 0;
}
