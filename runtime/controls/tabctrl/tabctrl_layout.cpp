// The tab control's geometry: measuring the tabs, placing them in rows on
// their side, the scrolling arrows, the band sizes, the tooltip tools, and
// the hit test over what was placed. Rows are first laid out as for tabs on
// top (along = x, across = y) and then turned to the real side.
#include <algorithm>
#include <cstring>

#include "tabctrl_local.h"

bool tab_rotated(const TabControl* tc) { return tab_escapement(tc) != 0; }

// Angles are in tenths of a degree, counterclockwise: 900 reads upward and 2700 downward. Labels
// run along their row by default, and KVTCS_PERPENDICULAR turns them across it, which makes them
// upright on the left and right.
int tab_escapement(const TabControl* tc) {
  const bool across = (tc->style & KVTCS_PERPENDICULAR) != 0;
  if (across) return tab_vertical(tc) ? 0 : 900;
  if (tc->position == kTabRight) return 2700;
  return tab_vertical(tc) ? 900 : 0;
}

// Applies only to the two-sided positions. With tab 1 of 5 selected, tabs 0 and 1 are near and 2
// to 4 far; KVTCS_SELECTEDFAR moves tab 1 over as well. With no selection every tab is far.
bool tab_on_far_side(const TabControl* tc, int index) {
  if (tc->position != kTabLeftRight && tc->position != kTabTopBottom) return false;
  return index > tc->selected || ((tc->style & KVTCS_SELECTEDFAR) && index >= tc->selected);
}

// With tabs on left and right, the far labels read downward while the near ones read upward. The
// tab must be one of tc->items, since its index decides the side.
int tab_far_escapement(const TabControl* tc, const TabItem* it) {
  const int index = (int)(std::find(tc->items, tc->items + tc->count, it) - tc->items);
  if (tc->position == kTabLeftRight && !(tc->style & KVTCS_PERPENDICULAR) && tab_on_far_side(tc, index)) return 2700;
  return tab_escapement(tc);
}

// The caller owns the new font and has to delete it.
HFONT tab_make_font(const LOGFONTA& lf, int escapement) {
  LOGFONTA copy = lf;
  copy.lfEscapement = copy.lfOrientation = escapement;
  return CreateFontIndirectA(&copy);
}

