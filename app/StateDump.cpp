#include "app/StateDump.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/ScreenState.h"
#include "foundation/Log.h"
#include "game/CGame.h"

namespace {

struct NamedScreen {
  int state;
  const char* name;
};

constexpr NamedScreen kScreenNames[] = {
    {SCREEN_LOGO, "SCREEN_LOGO"},
    {SCREEN_MAIN_MENU, "SCREEN_MAIN_MENU"},
    {SCREEN_INSTRUCTIONS, "SCREEN_INSTRUCTIONS"},
    {SCREEN_GAME, "SCREEN_GAME"},
    {SCREEN_PAUSE, "SCREEN_PAUSE"},
    {SCREEN_STATISTICS, "SCREEN_STATISTICS"},
    {SCREEN_OPTIONS, "SCREEN_OPTIONS"},
    {SCREEN_CONTROLS, "SCREEN_CONTROLS"},
    {SCREEN_CONTINUE, "SCREEN_CONTINUE"},
    {SCREEN_ENDING, "SCREEN_ENDING"},
};

}  // namespace

const char* ScreenStateName(int state) {
  for (const NamedScreen& s : kScreenNames)
    if (s.state == state) return s.name;
  return "SCREEN_UNKNOWN";
}

std::string StateDumpJson(long frame, int screenState, const GameStateSnapshot& s) {
  using Json = nlohmann::ordered_json;
  Json out;
  out["frame"] = frame;
  out["screen"] = ScreenStateName(screenState);
  out["gameMode"] = s.gameMode;
  out["gameTime"] = s.gameTime;
  out["camera"] = {{"x", s.cameraX}, {"y", s.cameraY}, {"z", s.cameraZ}};
  out["hero"] = {{"x", s.heroX},
                 {"y", s.heroY},
                 {"z", s.heroZ},
                 {"screenX", s.heroScreenX},
                 {"screenY", s.heroScreenY},
                 {"strength", s.heroStrength},
                 {"armour", s.heroArmour},
                 {"lives", s.lives},
                 {"gunLevel", s.gunLevel},
                 {"plasmaLevel", s.plasmaLevel},
                 {"rockets", s.rockets},
                 {"bombs", s.bombs},
                 {"ammo", s.ammo}};
  out["mission"] = {{"number", s.missionNumber},
                    {"score", s.score},
                    {"totalScore", s.totalScore},
                    {"enemiesTotal", s.enemiesTotal},
                    {"enemiesKilled", s.enemiesKilled},
                    {"shotsFired", s.shotsFired},
                    {"shotsHit", s.shotsHit}};
  out["viewport"] = {{"width", s.viewportWidth}, {"height", s.viewportHeight}};
  Json objects = Json::array();
  for (const GameStateObject& o : s.objects)
    objects.push_back({{"class", o.className},
                       {"x", o.x},
                       {"y", o.y},
                       {"z", o.z},
                       {"yaw", o.yaw},
                       {"strength", o.strength},
                       {"procState", o.procState}});
  out["objects"] = std::move(objects);
  // Class names come from the data: anything that is not UTF-8 is replaced, never a throw.
  return out.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool WriteStateDump(const char* path, long frame) {
  if (!gp_Game) return false;
  const std::string text = StateDumpJson(frame, g_screenState, gp_Game->Snapshot());
  FILE* f = fopen(path, "wb");
  bool ok = f != nullptr && fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f && fclose(f) != 0) ok = false;
  if (!ok) LogMessagef(0, "State dump of frame %ld to '%s' FAILED", frame, path);
  return ok;
}
