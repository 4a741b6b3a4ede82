// kelvaran-data entry: picks the verb from the table and runs it.
#include <cstring>

#include "foundation/Log.h"
#include "tools/data/DataTool.h"

namespace {

// Drives both the dispatch in main and the usage text, so a new verb needs just a row here. A null
// second word marks a verb whose arguments follow its first word directly.
const DataVerb kVerbs[] = {
    {"dump", "effects", "DIR", "print the effect classes of DIR/effects.def as JSON", DumpEffectsVerb},
    {"dump", "classes", "DIR", "print the object classes of DIR/classes.def as JSON", DumpClassesVerb},
    {"dump", "map", "FILE W H [--at X Z ...]",
     "load a W x H height map and print its size and ground heights as JSON", DumpMapVerb},
    {"dump", "mission", "N DIR",
     "build mission N of DIR/Levels/missions.txt and print its level table as JSON", DumpMissionVerb},
    {"dump", "model", "FILE [--at POSITION]",
     "print the frames, meshes, tracks and bounding sphere of a .X model as JSON", DumpModelVerb},
    {"check", nullptr, "[--warnings-as-errors] DATADIR",
     "read every data file below DATADIR with the game's readers and list each problem as file:line: "
     "message; "
     "exit code 1 when it found an error (or a warning, with --warnings-as-errors)",
     CheckVerb},
    {"doc", nullptr, "KIND | all DIR",
     "print the document of one kind of data file as Markdown, or write them all into DIR (make docs)",
     DocVerb},
};

void Usage() {
  fputs("usage:\n", stderr);
  for (const DataVerb& v : kVerbs)
    fprintf(stderr, "  kelvaran-data %s%s%s %s\n      %s\n", v.word1, v.word2 ? " " : "",
            v.word2 ? v.word2 : "", v.args, v.help);
}

}  // namespace

int main(int argc, char** argv) {
  for (const DataVerb& v : kVerbs) {
    const int words = v.word2 ? 2 : 1;
    // argc counts the program name too, so a two-word verb needs at least 3. This test also keeps
    // argv[1] and argv[2] from being read when they are absent.
    if (argc <= words || strcmp(argv[1], v.word1) != 0) continue;
    if (v.word2 && strcmp(argv[2], v.word2) != 0) continue;
    // The log is opened only once a verb has matched; a mistyped command prints the usage text
    // without starting a new log file.
    LogMessage("*** SESSION STARTED ***", LOG_NEWFILE | LOG_BANNER);
    ConnectPlatformLog();
    // The verb sees its own arguments alone: "dump map F 4 4" has argc 6 and passes on 3, starting
    // at F.
    const int code = v.run(argc - 1 - words, argv + 1 + words);
    LogMessage("*** Session finished ***", LOG_BANNER);
    return code;
  }
  Usage();
  return 2;
}
