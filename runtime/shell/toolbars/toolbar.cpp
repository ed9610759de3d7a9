// The toolbar manager of a frame window: its record, the metrics and
// button faces its bars share, its flags and its end.
#include <string.h>

#include "shell/api/fnactive.h"
#include "fnpicture.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fntoolbar.h"
#include "controls/api/kvshr.h"
#include "shwinui.h"
#include "toolbar_local.h"

namespace {

// "ＭＳ ゴシック" in the system's code page.
const char kGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

HFONT gothic(int height) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  strcpy(lf.lfFaceName, kGothic);
  return CreateFontIndirectA(&lf);
}

// A pattern brush of a bitmap resource of the library, its grey shades
// mapped to the 3D colours first when asked.
HBRUSH pattern_brush(FN_TOOLBAR* tb, int id, bool map_3d) {
  HBITMAP bitmap = LoadBitmapA(tb->resource_module, MAKEINTRESOURCEA(id));
  if (!bitmap) return nullptr;
  if (map_3d) shBitmapColorMap3D(tb->pool, tb->sub, bitmap);
  HBRUSH brush = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
  return brush;
}

void delete_object(HGDIOBJ& object) {
  if (object) DeleteObject(object);
  object = nullptr;
}

HBITMAP face(int w, int h, bool sunken) { return fn_tb_face_bitmap(w, h, sunken, nullptr); }

// The brushes of the system's present colours (the checked pattern's grey
// shades mapped to them).
void make_brushes(FN_TOOLBAR* tb) {
  HGDIOBJ* brushes[] = {(HGDIOBJ*)&tb->face_brush, (HGDIOBJ*)&tb->highlight_brush, (HGDIOBJ*)&tb->shadow_brush,
                        (HGDIOBJ*)&tb->checked_brush, (HGDIOBJ*)&tb->halftone_brush};
  for (HGDIOBJ* b : brushes) delete_object(*b);
  tb->face_brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  tb->highlight_brush = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
  tb->shadow_brush = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  tb->halftone_brush = pattern_brush(tb, 102, false);
  tb->checked_brush = pattern_brush(tb, 103, true);
}

void colours_changed(FN_TOOLBAR* tb) {
  fn_tb_release_hot();
  make_brushes(tb);
  FN_ToolBarMakeFaces(tb);
  // The shadow, face and highlight of the pictures, mapped to the colours
  // of their loading or of the last change, follow the system's. A picture
  // of the picture cache may be shown by other buttons, of this manager or
  // another: the cache maps it, once for all of them.
  COLORREF now[3];
  FN_ResColors3D(now);
  if (memcmp(now, tb->remembered, sizeof now) == 0) return;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups))
    for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items))
      if (item->picture && !(tb->runtime && FN_ResRecolor3D(tb->runtime, item->picture)))
        shBitmapColorMap(tb->pool, tb->sub, item->picture, tb->remembered, now, 3);
  memcpy(tb->remembered, now, sizeof now);
}

}  // namespace

void fn_tb_frame_colours(FN_TOOLBAR* tb, HWND frame, WPARAM wparam, LPARAM lparam) {
  if (!tb || tb->frame != frame) return;
  colours_changed(tb);
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups))
    if (g->window && IsWindow(g->window) && !(GetWindowLongA(g->window, GWL_STYLE) & WS_CHILD))
      SendMessageA(g->window, WM_SYSCOLORCHANGE, wparam, lparam);
}

HBITMAP fn_tb_face_bitmap(int w, int h, bool sunken, HICON icon) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT r = {0, 0, w, h};
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (sunken) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  if (icon) DrawIconEx(dc, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

FN_TOOLBAR* OBAPI FN_ToolBarInit(obThis* C, HWND client, int32_t bottom_reserve) {
  KVSTG_POOL* pool = C->pool;
  FN_TOOLBAR* tb = (FN_TOOLBAR*)kvstg_alc(pool, sizeof(FN_TOOLBAR), nullptr);
  if (!tb) return nullptr;
  memset(tb, 0, sizeof *tb);
  tb->pool = pool;
  tb->sub = kvstg_new_pool(pool);
  tb->client = client;
  tb->frame = tb->notify = GetParent(client);
  tb->bottom_reserve = bottom_reserve;
  tb->runtime = FN_CtlFromWnd(tb->frame) ? C : nullptr;
  tb->frame_instance = (HINSTANCE)GetWindowLongA(tb->frame, GWL_HINSTANCE);
  FN_RTCONTEXT* rt = fn_rt_context(C);
  tb->resource_module = rt ? rt->library_instance : KVSHR_Instance;
  tb->groups = shlist_new(pool, tb->sub);
  fn_tb_install_picture_table();
  tb->current_group = 0xFFFF;
  tb->frame_width = GetSystemMetrics(SM_CXFRAME);
  tb->border_width = GetSystemMetrics(SM_CXBORDER);
  tb->caption_height = 13;
  tb->caption_font = gothic(13 - 2 * tb->border_width);
  tb->control_font = gothic(13);
  make_brushes(tb);
  // The pictures are mapped to these colours as they are loaded: the first
  // colour change maps them on from there.
  FN_ResColors3D(tb->remembered);
  tb->context_menu = LoadMenuA(tb->resource_module, MAKEINTRESOURCEA(301));
  FN_ToolBarComputeMetrics(tb);
  FN_ToolBarMakeFaces(tb);
  // The tooltip control's class may be missing: the manager then works
  // without tips and sends nothing to a null window.
  tb->tooltip = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "KVTooltips16_70", nullptr, WS_POPUP | 1,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                tb->resource_module, nullptr);
  return tb;
}

