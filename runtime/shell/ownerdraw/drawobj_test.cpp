// Drawing objects on an opened window: the pixels they paint, the parts of
// the window their changes invalidate and repaint, their fields written
// back or left as assigned, and scrolling with the window's contents.
#include <gtest/gtest.h>

#include "shell/attributes/fnattr.h"
#include "fndrawobj.h"
#include "shell/windows/fnmainwnd.h"
#include "paint_fixture.h"

namespace {

// The tests write pixels and colours straight into an object's run-time record, set off painting,
// and read the window back as letters: "." for the background, r, g and b for red, green and blue.
// Since place and fill leave the object's own fields alone, a field that still reads 0 afterwards
// shows that nothing was written back.
class DrawingObjects : public PaintedWindow {
 public:
  static FN_DRAWDATA* look(FN_CTLDATA* r) { return (FN_DRAWDATA*)r->class_data; }
  // The record placed in pixels, with its line, and painted anew.
  void place(FN_CTLDATA* r, RECT at, int32_t thickness, int32_t style, uint32_t line) {
    // The RECT is not used as four edges: right and bottom hold a shape's width and height, or a
    // line's end point. {20, 24, 60, 40} is a box reaching to 80, 64.
    r->x = at.left, r->y = at.top, r->width = at.right, r->height = at.bottom;
    look(r)->thickness = thickness;
    look(r)->line_style = style;
    look(r)->line_colour = line;
  }
  // Pattern 0 is a solid fill; other values are a GDI hatch style plus one.
  void fill(FN_CTLDATA* r, uint32_t colour, int32_t pattern) {
    look(r)->fill_colour = colour;
    look(r)->fill_pattern = pattern;
  }
};

TEST_F(DrawingObjects, TheAreaALineOrShapeInvalidatesIsItsFrameWidenedByHalfALinesThickness) {
  OB_OBJECT* line = add(KV_SYSCLASS_LINE);
  OB_OBJECT* box = add(KV_SYSCLASS_RECTANGLE);
  open();
  const struct {
    const char* what;
    OB_OBJECT* object;
    RECT geometry;  // a line's two points
    int32_t thickness;
    RECT area;
  } cases[] = {
      {"a line of thickness 5", line, {10, 10, 50, 30}, 5, {8, 8, 52, 32}},
      {"a line drawn backwards", line, {50, 30, 10, 10}, 5, {8, 8, 52, 32}},
      {"a line of thickness 1", line, {10, 10, 50, 30}, 1, {10, 10, 50, 30}},
      {"a rectangle of any thickness", box, {20, 24, 60, 40}, 9, {20, 24, 80, 64}},
  };
  // Half of thickness 5 is 2 in whole pixels, so the line from 10, 10 to 50, 30 gives 8, 8 to 52,
  // 32; half of 1 is 0 and widens nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(rec(c.object), c.geometry, c.thickness, PS_SOLID, kRed);
    // Emptied first, so that the update rectangle read below comes from this one call and not from
    // opening the window or an earlier case.
    ValidateRect(window(), nullptr);
    FN_DrawObjInvalidate(rec(c.object), 0);
    EXPECT_TRUE(same_rect(update_rect(), c.area));
  }
}

TEST_F(DrawingObjects, AThinLineKeepsItsDashesAThickOneIsSolid) {
  OB_OBJECT* thin = add(KV_SYSCLASS_LINE);
  OB_OBJECT* thick = add(KV_SYSCLASS_LINE);
  OB_OBJECT* hidden = add(KV_SYSCLASS_LINE);
  open();
  place(rec(thin), {10, 20, 110, 20}, 1, PS_DASH, kRed);
  // GDI draws dashes with a plain pen of width 1 at most, so at thickness 2 the row shows no gaps.
  place(rec(thick), {10, 40, 110, 40}, 2, PS_DASH, kRed);
  place(rec(hidden), {10, 60, 110, 60}, 1, PS_SOLID, kRed);
  // Cleared in the record directly, which invalidates nothing; the repaint that follows has to
  // skip the line by itself.
  rec(hidden)->style &= ~(uint32_t)WS_VISIBLE;
  repaint();
  EXPECT_EQ(colours_in({12, 20, 108, 21}), ".r");
  EXPECT_EQ(colours_in({12, 40, 108, 41}), "r");
  EXPECT_EQ(colours_in({12, 60, 108, 61}), ".");
}

