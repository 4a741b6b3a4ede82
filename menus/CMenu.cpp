// Reading the menu file: the Screen element's attributes, then each kind of
// element in document order, through one attribute table per record type.
#include "menus/CMenu.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "foundation/DataProblems.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "foundation/Text.h"
#include "menus/BoundedCopy.h"
#include "menus/MenuFields.h"
#include "platform/Files.h"

namespace {

constexpr const char* kOptionsSection = "OPTIONS";

// A decimal attribute: the leading number of the text, 0 when there is none.
float ParseDecimal(const char* text) {
  return static_cast<float>(strtod(text, nullptr));
}

// Copies an attribute into a text field when present, or parses it into a decimal one.
void ReadAttribute(const tinyxml2::XMLElement* element, const char* attribute, void* field, size_t size) {
  const char* value = element->Attribute(attribute);
  if (value == nullptr) return;  // absent: the field keeps its value
  if (size == 0) {
    *static_cast<float*>(field) = ParseDecimal(value);
  } else {
    CopyBounded(static_cast<char*>(field), size, value);
  }
}

void ReadFields(const tinyxml2::XMLElement* element, void* record, std::span<const MenuField> fields) {
  for (const MenuField& f : fields)
    ReadAttribute(element, f.attribute, static_cast<char*>(record) + f.offset, f.size);
}

// Reads the children of screen called name into table (at most the kind's limit), each from a
// fresh record; logs the overflow warning once the limit is reached. Returns the number read.
template <typename Record>
int ReadElements(const tinyxml2::XMLElement* screen, const char* name, Record* table, const char* warning) {
  const MenuElement* kind = nullptr;
  for (const MenuElement& e : MenuElements())
    if (strcmp(e.name, name) == 0) kind = &e;
  const int limit = kind->limit;
  const std::span<const MenuField> fields = kind->fields;
  int count = 0;
  for (const tinyxml2::XMLElement* e = screen->FirstChildElement(name); e != nullptr;
       e = e->NextSiblingElement(name)) {
    table[count] = Record();
    ReadFields(e, &table[count], fields);
    ++count;
    if (count >= limit) {
      LogMessagef(0, "%s%d", warning, limit);
      break;
    }
  }
  return count;
}

}  // namespace

int CMenu::LoadMenu(const char* path) {
  if (path == nullptr) path = "";
  colour = 0xFFFFFFFF;
  fade = 1.0f;

  size_t size = 0;
  char* content = ReadWholeFile(path, &size);
  tinyxml2::XMLDocument document;
  const bool parsed = content != nullptr && document.Parse(content, size) == tinyxml2::XML_SUCCESS;
  if (!parsed) {
    LogMessagef(0, "Loading XML menu:  '%s' ... FAILED", path);
    const bool missing = content == nullptr;
    delete[] content;
    if (missing)
      TellDataProblem(path, 0, DataProblemLevel::Error, "the menu file is missing");
    else
      TellDataProblem(path, document.ErrorLineNum(), DataProblemLevel::Error,
                      "the file is not well-formed XML (%s); the menu stays empty", document.ErrorName());
    return 0;
  }
  delete[] content;
  TellMenuFile(document, path);

  buttonCount = sliderCount = editCount = imageCount = textCount = 0;
  const tinyxml2::XMLElement* screen = document.FirstChildElement("Screen");
  if (screen == nullptr) {
    // A well-formed file without a Screen element is an empty menu.
    LogMessagef(0, "WARNING: No Screen element in menu - %s", path);
  } else {
    // Absent attributes keep the menu's values.
    MenuScreen record;
    record.xc = xc;
    record.yc = yc;
    record.width = width;
    record.height = height;
    CopyText(record.bgImage, bgImage);
    CopyText(record.clickSound, clickSound);
    CopyText(record.overSound, overSound);
    CopyText(record.buttonFont, buttonFont);
    CopyText(record.buttonOverFont, buttonOverFont);
    ReadFields(screen, &record, MenuScreenFields());
    xc = record.xc;
    yc = record.yc;
    width = record.width;
    height = record.height;
    CopyText(bgImage, record.bgImage);
    CopyText(clickSound, record.clickSound);
    CopyText(overSound, record.overSound);
    CopyText(buttonFont, record.buttonFont);
    CopyText(buttonOverFont, record.buttonOverFont);

    buttonCount = ReadElements(screen, "Button", buttons, "WARNING: Too many buttons in menu - ");
    sliderCount = ReadElements(screen, "Slider", sliders, "WARNING: Too many sliders in menu - ");
    editCount = ReadElements(screen, "Edit", edits, "WARNING: Too many edit boxes in menu - ");
    imageCount = ReadElements(screen, "Image", images, "WARNING: Too many images in menu - ");
    textCount = ReadElements(screen, "Text", texts, "WARNING: Too many text strings in menu - ");
  }
  document.Clear();
  LogMessagef(0, "Loading XML menu:  '%s' ... OK", path);

  // Toggles and sliders come back as the player left them.
  for (int i = 0; i < buttonCount; ++i) {
    MenuButton& b = buttons[i];
    if (b.outImgChecked[0] == '\0' || b.name[0] == '\0') continue;
    int stored = 0;
    if (ReadSettingInt(kOptionsSection, b.name, &stored)) b.checked = stored;
  }
  for (int i = 0; i < sliderCount; ++i) {
    MenuSlider& s = sliders[i];
    if (s.name[0] == '\0') continue;
    float stored = 0;
    if (ReadSettingFloat(kOptionsSection, s.name, &stored)) s.value = stored;
  }
  return 1;
}
