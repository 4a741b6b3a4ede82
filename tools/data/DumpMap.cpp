// "dump map FILE W H [--at X Z ...]": loads a height map as the landscape does
// and prints its size and the ground height at each --at point as JSON.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "landscape/CLandscape.h"
#include "tools/data/DataTool.h"

namespace {

// Accepts a whole decimal number from 0 to 65535 and leaves *out alone on failure. errno is
// cleared first because strtol sets it on overflow but never resets it; the test of *end rejects
// trailing text such as "12x".
bool ParseInt(const char* text, int* out) {
  char* end = nullptr;
  errno = 0;
  const long v = strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < 0 || v > 0xFFFF) return false;
  *out = int(v);
  return true;
}

bool ParseFloat(const char* text, float* out) {
  char* end = nullptr;
  errno = 0;
  const float v = strtof(text, &end);
  if (errno != 0 || end == text || *end != '\0') return false;
  *out = v;
  return true;
}

int MapUsage() {
  fputs("usage: kelvaran-data dump map FILE W H [--at X Z ...]\n", stderr);
  return 2;
}

}  // namespace

int DumpMapVerb(int argc, char** argv) {
  int width = 0, height = 0;
  if (argc < 3 || !ParseInt(argv[1], &width) || !ParseInt(argv[2], &height)) return MapUsage();
  std::vector<float> points;
  // Each round takes one group of three arguments. With argc 6 the group at 3 uses 4 and 5; with
  // argc 5 the Z is missing and the usage text is printed.
  for (int i = 3; i < argc; i += 3) {
    float x = 0, z = 0;
    if (strcmp(argv[i], "--at") != 0 || i + 2 >= argc || !ParseFloat(argv[i + 1], &x) ||
        !ParseFloat(argv[i + 2], &z))
      return MapUsage();
    points.push_back(x);
    points.push_back(z);
  }

  CLandscape land;
  // A result of 0 means the map was not loaded. The reason goes to stderr and nothing has been
  // written to stdout yet, so a failed run leaves no partial JSON.
  if (land.LoadMap(nullptr, width, height, "", argv[0]) == 0) {
    char text[512];
    (void)DescribeMapFile(land.LastMapFile(), width, height, argv[0], text, sizeof text);
    fprintf(stderr, "dump map: %s\n", text);
    return 1;
  }
  JsonWriter json(stdout);
  json.BeginObject();
  json.Key("columns");
  json.Int(land.Columns());
  json.Key("rows");
  json.Int(land.Rows());
  json.Key("worldWidth");
  json.Float(g_WorldWidth);
  json.Key("heights");
  json.BeginArray();
  // points holds X and Z alternately, so the heights come out in the order of the --at arguments.
  for (size_t i = 0; i + 1 < points.size(); i += 2)
    json.Float(land.GetGroundHeight(points[i], points[i + 1]));
  json.EndArray();
  json.EndObject();
  json.Finish();
  return 0;
}
