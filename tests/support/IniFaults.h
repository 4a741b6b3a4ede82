// The INI writer's fault hook, outside its public header: while set, a write
// stops after the temporary file is written and before the rename, as if the
// process died there. Defined in foundation/IniFile.cpp.
#pragma once

extern bool g_IniFailBeforeRename;
// When 0 or more: that many writes complete, and the hook above is set from the next one on
// (a process that dies part way through a sequence of writes).
extern int g_IniWritesBeforeFailure;
