// The tab control's painting: background, the strips of the rows behind,
// the body frame, each tab with its picture and label, the arrows. A
// partial update is drawn off screen and copied.
#include <algorithm>
#include <cstring>

#include "controls/api/kvshr.h"
#include "tabctrl_line.h"
#include "tabctrl_local.h"

namespace {

// A ternary raster operation: where the source bit is 1 the destination stays, where it is 0 the
// brush goes down.
constexpr DWORD kPaintWhereMaskIsBlack = 0xB8074A;

// Lit edges take highlight outside and light inside, dim edges dark outside and shadow inside.
struct Colours {
  COLORREF highlight, light, dark, shadow;
};

// Read afresh by every draw, so changed system colours show at the next paint. Without
// KVSHR_NewShell the inner lit line has the button face colour.
Colours frame_colours() {
  return Colours{GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(KVSHR_NewShell ? COLOR_3DLIGHT : COLOR_BTNFACE),
                 GetSysColor(KVSHR_NewShell ? COLOR_3DDKSHADOW : COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNSHADOW)};
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The side of a rectangle that joins the body: 0 left, 1 top, 2 right,
// 3 bottom.
int body_side(const TabControl* tc, int index) {
  // Indexed by position: a tab on the left joins the body with its right side, so entry 0 is 2.
  // The tables differ only for the two-sided positions 4 and 5.
  static const int kNear[] = {2, 3, 0, 1, 2, 3};
  static const int kFar[] = {2, 3, 0, 1, 0, 1};
  return index >= 0 && tab_on_far_side(tc, index) ? kFar[tc->position] : kNear[tc->position];
}

// A raised two-pixel border on every side but the open one, corners cut
// by cut pixels: light from the top left, shadow to the bottom right.
void raised_border(HDC dc, const RECT& r, int open, int cut, const Colours& c) {
  // Pass 0 draws the outer line, pass 1 the one a pixel further in. An open value of -1 matches no
  // side, so all four are drawn.
  for (int k = 0; k < 2; ++k) {
    const int l = r.left + k, t = r.top + k, rr = r.right - 1 - k, b = r.bottom - 1 - k;
    const COLORREF lit = k == 0 ? c.highlight : c.light, dim = k == 0 ? c.dark : c.shadow;
    const int cl = open == 3 || open == 0 ? 0 : cut, cr = open == 3 || open == 2 ? 0 : cut;
    const int ct = open == 1 || open == 0 ? 0 : cut, cb = open == 3 || open == 0 ? 0 : cut;
    // tab_line leaves out its end point, hence the + 1 at the far ends: for a closed frame from 0
    // to 10 the outer top line is given 10 and its last pixel is 9. The dim sides come after the
    // lit ones and so win the corners they share.
    if (open != 0) tab_line(dc, l, (open == 1 ? t : t + cl), l, (open == 3 ? b + 1 : b - cb + 1), lit);
    if (open != 1) tab_line(dc, (open == 0 ? l : l + ct), t, (open == 2 ? rr + 1 : rr - cr + 1), t, lit);
    if (open != 2) tab_line(dc, rr, (open == 1 ? t : t + cr), rr, (open == 3 ? b + 1 : b - cb + 1), dim);
    if (open != 3) tab_line(dc, (open == 0 ? l : l + cb), b, (open == 2 ? rr + 1 : rr - cb + 1), b, dim);
  }
}

// Moves the three free sides of a rectangle by d (out when positive).
RECT grow_free(const RECT& r, int open, int d) {
  // A negative d shrinks the rectangle. The open side keeps its place, so a shrunken tab still
  // reaches the body.
  RECT g = r;
  if (open != 0) g.left -= d;
  if (open != 1) g.top -= d;
  if (open != 2) g.right += d;
  if (open != 3) g.bottom += d;
  return g;
}

// The same rectangle pushed d pixels into the body.
RECT into_body(const RECT& r, int open, int d) {
  RECT g = r;
  if (open == 0) g.left -= d;
  if (open == 1) g.top -= d;
  if (open == 2) g.right += d;
  if (open == 3) g.bottom += d;
  return g;
}

// Each channel moved by by, kept in 0 to 255; otherwise when that is the
// colour itself. Devices here have 32 bits a pixel: every colour is its
// own nearest device colour.
COLORREF shifted(COLORREF c, int by, COLORREF otherwise) {
  // With by at 64 a channel of 192 comes to 256 and is kept at 255; with -64 it becomes 128.
  auto channel = [&](int v) { return (BYTE)std::clamp(v + by, 0, 255); };
  const COLORREF s = RGB(channel(GetRValue(c)), channel(GetGValue(c)), channel(GetBValue(c)));
  return s == c ? otherwise : s;
}

// The picture in one colour where it is not the face colour.
void picture_in(HDC dc, const TabControl* tc, const TabItem* it, const RECT& at, COLORREF face, COLORREF colour) {
  const int w = at.right - at.left, h = at.bottom - at.top;
  HDC mem = CreateCompatibleDC(dc);
  // Made from dc, because a new memory DC holds a monochrome bitmap and would yield another one.
  HBITMAP colour_bits = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ old = SelectObject(mem, colour_bits);
  RECT all = {0, 0, w, h};
  // Transparent parts of an image keep this face colour, which the mask below counts as no
  // picture.
  fill(mem, all, face);
  if (it->bitmap != nullptr) {
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ o = SelectObject(src, it->bitmap);
    BitBlt(mem, 0, 0, w, h, src, 0, 0, SRCCOPY);
    SelectObject(src, o);
    DeleteDC(src);
  } else {
    KVImageList_Draw(tc->images, it->image, mem, 0, 0, KVILD_TRANSPARENT);
  }
  HDC mono = CreateCompatibleDC(dc);
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  HGDIOBJ om = SelectObject(mono, mask);
  // A copy from colour to monochrome turns pixels of the source's background colour white and the
  // rest black, so the mask is black just where the picture differs from the face.
  SetBkColor(mem, face);
  BitBlt(mono, 0, 0, w, h, mem, 0, 0, SRCCOPY);
  // The copy back to colour maps 0 to the text colour and 1 to the background colour, and the
  // raster operation needs these to be pure black and white. Both stay changed on dc, so the
  // caller has to set its text colour afterwards.
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ ob = SelectObject(dc, brush);
  BitBlt(dc, at.left, at.top, w, h, mono, 0, 0, kPaintWhereMaskIsBlack);
  SelectObject(dc, ob);
  DeleteObject(brush);
  SelectObject(mono, om);
  DeleteObject(mask);
  DeleteDC(mono);
  SelectObject(mem, old);
  DeleteObject(colour_bits);
  DeleteDC(mem);
}

// A bitmap wins over an image and is copied opaque and unscaled; an image is drawn transparently
// over the face already filled in. With neither, nothing is drawn.
void picture(HDC dc, const TabControl* tc, const TabItem* it, const RECT& at) {
  if (it->bitmap != nullptr) {
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ o = SelectObject(src, it->bitmap);
    BitBlt(dc, at.left, at.top, at.right - at.left, at.bottom - at.top, src, 0, 0, SRCCOPY);
    SelectObject(src, o);
    DeleteDC(src);
  } else if (tc->images != nullptr && it->image >= 0) {
    KVImageList_Draw(tc->images, it->image, dc, at.left, at.top, KVILD_TRANSPARENT);
  }
}

// The lines of a label, each aligned within the label like the block.
void label(HDC dc, const TabControl* tc, const TabItem* it, const TabContent& c, int dx, int dy) {
  // The tab's font must already be selected into dc, since each line is measured with it. Here v
  // is the distance across the lines already drawn, and u below the distance along the line.
  const char* p = it->label;
  int v = 0;
  while (p != nullptr && *p != 0) {
    const size_t n = strcspn(p, "\r\n");
    if (n > 0) {
      SIZE size = {};
      GetTextExtentPoint32A(dc, p, (int)n, &size);
      // With a label_width of 50 and a line of 30, u is 10 when centred, 20 with KVTCS_ALIGNFAR
      // and 0 with TCS_FORCELABELLEFT, which wins over the former.
      int u = (it->label_width - size.cx) / 2;
      if (tc->style & TCS_FORCELABELLEFT) u = 0;
      else if (tc->style & KVTCS_ALIGNFAR) u = it->label_width - size.cx;
      int x = c.label.left + u, y = c.label.top + v;
      // At 900 the text reads upward: a line starts u above the bottom and later lines lie further
      // right. At 2700 it reads downward and later lines lie further left.
      if (c.escapement == 900) x = c.label.left + v, y = c.label.bottom - u;
      if (c.escapement == 2700) x = c.label.right - v, y = c.label.top + u;
      TextOutA(dc, x + dx, y + dy, p, (int)n);
      v += size.cy;
    }
    p += n;
    // Skips the whole run of line ends, so blank lines take no room.
    p += strspn(p, "\r\n");
  }
}

// Paints from the back forward: the face, then picture and label, then the border over the face's
// edges, then the focus rectangle.
void one_tab(HDC dc, TabControl* tc, int index, const Colours& colours) {
  TabItem* it = tc->items[index];
  const bool selected = index == tc->selected;
  const int open = body_side(tc, index);
  const COLORREF face = it->own_tab ? it->tab_color : tc->tab_color;
  // For a tab on top at 2, 2, 52, 22 the selected outline is 2, 2, 52, 24, reaching over the
  // body's two-pixel border. Unselected, the outline is 4, 4, 50, 22 and the face inside its
  // border 6, 6, 48, 22.
  const RECT outline = selected ? into_body(it->rect, open, 2) : grow_free(it->rect, open, -2);
  const RECT face_rect = selected ? outline : grow_free(outline, open, -2);
  // The parent replaces only face, picture and label; border and focus are still drawn here
  // afterwards. SendMessageA returns once the parent has drawn, so dc need only last for the call.
  if (tc->style & TCS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT di = {};
    di.CtlType = ODT_TAB;
    di.CtlID = (UINT)GetDlgCtrlID(tc->window);
    di.itemID = (UINT)index;
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = (selected ? ODS_SELECTED : 0) | (index == tc->focus ? ODS_FOCUS : 0) |
                   (it->disabled ? ODS_DISABLED : 0);
    di.hwndItem = tc->window;
    di.hDC = dc;
    di.rcItem = face_rect;
    di.itemData = (ULONG_PTR)it->data;
    SendMessageA(GetParent(tc->window), WM_DRAWITEM, di.CtlID, (LPARAM)&di);
  } else {
    fill(dc, face_rect, face);
    const TabContent c = tab_content(tc, index);
    // Made for each tab, since the escapement can differ between tabs and the selected one has its
    // own font.
    HFONT font = tab_make_font(selected ? tc->selected_font : tc->normal, c.escapement);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    if (it->disabled) {
      const COLORREF light = shifted(face, 64, RGB(255, 255, 255));
      const COLORREF dark = shifted(face, -64, RGB(0, 0, 0));
      // The light copy goes first, one pixel down and right, and the dark one over it; the other
      // way round the light would cover the dark.
      for (int pass = 0; pass < 2; ++pass) {
        const int d = pass == 0 ? 1 : 0;
        const COLORREF ink = pass == 0 ? light : dark;
        RECT p = c.picture;
        OffsetRect(&p, d, d);
        if (!IsRectEmpty(&p)) picture_in(dc, tc, it, p, face, ink);
        // Set after picture_in, which leaves the text colour black.
        SetTextColor(dc, ink);
        label(dc, tc, it, c, d, d);
      }
    } else {
      if (!IsRectEmpty(&c.picture)) picture(dc, tc, it, c.picture);
      SetTextColor(dc, it->own_text ? it->text_color : tc->text_color);
      label(dc, tc, it, c, 0, 0);
    }
    SelectObject(dc, old);
    DeleteObject(font);
  }
  raised_border(dc, outline, open, 2, colours);
  // DrawFocusRect inverts pixels, so a second call on the same rectangle would wipe it out again.
  if (index == tc->focus) {
    RECT f = it->rect;
    InflateRect(&f, -1, -1);
    DrawFocusRect(dc, &f);
  }
}

// The rows behind the front row: strips one row thick, open toward the body.
void strips(HDC dc, const TabControl* tc, const Colours& colours) {
  if (tc->rows < 2 || tc->count == 0) return;
  // The first tab's thickness serves for every row.
  const int height = tc->items[0]->thickness;
  const bool down = tab_vertical(tc);
  const int length = (down ? tc->client.bottom : tc->client.right) - 4;
  const int cross = down ? tc->client.right : tc->client.bottom;
  const bool two_sided = tc->position == kTabLeftRight || tc->position == kTabTopBottom;
  auto strip = [&](int across, bool far) {
    // Laid out as for tabs on top, then turned to the tab side. With a width of 300, a strip 20
    // thick at 2 runs from 278 to 298 across on the right.
    RECT r = {2, across, 2 + length, across + height};
    const int width = tc->client.right, h = tc->client.bottom;
    switch (tc->position) {
      case kTabLeft:
      case kTabLeftRight: r = RECT{r.top, r.left, r.bottom, r.right}; break;
      case kTabRight: r = RECT{width - r.bottom, r.left, width - r.top, r.right}; break;
      case kTabBottom: r = RECT{r.left, h - r.bottom, r.right, h - r.top}; break;
      default: break;
    }
    static const int kNear[] = {2, 3, 0, 1, 2, 3};
    raised_border(dc, r, far ? (kNear[tc->position] + 2) % 4 : kNear[tc->position], 2, colours);
  };
  if (two_sided) {
    for (int k = 0; k < tc->selected_row; ++k) strip((tc->rows - 1 - tc->selected_row + k) * height + 2, false);
    for (int k = tc->selected_row + 1; k < tc->rows; ++k) strip(cross - k * height - 2, true);
  } else {
    // The row next to the body gets no strip: three rows of 20 give strips at 2 and 22, and the
    // front row lies at 42.
    for (int k = 0; k < tc->rows - 1; ++k) strip(k * height + 2, false);
  }
}

// The frame fills the client area less the bands that hold tabs, each two pixels short: a band of
// 24 moves that side in by 22. Without tabs it fills the whole client area.
void body(HDC dc, const TabControl* tc, const Colours& colours) {
  RECT frame = tc->client;
  const bool tabs = tc->count > 0;
  auto take = [&](int side) {
    const int d = tabs ? tc->band[side] - 2 : 0;
    if (side == 0) frame.left += d;
    if (side == 1) frame.top += d;
    if (side == 2) frame.right -= d;
    if (side == 3) frame.bottom -= d;
  };
  switch (tc->position) {
    case kTabLeftRight: take(0), take(2); break;
    case kTabTopBottom: take(1), take(3); break;
    default: take(tc->position);
  }
  raised_border(dc, frame, -1, 0, colours);
  // No gap is opened when nothing is selected or the selected tab is scrolled out of the row.
  if (tc->selected < 0 || tc->selected < tc->first || IsRectEmpty(&tc->items[tc->selected]->rect)) return;
  const RECT& s = tc->items[tc->selected]->rect;
  const int side = (body_side(tc, tc->selected) + 2) % 4;  // the frame's side facing the tab
  // The gap covers both border lines of the frame beside the selected tab in that tab's colour, so
  // that tab and body run together.
  RECT gap = side == 0 || side == 2 ? RECT{0, s.top - 2, 0, s.bottom + 2} : RECT{s.left - 2, 0, s.right + 2, 0};
  if (side == 0) gap.left = frame.left, gap.right = frame.left + 2;
  if (side == 2) gap.left = frame.right - 2, gap.right = frame.right;
  if (side == 1) gap.top = frame.top, gap.bottom = frame.top + 2;
  if (side == 3) gap.top = frame.bottom - 2, gap.bottom = frame.bottom;
  const TabItem* it = tc->items[tc->selected];
  fill(dc, gap, it->own_tab ? it->tab_color : tc->tab_color);
}

// The pressed bitmap needs both the arrow's own flag and drawn_pressed; a held arrow with
// drawn_pressed clear looks normal.
void arrow(HDC dc, const TabControl* tc, const RECT& r, bool forward) {
  const bool pressed = (forward ? tc->forward_pressed : tc->back_pressed) && tc->drawn_pressed;
  HBITMAP b = tc->arrows[forward ? (pressed ? kForwardPressed : kForward) : (pressed ? kBackPressed : kBack)];
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, b);
  BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, src, 0, 0, SRCCOPY);
  SelectObject(src, old);
  DeleteDC(src);
}

