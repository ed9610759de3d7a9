// Painting of fixed and floating bars: the face, the groups' borders and
// grips, the separator lines and the items on their faces.
#include <string.h>

#include <initializer_list>

#include "shell/api/fntoolbar.h"
#include "controls/api/kvshr.h"
#include "toolbar_local.h"

namespace {

// The colour is a COLOR_ index, not an RGB value. LineTo leaves out its end point, so a line from
// y 2 to y 26 covers rows 2 to 25. The old pen goes back before DeleteObject, because a pen still
// selected into a DC cannot be deleted.
void line(HDC dc, int x0, int y0, int x1, int y1, int colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void raised(HDC dc, RECT r) { DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT); }

// The grip at a docked group's start: two raised bars.
void grip(FN_TOOLBAR* tb, HDC dc, const RECT& g, bool across) {
  const int b = tb->margin, bw = tb->border_width;
  if (across) {
    // A group that touches the window's top edge starts its grip one pixel lower than a group
    // further down.
    const int top = g.top + b + 1 + (g.top == 0 ? 1 : 0), bottom = g.bottom - 2 * bw;
    raised(dc, RECT{g.left + b + 3, top, g.left + b + 6, bottom});
    raised(dc, RECT{g.left + b + 6, top, g.left + 9, bottom});
  } else {
    raised(dc, RECT{g.left + b + 1, g.top + b + 4, g.right - 2 * bw, g.top + b + 7});
    raised(dc, RECT{g.left + b + 1, g.top + b + 7, g.right - 2 * bw, g.top + b + 10});
  }
}

// The sides of a bar's border, by the alignment of its first group.
UINT border_sides(uint16_t alignment, bool new_look) {
  // The old look draws one line on the edge facing the middle of the frame, so a left bar gets its
  // right side. Any other alignment, floating included, gets 0, which bar_border takes as no
  // border.
  if (new_look) {
    switch (alignment) {
      case FN_TB_LEFT:
      case FN_TB_RIGHT: return BF_TOP | BF_BOTTOM;
      case FN_TB_TOP: return BF_TOP;
      case FN_TB_BOTTOM: return BF_BOTTOM;
      default: return 0;
    }
  }
  switch (alignment) {
    case FN_TB_LEFT: return BF_RIGHT;
    case FN_TB_TOP: return BF_BOTTOM;
    case FN_TB_RIGHT: return BF_LEFT;
    case FN_TB_BOTTOM: return BF_TOP;
    default: return 0;
  }
}

void bar_border(HDC dc, RECT r, UINT sides, bool new_look) {
  if (!sides) return;
  if (new_look) {
    DrawEdge(dc, &r, EDGE_ETCHED, sides);
    return;
  }
  HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
  RECT edge = r;
  // Each test narrows the rectangle to a strip one pixel thick, so the old look needs exactly one
  // side in the mask, as border_sides gives it. With BF_BOTTOM and a client 28 high, the strip
  // runs from 27 to 28. The frame brush belongs to the system and is not deleted.
  if (sides & BF_RIGHT) edge.left = r.right - 1;
  if (sides & BF_LEFT) edge.right = r.left + 1;
  if (sides & BF_BOTTOM) edge.top = r.bottom - 1;
  if (sides & BF_TOP) edge.bottom = r.top + 1;
  FillRect(dc, &edge, frame);
}

// The items of a group with the etched line through the middle of each run
// of separators that stands between two other items.
void paint_items(FN_TOOLBAR* tb, FN_TOOLGROUP* g, HDC dc, HDC mem1, HDC mem2, bool across) {
  // A run of separators is only measured while it lasts. Its line is drawn when the next ordinary
  // item turns up, so separators before the first item or after the last one leave no line.
  bool painted_before = false;
  int run_start = -1, run_length = 0;
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items)) {
    if (!item->visible || item->dropdown_parent) continue;
    if (fn_tb_is_separator(item)) {
      if (tb->flags & FN_TBF_TEXT) continue;
      if (run_start < 0) run_start = across ? item->x : item->y;
      run_length += across ? tb->separator_width : tb->separator_height;
      continue;
    }
    if (run_start >= 0 && painted_before) {
      // Two separators 8 wide starting at 50 give 50 + 16 / 2 - 1 = 57: the shadow line falls on
      // 57 and the highlight on 58, together reading as an engraved groove.
      const int middle = run_start + run_length / 2 - 1;
      if (across) {
        line(dc, middle, item->y, middle, item->y + tb->button_height, COLOR_BTNSHADOW);
        line(dc, middle + 1, item->y, middle + 1, item->y + tb->button_height, COLOR_BTNHIGHLIGHT);
      } else {
        const int x = g->bar->group_rect.left + 2 * tb->border_width;
        line(dc, x, middle, x + tb->button_width, middle, COLOR_BTNSHADOW);
        line(dc, x, middle + 1, x + tb->button_width, middle + 1, COLOR_BTNHIGHLIGHT);
      }
    }
    // The run is dropped even when no line was drawn for it, or leading separators would be
    // counted into the next run.
    run_start = -1;
    run_length = 0;
    FN_ToolBarPaintItem(tb, item, dc, mem1, mem2);
    painted_before = true;
  }
}

