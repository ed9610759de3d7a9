// The tree view's metrics, the glyphs of lines and buttons, the layout of
// the visible rows, item rectangles, hit testing and what is repainted.
#include <algorithm>

#include "controls/api/kvshr.h"
#include "treeview_local.h"

namespace {
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kGlyphs = 13;

int image_slot(KV_IMAGELIST list, int* height) {
  int32_t cx = 0, cy = 0;
  if (list == nullptr || !KVImageList_GetIconSize(list, &cx, &cy)) {
    *height = 0;
    return 0;
  }
  *height = cy;
  return cx + 3;
}

// A dotted line, every second pixel from the start.
void dots(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  const int dx = x1 > x0 ? 1 : 0, dy = y1 > y0 ? 1 : 0;
  for (int x = x0, y = y0, n = 0; x <= x1 && y <= y1; x += dx, y += dy, ++n) {
    if ((n & 1) == 0) SetPixel(dc, x, y, colour);
    if (dx == 0 && dy == 0) break;
  }
}

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  RECT r = {left, top, right, bottom};
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void draw_glyph(HDC dc, int i, int x0, int width, int height, int slot) {
  const COLORREF line = GetSysColor(KVSHR_NewShell ? COLOR_BTNSHADOW : COLOR_WINDOWFRAME);
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  const int cx = x0 + (slot - 2) / 2, cy = height / 2;
  const int b = std::min(slot - 2, height + 1);
  if (i == 12) {
    dots(dc, cx, 0, cx, height - 1, line);
    return;
  }
  dots(dc, cx, cy, x0 + width - 1, cy, line);
  if (i & 1) dots(dc, cx, 0, cx, cy, line);
  if (i & 2) dots(dc, cx, cy, cx, height - 1, line);
  if (i & 8) return;
  const int half = 8 * b / 33;
  fill(dc, cx - half, cy - half, cx + half + 1, cy + half + 1, kMagenta);  // hollow: the row shows through
  HPEN pen = CreatePen(PS_SOLID, 1, line);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, cx - half, cy - half, cx + half + 1, cy + half + 1);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  const int arm = 5 * b / 33, thick = b / 33;
  fill(dc, cx - arm, cy - thick, cx + arm + 1, cy + thick + 1, text);
  if (i < 4) fill(dc, cx - thick, cy - arm, cx + thick + 1, cy + arm + 1, text);
}
}  // namespace

int tv_text_width(KV_TREEVIEW* tv, const char* text, bool bold) {
  HDC dc = GetDC(tv->window);
  HGDIOBJ old = SelectObject(dc, bold && tv->bold ? tv->bold : tv->font);
  SIZE size = {};
  GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
  SelectObject(dc, old);
  ReleaseDC(tv->window, dc);
  return size.cx;
}

void tv_build_glyphs(KV_TREEVIEW* tv) {
  if (tv->glyphs != nullptr) KVImageList_Destroy(tv->glyphs);
  const int w = std::max(1, tv->glyph_width), h = std::max(1, tv->item_height);
  tv->glyphs = KVImageList_Create(w, h, KVILC_MASK | KVILC_COLOR24, kGlyphs, 1);
  if (tv->glyphs == nullptr) return;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP strip = CreateCompatibleBitmap(screen, w * kGlyphs, h);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, strip);
  fill(dc, 0, 0, w * kGlyphs, h, kMagenta);
  const int slot = tv->image_slot > 0 ? tv->image_slot : tv->indent;
  for (int i = 0; i < kGlyphs; ++i) draw_glyph(dc, i, i * w, w, h, slot);
  SelectObject(dc, old);
  DeleteDC(dc);
  KVImageList_AddMasked(tv->glyphs, strip, kMagenta);
  DeleteObject(strip);
}

void tv_metrics(KV_TREEVIEW* tv) {
  HDC dc = GetDC(tv->window);
  HGDIOBJ old = SelectObject(dc, tv->font);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(tv->window, dc);
  tv->item_height = tm.tmHeight + 2;
  int normal_h = 0, state_h = 0;
  tv->image_slot = image_slot(tv->normal, &normal_h);
  tv->item_height = std::max(tv->item_height, normal_h);
  if (tv->image_slot > tv->indent) tv->indent = tv->glyph_width = tv->image_slot;
  tv->state_slot = image_slot(tv->state, &state_h);
  tv->item_height = std::max(tv->item_height, state_h);
  if (tv->item_height & 1) ++tv->item_height;
  tv->image_offset = (tv->item_height - normal_h) / 2;
  tv->state_offset = (tv->item_height - state_h) / 2;
  tv_build_glyphs(tv);
  tv_repaint(tv);
  tv_due(tv);
}

void tv_due(KV_TREEVIEW* tv) { tv->layout_needed = 1; }

void tv_repaint(KV_TREEVIEW* tv) {
  if (tv->redraw) InvalidateRect(tv->window, nullptr, TRUE);
}

int tv_visible_count(const KV_TREEVIEW* tv) {
  return tv->item_height > 0 ? (tv->client.bottom - tv->client.top) / tv->item_height : 0;
}

int tv_label_left(const KV_TREEVIEW* tv, const KV_TVITEM* it) {
  return it->level * tv->indent + (tv_state_image(it) ? tv->state_slot : 0) + tv->image_slot +
         ((tv->style & TVS_LINESATROOT) ? tv->indent : 0);
}