namespace {

// The lines of a label: broken at every run of CR and LF characters.
template <typename Line>
void each_line(const char* text, Line line) {
  const char* p = text;
  while (*p != 0) {
    // The text "One\r\n\r\nTwo" gives two lines, because the whole run of breaks is skipped and
    // empty lines are not reported.
    const size_t n = strcspn(p, "\r\n");
    if (n > 0) line(p, (int)n);
    p += n;
    p += strspn(p, "\r\n");
  }
}

// Measures first in the label's reading direction and converts at the end to length along the row
// and thickness across it. The font to measure with must already be selected into dc.
void measure(const TabControl* tc, HDC dc, TabItem* it) {
  it->label_width = it->label_height = 0;
  if (!(tc->style & KVTCS_NOTEXT) && it->label != nullptr)
    each_line(it->label, [&](const char* line, int n) {
      SIZE size = {};
      GetTextExtentPoint32A(dc, line, n, &size);
      it->label_width = std::max(it->label_width, (int)size.cx);
      it->label_height += size.cy;
    });
  it->picture_width = it->picture_height = 0;
  if (!(tc->style & KVTCS_NOPICTURE)) {
    BITMAP bm = {};
    // A bitmap of the tab's own takes the place of the image list. If its size cannot be read, the
    // tab counts as having no picture and the list is not used instead.
    if (it->bitmap != nullptr && GetObjectA(it->bitmap, sizeof bm, &bm)) {
      it->picture_width = bm.bmWidth;
      it->picture_height = bm.bmHeight;
    } else if (it->bitmap == nullptr && it->image >= 0 && tc->images != nullptr) {
      int32_t w = 0, h = 0;
      KVImageList_GetIconSize(tc->images, &w, &h);
      it->picture_width = w;
      it->picture_height = h;
    }
    // Only the label is turned, the picture stays upright, so with turned text the picture's
    // height is what counts along the reading direction.
    if (tab_rotated(tc)) std::swap(it->picture_width, it->picture_height);
  }
  const bool label = it->label_width > 0 || it->label_height > 0;
  const bool picture = it->picture_width > 0 || it->picture_height > 0;
  // A picture of 16, the gap of 2 and a label of 40 make 58, and a padding of 6 on each side
  // brings the length to 70. The gap is left out when either part is missing.
  it->length = it->picture_width + it->label_width + (label && picture ? 2 : 0);
  it->thickness = std::max(it->picture_height, it->label_height);
  it->length += 2 * tc->pad_along;
  it->thickness += 2 * tc->pad_across;
  if (tc->style & KVTCS_PERPENDICULAR) std::swap(it->length, it->thickness);
}

// Turns a rectangle laid out for tabs on top to the control's side.
RECT turn(const TabControl* tc, const RECT& r) {
  const int width = tc->client.right, height = tc->client.bottom;
  switch (tc->position) {
    case kTabLeft:
    case kTabLeftRight: return RECT{r.top, r.left, r.bottom, r.right};
    // In a window 200 wide, the rectangle {2, 2, 60, 24} becomes {176, 2, 198, 60}: its distance
    // from the top turns into the distance from the right edge.
    case kTabRight: return RECT{width - r.bottom, r.left, width - r.top, r.right};
    case kTabBottom: return RECT{r.left, height - r.bottom, r.right, height - r.top};
    default: return r;
  }
}

void ask_owner_size(TabControl* tc) {
  MEASUREITEMSTRUCT mi = {};
  mi.CtlType = ODT_TAB;
  mi.CtlID = (UINT)GetDlgCtrlID(tc->window);
  // A parent that answers 0 leaves the sizes set earlier untouched.
  if (SendMessageA(GetParent(tc->window), WM_MEASUREITEM, mi.CtlID, (LPARAM)&mi)) {
    tc->fixed = 1;
    tc->fixed_width = (int)mi.itemWidth;
    tc->fixed_height = (int)mi.itemHeight;
  }
}

// Rows: greedy by length with multi-line, then evened out by count unless
// ragged right; single-line tabs scroll when they do not fit.
void assign_rows(TabControl* tc, int row_length, int visible) {
  int sum = 0, n = 0;
  for (int i = 0; i < tc->count; ++i) {
    TabItem* it = tc->items[i];
    it->row = 0;
    if (!it->visible) continue;
    if (tc->style & TCS_MULTILINE) {
      // With a row length of 130, three tabs of 60 go to rows 0, 0 and 1. The test for sum > 0
      // keeps a tab longer than the row from leaving an empty row before it.
      if (sum > 0 && sum + it->length > row_length) ++tc->rows, sum = 0;
      it->row = tc->rows - 1;
    }
    sum += it->length;
  }
  if (!(tc->style & TCS_MULTILINE)) {
    tc->scrolling = sum > row_length;
    return;
  }
  if (tc->style & TCS_RAGGEDRIGHT) return;
  // Rounded up, so the rows found above always suffice: 7 tabs in 3 rows are split 3, 3, 1. With
  // no visible tab it is 0, but then the loop below never divides by it.
  const int per_row = (visible + tc->rows - 1) / tc->rows;
  for (int i = 0; i < tc->count; ++i)
    if (tc->items[i]->visible) tc->items[i]->row = n++ / per_row;
}

// Fixed widths share the first row's length; otherwise each row is
// stretched to end exactly at the row length.
void fill_rows(TabControl* tc, int row_length) {
  const bool fixed = (tc->style & TCS_FIXEDWIDTH) != 0, ragged = (tc->style & TCS_RAGGEDRIGHT) != 0;
  if (fixed && !ragged) {
    int before = 0;
    bool later = false;
    for (int i = 0; i < tc->count && !later; ++i) {
      if (!tc->items[i]->visible) continue;
      if (tc->items[i]->row > 0) later = true;
      else ++before;
    }
    // Lengths change only when there is a second row. With three tabs in the first row and a row
    // length of 196, each tab gets 65.
    if (later && before > 0)
      for (int i = 0; i < tc->count; ++i) tc->items[i]->length = row_length / before;
    return;
  }
  if (fixed || ragged) return;
  for (int row = 0; row < tc->rows; ++row) {
    int total = 0, n = 0, last = -1;
    for (int i = 0; i < tc->count; ++i)
      if (tc->items[i]->visible && tc->items[i]->row == row) total += tc->items[i]->length, ++n, last = i;
    // Evening out can leave a row empty: 5 tabs in 4 rows are placed two to a row and fill only
    // three, and the share below divides by n.
    if (n == 0) continue;
    // For a row length of 200 and tabs of 50, 60 and 50 the share is 13, which ends at 199; the
    // last tab takes the missing pixel. The share is negative when the row is too full, and the
    // tabs then shrink.
    const int share = (row_length - total) / n;
    int end = 0;
    for (int i = 0; i < tc->count; ++i) {
      TabItem* it = tc->items[i];
      if (!it->visible || it->row != row) continue;
      it->length += share;
      end += it->length;
      if (i == last) it->length += row_length - end;
    }
  }
}

// The across start of a tab in top coordinates.
int across_start(const TabControl* tc, int index, int cross, int height) {
  const int row = tc->items[index]->row, sel = tc->selected_row, rows = tc->rows;
  if (tc->position == kTabLeftRight || tc->position == kTabTopBottom) {
    // Far tabs are measured back from the opposite edge. With one row of height 20 and a cross
    // size of 200, near tabs span 2 to 22 and far tabs 178 to 198.
    if (tab_on_far_side(tc, index)) return cross - (sel - row + rows) * height - 2;
    return (row - sel + rows - 1) * height + 2;
  }
  // The selected tab's row lies next to the page and the others are stacked outward in a cycle.
  // With three rows of height 20 and row 1 selected, row 1 starts at 42, row 2 at 22 and row 0 at
  // 2.
  if (row >= sel) return (sel - row + rows - 1) * height + 2;
  return (sel - row - 1) * height + 2;
}

// Places the tabs from the first shown one; answers false when, after a
// selection change while scrolling, the selected tab runs under the back
// arrow and the first shown tab moved on.
bool place(TabControl* tc, int mode, int cross, int height) {
  int along[64] = {};
  // Hidden tabs and those scrolled off before tc->first keep this empty rectangle, which the hit
  // test treats as not shown.
  for (int i = 0; i < tc->count; ++i) SetRectEmpty(&tc->items[i]->rect);
  for (int i = tc->first; i < tc->count; ++i) {
    TabItem* it = tc->items[i];
    if (!it->visible) continue;
    // The array has 64 running positions, so any row beyond that shares the last one.
    const int row = std::min(it->row, 63);
    const int start = 2 + along[row], top = across_start(tc, i, cross, height);
    along[row] += it->length;
    it->rect = RECT{start, top, start + it->length, top + height};
  }
  // Both rectangles are still in top coordinates here, so right and left compare positions along
  // the row on every side. Each retry raises tc->first, which stops at the last tab, so the
  // caller's loop ends.
  if (mode == kLayoutSelected && tc->scrolling && tc->selected >= 0 && tc->first < tc->count - 1 &&
      tc->items[tc->selected]->rect.right > tc->back.left) {
    ++tc->first;
    return false;
  }
  return true;
}

}  // namespace

