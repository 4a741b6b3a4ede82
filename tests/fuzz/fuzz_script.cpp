// libFuzzer target for the scripted-run input: every input is read as a script
// file, and its words once more as a command line of run options.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/ScriptedRun.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch& scratch = fuzz::Scratch::Get();
  scratch.Write("script.txt", data, size);

  std::vector<ScriptMessage> script;
  char error[256] = {};
  if (LoadScript("script.txt", &script, error, sizeof error)) {
    for (size_t i = 0; i < script.size(); ++i) {
      FUZZ_CHECK(script[i].frame >= 0 && script[i].line >= 1);
      if (i > 0) FUZZ_CHECK(script[i - 1].frame <= script[i].frame);
    }
  } else {
    FUZZ_CHECK(error[0] != '\0' && strlen(error) < sizeof error);
  }

  // The same bytes as arguments: words split at blanks, at most 64 of them.
  std::vector<std::string> words;
  std::string word;
  for (const char c : fuzz::Text(data, size)) {
    if (c == ' ' || c == '\n' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  if (words.size() > 64) words.resize(64);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  RunOptions options;
  error[0] = '\0';
  if (ParseRunOptions(int(argv.size()), argv.data(), &options, error, sizeof error)) {
    FUZZ_CHECK(options.frames >= -1 && options.fixedStep >= 0.0 && options.fixedStep <= 10.0);
    FUZZ_CHECK(strlen(options.commandLine) < sizeof options.commandLine);
  } else {
    FUZZ_CHECK(error[0] != '\0');
  }
  return 0;
}