TEST_F(DrawingObjects, FillsHatchesAndTransparentColoursOfShapes) {
  OB_OBJECT* box = add(KV_SYSCLASS_RECTANGLE);
  open();
  // HS_HORIZONTAL is 0, so the styles are stored one higher to keep 0 free for the solid fill.
  const int32_t cross = HS_CROSS + 1;
  const struct {
    const char* what;
    // The line colour also colours the hatch: when it is transparent a hatched box paints nothing,
    // not even its fill colour, while a solid fill still covers the edge.
    uint32_t line, fill_colour;
    int32_t pattern;
    const char* inside;
    const char* outline;
  } cases[] = {
      {"a solid fill", kRed, kGreen, 0, "g", "r"},
      {"a transparent fill leaves the background", kRed, kTransparent, 0, ".", "r"},
      {"a hatch in the line colour over the fill colour", kRed, kGreen, cross, "gr", "r"},
      {"a hatch over the background", kRed, kTransparent, cross, ".r", "r"},
      {"no outline and no fill with a transparent line", kTransparent, kGreen, cross, ".", "."},
      {"no outline around a solid fill", kTransparent, kGreen, 0, "g", "g"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(rec(box), {20, 20, 80, 60}, 1, PS_SOLID, c.line);
    fill(rec(box), c.fill_colour, c.pattern);
    // The same box serves all the cases, so the repaint must erase the last one; otherwise the
    // transparent fill would show the green before it.
    repaint();
    EXPECT_EQ(colours_in({30, 30, 90, 70}), c.inside);
    EXPECT_EQ(colours_in({20, 40, 21, 41}), c.outline);
  }
}

TEST_F(DrawingObjects, OvalsAndRoundRectanglesLeaveTheirCornersToTheBackground) {
  OB_OBJECT* oval = add(KV_SYSCLASS_OVAL);
  OB_OBJECT* round = add(KV_SYSCLASS_ROUNDRECTANGLE);
  open();
  place(rec(oval), {10, 10, 60, 40}, 1, PS_SOLID, kRed);
  fill(rec(oval), kGreen, 0);
  place(rec(round), {100, 10, 60, 40}, 1, PS_SOLID, kRed);
  fill(rec(round), kGreen, 0);
  look(rec(round))->corner_width = 20;
  look(rec(round))->corner_height = 20;
  repaint();
  EXPECT_EQ(colours_in({35, 25, 36, 26}), "g");
  EXPECT_EQ(colours_in({11, 11, 13, 13}), ".");
  EXPECT_EQ(colours_in({130, 25, 131, 26}), "g");
  // Corners 20 wide and high are arcs of radius 10 around 110, 20; the pixels at 101 and 102 lie
  // outside them.
  EXPECT_EQ(colours_in({101, 11, 103, 13}), ".");
  // A square corner of the same box would have been drawn.
  look(rec(round))->corner_width = look(rec(round))->corner_height = 0;
  repaint();
  EXPECT_NE(colours_in({101, 11, 103, 13}), ".");
}

TEST_F(DrawingObjects, ChangesRepaintOnlyWhatChangedAndWriteBackWhenAsked) {
  OB_OBJECT* box = add(KV_SYSCLASS_RECTANGLE);
  open();
  FN_CTLDATA* r = rec(box);
  place(r, {20, 20, 40, 40}, 1, PS_SOLID, kRed);
  fill(r, kGreen, 0);
  repaint();
  // Moving to where it is repaints nothing: the scribble stays.
  scribble({30, 30, 40, 40});
  FN_DrawObjMove(C, r, 20, 20, 1);
  EXPECT_EQ(colours_in({30, 30, 40, 40}), "b");
  // The record was placed by hand, so the field is still 0: a move to the same place skips the
  // write-back too, although it was asked for.
  EXPECT_EQ(word(box, FNF_RECTANGLE_X), 0u);
  // Moved: the old place erased, the new one drawn, the fields in units.
  FN_DrawObjMove(C, r, 100, 20, 1);
  EXPECT_EQ(colours_in({30, 30, 40, 40}), ".");
  EXPECT_EQ(colours_in({110, 30, 120, 40}), "g");
  // Conversions 1 and 2 turn pixels into layout units, across and down; 3 and 4, used further on,
  // turn units into pixels.
  EXPECT_EQ((int16_t)word(box, FNF_RECTANGLE_X), FN_ConvertUnits(100, 1));
  EXPECT_EQ((int16_t)word(box, FNF_RECTANGLE_Y), FN_ConvertUnits(20, 2));
  // The box shrinks from 100..140 to 100..110, so the strip from 112 on must be erased.
  FN_DrawObjResize(C, r, 10, 10, 0);
  EXPECT_EQ(colours_in({112, 32, 140, 60}), ".");
  EXPECT_EQ(word(box, FNF_RECTANGLE_WIDTH), 0u);
  // Hiding a hidden object or showing a shown one changes nothing.
  scribble({102, 22, 108, 28});
  FN_DrawObjShow(C, r, 1);
  EXPECT_EQ(colours_in({102, 22, 108, 28}), "b");
  FN_DrawObjHide(C, r, 1);
  EXPECT_EQ(colours_in({102, 22, 108, 28}), ".");
  EXPECT_EQ(word(box, FNF_GRAPHICOBJECT_VISIBLE), 0u);
  set(box, FNF_GRAPHICOBJECT_VISIBLE, 1);
  // The field was set to 1 by hand while the record stays hidden; a hide that did any work would
  // write 0 over it.
  FN_DrawObjHide(C, r, 1);
  EXPECT_EQ(word(box, FNF_GRAPHICOBJECT_VISIBLE), 1u);
  FN_DrawObjShow(C, r, 0);
  EXPECT_EQ(colours_in({102, 22, 108, 28}), "g");
}

TEST_F(DrawingObjects, AssignmentsMoveResizeRestyleAndHideWithoutWritingBack) {
  OB_OBJECT* box = add(KV_SYSCLASS_RECTANGLE);
  OB_OBJECT* line = add(KV_SYSCLASS_LINE);
  const int16_t box_place[] = {80, 80, 160, 120};
  // Relies on the x, y, width and height fields having consecutive numbers. They are set before
  // the window opens, since the records take their values from them then.
  for (uint32_t k = 0; k < 4; ++k) set(box, FNF_RECTANGLE_X + k, (uint16_t)box_place[k]);
  set(box, FNF_DRAWOBJECT_LINECOLOR, kRed);
  set(box, FNF_RECTANGLE_FILLCOLOR, kGreen);
  set(line, FNF_DRAWOBJECT_LINECOLOR, kRed);
  open();
  HWND w = window();
  RECT before;
  GetWindowRect(w, &before);
  FN_CTLDATA* r = rec(box);
  ASSERT_EQ(r->object, box);
  EXPECT_EQ(r->x, FN_ConvertUnits(80, 3));
  // Assigning takes two steps: the field is stored in the object, then FN_FieldUpdate carries it
  // into the record and repaints.
  auto assign = [&](OB_OBJECT* o, uint32_t field, uint32_t value) {
    set(o, field, value);
    EXPECT_EQ(FN_FieldUpdate(C, o, field, 0), 1);
  };
  // 5 units are one pixel; the object keeps the 5.
  assign(box, FNF_RECTANGLE_X, 5);
  EXPECT_EQ(r->x, FN_ConvertUnits(5, 3));
  EXPECT_EQ(word(box, FNF_RECTANGLE_X), 5u);
  assign(box, FNF_RECTANGLE_Y, 200);
  EXPECT_EQ(r->y, FN_ConvertUnits(200, 4));
  assign(box, FNF_RECTANGLE_HEIGHT, 400);
  EXPECT_EQ(r->height, FN_ConvertUnits(400, 4));
  EXPECT_EQ(r->width, FN_ConvertUnits(160, 3));
  // The window itself did not move.
  RECT after;
  // The record's window is the container, so an update that moved r->window would shift the whole
  // window.
  GetWindowRect(w, &after);
  EXPECT_TRUE(same_rect(before, after));
  // Taken after the moves and the new height, and kept 4 pixels inside so that the outline stays
  // out of the probe.
  const RECT inside{r->x + 4, r->y + 4, r->x + r->width - 4, r->y + r->height - 4};
  EXPECT_EQ(colours_in(inside), "g");
  assign(box, FNF_RECTANGLE_FILLCOLOR, kBlue);
  EXPECT_EQ(colours_in(inside), "b");
  assign(box, FNF_GRAPHICOBJECT_VISIBLE, 0);
  EXPECT_EQ(colours_in(inside), ".");
  EXPECT_EQ(r->style & WS_VISIBLE, 0u);
  assign(box, FNF_GRAPHICOBJECT_VISIBLE, 1);
  EXPECT_EQ(colours_in(inside), "b");
  // A line's end point and its thickness.
  FN_CTLDATA* l = rec(line);
  // A line's end point lives in the record's width and height.
  assign(line, FNF_LINE_ENDX, 400);
  assign(line, FNF_LINE_ENDY, 0);
  EXPECT_EQ(l->width, FN_ConvertUnits(400, 3));
  assign(line, FNF_DRAWOBJECT_LINETHICKNESS, 40);
  EXPECT_EQ(look(l)->thickness, FN_ConvertUnits(40, 4));
  EXPECT_EQ(colours_in({4, 0, l->width - 4, 1}), "r");
  assign(line, FNF_LINE_BEGINY, 400);
  EXPECT_EQ(l->y, FN_ConvertUnits(400, 4));
  // Moving the begin point leaves the end where it was, at 0, whereas a scroll shifts both.
  EXPECT_EQ(l->height, 0);
}

TEST_F(DrawingObjects, ScrollingMovesVisibleObjectsWithTheContentsAndALineWithBothEnds) {
  set(window_, FNF_WINDOW_VSCROLLBAR, 1);
  set(window_, FNF_WINDOW_UNITSPERLINE, 40);
  OB_OBJECT* line = add(KV_SYSCLASS_LINE);
  OB_OBJECT* box = add(KV_SYSCLASS_OVAL);
  OB_OBJECT* hidden = add(KV_SYSCLASS_OVAL);
  open();
  place(rec(line), {10, 100, 60, 120}, 1, PS_SOLID, kRed);
  place(rec(box), {10, 100, 40, 40}, 1, PS_SOLID, kRed);
  place(rec(hidden), {10, 100, 40, 40}, 1, PS_SOLID, kRed);
  rec(hidden)->style &= ~(uint32_t)WS_VISIBLE;
  const int32_t step = FN_ConvertUnits(40, 4);
  ASSERT_GT(step, 0);
  FN_WndVScroll(window(), SB_LINEDOWN);
  EXPECT_EQ(rec(line)->y, 100 - step);
  // A line's height is its end y, so it scrolls along with y; the oval's size below stays at 40.
  EXPECT_EQ(rec(line)->height, 120 - step);
  EXPECT_EQ(rec(line)->x, 10);
  EXPECT_EQ(rec(box)->y, 100 - step);
  EXPECT_EQ(rec(hidden)->y, 100);
  FN_DrawObjScroll(window(), 1, 7);
  EXPECT_EQ(rec(line)->x, 17);
  EXPECT_EQ(rec(line)->width, 67);
  EXPECT_EQ(rec(box)->x, 17);
  EXPECT_EQ(rec(box)->width, 40);
}

}  // namespace