void tv_ensure_layout(KV_TREEVIEW* tv) {
  if (!tv->layout_needed || !tv->redraw) return;
  for (KV_TVITEM* it = tv->first_root; it != nullptr; it = tv_next_any(it)) it->label = RECT{0, 0, 0, 0};
  int n = 0;
  for (KV_TVITEM* it = tv->first_root; it != nullptr; it = tv_next_visible(it), ++n) {
    const char* text = tv_text(tv, it);
    if (tv_gone(tv)) return;  // destroyed while a text was asked
    const int top = n * tv->item_height, left = tv_label_left(tv, it);
    const bool bold = (it->item.state & TVIS_BOLD) != 0;
    it->label = RECT{left, top, left + tv_text_width(tv, text, bold) + 4, top + tv->item_height};
    if (it == tv->top) tv->top_row = n;
  }
  if (tv->top == nullptr) tv->top_row = 0;
  tv_scroll_bars(tv);
  tv->layout_needed = 0;
}

void tv_correct_top(KV_TREEVIEW* tv) {
  const int count = std::max(1, tv_visible_count(tv));
  KV_TVITEM* it = tv_last_visible(tv);
  if (it == nullptr || tv->top == nullptr) return;
  bool passed = false;
  for (int i = 0; i < count - 1; ++i) {
    if (it == tv->top) passed = true;
    it = tv_prev_visible(it);
    if (it == nullptr) break;
  }
  if (!passed || it == tv->top) return;
  tv->top = it != nullptr ? it : tv->first_root;
  tv_due(tv);
  tv_repaint(tv);
}

// The rectangle of an item's row or label in client coordinates.
static RECT client_rect(const KV_TREEVIEW* tv, const KV_TVITEM* it, bool label) {
  const int dy = tv->top_row * tv->item_height;
  if (label) return RECT{it->label.left - tv->offset_x, it->label.top - dy, it->label.right - tv->offset_x, it->label.bottom - dy};
  return RECT{tv->client.left, it->label.top - dy, tv->client.right, it->label.bottom - dy};
}

LRESULT tv_item_rect(KV_TREEVIEW* tv, BOOL label, RECT* r) {
  if (r == nullptr) return 0;
  KV_TVITEM* it = tv_item(tv, *(HTREEITEM*)r);
  if (it == nullptr) return 0;
  tv_ensure_layout(tv);
  if (tv_gone(tv) || !tv_laid_out(it)) return 0;
  *r = client_rect(tv, it, label != 0);
  return 1;
}

void tv_invalidate_item(KV_TREEVIEW* tv, const KV_TVITEM* it) {
  if (!tv->redraw || it == nullptr || !tv_laid_out(it)) return;
  RECT r = client_rect(tv, it, true);
  r.left = 0;
  InvalidateRect(tv->window, &r, TRUE);
}

void tv_invalidate_row(KV_TREEVIEW* tv, const KV_TVITEM* it) {
  if (!tv->redraw || it == nullptr || !tv_laid_out(it)) return;
  RECT r = client_rect(tv, it, false);
  InvalidateRect(tv->window, &r, TRUE);
}

void tv_invalidate_from(KV_TREEVIEW* tv, const KV_TVITEM* it) {
  if (!tv->redraw || it == nullptr || !tv_laid_out(it)) return;
  RECT r = client_rect(tv, it, false);
  r.bottom = std::max(r.bottom, tv->client.bottom);
  InvalidateRect(tv->window, &r, TRUE);
}

LRESULT tv_hit_test(KV_TREEVIEW* tv, TVHITTESTINFO* info) {
  if (info == nullptr) return 0;
  tv_ensure_layout(tv);
  const POINT p = info->pt;
  UINT flags = 0;
  if (p.x < tv->client.left) flags |= TVHT_TOLEFT;
  if (p.x >= tv->client.right) flags |= TVHT_TORIGHT;
  if (p.y < tv->client.top) flags |= TVHT_ABOVE;
  if (p.y >= tv->client.bottom) flags |= TVHT_BELOW;
  info->hItem = nullptr;
  if (flags != 0) {
    info->flags = flags;
    return 0;
  }
  const int y = p.y + tv->top_row * tv->item_height, x = p.x + tv->offset_x;
  KV_TVITEM* hit = nullptr;
  for (KV_TVITEM* it = tv->top; it != nullptr && tv_laid_out(it); it = tv_next_visible(it))
    if (y >= it->label.top && y < it->label.bottom) {
      hit = it;
      break;
    }
  if (hit == nullptr) {
    info->flags = TVHT_NOWHERE;
    return 0;
  }
  const int label = hit->label.left, icon = label - tv->image_slot;
  const int state = icon - (tv_state_image(hit) ? tv->state_slot : 0);
  if (x >= hit->label.right) flags = TVHT_ONITEMRIGHT;
  else if (x >= label) flags = TVHT_ONITEMLABEL;
  else if (x >= icon) flags = TVHT_ONITEMICON;
  else if (x >= state) flags = TVHT_ONITEMSTATEICON;
  else if (x >= state - tv->indent && (tv->style & TVS_HASLINES)) flags = TVHT_ONITEMBUTTON;
  else flags = TVHT_ONITEMINDENT;
  info->flags = flags;
  info->hItem = (HTREEITEM)hit;
  return (LRESULT)hit;
}
