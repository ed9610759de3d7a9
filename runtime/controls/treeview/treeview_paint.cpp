// Painting the tree view: each laid-out row from the top item with its
// lines and button, state image, image and label, then the background below
// the last row; and the drag image of one item.
#include <algorithm>

#include "controls/api/kvshr.h"
#include "treeview_local.h"

namespace {
// The colours of one paint, read back from the DC after the parent had its say, so that the rows
// agree.
struct Look {
  HDC dc;
  COLORREF background, text;
  bool enabled;
};

void fill(HDC dc, const RECT& r, COLORREF colour) {
  // An opaque ExtTextOut without text fills the rectangle with the background colour and needs no
  // brush; the old colour is put back for the caller.
  const COLORREF old = SetBkColor(dc, colour);
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

bool has_lines(const KV_TREEVIEW* tv, const KV_TVITEM* it) {
  return (tv->style & TVS_HASLINES) && (it->level > 0 || (tv->style & TVS_LINESATROOT));
}

// The glyph left of an item: its lines, and its button when it has children.
int glyph_of(KV_TREEVIEW* tv, KV_TVITEM* it, int children) {
  // The index is a sum: 1 joins upwards, 2 joins downwards, 4 is an expanded button, 8 no button.
  // A childless middle sibling gets 1 + 2 + 8 = 11; an expanded first root with a sibling below
  // gets 2 + 4 = 6.
  int g = (it->parent != nullptr || it->prev != nullptr ? 1 : 0) + (it->next != nullptr ? 2 : 0);
  if (!(tv->style & TVS_HASBUTTONS) || children == 0)
    g += 8;
  else if (tv_expanded(it))
    g += 4;
  return g;
}

void draw_lines(KV_TREEVIEW* tv, KV_TVITEM* it, HDC dc, int x0, int top, int children) {
  if (!has_lines(tv, it)) return;
  const bool at_root = (tv->style & TVS_LINESATROOT) != 0;
  const int state = tv_state_image(it) ? tv->state_slot : 0;
  // Counts back from the label: image slot, then the state slot if this item has a state image,
  // then the glyph itself; x0 takes off the sideways scrolling.
  const int x = it->label.left - tv->image_slot - tv->glyph_width - state - x0;
  KVImageList_Draw(tv->glyphs, glyph_of(tv, it, children), dc, x, top, KVILD_TRANSPARENT);
  // An ancestor with a later sibling has a line passing through this row, drawn as glyph 12 in
  // that ancestor's own column. Root ancestors take part only when roots have lines.
  for (KV_TVITEM* a = it->parent; a != nullptr; a = a->parent)
    if (a->next != nullptr && (a->level > 0 || at_root))
      KVImageList_Draw(tv->glyphs, 12, dc, (a->level + (at_root ? 1 : 0)) * tv->indent - tv->glyph_width - x0, top,
                       KVILD_TRANSPARENT);
}

// Draws one row; false when the parent destroyed the tree while a children
// count, an image or a text was asked (all of them are asked first).
bool draw_item(KV_TREEVIEW* tv, KV_TVITEM* it, const Look& look) {
  // The questions to the parent come before the drawing, and a gone tree is asked nothing more.
  // The count is wanted only where a button could appear.
  const int children = has_lines(tv, it) && (tv->style & TVS_HASBUTTONS) ? tv_children(tv, it) : 0;
  const int image = tv->normal != nullptr && !tv_gone(tv) ? tv_image(tv, it) : -1;
  const char* text = it != tv->editing && !tv_gone(tv) ? tv_text(tv, it) : "";
  if (tv_gone(tv)) return false;
  HDC dc = look.dc;
  // Label rectangles are kept in content coordinates; these two offsets turn them into client
  // ones.
  const int dy = tv->top_row * tv->item_height, x0 = tv->offset_x;
  const int top = it->label.top - dy;
  const RECT row = {tv->client.left, top, tv->client.right, top + tv->item_height};
  fill(dc, row, look.background);
  draw_lines(tv, it, dc, x0, top, children);
  const int left = it->label.left - x0;
  const int state = tv_state_image(it);
  if (state != 0 && tv->state != nullptr)
    KVImageList_Draw(tv->state, state, dc, left - tv->image_slot - tv->state_slot, top + tv->state_offset,
                     KVILD_NORMAL);
  if (tv->normal != nullptr) {
    // The overlay bits of the item's state are passed on unchanged as part of the draw style.
    UINT style = KVILD_TRANSPARENT | (it->item.state & TVIS_OVERLAYMASK);
    if (image >= 0) {
      if (it->item.state & TVIS_CUT)
        KVImageList_DrawEx(tv->normal, image, dc, left - tv->image_slot, top + tv->image_offset, 0, 0, KVCLR_DEFAULT,
                           KVCLR_NONE, style | KVILD_BLEND50);
      else
        KVImageList_Draw(tv->normal, image, dc, left - tv->image_slot, top + tv->image_offset, style);
    }
  }
  // The label under edit is left undrawn, with its lines and images already in place.
  if (it == tv->editing) return true;
  const bool shown = (tv->has_focus || (tv->style & TVS_SHOWSELALWAYS)) &&
                     (it->item.state & (TVIS_SELECTED | TVIS_FOCUSED));
  // A drop highlight shows without the focus, while a selection needs the focus or
  // TVS_SHOWSELALWAYS; a disabled tree shows neither.
  const bool lit = look.enabled && ((it->item.state & TVIS_DROPHILITED) || shown);
  SetTextColor(dc, lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : look.text);
  SetBkColor(dc, lit ? GetSysColor(COLOR_HIGHLIGHT) : look.background);
  HGDIOBJ old = SelectObject(dc, (it->item.state & TVIS_BOLD) && tv->bold ? tv->bold : tv->font);
  RECT label = {left, top, it->label.right - x0, top + tv->item_height};
  // Colours the whole label first, since the text alone would leave the extra pixels beside it in
  // the row's background.
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &label, nullptr, 0, nullptr);
  DrawTextA(dc, text, -1, &label, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old);
  if (it == tv->selected && tv->has_focus) DrawFocusRect(dc, &label);
  return true;
}

// Applies a window style that changed behind the control's back.
void follow_style(KV_TREEVIEW* tv) {
  const DWORD style = (DWORD)GetWindowLongA(tv->window, GWL_STYLE);
  if (style != tv->style) {
    STYLESTRUCT change = {tv->style, style};
    // Sent as a message so that the change takes the same way as an ordinary style change.
    SendMessageA(tv->window, WM_STYLECHANGED, GWL_STYLE, (LPARAM)&change);
  }
}
}  // namespace

