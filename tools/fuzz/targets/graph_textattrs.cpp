// Graph texts through a display attributes record over any bytes: any
// text at any rotation and font height is measured, anchored, clipped,
// shrunk and fitted to its box without leaving its bounds.
#include "../fuzz_target.h"
#include "graph/api/bgrelement.h"
#include "graph/api/bgrtextdraw.h"
#include "windows.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText in(data, size);
  static HDC dc = CreateCompatibleDC(nullptr);
  int32_t w = 0, h = 0, rw = 0, rh = 0;
  // One record for the run, on a scene and style of its own pool.
  static KVSTG_POOL* pool = kvstg_begin(0);
  static BgrObject root(pool, kvstg_new_pool(pool));
  static BgrScene* scene = BgrNew<BgrScene>(root, nullptr);
  static BgrStyle* style = BgrNew<BgrStyle>(root, scene, 0u, 0xFFFFFFu, 0x808080u, 0u);
  static BgrDisplayAttributes* attrs = BgrNew<BgrDisplayAttributes>(root, style);
  if (!attrs) __builtin_trap();
  attrs->font->lfEscapement = (int32_t)(size * 131 % 7200) - 3600;
  attrs->font->lfHeight = 4 + (int32_t)(size % 40);
  attrs->autoSize = 1;
  if (BgrTextMeasure(attrs, dc, in.get(), &w, &h) == 0 && (w < 0 || h < 0)) __builtin_trap();
  if (BgrTextRotatedExtent(attrs, dc, in.get(), &rw, &rh) == 0 && (rw < 0 || rh < 0)) __builtin_trap();
  int32_t ax = 10, ay = 10;
  BgrTextAnchor(attrs, dc, in.get(), 100, 40, &ax, &ay);
  const int32_t room = BgrTextClipLength(attrs, dc, 5, 50, 60, 30);
  if (room < 0 || room > 100000) __builtin_trap();
  int32_t sw = 0, sh = 0;
  BgrTextShrinkToFit(attrs, dc, in.get(), 50, 20, false, &sw, &sh);
  const int32_t fh = attrs->font->lfHeight;
  if (fh > 4 + (int32_t)(size % 40) || fh < 4) __builtin_trap();
  BgrTextFitToBox(attrs, dc, in.get(), 80, 30);
  return 0;
}
