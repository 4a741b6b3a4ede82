// Problems of the data files told in a content author's words, each with the
// file and line it belongs to. The game's readers write their own messages to
// the session log as always; while a listener is set they also tell it every
// problem they meet, and look for the mistakes the game passes over in silence
// (an unknown key, a named file that is missing). The game sets no listener, so
// nothing here changes how it reads a file; the data checker sets one.
// One listener at a time, main thread only.
#pragma once

#include <cstddef>

enum class DataProblemLevel : unsigned char {
  Warning,  // the file works, but probably not as its author meant
  Error,    // something named or written is lost, ignored or refused
};

class DataProblemListener {
 public:
  // file: path as the reader opened it; line: 1-based, 0 for the file as a whole.
  virtual void Hear(const char* file, int line, DataProblemLevel level, const char* text) = 0;

 protected:
  ~DataProblemListener() = default;
};

// Makes listener the one the readers tell (nullptr: none); returns the one before.
DataProblemListener* SetDataProblemListener(DataProblemListener* listener);
// True while a listener is set: the extra checks of the readers run only then.
[[nodiscard]] bool DataProblemsHeard();
// Tells the listener a problem, the text formatted printf style (cut at 1023 characters); nothing when none
// is set.
void TellDataProblem(const char* file, int line, DataProblemLevel level, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The closest of a set of known words to a misspelt one, for "did you mean" hints:
// offer every known word, then ask for the best. A word counts as close when a
// few letters added, dropped, changed or swapped make it, or when it differs in
// case alone (keys are matched case-sensitively).
class NearestName {
 public:
  explicit NearestName(const char* word) : word_(word ? word : "") {}
  void Offer(const char* candidate);
  // The closest word offered, or nullptr when none is close enough.
  [[nodiscard]] const char* Best() const { return best_; }

 private:
  const char* word_;
  const char* best_ = nullptr;
  size_t bestDistance_ = 0;
};