void tv_paint(KV_TREEVIEW* tv) {
  // The style comes before the layout, because label positions depend on it: TVS_LINESATROOT, for
  // one, shifts the labels by an indent.
  follow_style(tv);
  tv_ensure_layout(tv);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(tv->window, &ps);
  // With nothing invalid the whole client area is painted.
  if (IsRectEmpty(&ps.rcPaint)) ps.rcPaint = tv->client;
  HGDIOBJ old_font = SelectObject(dc, tv->font);
  const bool enabled = IsWindowEnabled(tv->window) != 0;
  // The defaults are set before the parent is asked, so that it can replace them on the DC; the
  // brush it answers is not used.
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SendMessageA(GetParent(tv->window), WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)tv->window);
  // Set after the parent's answer, so the grey text of a disabled tree wins over the parent's
  // colour.
  if (!enabled) {
    if (KVSHR_NewShell) SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  const Look look = {dc, GetBkColor(dc), GetTextColor(dc), enabled};
  // The glyphs are built for one background colour and must follow it before a row is drawn.
  if (look.background != tv->background) {
    tv->background = look.background;
    tv_build_glyphs(tv);
  }
  int bottom = tv->client.top;
  for (KV_TVITEM* it = tv->top; it != nullptr && tv_laid_out(it); it = tv_next_visible(it)) {
    const int top = it->label.top - tv->top_row * tv->item_height;
    if (top >= ps.rcPaint.bottom) break;
    // Rows above the invalid part are passed over but still move bottom on. When draw_item answers
    // false the walk ends before it follows another item's links.
    if (top + tv->item_height > ps.rcPaint.top && !draw_item(tv, it, look)) break;
    bottom = top + tv->item_height;
  }
  if (bottom < tv->client.bottom) fill(dc, RECT{tv->client.left, bottom, tv->client.right, tv->client.bottom}, look.background);
  SelectObject(dc, old_font);
  EndPaint(tv->window, &ps);
}

LRESULT tv_drag_image(KV_TREEVIEW* tv, KV_TVITEM* it) {
  if (it == nullptr) return 0;
  tv_ensure_layout(tv);
  const char* text = tv_gone(tv) ? "" : tv_text(tv, it);
  const int image = tv->normal && !tv_gone(tv) ? tv_image(tv, it) : -1;
  if (tv_gone(tv)) return 0;  // destroyed while a text or an image was asked
  const bool bold = (it->item.state & TVIS_BOLD) != 0;
  // The width is made up as in a row: a 12 pixel state image takes a slot of 15, a 16 pixel image
  // one of 19, then come the text and 4 pixels.
  const int state = tv_state_image(it), state_w = state ? tv->state_slot : 0;
  const int label_w = tv_text_width(tv, text, bold) + 4;
  const int w = std::max(1, state_w + tv->image_slot + label_w), h = std::max(1, tv->item_height);
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, w, h);
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  // The list is created only when both bitmaps exist, so the one failure branch below frees
  // whatever was made.
  KV_IMAGELIST list = colour && mask ? KVImageList_Create(w, h, KVILC_MASK | KVILC_COLOR24, 1, 1) : nullptr;
  if (list == nullptr) {
    if (colour) DeleteObject(colour);
    if (mask) DeleteObject(mask);
    DeleteDC(dc);
    return 0;
  }
  KVImageList_SetBkColor(list, KVCLR_NONE);
  HGDIOBJ old_bitmap = SelectObject(dc, colour);
  HGDIOBJ old_font = SelectObject(dc, bold && tv->bold ? tv->bold : tv->font);
  // The first pass draws the colours on black, the second the mask on white: what stays white is
  // transparent, and the black text makes the letters opaque.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) SelectObject(dc, mask);
    PatBlt(dc, 0, 0, w, h, pass == 0 ? BLACKNESS : WHITENESS);
    const UINT how = pass == 0 ? KVILD_NORMAL : KVILD_MASK;
    if (state && tv->state) KVImageList_Draw(tv->state, state, dc, 0, tv->state_offset, how);
    if (image >= 0) KVImageList_Draw(tv->normal, image, dc, state_w, tv->image_offset, how);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, pass == 0 ? GetSysColor(COLOR_WINDOWTEXT) : RGB(0, 0, 0));
    RECT label = {state_w + tv->image_slot, 0, w, h};
    DrawTextA(dc, text, -1, &label, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }
  // The font and the bitmap are selected out first, as a bitmap still selected into a DC can be
  // neither used elsewhere nor deleted.
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteDC(dc);
  KVImageList_Add(list, colour, mask);
  DeleteObject(colour);
  DeleteObject(mask);
  // The caller owns the list and has to destroy it.
  return (LRESULT)list;
}