void tab_invalidate_bands(TabControl* tc) {
  const RECT& c = tc->client;
  const RECT bands[4] = {{0, 0, tc->band[0], c.bottom},
                         {0, 0, c.right, tc->band[1]},
                         {c.right - tc->band[2], 0, c.right, c.bottom},
                         {0, c.bottom - tc->band[3], c.right, c.bottom}};
  for (const RECT& b : bands) InvalidateRect(tc->window, &b, FALSE);
}

// Counts with tc->tools, the number registered last time, because tc->count may have changed since
// then.
void tab_remove_tools(TabControl* tc) {
  if (tc->tooltip != nullptr)
    for (int i = 0; i < tc->tools; ++i) {
      TOOLINFOA ti = {};
      ti.cbSize = sizeof ti;
      ti.hwnd = tc->window;
      ti.uId = (UINT_PTR)i;
      SendMessageA(tc->tooltip, TTM_DELTOOLA, 0, (LPARAM)&ti);
    }
  tc->tools = 0;
}

void tab_add_tools(TabControl* tc) {
  if (tc->tooltip == nullptr) return;
  for (int i = 0; i < tc->count; ++i) {
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = tc->window;
    ti.uId = (UINT_PTR)i;
    ti.rect = tc->items[i]->rect;
    // The tooltip asks for the text when it needs it, through the TTN_NEEDTEXTA that
    // tab_tip_request answers. Hidden tabs get a tool too, with an empty rectangle, so that ids
    // and indexes stay equal.
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(tc->tooltip, TTM_ADDTOOLA, 0, (LPARAM)&ti);
  }
  tc->tools = tc->count;
}

