// What the readers of classes.def and effects.def tell a listening data checker,
// and that listening changes nothing of what they read or log.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "foundation/DataProblems.h"
#include "objects/CVOClasses.h"
#include "tests/objects/DefTestDir.h"

namespace {

// Keeps what it is told as "file:line: text" strings. The text is copied at once, so nothing
// depends on how long the caller's buffers live.
struct Heard : DataProblemListener {
  std::vector<std::string> told;
  void Hear(const char* file, int line, DataProblemLevel, const char* text) override {
    const std::string path(file);
    // Cuts the directory off, so expectations do not depend on the temporary path. Without a slash
    // rfind gives npos, and npos + 1 is 0, which keeps the whole name.
    told.push_back(path.substr(path.rfind('/') + 1) + ":" + std::to_string(line) + ": " + text);
  }
  // Needs the full string to match, including file name and line number.
  bool Has(const std::string& text) const {
    for (const std::string& t : told)
      if (t == text) return true;
    return false;
  }
};

// The log without its time stamps.
std::string Entries(const std::string& log) {
  return std::regex_replace(log, std::regex("[0-9][0-9]:[0-9][0-9]:[0-9][0-9] : "), "");
}

constexpr const char* kClasses =
    "[Template]\n"
    "Strength = 10\n"
    "[tank]\n"
    "MovmentSpeed = 35\n"
    "Orientation = vertical\n"
    "BulletsCreateProc = spray\n"
    "Score =50\n";
// Unlike the other slip here, the last line has a valid value followed by extra text.
constexpr const char* kEffects =
    "[base]\n"
    "[smoke]\n"
    "CreatProc = center\n"
    "MoveProc = sine ; drifts\n";

TEST(ClassProblems, ReadersTellWhatTheGamePassesOverAndReadTheSame) {
  DefTestDir dir;
  dir.Write("classes.def", kClasses);
  dir.Write("effects.def", kEffects);
  const auto unheard = std::make_unique<CVOClasses>(dir.Prefix().c_str());
  // Read before the second load, so it holds the entries of the unheard load alone.
  const std::string log = dir.Read("applog.htm");

  Heard heard;
  SetDataProblemListener(&heard);
  const auto listened = std::make_unique<CVOClasses>(dir.Prefix().c_str());
  // The listener is a local object and the registration is global, so it is taken back before
  // heard goes out of scope.
  SetDataProblemListener(nullptr);

  for (const char* text : {
           "classes.def:4: unknown key 'MovmentSpeed' (did you mean 'MovementSpeed'?); the line is ignored",
           "classes.def:5: Orientation 'vertical' is not one of: horizontal, camera, surface; the value is "
           "ignored",
           "classes.def:6: BulletsCreateProc 'spray' is not one of: forward, fan; the value is ignored",
           "classes.def:7: Score: put a blank after '=': the character right after it is skipped, so the "
           "value "
           "reads '0'",
           "effects.def:3: unknown key 'CreatProc' (did you mean 'CreateProc'?); the line is ignored",
           "effects.def:4: MoveProc 'sine ; drifts': in effects.def the value is the whole rest of the line; "
           "leave nothing after 'sine'",
       })
    EXPECT_TRUE(heard.Has(text)) << text;

  // The same table, the same kept problems, the same log lines.
  const CVisualObject* a = unheard->Class(1);
  const CVisualObject* b = listened->Class(1);
  EXPECT_EQ(a->Orientation, b->Orientation);
  EXPECT_EQ(a->Score, b->Score);
  // In "Score =50" the character after '=' is skipped, which drops the 5 and leaves "0".
  EXPECT_EQ(b->Score, 0);
  EXPECT_EQ(unheard->Reader().ProblemCount(), listened->Reader().ProblemCount());
  EXPECT_EQ(unheard->Effects()->Reader().ProblemCount(), listened->Effects()->Reader().ProblemCount());
  // The log grows by appending, so after two loads it must be the first load's entries twice over.
  // Time stamps are removed first because the loads may fall in different seconds.
  EXPECT_EQ(Entries(dir.Read("applog.htm")), Entries(log) + Entries(log));
}

}  // namespace