void OBAPI FN_ToolBarUninit(FN_TOOLBAR* tb) {
  if (!tb) return;
  fn_tb_release_hot();
  // An open list reaches its manager until it is gone.
  if (tb->dropdown && IsWindow(tb->dropdown)) DestroyWindow(tb->dropdown);
  if (tb->tooltip) DestroyWindow(tb->tooltip);
  tb->tooltip = nullptr;
  while (FN_TOOLGROUP* g = (FN_TOOLGROUP*)shlist_get_first(tb->groups)) {
    shlist_remove(tb->groups);
    // Its window stays (a child of the frame) but no longer reaches the
    // manager or the group list freed with it.
    if (g->window && IsWindow(g->window)) {
      SetWindowLongA(g->window, FN_TB_LONG_MANAGER, 0);
      SetWindowLongA(g->window, FN_TB_LONG_GROUPS, 0);
    }
    fn_tb_free_group(tb, g);
  }
  shlist_delete(tb->groups);
  HGDIOBJ* objects[] = {(HGDIOBJ*)&tb->up_face,         (HGDIOBJ*)&tb->down_face,      (HGDIOBJ*)&tb->arrow_up_face,
                        (HGDIOBJ*)&tb->arrow_down_face, (HGDIOBJ*)&tb->arrow_glyph,    (HGDIOBJ*)&tb->caption_font,
                        (HGDIOBJ*)&tb->control_font,    (HGDIOBJ*)&tb->text_font,      (HGDIOBJ*)&tb->face_brush,
                        (HGDIOBJ*)&tb->highlight_brush, (HGDIOBJ*)&tb->shadow_brush,   (HGDIOBJ*)&tb->checked_brush,
                        (HGDIOBJ*)&tb->halftone_brush};
  for (HGDIOBJ* o : objects) delete_object(*o);
  if (tb->context_menu) DestroyMenu(tb->context_menu);
  kvstg_free_pool(tb->pool, tb->sub);
  kvstg_fee(tb->pool, tb);
}

void OBAPI FN_ToolBarSetFont(FN_TOOLBAR* tb, const char* face, int32_t height, HBITMAP picture, const char* sample) {
  if (!height) {
    HDC screen = GetDC(tb->frame);
    height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(tb->frame, screen);
  }
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  strncpy(lf.lfFaceName, face ? face : kGothic, LF_FACESIZE - 1);
  if (tb->text_font) DeleteObject(tb->text_font);
  tb->text_font = CreateFontIndirectA(&lf);
  if (!picture) {
    picture = LoadBitmapA(tb->resource_module, MAKEINTRESOURCEA(2410));
    if (picture) shBitmapColorMap3D(tb->pool, tb->sub, picture);
  }
  // The sample's text part without its "&"s, between two blanks.
  char text[256] = " ";
  size_t n = 1;
  for (const char* c = sample ? sample : "123456789"; *c && *c != ',' && n < sizeof text - 2; ++c)
    if (*c != '&') text[n++] = *c;
  text[n++] = ' ';
  HDC dc = GetDC(tb->frame);
  HGDIOBJ old = SelectObject(dc, tb->text_font);
  SIZE extent{};
  GetTextExtentPoint32A(dc, text, (int)n, &extent);
  SelectObject(dc, old);
  ReleaseDC(tb->frame, dc);
  tb->text_extent = (uint32_t)extent.cy << 16 | (uint16_t)extent.cx;
  BITMAP bm{};
  if (picture && GetObjectA(picture, sizeof bm, &bm)) tb->default_picture = (uint32_t)bm.bmHeight << 16 | (uint16_t)bm.bmWidth;
  if (picture) DeleteObject(picture);
  FN_ToolBarComputeMetrics(tb);
  FN_ToolBarMakeFaces(tb);
  FN_ToolBarRelayout(tb);
}

void OBAPI FN_ToolBarShowText(FN_TOOLBAR* tb, int32_t on) {
  tb->flags = (uint16_t)(on ? tb->flags | FN_TBF_TEXT : tb->flags & ~FN_TBF_TEXT);
  if (!tb->text_font) FN_ToolBarSetFont(tb, nullptr, 0, nullptr, nullptr);
  FN_ToolBarComputeMetrics(tb);
  FN_ToolBarMakeFaces(tb);
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups)) {
    if (!g->window || !IsWindowVisible(g->window)) continue;
    if (g->bar->alignment == FN_TB_FLOATING) {
      // Put on its own place at the size its items now need for its width.
      const FN_TOOLBARDEF* d = g->bar;
      const uint32_t size = FN_ToolBarFloatSize(tb, g, d->float_width);
      SetWindowPos(g->window, nullptr, d->float_x, d->float_y, LOWORD(size), HIWORD(size),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      g->flags |= FN_TGF_LAYOUT;
    }
  }
  FN_ToolBarRelayout(tb);
  fn_tb_notify(tb, FN_TBN_TEXT, on ? 1 : 0, tb->frame);
  fn_tb_frame_resized(tb, tb->frame);
}

