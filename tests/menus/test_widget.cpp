// Widget input on a headless 800 x 600 screen. Boxes use binary fractions so
// their pixel edges are exact: an item at y 0.25 with h 0.0625 spans
// y 131..168, at x 0.5 with w 0.25 it spans x 300..500 (edges outside).
#include <gtest/gtest.h>

#include <string>

#include "menus/CWidget.h"
#include "platform/Window.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/TempDir.h"

namespace {

intptr_t At(int x, int y) {
  return MakeMouseLParam(x, y);
}

// A top-level screen holding one list of three items at y 0.25, 0.5 and 0.75.
class WidgetInput : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen.ok());
    root.InitPanel();
    list.InitPanel();
    for (int i = 0; i < 3; ++i) {
      items[i].InitItem(0.5f, 0.25f * static_cast<float>(i + 1), 0.25f, 0.0625f, "item", 0);
      AttachChild(&list, &items[i]);
    }
    AttachChild(&root, &list);
  }
  int Send(uint32_t message, uintptr_t wParam, intptr_t lParam = 0) {
    return HandleInput(&root, message, wParam, lParam);
  }
  void Activate(int selected) {
    root.highlighted = list.highlighted = 1;
    list.selected = selected;
    for (int i = 0; i < 3; ++i) items[i].highlighted = i == selected;
  }

  TempDir dir;
  HeadlessScreen screen;
  CWidget root, list, items[3];
};

}  // namespace

TEST_F(WidgetInput, InitialisationAndAttachment) {
  EXPECT_EQ(root.kind, WIDGET_PANEL);
  EXPECT_EQ(root.enabled, 1);
  EXPECT_EQ(root.selected, -1);
  EXPECT_EQ(root.parent, nullptr);
  EXPECT_EQ(list.parent, &root);
  ASSERT_EQ(list.childCount, 3);
  EXPECT_EQ(list.children[2], &items[2]);
  EXPECT_EQ(items[1].kind, WIDGET_ITEM);
  EXPECT_EQ(items[1].enabled, 1);
  EXPECT_EQ(items[1].selected, -1);

  CWidget label, slider;
  label.InitLabel(0.1f, 0.2f, 0.3f, 0.04f, std::string(400, 'x').c_str(), 2, 0x2);
  EXPECT_EQ(label.kind, WIDGET_LABEL);
  EXPECT_EQ(label.font, 2);
  EXPECT_EQ(label.flags, 0x2u);
  EXPECT_EQ(std::string(label.text), std::string(255, 'x'));  // cut to the field
  slider.InitSlider(0.5f, 0.5f, 0.5f, 0.0625f, "bar.png", "thumb.png", true);
  EXPECT_EQ(slider.kind, WIDGET_SLIDER);
  EXPECT_STREQ(slider.text, "");
  EXPECT_FLOAT_EQ(slider.value, 0.0f);
  EXPECT_EQ(slider.endSteps, 1);
  EXPECT_STREQ(slider.thumbImage, "thumb.png");
}

TEST_F(WidgetInput, HitTestIsStrictOnEveryEdge) {
  struct Point {
    int x, y;
    bool inside;
  };
  const Point points[] = {{300, 150, false}, {301, 150, true}, {499, 150, true}, {500, 150, false},
                          {400, 131, false}, {400, 132, true}, {400, 167, true}, {400, 168, false}};
  for (const Point& p : points) EXPECT_EQ(HitTest(&items[0], p.x, p.y), p.inside) << p.x << "," << p.y;
}

