// The menu checker: the main menu read by the game's menu reader (which tells
// what it passes over), the music the menu plays, and the language keys its
// texts show, kept for the language checker.
#include <tinyxml2.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/CMyD3DApplication.h"
#include "app/ScreenState.h"
#include "menus/CMenu.h"
#include "menus/MenuFields.h"
#include "platform/Files.h"
#include "tools/data/DataTool.h"

void CheckMenu(CheckContext& context) {
  char path[kMaxPath];
  snprintf(path, sizeof path, "Menu\\%s", kMainMenuFile);
  auto menu = std::make_unique<CMenu>();
  (void)menu->LoadMenu(path);
  if (!FileExists(kMenuMusic))
    context.report.Add(kMenuMusic, 0, DataProblemLevel::Error, "the music of the menu screens is missing");

  size_t size = 0;
  char* content = ReadWholeFile(path, &size);
  tinyxml2::XMLDocument document;
  const bool parsed = content && document.Parse(content, size) == tinyxml2::XML_SUCCESS;
  delete[] content;
  const tinyxml2::XMLElement* screen = parsed ? document.FirstChildElement("Screen") : nullptr;
  for (const tinyxml2::XMLElement* e = screen ? screen->FirstChildElement() : nullptr; e;
       e = e->NextSiblingElement()) {
    for (const MenuElement& kind : MenuElements()) {
      if (strcmp(kind.name, e->Name()) != 0) continue;
      for (const MenuField& field : kind.fields) {
        const tinyxml2::XMLAttribute* a =
            field.kind == MenuFieldKind::TextKey ? e->FindAttribute(field.attribute) : nullptr;
        // A text naming an image is drawn as that image.
        if (a && a->Value()[0] && !strstr(a->Value(), ".png") && !strstr(a->Value(), ".tga"))
          context.textKeys.push_back({a->Value(), path, a->GetLineNum()});
      }
    }
  }
}