// Has to run after any change to the tabs, style, font or size. The mode matters only while
// scrolling: kLayoutSelected moves tc->first until the selected tab can be seen, and the other
// modes leave it alone.
void tab_layout(TabControl* tc, int mode) {
  if (!tc->redraw) return;
  if (tc->style & TCS_OWNERDRAWFIXED) ask_owner_size(tc);
  tab_remove_tools(tc);
  // Called before and again after the bands are recomputed, so that both the area the tabs leave
  // and the area they take are repainted.
  tab_invalidate_bands(tc);
  tc->scrolling = 0;
  if (tc->count == 0) {
    tc->rows = 0;
    for (int& b : tc->band) b = 4;
    tab_invalidate_bands(tc);
    return;
  }
  const bool down = tab_vertical(tc);
  // Leaves 2 pixels free at each end: a side of 200 gives 196, and place starts at 2.
  const int row_length = (down ? tc->client.bottom : tc->client.right) - 4;
  const int cross = down ? tc->client.right : tc->client.bottom;
  tc->rows = 1;
  HDC dc = GetDC(tc->window);
  // All tabs are measured in the selected tab's font, which may be bolder, so a label still fits
  // when its tab becomes selected.
  HFONT font = tab_make_font(tc->selected_font, tc->selected_font.lfEscapement);
  HGDIOBJ old = SelectObject(dc, font);
  int longest = 0, height = 0, visible = 0;
  for (int i = 0; i < tc->count; ++i) {
    TabItem* it = tc->items[i];
    measure(tc, dc, it);
    if (!it->visible) continue;
    ++visible;
    longest = std::max(longest, it->length);
    height = std::max(height, it->thickness);
  }
  // A font must not be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(tc->window, dc);
  for (int i = 0; i < tc->count; ++i) {
    // All rows share one height, that of the thickest visible tab.
    tc->items[i]->thickness = height;
    if (tc->style & TCS_FIXEDWIDTH) tc->items[i]->length = longest;
  }
  assign_rows(tc, row_length, visible);
  // Scrolling tabs keep their measured lengths, since stretching to the row length makes sense
  // only when they fit.
  if (!tc->scrolling) fill_rows(tc, row_length);
  // Scrolls back when the selected tab lies before the first shown one; place handles the other
  // direction.
  if (mode == kLayoutSelected && tc->scrolling && tc->selected >= 0 && tc->selected < tc->first)
    tc->first = tc->selected;
  // Needs the final rows and must be set before place, because across_start stacks the rows around
  // it.
  tc->selected_row = tc->selected >= 0 ? tc->items[tc->selected]->row : 0;
  SetRectEmpty(&tc->forward);
  SetRectEmpty(&tc->back);
  if (tc->scrolling) {
    BITMAP bm = {};
    GetObjectA(tc->arrows[kForward], sizeof bm, &bm);
    const int along = down ? bm.bmHeight : bm.bmWidth, across = down ? bm.bmWidth : bm.bmHeight;
    // The arrows end at the window's edge, with back just before forward: on a side of 200 with
    // arrows of 16, forward spans 184 to 200 and back 168 to 184.
    tc->forward = RECT{row_length + 4 - along, 0, row_length + 4, across};
    tc->back = RECT{row_length + 4 - 2 * along, 0, row_length + 4 - along, across};
  }
  while (!place(tc, mode, cross, height)) {
  }
  for (int i = 0; i < tc->count; ++i)
    if (!IsRectEmpty(&tc->items[i]->rect)) tc->items[i]->rect = turn(tc, tc->items[i]->rect);
  // The arrows are turned only now because place compares the tabs with them in top coordinates.
  if (tc->scrolling) {
    tc->forward = turn(tc, tc->forward);
    tc->back = turn(tc, tc->back);
  }
  for (int& b : tc->band) b = 4;
  // Two rows of 20 make a band of 44: the tabs, 2 pixels outside them and 2 toward the page.
  const int band = height * tc->rows + 4;
  switch (tc->position) {
    case kTabLeftRight: tc->band[0] = tc->band[2] = band; break;
    case kTabTopBottom: tc->band[1] = tc->band[3] = band; break;
    default: tc->band[tc->position] = band;
  }
  tab_invalidate_bands(tc);
  // Comes last because the tools take the tabs' final client rectangles.
  tab_add_tools(tc);
}