void OBAPI FN_ToolBarShowTips(FN_TOOLBAR* tb, int32_t on) {
  tb->flags = (uint16_t)(on ? tb->flags | FN_TBF_TIPS : tb->flags & ~FN_TBF_TIPS);
  // Off, every bar's tools go now; on, each bar's layout registers them.
  if (!on)
    for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups)) FN_ToolBarRemoveTips(tb, g->window);
  FN_ToolBarRelayout(tb);
  fn_tb_notify(tb, 113, on ? 1 : 0, tb->frame);
}

FN_TOOLBAR* OBAPI FN_ToolBarSetFlags(FN_TOOLBAR* tb, uint16_t flags) {
  tb->flags |= flags;
  return tb;
}

int32_t OBAPI FN_ToolBarTextMode(FN_TOOLBAR* tb) { return tb->flags & FN_TBF_TEXT; }

int32_t OBAPI FN_ToolBarTipsMode(FN_TOOLBAR* tb) { return tb->flags & FN_TBF_TIPS; }

HWND OBAPI FN_ToolBarTipsControl(FN_TOOLBAR* tb) { return tb->tooltip; }

uint32_t OBAPI FN_ToolItemGetExtents(FN_TOOLBAR* tb) {
  return (uint32_t)tb->button_height << 16 | (uint16_t)tb->button_width;
}

void OBAPI FN_ToolBarComputeMetrics(FN_TOOLBAR* tb) {
  const int b = tb->border_width;
  if (tb->flags & FN_TBF_TEXT) {
    const int t = HIWORD(tb->text_extent), c = LOWORD(tb->text_extent);
    const int p = LOWORD(tb->default_picture), q = HIWORD(tb->default_picture), t3 = t / 3;
    tb->button_width = 5 * b + (c > p ? c : p);
    tb->button_height = t + q + 2 * t3 + 5 * b;
    tb->bar_width = tb->button_width + 1;
    tb->bar_height = tb->button_height + 2;
    tb->vertical_indent = tb->horizontal_indent = 0;
    tb->separator_width = tb->separator_height = 0;
    tb->picture_width = p;
    tb->picture_height = q;
    tb->picture_x = c / 2 - p / 2 + 2 * b;
    tb->picture_y = 2 * b + t3;
  } else {
    tb->button_width = 23;
    tb->button_height = 22;
    tb->bar_width = 27;
    tb->bar_height = 26;
    tb->vertical_indent = tb->horizontal_indent = 1;
    tb->separator_width = tb->separator_height = 6;
    tb->picture_width = tb->picture_height = 16;
    tb->picture_x = tb->picture_y = 3;
  }
  tb->margin = 1;
  tb->arrow_width = 12;
  tb->arrow_height = tb->button_height;
  tb->arrow_x = tb->button_width;
}

void OBAPI FN_ToolBarMakeFaces(FN_TOOLBAR* tb) {
  HGDIOBJ* faces[] = {(HGDIOBJ*)&tb->up_face, (HGDIOBJ*)&tb->down_face, (HGDIOBJ*)&tb->arrow_up_face,
                      (HGDIOBJ*)&tb->arrow_down_face, (HGDIOBJ*)&tb->arrow_glyph};
  for (HGDIOBJ* f : faces) delete_object(*f);
  tb->up_face = face(tb->button_width, tb->button_height, false);
  tb->down_face = face(tb->button_width, tb->button_height, true);
  tb->arrow_up_face = face(tb->arrow_width, tb->arrow_height, false);
  tb->arrow_down_face = face(tb->arrow_width, tb->arrow_height, true);
  // The system's combo arrow in window-text colour on button face.
  HBITMAP arrow = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_COMBO));
  BITMAP bm{};
  if (arrow && GetObjectA(arrow, sizeof bm, &bm)) {
    tb->glyph_width = bm.bmWidth;
    tb->glyph_height = bm.bmHeight;
    tb->arrow_glyph = face(bm.bmWidth, bm.bmHeight, false);
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ old_from = SelectObject(from, arrow), old_to = SelectObject(to, tb->arrow_glyph);
    SetTextColor(to, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(to, GetSysColor(COLOR_BTNFACE));
    BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
    SelectObject(from, old_from);
    SelectObject(to, old_to);
    DeleteDC(from);
    DeleteDC(to);
  }
  if (arrow) DeleteObject(arrow);
  tb->glyph_x = (tb->arrow_width - tb->glyph_width) / 2;
  tb->glyph_y = (tb->arrow_height - tb->glyph_height) / 2 + 2 * tb->border_width;
}