namespace {

TEST_F(DrawingObjects, AUserObjectPaintsItsOwnDrawingObjectsInItsWindow) {
  OB_OBJECT* holder = add(KV_SYSCLASS_USEROBJECT);
  const int16_t where[] = {400, 200, 800, 600};
  for (uint32_t k = 0; k < 4; ++k) set(holder, FNF_DRAGOBJECT_X + k, (uint16_t)where[k]);
  OB_OBJECT* box = make(KV_SYSCLASS_RECTANGLE);
  // Appended before the window opens, so that opening makes the box's record along with the
  // holder's.
  append_object(holder, FNF_USEROBJECT_CONTROL, box);
  open();
  FN_CTLDATA* r = rec(box);
  ASSERT_NE(r, nullptr);
  HWND inner = rec(holder)->window;
  // The coordinates and the invalidation below are relative to this inner window.
  ASSERT_EQ(r->window, inner);
  place(r, {10, 10, 40, 30}, 1, PS_SOLID, kRed);
  fill(r, kGreen, 0);
  InvalidateRect(inner, nullptr, TRUE);
  UpdateWindow(inner);
  HDC dc = GetDC(inner);
  EXPECT_EQ(GetPixel(dc, 30, 25), kGreen);
  EXPECT_EQ(GetPixel(dc, 10, 20), kRed);
  ReleaseDC(inner, dc);
  // The window's own painting leaves the user object's objects to it.
  EXPECT_EQ(colours_in({10, 10, 50, 40}), ".");
}

}  // namespace
