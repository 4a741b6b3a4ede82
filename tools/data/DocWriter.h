// The Markdown that "kelvaran-data doc" writes: headings, paragraphs and tables,
// printf style, into one file. Table cells have their '|' escaped.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class DocWriter {
 public:
  explicit DocWriter(FILE* out) : out_(out) {}
  void Heading(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // A paragraph (a blank line follows).
  void Para(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Text as it stands, for lists and code blocks.
  void Text(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Table(const std::vector<std::string>& header);
  void Row(const std::vector<std::string>& cells);
  void EndTable();

 private:
  FILE* out_;
};

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One document: the file kind, its file below docs/, and the function that writes it.
struct DocKind {
  const char* kind;
  const char* file;
  const char* title;
  void (*write)(DocWriter& doc);
};

// The documents, in the order the index lists them.
extern const DocKind kDocKinds[8];

void DocClasses(DocWriter& doc);
void DocEffects(DocWriter& doc);
void DocMissions(DocWriter& doc);
void DocMaps(DocWriter& doc);
void DocSound(DocWriter& doc);
void DocLanguage(DocWriter& doc);
void DocMenu(DocWriter& doc);
void DocModels(DocWriter& doc);