// The order matters, as later parts cover earlier ones: the strips lie behind the tabs, and the
// arrows go last over tabs that run beneath them.
void draw(HDC dc, TabControl* tc, const RECT& area) {
  const Colours colours = frame_colours();
  fill(dc, area, tc->background);
  strips(dc, tc, colours);
  body(dc, tc, colours);
  for (int i = tc->first; i < tc->count; ++i)
    if (i != tc->selected && tc->items[i]->visible && !IsRectEmpty(&tc->items[i]->rect)) one_tab(dc, tc, i, colours);
  // The selected tab follows the others because its outline reaches into the body and must stay on
  // top.
  if (tc->selected >= tc->first && tc->selected >= 0 && tc->items[tc->selected]->visible &&
      !IsRectEmpty(&tc->items[tc->selected]->rect))
    one_tab(dc, tc, tc->selected, colours);
  if (tc->scrolling) {
    arrow(dc, tc, tc->back, false);
    arrow(dc, tc, tc->forward, true);
  }
}

}  // namespace

void tab_paint(TabControl* tc) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(tc->window, &ps);
  // Draws straight to the window only when all of it is to be erased and repainted.
  if (ps.fErase && EqualRect(&ps.rcPaint, &tc->client)) {
    draw(dc, tc, ps.rcPaint);
  } else {
    const int w = tc->client.right, h = tc->client.bottom;
    HDC mem = CreateCompatibleDC(dc);
    // At least one pixel each way, so an empty client area still gets a usable colour bitmap.
    HBITMAP bits = CreateCompatibleBitmap(dc, std::max(w, 1), std::max(h, 1));
    HGDIOBJ old = SelectObject(mem, bits);
    // The whole client area is drawn in window coordinates, so the copy below takes the same
    // position in source and target.
    draw(mem, tc, tc->client);
    const RECT& r = ps.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, r.left, r.top, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bits);
    DeleteDC(mem);
  }
  EndPaint(tc->window, &ps);
}

// Draws at once, outside a paint message. A rectangle that is tc->forward or equal to it means the
// forward arrow, any other the back arrow.
void tab_redraw_arrow(TabControl* tc, const RECT& r) {
  if (!tc->scrolling) return;
  HDC dc = GetDC(tc->window);
  arrow(dc, tc, r, &r == &tc->forward || EqualRect(&r, &tc->forward));
  ReleaseDC(tc->window, dc);
}