// A colour for embossed text that differs from the face: the colour, else
// the first of the fallbacks that differs.
COLORREF unlike_face(int colour) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  if (GetSysColor(colour) != face) return GetSysColor(colour);
  for (int other : {COLOR_INACTIVECAPTIONTEXT, COLOR_INACTIVECAPTION, COLOR_INACTIVEBORDER, COLOR_BTNTEXT})
    if (GetSysColor(other) != face) return GetSysColor(other);
  // When every candidate equals the face, the asked colour is returned although it will not show.
  return GetSysColor(colour);
}

// The text part of an item's text (before a comma) centred at the bottom of r.
void draw_text_part(FN_TOOLBAR* tb, HDC dc, const char* text, RECT r, bool disabled) {
  const char* comma = strchr(text, ',');
  // The length is passed to DrawTextA, so the text is cut without a copy: "Save,Store the file"
  // draws 4 characters. Without a comma the whole text is drawn.
  const int length = comma ? (int)(comma - text) : (int)strlen(text);
  HGDIOBJ old = SelectObject(dc, tb->text_font);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const UINT format = DT_CENTER | DT_BOTTOM | DT_SINGLELINE;
  // Disabled text is drawn twice: first in highlight one pixel to the lower right, then in shadow
  // at the true place. The order matters, since the second pass must cover the first where they
  // overlap.
  if (disabled) {
    RECT lower = {r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    SetTextColor(dc, unlike_face(COLOR_BTNHIGHLIGHT));
    DrawTextA(dc, text, length, &lower, format);
    SetTextColor(dc, unlike_face(COLOR_BTNSHADOW));
  } else {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  }
  DrawTextA(dc, text, length, &r, format);
  SetBkMode(dc, mode);
  SelectObject(dc, old);
}

}  // namespace

// Paints in layers, each over the one before: background, group faces, then grips and items, and
// the bar's border last. A non-zero y_offset leaves out both the background fill and the border.
// Without any group nothing is painted at all.
void OBAPI FN_ToolBarPaint(HWND window, HDC dc, int32_t y_offset) {
  FN_TOOLBAR* tb = fn_tb_manager_of(window);
  SH_LIST* groups = fn_tb_groups_of(window);
  if (!tb || !groups || !groups->first) return;
  const bool new_look = KVSHR_NewShell != 0;
  RECT client;
  GetClientRect(window, &client);
  if (y_offset)
    client.top += y_offset;
  else
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  // Walks from the last group to the first, so where rectangles touch or overlap the earlier
  // group's edge ends up on top. The end test sits at the bottom so that the first group is
  // painted too; this relies on the list not being empty.
  for (SH_LIST_NODE* n = groups->last;; n = n->prev) {
    RECT r = ((FN_TOOLGROUP*)n->item)->bar->group_rect;
    if (new_look) {
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
    } else {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    if (n == groups->first) break;
  }
  // Both memory DCs serve all items of this paint. The item painters must put back whatever bitmap
  // they replace, because the DCs are deleted here afterwards.
  HDC mem1 = CreateCompatibleDC(dc), mem2 = CreateCompatibleDC(dc);
  UINT sides = 0;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(groups)) {
    const uint16_t alignment = g->bar->alignment;
    const bool is_docked = alignment != FN_TB_FLOATING;
    // A docked bar with a layout still pending is laid out now, before its grip and items are
    // drawn from their stored positions.
    if ((g->flags & FN_TGF_LAYOUT) && is_docked) FN_ToolBarLayoutBar(tb, window, y_offset);
    if (g == groups->first->item) sides = border_sides(alignment, new_look);
    if (is_docked) grip(tb, dc, g->bar->group_rect, alignment == FN_TB_TOP || alignment == FN_TB_BOTTOM);
    // A floating group counts as horizontal here, though it gets no grip.
    paint_items(tb, g, dc, mem1, mem2, alignment != FN_TB_LEFT && alignment != FN_TB_RIGHT);
    fn_tb_release_hot();  // a paint of any bar ends the hover
  }
  DeleteDC(mem1);
  DeleteDC(mem2);
  if (!y_offset) bar_border(dc, client, sides, new_look);
}

