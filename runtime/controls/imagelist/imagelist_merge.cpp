// Two images as one: the second drawn over the first at an offset, in a
// new masked list whose image holds both.
#include <algorithm>

#include "imagelist_local.h"

namespace {

// ANDs the mask of image index (all opaque without one) into the result's
// mask at (x, y).
void and_mask(KV_IMAGELIST to, KV_IMAGELIST from, int32_t index, int x, int y) {
  if (kvil::masked(from)) {
    kvil::Use use(from);
    BitBlt(kvil::mask_dc(to), x, y, from->width, from->height, kvil::mask_dc(from), kvil::cell_x(from, index), 0,
           SRCAND);
  } else {
    PatBlt(kvil::mask_dc(to), x, y, from->width, from->height, BLACKNESS);
  }
}

}  // namespace

KV_IMAGELIST KVAPI KVImageList_Merge(KV_IMAGELIST list1, int32_t index1, KV_IMAGELIST list2, int32_t index2,
                                     int32_t dx, int32_t dy) {
  if (!kvil::valid(list1) || !kvil::valid(list2) || index1 < 0 || index1 >= list1->count || index2 < 0 ||
      index2 >= list2->count)
    return nullptr;
  const int x1 = dx < 0 ? -dx : 0, y1 = dy < 0 ? -dy : 0;
  const int x2 = dx >= 0 ? dx : 0, y2 = dy >= 0 ? dy : 0;
  const int w = std::max(list1->width + x1, list2->width + x2);
  const int h = std::max(list1->height + y1, list2->height + y2);
  KV_IMAGELIST merged = KVImageList_Create(w, h, KVILC_MASK, 1, 0);
  if (!merged) return nullptr;
  kvil::Use use(merged);
  merged->count = 1;
  PatBlt(kvil::mask_dc(merged), 0, 0, w, h, WHITENESS);
  KVImageList_SetBkColor(merged, list1->background);
  HDC image = kvil::image_dc(merged);
  KVImageList_Draw(list1, index1, image, x1, y1, KVILD_NORMAL);
  KVImageList_Draw(list2, index2, image, x2, y2, KVILD_TRANSPARENT);
  and_mask(merged, list1, index1, x1, y1);
  and_mask(merged, list2, index2, x2, y2);
  return merged;
}
