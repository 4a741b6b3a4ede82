// Reading the menu file: the Screen element's attributes, then each kind of
// element in document order, through one attribute table per record type.
#include "menus/CMenu.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "menus/BoundedCopy.h"
#include "platform/Files.h"

namespace {

constexpr const char* kOptionsSection = "OPTIONS";

// One attribute of an element: where its value goes in the record and how it is read.
struct MenuField {
  const char* attribute;
  size_t offset;
  size_t size;  // text fields: the buffer size; 0 for a decimal
};

#define MENU_TEXT_FIELD(Record, field) \
  { #field, offsetof(Record, field), sizeof(Record::field) }
#define MENU_NUMBER_FIELD(Record, field) \
  { #field, offsetof(Record, field), 0 }

// Each table lists the attributes in the order they are read.
constexpr MenuField kButtonFields[] = {
    MENU_TEXT_FIELD(MenuButton, name),           MENU_TEXT_FIELD(MenuButton, radioGroup),
    MENU_TEXT_FIELD(MenuButton, text),           MENU_TEXT_FIELD(MenuButton, align),
    MENU_TEXT_FIELD(MenuButton, stretch),        MENU_NUMBER_FIELD(MenuButton, xc),
    MENU_NUMBER_FIELD(MenuButton, yc),           MENU_NUMBER_FIELD(MenuButton, width),
    MENU_NUMBER_FIELD(MenuButton, height),       MENU_TEXT_FIELD(MenuButton, outImg),
    MENU_TEXT_FIELD(MenuButton, overImg),        MENU_TEXT_FIELD(MenuButton, outImgChecked),
    MENU_TEXT_FIELD(MenuButton, overImgChecked), MENU_TEXT_FIELD(MenuButton, action),
};

constexpr MenuField kSliderFields[] = {
    MENU_TEXT_FIELD(MenuSlider, name),          MENU_NUMBER_FIELD(MenuSlider, xc),
    MENU_NUMBER_FIELD(MenuSlider, yc),          MENU_TEXT_FIELD(MenuSlider, outSliderImg),
    MENU_TEXT_FIELD(MenuSlider, overSliderImg), MENU_TEXT_FIELD(MenuSlider, outThumbImg),
    MENU_TEXT_FIELD(MenuSlider, overThumbImg),  MENU_TEXT_FIELD(MenuSlider, action),
};

constexpr MenuField kEditFields[] = {
    MENU_TEXT_FIELD(MenuEdit, name),         MENU_TEXT_FIELD(MenuEdit, text),
    MENU_TEXT_FIELD(MenuEdit, align),        MENU_TEXT_FIELD(MenuEdit, stretch),
    MENU_TEXT_FIELD(MenuEdit, blockedchars), MENU_NUMBER_FIELD(MenuEdit, xc),
    MENU_NUMBER_FIELD(MenuEdit, yc),         MENU_NUMBER_FIELD(MenuEdit, size),
    MENU_NUMBER_FIELD(MenuEdit, maxlen),
};

constexpr MenuField kImageFields[] = {
    MENU_TEXT_FIELD(MenuImage, stretch),  MENU_NUMBER_FIELD(MenuImage, xc),
    MENU_NUMBER_FIELD(MenuImage, yc),     MENU_NUMBER_FIELD(MenuImage, width),
    MENU_NUMBER_FIELD(MenuImage, height), MENU_TEXT_FIELD(MenuImage, img),
};

constexpr MenuField kTextFields[] = {
    MENU_TEXT_FIELD(MenuText, stretch), MENU_TEXT_FIELD(MenuText, name), MENU_TEXT_FIELD(MenuText, text),
    MENU_TEXT_FIELD(MenuText, align),   MENU_NUMBER_FIELD(MenuText, xc), MENU_NUMBER_FIELD(MenuText, yc),
    MENU_NUMBER_FIELD(MenuText, size),  MENU_TEXT_FIELD(MenuText, font),
};

#undef MENU_TEXT_FIELD
#undef MENU_NUMBER_FIELD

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

template <size_t N>
void ReadFields(const tinyxml2::XMLElement* element, void* record, const MenuField (&fields)[N]) {
  for (const MenuField& f : fields)
    ReadAttribute(element, f.attribute, static_cast<char*>(record) + f.offset, f.size);
}

// Reads the children of screen called name into table (at most limit), each from a fresh record;
// logs the overflow warning once the limit is reached. Returns the number read.
template <typename Record, size_t N>
int ReadElements(const tinyxml2::XMLElement* screen, const char* name, Record* table, int limit,
                 const MenuField (&fields)[N], const char* warning) {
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
  delete[] content;
  if (!parsed) {
    LogMessagef(0, "Loading XML menu:  '%s' ... FAILED", path);
    return 0;
  }

  buttonCount = sliderCount = editCount = imageCount = textCount = 0;
  const tinyxml2::XMLElement* screen = document.FirstChildElement("Screen");
  if (screen == nullptr) {
    // A well-formed file without a Screen element is an empty menu.
    LogMessagef(0, "WARNING: No Screen element in menu - %s", path);
  } else {
    ReadAttribute(screen, "xc", &xc, 0);
    ReadAttribute(screen, "yc", &yc, 0);
    ReadAttribute(screen, "width", &width, 0);
    ReadAttribute(screen, "height", &height, 0);
    ReadAttribute(screen, "bgImage", bgImage, sizeof bgImage);
    ReadAttribute(screen, "clickSound", clickSound, sizeof clickSound);
    ReadAttribute(screen, "overSound", overSound, sizeof overSound);
    ReadAttribute(screen, "buttonFont", buttonFont, sizeof buttonFont);
    ReadAttribute(screen, "buttonOverFont", buttonOverFont, sizeof buttonOverFont);

    buttonCount = ReadElements(screen, "Button", buttons, kMaxMenuButtons, kButtonFields,
                               "WARNING: Too many buttons in menu - ");
    sliderCount = ReadElements(screen, "Slider", sliders, kMaxMenuSliders, kSliderFields,
                               "WARNING: Too many sliders in menu - ");
    editCount = ReadElements(screen, "Edit", edits, kMaxMenuEdits, kEditFields,
                             "WARNING: Too many edit boxes in menu - ");
    imageCount = ReadElements(screen, "Image", images, kMaxMenuImages, kImageFields,
                              "WARNING: Too many images in menu - ");
    textCount = ReadElements(screen, "Text", texts, kMaxMenuTexts, kTextFields,
                             "WARNING: Too many text strings in menu - ");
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