namespace {

// The drop-down arrow's two pixel sets, drawn from an origin.
const POINT kArrowLight[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {0, 1}, {1, 2}, {2, 3}, {5, 2}, {4, 3}};
const POINT kArrowDark[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {2, 2}, {3, 2}, {4, 2}, {3, 3}};

// The two point sets share no pixel, so their drawing order does not matter. Together they cover 6
// columns and 4 rows from the origin.
void arrow_pixels(HDC dc, int x, int y, COLORREF light, COLORREF dark) {
  for (const POINT& p : kArrowLight) SetPixel(dc, x + p.x, y + p.y, light);
  for (const POINT& p : kArrowDark) SetPixel(dc, x + p.x, y + p.y, dark);
}

// The checked pattern over a mixed arrow part, where the arrow glyph has
// no ink.
void dither_arrow(FN_TOOLBAR* tb, HDC dc, int x, int y, HDC mem1, HDC mem2) {
  if (!tb->checked_brush || !tb->arrow_glyph) return;
  const int w = tb->arrow_width, h = tb->arrow_height;
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  HGDIOBJ old1 = SelectObject(mem1, mask), old2 = SelectObject(mem2, tb->arrow_glyph);
  PatBlt(mem1, 0, 0, w, h, WHITENESS);
  // A blit from a colour bitmap to a monochrome one turns pixels of the source DC's background
  // colour white and all others black. With the face colour set here, only the glyph's ink becomes
  // black.
  SetBkColor(mem2, GetSysColor(COLOR_BTNFACE));
  BitBlt(mem1, tb->glyph_x, tb->glyph_y, tb->glyph_width, tb->glyph_height, mem2, 0, 0, SRCCOPY);
  // On the way back to colour, black mask bits take the text colour and white bits the background
  // colour. Pure black and white let the mask act as all zeros or all ones in the raster
  // operation.
  const COLORREF old_text = SetTextColor(dc, RGB(0, 0, 0)), old_back = SetBkColor(dc, RGB(255, 255, 255));
  HGDIOBJ old_brush = SelectObject(dc, tb->checked_brush);
  // The two-pixel margin keeps the part's edges out of the pattern: a part 12 wide is dithered in
  // columns 2 to 9. The source offset is also 2, so mask and glyph stay aligned.
  BitBlt(dc, x + 2, y + 2, w - 4, h - 4, mem1, 2, 2, 0xE20746);
  SelectObject(dc, old_brush);
  SetTextColor(dc, old_text);
  SetBkColor(dc, old_back);
  // Both old bitmaps return first, as a mask still selected into mem1 could not be deleted and the
  // caller uses both DCs again.
  SelectObject(mem2, old2);
  SelectObject(mem1, old1);
  DeleteObject(mask);
}

// A drop-down item's arrow: its own part beside the button in horizontal
// and floating bars, else a small arrow in the picture's lower right corner.
void paint_arrow(FN_TOOLBAR* tb, const FN_TOOLITEM* item, HDC dc, HDC mem, HDC mem2, int shift) {
  const uint16_t st = item->state;
  if (!item->has_arrow) {
    // With a 16 by 16 picture the origin is 13 right and 11 down from the picture's corner, so the
    // arrow covers rows 11 to 14 and reaches 3 pixels past the picture's right edge. The shift
    // moves it along with a pressed picture.
    arrow_pixels(dc, item->x + tb->picture_x + shift + tb->picture_width - 3,
                 item->y + tb->picture_y + shift + tb->picture_height - 5, GetSysColor(COLOR_BTNFACE),
                 GetSysColor(COLOR_BTNTEXT));
    return;
  }
  // The flags exclude each other in this order: disabled, down, mixed, hot. An item that is both
  // disabled and hot is therefore drawn as disabled only.
  const bool disabled = (st & FN_TIS_DISABLED) != 0;
  const bool down = !disabled && (st & FN_TIS_ARROW_DOWN);
  const bool mixed = !disabled && !down && (st & FN_TIS_MIXED);
  const bool hot = !disabled && !down && !mixed && (st & FN_TIS_HOT);
  const int s = down ? 1 : 0, x = item->x + tb->arrow_x, y = item->y;
  HGDIOBJ old = SelectObject(mem, down ? tb->arrow_down_face : tb->arrow_up_face);
  BitBlt(dc, x, y, tb->arrow_width, tb->arrow_height, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  const COLORREF light = disabled ? unlike_face(COLOR_BTNHIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
  const COLORREF dark = disabled ? unlike_face(COLOR_BTNSHADOW) : GetSysColor(COLOR_BTNTEXT);
  arrow_pixels(dc, x + tb->glyph_x + s, y + tb->glyph_y + s, light, dark);
  if (mixed) dither_arrow(tb, dc, x, y, mem, mem2);
  if (hot) raised(dc, RECT{x, y, x + tb->arrow_width, y + tb->arrow_height});
}

void paint_button(FN_TOOLBAR* tb, FN_TOOLITEM* item, const FN_TOOLITEM* shown, HDC dc, HDC mem1, HDC mem2);

}  // namespace

void OBAPI FN_ToolBarPaintItem(FN_TOOLBAR* tb, FN_TOOLITEM* item, HDC dc, HDC mem1, HDC mem2) {
  // A current choice lends its text and pictures, while position, visibility and the item's own
  // state still come from the item itself.
  const FN_TOOLITEM* shown = item->current_choice ? item->current_choice : item;
  // A control with has_arrow set is not drawn here; place_floating_items sets that field on the
  // items it places.
  if (!item->visible || (item->kind == FN_TI_CONTROL && item->has_arrow) || fn_tb_is_separator(shown)) return;
  paint_button(tb, item, shown, dc, mem1, mem2);
  if (fn_tb_drop_down_kind(item)) paint_arrow(tb, item, dc, mem1, mem2, item->state & (FN_TIS_DOWN | FN_TIS_CHECKED) ? 1 : 0);
}

namespace {

// The button part: face, text, picture and the looks of its state.
void paint_button(FN_TOOLBAR* tb, FN_TOOLITEM* item, const FN_TOOLITEM* shown, HDC dc, HDC mem1, HDC mem2) {
  // As in paint_arrow, at most one look applies, here disabled, down, mixed, checked, hot in that
  // order. Mixed and checked may also come from the current choice, but down and hot only from the
  // item.
  const uint16_t st = item->state;
  const bool choice_disabled = item->current_choice && (item->current_choice->state & FN_TIS_DISABLED);
  const bool palette = (st & FN_TIS_CHOICE_DISABLED) != 0;
  const bool disabled = ((st & FN_TIS_DISABLED) && !palette) || choice_disabled || palette;
  const bool down = !disabled && (st & FN_TIS_DOWN);
  const bool mixed = !disabled && !down && ((st | shown->state) & FN_TIS_MIXED);
  const bool checked = !disabled && !down && !mixed && ((st | shown->state) & FN_TIS_CHECKED);
  const bool hot = !disabled && !down && !mixed && !checked && (st & FN_TIS_HOT);
  // Down and checked buttons move their text and picture one pixel to the lower right, on top of
  // the pressed face.
  const int shift = down || checked ? 1 : 0;
  const int x = item->x, y = item->y, bw = tb->button_width, bh = tb->button_height;
  HGDIOBJ old1 = SelectObject(mem1, shift ? tb->down_face : tb->up_face);
  BitBlt(dc, x, y, bw, bh, mem1, 0, 0, SRCCOPY);
  SelectObject(mem1, old1);
  if ((tb->flags & FN_TBF_TEXT) && shown->text && *shown->text) {
    RECT r = {x + 1 + shift, y + shift, x + bw - 2 + shift, y + bh - 4 + shift};
    draw_text_part(tb, dc, shown->text, r, disabled);
  }
  HBITMAP picture = shift && shown->down_picture && !(tb->flags & FN_TBF_TEXT) ? shown->down_picture : shown->picture;
  // Without a picture there is nothing to build a mask from, so only the face, the text and a hot
  // edge appear.
  if (!picture) {
    if (hot) raised(dc, RECT{x, y, x + bw, y + bh});
    return;
  }
  HGDIOBJ old2 = SelectObject(mem2, picture);
  const int pw = tb->picture_width, ph = tb->picture_height;
  // A disabled picture is not copied in its own colours, since the embossing below is drawn from
  // the mask alone.
  if (!disabled) BitBlt(dc, x + tb->picture_x + shift, y + tb->picture_y + shift, pw, ph, mem2, 0, 0, SRCCOPY);
  if (disabled || checked || mixed) {
    // The mask: white, black where the picture has ink (neither face nor
    // highlight).
    HBITMAP mask = CreateBitmap(bw, bh, 1, 1, nullptr);
    old1 = SelectObject(mem1, mask);
    PatBlt(mem1, 0, 0, bw, bh, WHITENESS);
    SetBkColor(mem2, GetSysColor(COLOR_BTNFACE));
    // The first blit whitens face pixels; the second repeats the test with the highlight colour
    // and ORs the result in. A highlight pixel goes 0, then 0 | 1 = white, while ink stays 0 | 0 =
    // black. The area around the picture is white from PatBlt and so counts as no ink.
    BitBlt(mem1, tb->picture_x, tb->picture_y, pw, ph, mem2, 0, 0, SRCCOPY);
    SetBkColor(mem2, GetSysColor(COLOR_BTNHIGHLIGHT));
    BitBlt(mem1, tb->picture_x, tb->picture_y, pw, ph, mem2, 0, 0, SRCPAINT);
    const COLORREF old_text = SetTextColor(dc, RGB(0, 0, 0)), old_back = SetBkColor(dc, RGB(255, 255, 255));
    // The brush is noted up front because the branches below may select two brushes, one or none.
    HGDIOBJ old_brush = GetCurrentObject(dc, OBJ_BRUSH);
    if (disabled) {
      // Embossed: the ink in highlight a pixel lower right, then in shadow.
      SelectObject(dc, tb->highlight_brush);
      // Shift is 0 whenever the button is disabled. Reading the mask from column 1 into x + 2 puts
      // ink one pixel right and down of its place; the next blit reads from 2 and hits the true
      // place.
      BitBlt(dc, x + 2, y + 2, bw - 4, bh - 4, mem1, 1 - shift, 1 - shift, 0xB8074A);
      SelectObject(dc, tb->shadow_brush);
      BitBlt(dc, x + 2, y + 2, bw - 4, bh - 4, mem1, 2 - shift, 2 - shift, 0xB8074A);
    } else if (tb->checked_brush) {
      // The dither over the face around the ink.
      SelectObject(dc, tb->checked_brush);
      // A checked button has shift 1 and reads from 1, which moves the mask along with the shifted
      // picture; a mixed one reads from 2 and stays in place.
      BitBlt(dc, x + 2, y + 2, bw - 4, bh - 4, mem1, 2 - shift, 2 - shift, 0xE20746);
    }
    SelectObject(dc, old_brush);
    SetTextColor(dc, old_text);
    SetBkColor(dc, old_back);
    SelectObject(mem1, old1);
    DeleteObject(mask);
  }
  SelectObject(mem2, old2);
  if (hot) raised(dc, RECT{x, y, x + bw, y + bh});
}

}  // namespace