TEST_F(WidgetInput, HoverSelectsAndAClickConfirms) {
  // An inactive screen passes nothing on.
  EXPECT_EQ(Send(WM_MOUSEMOVE, 0, At(400, 300)), 0);
  EXPECT_EQ(items[1].highlighted, 0);
  root.highlighted = 1;  // the screen is active, its list not yet
  EXPECT_EQ(Send(WM_MOUSEMOVE, 0, At(400, 300)), 0);
  EXPECT_EQ(items[1].highlighted, 1);
  EXPECT_EQ(items[0].highlighted + items[2].highlighted, 0);
  EXPECT_EQ(list.selected, 1);
  // Off every item the selection and its highlight stay on the last item hovered.
  EXPECT_EQ(Send(WM_MOUSEMOVE, 0, At(50, 50)), 0);
  EXPECT_EQ(items[1].highlighted, 1);
  EXPECT_EQ(items[0].highlighted + items[2].highlighted, 0);
  EXPECT_EQ(list.selected, 1);
  // Labels and disabled items take neither the pointer nor a click.
  items[2].enabled = 0;
  EXPECT_EQ(Send(WM_MOUSEMOVE, 0, At(400, 450)), 0);
  EXPECT_EQ(list.selected, 1);
  EXPECT_EQ(items[2].highlighted, 0);
  EXPECT_EQ(Send(WM_LBUTTONDOWN, MK_LBUTTON, At(400, 450)), 0);
  EXPECT_EQ(list.selected, 1);
  items[2].enabled = 1;

  EXPECT_EQ(Send(WM_LBUTTONDOWN, MK_LBUTTON, At(50, 50)), 0);
  EXPECT_EQ(Send(WM_LBUTTONDOWN, MK_LBUTTON, At(400, 450)), 13);
  EXPECT_EQ(list.highlighted, 1);  // the list became active
  // The click chose the item it landed on, though no move came before it.
  EXPECT_EQ(list.selected, 2);
  EXPECT_EQ(items[2].highlighted, 1);
  EXPECT_EQ(items[1].highlighted, 0);
  EXPECT_EQ(Send(WM_RBUTTONDOWN, MK_RBUTTON, At(50, 50)), 27);
  EXPECT_EQ(Send(WM_KEYDOWN, VK_RETURN), 13);
  EXPECT_EQ(Send(WM_KEYDOWN, 'X'), 'X');
  EXPECT_EQ(Send(WM_KEYUP, 'X'), 0);
}

