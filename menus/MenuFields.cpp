/*
 * Describes in tables which attributes each element of a menu file may have and where each value
 * belongs in its record, and checks a parsed file against them. The tables are handed out through
 * MenuScreenFields and MenuElements; TellMenuFile uses the same ones, so what it reports follows
 * from their rows. It goes from the Screen element to its direct children, matches each child to a
 * row of kElements and passes its attributes to TellAttributes, which looks them up one by one.
 * The check fills no record and leaves the document as it is: its only results are the problems it
 * tells.
 */
#include "menus/MenuFields.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "foundation/DataProblems.h"
#include "menus/CMenu.h"
#include "platform/Files.h"

namespace {

using K = MenuFieldKind;

// The member's name is turned into the attribute's name, so renaming a member of the record also
// renames the attribute that menu files must use. The size is that of the whole member, terminator
// included, and becomes the limit for the length check.
#define MENU_FIELD(Record, field, kind, meaning) \
  { #field, offsetof(Record, field), sizeof(Record::field), kind, meaning }
// Size 0 marks a number as having no text length, which makes TellAttributes skip the length
// check.
#define MENU_NUMBER(Record, field, meaning) \
  { #field, offsetof(Record, field), 0, K::Number, meaning }

// Unlike the other tables this one is not in kElements: TellMenuFile uses it directly for the root
// element.
constexpr MenuField kScreenFields[] = {
    MENU_NUMBER(MenuScreen, xc, "centre of the background image, across"),
    MENU_NUMBER(MenuScreen, yc, "centre of the background image, down"),
    MENU_NUMBER(MenuScreen, width, "width of the background image"),
    MENU_NUMBER(MenuScreen, height, "height of the background image"),
    MENU_FIELD(MenuScreen, bgImage, K::File, "background image; none when empty"),
    MENU_FIELD(MenuScreen, clickSound, K::File, "sound file played when a button or slider is clicked"),
    MENU_FIELD(MenuScreen, overSound, K::File,
               "sound file played when the pointer enters a button or slider"),
    MENU_FIELD(MenuScreen, buttonFont, K::File, "bitmap font of button labels"),
    MENU_FIELD(MenuScreen, buttonOverFont, K::File, "bitmap font of button labels when hovered or checked"),
};

constexpr MenuField kButtonFields[] = {
    MENU_FIELD(MenuButton, name, K::Text,
               "config.ini key (section OPTIONS) that keeps a toggle button's state"),
    MENU_FIELD(MenuButton, radioGroup, K::Text, "buttons with the same non-empty group form a radio group"),
    MENU_FIELD(MenuButton, text, K::TextKey, "label; no label when empty"),
    MENU_FIELD(MenuButton, align, K::Align, "where the label goes"),
    MENU_FIELD(MenuButton, stretch, K::Stretch, "how image and label are sized"),
    MENU_NUMBER(MenuButton, xc, "centre of the button, across"),
    MENU_NUMBER(MenuButton, yc, "centre of the button, down"),
    MENU_NUMBER(MenuButton, width, "width of the button and its click area"),
    MENU_NUMBER(MenuButton, height, "height of the button and its click area"),
    MENU_FIELD(MenuButton, outImg, K::File, "image"),
    MENU_FIELD(MenuButton, overImg, K::File, "image while the pointer is over the button"),
    MENU_FIELD(MenuButton, outImgChecked, K::File,
               "image when checked; giving one makes the button a toggle"),
    MENU_FIELD(MenuButton, overImgChecked, K::File, "image when checked and the pointer is over it"),
    MENU_FIELD(MenuButton, action, K::Text, "what the game does when the button is clicked (procStart, ...)"),
};

// There is no width or height attribute here, so giving one to a slider is told as unknown.
constexpr MenuField kSliderFields[] = {
    MENU_FIELD(MenuSlider, name, K::Text, "config.ini key (section OPTIONS) that keeps the value, 0 to 1"),
    MENU_NUMBER(MenuSlider, xc, "centre of the bar, across"),
    MENU_NUMBER(MenuSlider, yc, "centre of the bar, down"),
    MENU_FIELD(MenuSlider, outSliderImg, K::File, "bar image"),
    MENU_FIELD(MenuSlider, overSliderImg, K::File, "bar image while the pointer is over it"),
    MENU_FIELD(MenuSlider, outThumbImg, K::File, "thumb image"),
    MENU_FIELD(MenuSlider, overThumbImg, K::File, "thumb image while the pointer is over it"),
    MENU_FIELD(MenuSlider, action, K::Text, "what the game does when the value changes"),
};

// maxlen goes through the same check as the other numbers, so a fraction such as 12.5 is not told.
constexpr MenuField kEditFields[] = {
    MENU_FIELD(MenuEdit, name, K::Text, "name of the box"),
    MENU_FIELD(MenuEdit, text, K::Text, "what the box holds at first"),
    MENU_FIELD(MenuEdit, align, K::Align, "text alignment"),
    MENU_FIELD(MenuEdit, stretch, K::Stretch, "how the text is sized"),
    MENU_FIELD(MenuEdit, blockedchars, K::Text, "characters that cannot be typed"),
    MENU_NUMBER(MenuEdit, xc, "anchor of the text, across"),
    MENU_NUMBER(MenuEdit, yc, "anchor of the text, down"),
    MENU_NUMBER(MenuEdit, size, "text height"),
    MENU_NUMBER(MenuEdit, maxlen, "most characters the box takes (a whole number)"),
};

constexpr MenuField kImageFields[] = {
    MENU_FIELD(MenuImage, stretch, K::Stretch, "how the image is sized"),
    MENU_NUMBER(MenuImage, xc, "centre, across"),
    MENU_NUMBER(MenuImage, yc, "centre, down"),
    MENU_NUMBER(MenuImage, width, "width"),
    MENU_NUMBER(MenuImage, height, "height"),
    MENU_FIELD(MenuImage, img, K::File, "the image"),
};

constexpr MenuField kTextFields[] = {
    MENU_FIELD(MenuText, stretch, K::Stretch, "how the text is sized"),
    MENU_FIELD(MenuText, name, K::Text, "name of the text"),
    MENU_FIELD(MenuText, text, K::TextKey, "what is shown; nothing when empty"),
    MENU_FIELD(MenuText, align, K::Align, "alignment at xc"),
    MENU_NUMBER(MenuText, xc, "anchor, across"),
    MENU_NUMBER(MenuText, yc, "anchor, down"),
    MENU_NUMBER(MenuText, size, "text height"),
    MENU_FIELD(MenuText, font, K::File, "bitmap font; the current font when empty"),
};

#undef MENU_FIELD
#undef MENU_NUMBER

// TellMenuFile uses a row's index for its counter too, and sizes its counter array from this
// table, so a new element type needs only a new row here to be checked.
constexpr MenuElement kElements[] = {
    {"Button", kButtonFields, kMaxMenuButtons, "a plain, toggle or radio button"},
    {"Slider", kSliderFields, kMaxMenuSliders, "a slider with a bar and a thumb"},
    {"Edit", kEditFields, kMaxMenuEdits, "a box the player types into"},
    {"Image", kImageFields, kMaxMenuImages, "a picture"},
    {"Text", kTextFields, kMaxMenuTexts, "a line of text"},
};

// The result points into one of the constant tables, so it stays valid; null means that the
// attribute is unknown. Upper and lower case count as different.
const MenuField* FindField(std::span<const MenuField> fields, const char* attribute) {
  for (const MenuField& f : fields)
    if (strcmp(f.attribute, attribute) == 0) return &f;
  return nullptr;
}

// The attributes of one element that the reader passes over or cuts, and the files it names.
void TellAttributes(const tinyxml2::XMLElement* element, std::span<const MenuField> fields,
                    const char* path) {
  for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) {
    const MenuField* field = FindField(fields, a->Name());
    const int line = a->GetLineNum();
    if (!field) {
      // Every valid name is offered before Best is asked. When Best gives null, the three
      // insertions are empty and the message carries no suggestion.
      NearestName nearest(a->Name());
      for (const MenuField& f : fields) nearest.Offer(f.attribute);
      TellDataProblem(path, line, DataProblemLevel::Error, "%s has no attribute '%s'%s%s%s; it is ignored",
                      element->Name(), a->Name(), nearest.Best() ? " (did you mean '" : "",
                      nearest.Best() ? nearest.Best() : "", nearest.Best() ? "'?)" : "");
      continue;
    }
    const char* value = a->Value();
    // The size includes the terminator, so a 64-byte member holds 63 characters and a value of 64
    // is told. The checks go on after this: a file name that is too long is still looked up in
    // full below.
    if (field->size > 0 && strlen(value) >= field->size)
      TellDataProblem(path, line, DataProblemLevel::Error, "%s %s is longer than %zu characters and is cut",
                      element->Name(), field->attribute, field->size - 1);
    switch (field->kind) {
      case MenuFieldKind::File:
        if (value[0] && !FileExists(value))
          TellDataProblem(path, line, DataProblemLevel::Error, "%s %s: the file %s is missing",
                          element->Name(), field->attribute, value);
        break;
      case MenuFieldKind::Align:
        if (value[0] && strcmp(value, "left") != 0 && strcmp(value, "right") != 0 &&
            strcmp(value, "centre") != 0 && strcmp(value, "center") != 0)
          TellDataProblem(path, line, DataProblemLevel::Warning,
                          "%s align '%s' is neither left nor right, so it centres", element->Name(), value);
        break;
      case MenuFieldKind::Number: {
        char* end = nullptr;
        (void)strtod(value, &end);
        // strtod leaves end at the start when it can read no number, which also happens for an
        // empty value. Text after a number is accepted: 12px passes.
        if (end == value)
          TellDataProblem(path, line, DataProblemLevel::Error,
                          "%s %s needs a number, not '%s'; it reads as 0", element->Name(), field->attribute,
                          value);
        break;
      }
      // Text, TextKey and Stretch values are checked for their length only.
      default:
        break;
    }
  }
}

}  // namespace

// The span refers to a constant table that lives as long as the program, so callers may keep it.
std::span<const MenuField> MenuScreenFields() {
  return kScreenFields;
}

std::span<const MenuElement> MenuElements() {
  return kElements;
}

void TellMenuFile(const tinyxml2::XMLDocument& document, const char* path) {
  // Skips the whole walk, including the look-ups of files on the disk, when no one hears the
  // problems.
  if (!DataProblemsHeard()) return;
  const tinyxml2::XMLElement* screen = document.FirstChildElement("Screen");
  if (!screen) {
    TellDataProblem(path, 0, DataProblemLevel::Error, "the file has no Screen element, so the menu is empty");
    return;
  }
  TellAttributes(screen, kScreenFields, path);
  int counts[std::size(kElements)] = {};
  for (const tinyxml2::XMLElement* e = screen->FirstChildElement(); e != nullptr;
       e = e->NextSiblingElement()) {
    size_t kind = 0;
    while (kind < std::size(kElements) && strcmp(kElements[kind].name, e->Name()) != 0) ++kind;
    if (kind == std::size(kElements)) {
      NearestName nearest(e->Name());
      for (const MenuElement& k : kElements) nearest.Offer(k.name);
      TellDataProblem(path, e->GetLineNum(), DataProblemLevel::Error,
                      "unknown element <%s>%s%s%s; it is ignored", e->Name(),
                      nearest.Best() ? " (did you mean <" : "", nearest.Best() ? nearest.Best() : "",
                      nearest.Best() ? ">?)" : "");
      continue;
    }
    // Counts first and compares afterwards: with a limit of 2 the third element makes 3 and is
    // told, and its attributes are not checked. File order decides which elements are over the
    // limit.
    if (++counts[kind] > kElements[kind].limit) {
      TellDataProblem(path, e->GetLineNum(), DataProblemLevel::Error,
                      "a menu holds at most %d <%s> elements; this one is ignored", kElements[kind].limit,
                      e->Name());
      continue;
    }
    TellAttributes(e, kElements[kind].fields, path);
  }
}