// Places picture and label as one block inside the tab's rectangle, using the sizes from the last
// layout. tab_hit_test calls it as well, so a change here also moves what counts as a hit on the
// icon or the label.
TabContent tab_content(const TabControl* tc, int index) {
  const TabItem* it = tc->items[index];
  TabContent c = {};
  c.escapement = tab_far_escapement(tc, it);
  RECT r = it->rect;
  if (index == tc->selected) {
    static const POINT kShift[] = {{-2, 0}, {0, -2}, {2, 0}, {0, 2}, {-2, 0}, {0, -2}};
    OffsetRect(&r, kShift[tc->position].x, kShift[tc->position].y);
  }
  // The reading frame: u along the label's reading direction, v across it
  // toward the text's foot.
  const bool upright = c.escapement == 0;
  const int u_size = upright ? r.right - r.left : r.bottom - r.top;
  const int v_size = upright ? r.bottom - r.top : r.right - r.left;
  const bool label = it->label_width > 0 || it->label_height > 0;
  const bool picture = it->picture_width > 0 || it->picture_height > 0;
  const int block = it->picture_width + it->label_width + (label && picture ? 2 : 0);
  // Centred by default: a block of 58 in a tab of 100 starts at 21. TCS_FORCELABELLEFT is tested
  // first and wins over KVTCS_ALIGNFAR.
  int u = (u_size - block) / 2;
  if (tc->style & TCS_FORCELABELLEFT) u = tc->pad_along;
  else if (tc->style & KVTCS_ALIGNFAR) u = u_size - tc->pad_along - block;
  const bool after = (tc->style & KVTCS_PICTUREAFTER) != 0;
  // With the block at 21, a picture of 16 and a label of 40, the picture starts at 21 and the
  // label at 39; with KVTCS_PICTUREAFTER the label starts at 21 and the picture at 63.
  const int picture_u = after ? u + it->label_width + (label && picture ? 2 : 0) : u;
  const int label_u = after ? u : u + it->picture_width + (label && picture ? 2 : 0);
  auto to_client = [&](int u0, int v0, int du, int dv) {
    // Text at 900 runs upward, so u counts up from the bottom and v from the left edge; at 2700 u
    // counts down from the top and v from the right edge.
    if (c.escapement == 900) return RECT{r.left + v0, r.bottom - u0 - du, r.left + v0 + dv, r.bottom - u0};
    if (c.escapement == 2700) return RECT{r.right - v0 - dv, r.top + u0, r.right - v0, r.top + u0 + du};
    return RECT{r.left + u0, r.top + v0, r.left + u0 + du, r.top + v0 + dv};
  };
  c.picture = to_client(picture_u, (v_size - it->picture_height) / 2, it->picture_width, it->picture_height);
  c.label = to_client(label_u, (v_size - it->label_height) / 2, it->label_width, it->label_height);
  return c;
}

int tab_hit_test(const TabControl* tc, POINT at, UINT* flags) {
  UINT f = TCHT_NOWHERE;
  int hit = -1;
  auto test = [&](int i) {
    const TabItem* it = tc->items[i];
    if (hit >= 0 || !it->visible || IsRectEmpty(&it->rect) || !PtInRect(&it->rect, at)) return;
    hit = i;
    const TabContent c = tab_content(tc, i);
    f = PtInRect(&c.picture, at) ? TCHT_ONITEMICON : PtInRect(&c.label, at) ? TCHT_ONITEMLABEL : TCHT_ONITEM;
  };
  // The selected tab is tested first and the first hit stands, so it wins wherever it overlaps a
  // neighbour.
  if (tc->selected >= tc->first && tc->selected >= 0) test(tc->selected);
  for (int i = tc->first; i < tc->count; ++i) test(i);
  // An arrow only adds its bit to the flags. The answer is still the tab beneath it, or -1, so a
  // caller that cares has to check the arrows as well, as button_down does.
  if (tc->scrolling && PtInRect(&tc->forward, at)) f |= 0x8000;
  if (tc->scrolling && PtInRect(&tc->back, at)) f |= 0x4000;
  if (flags != nullptr) *flags = f;
  return hit;
}