TEST_F(WidgetInput, ArrowsMoveTheSelectionWithoutWrapping) {
  Activate(0);
  EXPECT_EQ(Send(WM_KEYDOWN, VK_UP), VK_UP);
  EXPECT_EQ(list.selected, 0);
  EXPECT_EQ(items[0].highlighted, 1);
  Send(WM_KEYDOWN, VK_DOWN);
  Send(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(list.selected, 2);
  EXPECT_EQ(items[0].highlighted + items[1].highlighted, 0);
  EXPECT_EQ(items[2].highlighted, 1);
  EXPECT_EQ(Send(WM_KEYDOWN, VK_DOWN), VK_DOWN);
  EXPECT_EQ(list.selected, 2);

  // An inactive screen passes nothing to its list; an inactive list does not move.
  root.highlighted = 0;
  Send(WM_KEYDOWN, VK_UP);
  EXPECT_EQ(list.selected, 2);
  root.highlighted = 1;
  list.highlighted = 0;
  Send(WM_KEYDOWN, VK_UP);
  EXPECT_EQ(list.selected, 2);
}

TEST_F(WidgetInput, ArrowsPassOverLabelsAndDisabledItems) {
  items[1].InitLabel(0.5f, 0.5f, 0.25f, 0.0625f, "heading", 0, 0);
  items[2].enabled = 0;
  list.selected = -1;
  root.highlighted = list.highlighted = 1;
  Send(WM_KEYDOWN, VK_UP);  // without a selection: the first that can be chosen
  EXPECT_EQ(list.selected, 0);
  Send(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(list.selected, 0) << "nothing below can be chosen";
  items[2].enabled = 1;
  Send(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(list.selected, 2);
  EXPECT_EQ(items[1].highlighted, 0);
  Send(WM_KEYDOWN, VK_UP);
  EXPECT_EQ(list.selected, 0);
}

TEST_F(WidgetInput, EscapeOnTheScreenMovesItsSelectionToTheLastChild) {
  CWidget second;
  second.InitPanel();
  AttachChild(&root, &second);
  Activate(1);
  root.selected = 0;
  EXPECT_EQ(Send(WM_KEYDOWN, VK_ESCAPE), 27);
  EXPECT_EQ(root.selected, 1);
  EXPECT_EQ(second.highlighted, 1);
  EXPECT_EQ(list.highlighted, 0);
  EXPECT_EQ(Send(WM_RBUTTONDOWN, MK_RBUTTON, At(10, 10)), 27);  // already there
  EXPECT_EQ(root.selected, 1);
  EXPECT_EQ(second.highlighted, 1);
  // A list (it has a parent) answers Esc without moving anything.
  EXPECT_EQ(HandleInput(&list, WM_KEYDOWN, VK_ESCAPE, 0), 27);
  EXPECT_EQ(list.selected, 1);
}

TEST_F(WidgetInput, TabCyclesTheScreensPanelsAndTheirSelections) {
  CWidget other, otherItems[2];
  other.InitPanel();
  for (int i = 0; i < 2; ++i) {
    otherItems[i].InitItem(0.25f, 0.25f * static_cast<float>(i + 1), 0.125f, 0.0625f, "o", 0);
    AttachChild(&other, &otherItems[i]);
  }
  other.selected = 1;
  AttachChild(&root, &other);
  Activate(2);
  root.selected = 0;

  EXPECT_EQ(Send(WM_KEYDOWN, VK_TAB), VK_TAB);
  EXPECT_EQ(root.selected, 1);
  EXPECT_EQ(list.highlighted, 0);
  EXPECT_EQ(items[2].highlighted, 0);
  EXPECT_EQ(other.highlighted, 1);
  EXPECT_EQ(otherItems[1].highlighted, 1);
  Send(WM_KEYDOWN, VK_TAB);  // wraps to the first panel
  EXPECT_EQ(root.selected, 0);
  EXPECT_EQ(list.highlighted, 1);
  EXPECT_EQ(items[2].highlighted, 1);
  EXPECT_EQ(other.highlighted, 0);
  EXPECT_EQ(otherItems[1].highlighted, 0);

  // A panel with a parent gives 9 back at once, without cycling its children.
  EXPECT_EQ(HandleInput(&list, WM_KEYDOWN, VK_TAB, 0), VK_TAB);
  EXPECT_EQ(list.selected, 2);
}

TEST_F(WidgetInput, SliderClicksMoveTheValueAndEndZonesStep) {
  // Horizontal bar x 200..600 (w 0.5, h 0.0625): end zones one bar height (50 px) long at each end.
  CWidget slider;
  slider.InitSlider(0.5f, 0.5f, 0.5f, 0.0625f, "bar.png", "thumb.png", true);
  struct Case {
    bool endSteps;
    float start;
    int px;
    int code;
    float value;
  };
  const Case cases[] = {
      {true, 0.05f, 220, 13, 0.0f}, {true, 0.95f, 580, 13, 1.0f}, {true, 0.5f, 220, 13, 0.4f},
      {true, 0.5f, 580, 13, 0.6f},  {true, 0.2f, 400, 13, 0.5f},  {true, 0.2f, 250, 13, 0.0f},
      {false, 0.3f, 220, 0, 0.3f},  {false, 0.3f, 580, 0, 0.3f},  {false, 0.3f, 550, 13, 1.0f},
  };
  for (const Case& c : cases) {
    slider.endSteps = c.endSteps;
    slider.value = c.start;
    EXPECT_EQ(SliderClick(&slider, c.px, 300), c.code) << c.px;
    EXPECT_NEAR(slider.value, c.value, 1e-6) << c.px;
  }

  // Vertical bar (h > w): the same along y, 300 px long from y 150.
  CWidget vertical;
  vertical.InitSlider(0.5f, 0.5f, 0.0625f, 0.5f, "bar.png", "thumb.png", false);
  EXPECT_EQ(SliderClick(&vertical, 400, 300), 13);
  EXPECT_NEAR(vertical.value, 0.5f, 1e-6);
  EXPECT_EQ(SliderClick(&vertical, 400, 160), 0);
}

TEST_F(WidgetInput, ClickOnASliderOfAnActivePanelMovesItAndConfirms) {
  CWidget top, options, slider;
  top.InitPanel();
  options.InitPanel();
  slider.InitSlider(0.5f, 0.5f, 0.5f, 0.0625f, "bar.png", "thumb.png", true);
  AttachChild(&options, &slider);
  AttachChild(&top, &options);
  top.highlighted = options.highlighted = 1;
  auto Send = [&](uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return HandleInput(&top, message, wParam, lParam);
  };
  EXPECT_EQ(Send(WM_MOUSEMOVE, 0, At(400, 300)), 0);
  EXPECT_EQ(slider.highlighted, 1);
  EXPECT_EQ(Send(WM_LBUTTONDOWN, MK_LBUTTON, At(400, 300)), 13);
  EXPECT_NEAR(slider.value, 0.5f, 1e-6);
  // Outside the bar's box the slider is not clicked.
  slider.value = 0.2f;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(400, 340));
  EXPECT_FLOAT_EQ(slider.value, 0.2f);
}

TEST(WidgetFont, IndicesSelectTheNormalOrHighlightedFont) {
  TempDir dir;
  EXPECT_STREQ(GetWidgetFont(), "");
  SetFont(0, true);
  EXPECT_STREQ(GetWidgetFont(), "Bitmaps\\Common\\font01a.png");
  SetFont(2, false);
  EXPECT_STREQ(GetWidgetFont(), "Bitmaps\\Common\\font01.png");
  SetFont(3, true);  // past the table: its last entry
  EXPECT_STREQ(GetWidgetFont(), "Bitmaps\\Common\\font01a.png");
}
