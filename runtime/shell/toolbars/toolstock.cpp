// Buttons for design tools, drawn as the bars draw theirs: the bitmap of
// one palette button of a command, a stock picture or picture file drawn
// on a button face, and the stock picture names told to a window.
#include <string.h>

#include <algorithm>

#include "fnpicture.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fntoolbar.h"
#include "controls/api/ospicture.h"
#include "shwinui.h"
#include "toolbar_local.h"

namespace {

// Commands of drop-down palette buttons, which carry an arrow part.
constexpr uint16_t kFirstPalette = 700, kLastPalette = 819;

// The named picture's bitmap, mapped to the 3D colours: a stock name's
// bitmap resource, else a picture file (or library entry of the session's
// libraries); none when it loads as neither.
HBITMAP named_picture(FN_TOOLBAR* tb, const char* name) {
  if (!name || !*name) return nullptr;
  HBITMAP picture = nullptr;
  if (strchr(name, '!')) {
    if (const int32_t id = FN_ResGetBitmapID(name)) picture = LoadBitmapA(tb->resource_module, MAKEINTRESOURCEA(id));
  } else {
    FN_RTCONTEXT* rt = tb->runtime ? fn_rt_context(tb->runtime) : nullptr;
    HDC dc = GetDC(tb->frame);
    OS_IMAGE_DESC desc{};
    desc.pool = tb->pool;
    desc.subpool = tb->sub;
    desc.dc = dc;
    desc.name = name;
    desc.library_list = rt ? rt->library_list : nullptr;
    desc.flags = OS_IMAGE_NO_DIB;
    desc.runtime = tb->runtime;
    // Only a raster picture has a bitmap to keep; the record goes.
    if (OS_IMAGE* image = osImageCreate(&desc)) {
      picture = image->bitmap;
      image->bitmap = nullptr;
      osImageDestroy(image);
    }
    ReleaseDC(tb->frame, dc);
  }
  if (picture) shBitmapColorMap3D(tb->pool, tb->sub, picture);
  return picture;
}

}  // namespace

void fn_tb_paint_button(FN_TOOLBAR* tb, HDC dc, int x, int y, HBITMAP picture, bool pressed, const char* text,
                        bool palette) {
  FN_TOOLITEM item{};
  item.kind = palette ? FN_TI_DROPDOWN : FN_TI_BUTTON;
  item.visible = 1;
  item.has_arrow = 1;
  item.x = x;
  item.y = y;
  item.state = pressed ? FN_TIS_DOWN : 0;
  item.text = (char*)text;
  item.picture = picture;
  HDC mem1 = CreateCompatibleDC(dc), mem2 = CreateCompatibleDC(dc);
  FN_ToolBarPaintItem(tb, &item, dc, mem1, mem2);
  DeleteDC(mem1);
  DeleteDC(mem2);
}

HBITMAP OBAPI FN_ToolItemGetBitmap(FN_TOOLBAR* tb, uint16_t command, const char* text) {
  if (!tb) return nullptr;
  // An odd id is the pressed look of the even one below it.
  const bool pressed = (command & 1) && command < FN_TB_SEPARATOR;
  const uint16_t id = pressed ? (uint16_t)(command - 1) : command;
  const bool palette = id >= kFirstPalette && id <= kLastPalette;
  const int width = tb->button_width + (palette ? tb->arrow_width : 0), height = tb->button_height;
  HBITMAP bitmap = fn_tb_face_bitmap(width, height, false, nullptr);
  if (!bitmap) return nullptr;
  HBITMAP picture =
      fn_tb_resource_picture(tb, LOWORD(FN_ToolItemMap(id)), std::min<int>(tb->picture_width, GetSystemMetrics(SM_CXSMICON)),
                             std::min<int>(tb->picture_height, GetSystemMetrics(SM_CYSMICON)));
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  fn_tb_paint_button(tb, dc, 0, 0, picture, pressed, text, palette);
  SelectObject(dc, old);
  DeleteDC(dc);
  if (picture) DeleteObject(picture);
  return bitmap;
}

void OBAPI FN_ToolItemDrawStock(FN_TOOLBAR* tb, HDC dc, int32_t x, int32_t y, const char* name) {
  if (!tb || !dc) return;
  // Drawn at the size of the bars without texts.
  const bool text_mode = (tb->flags & FN_TBF_TEXT) != 0;
  if (text_mode) {
    tb->flags &= (uint16_t)~FN_TBF_TEXT;
    FN_ToolBarComputeMetrics(tb);
    FN_ToolBarMakeFaces(tb);
  }
  HBITMAP picture = named_picture(tb, name);
  // In the runtime a name that loads nothing shows the picture cache's
  // "NotFound!" picture, which goes back to the cache.
  const bool cached = !picture && tb->runtime;
  if (cached) picture = FN_ResCreateBitmap3D(tb->runtime, tb->frame, "NotFound!");
  fn_tb_paint_button(tb, dc, x, y, picture, false, nullptr, false);
  if (cached && picture)
    FN_ResRelease(tb->runtime, picture);
  else if (picture)
    DeleteObject(picture);
  if (text_mode) {
    tb->flags |= FN_TBF_TEXT;
    FN_ToolBarComputeMetrics(tb);
    FN_ToolBarMakeFaces(tb);
  }
}

int32_t OBAPI FN_ToolItemListStock(FN_TOOLBAR*, HWND window, UINT message) {
  int32_t n = 0;
  for (const char* name; (name = FN_ResGetBitmapName(n)) != nullptr; ++n) SendMessageA(window, message, 0, (LPARAM)name);
  return n + 1;
}
