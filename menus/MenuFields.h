// The attributes of the menu file, one table per element kind: where each value
// goes in its record, how it is read and what it is for. The menu reader, the
// data checker and the format document walk these same tables, so an attribute
// is read, checked and described from one row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "menus/CMenu.h"

namespace tinyxml2 {
class XMLDocument;
}

enum class MenuFieldKind : uint8_t {
  Number,   // the leading decimal number of the text, 0 when there is none
  Text,     // text, cut to the field
  File,     // path of an image, sound or font below the data directory, cut to the field
  TextKey,  // a key of language.ini; the translation is shown (the key itself when there is none)
  Align,    // "left", "right", anything else centres
  Stretch,  // "no" keeps the image's own pixel size, anything else stretches it to the box
};

struct MenuField {
  const char* attribute;
  size_t offset;  // in the element's record
  size_t size;    // text kinds: the buffer size (the longest value is one less); 0 for a number
  MenuFieldKind kind;
  const char* meaning;
};

struct MenuElement {
  const char* name;  // the element name, matched exactly
  std::span<const MenuField> fields;
  int limit;  // most elements of the kind a menu holds
  const char* meaning;
};

// The screen fields are read into this record and copied to the menu.
struct MenuScreen {
  float xc = 0, yc = 0, width = 0, height = 0;
  char bgImage[kMenuFileSize] = {};
  char clickSound[kMenuFileSize] = {};
  char overSound[kMenuFileSize] = {};
  char buttonFont[kMenuButtonFontSize] = {};
  char buttonOverFont[kMenuButtonFontSize] = {};
};

// The attributes of the Screen element.
[[nodiscard]] std::span<const MenuField> MenuScreenFields();
// The element kinds inside Screen, in the order the reader collects them.
[[nodiscard]] std::span<const MenuElement> MenuElements();
// Tells a listening data checker (foundation/DataProblems.h) what the menu reader passes
// over in the parsed file path: unknown elements and attributes, values cut to their
// field, words it does not know, and named files that are missing.
void TellMenuFile(const tinyxml2::XMLDocument& document, const char* path);
