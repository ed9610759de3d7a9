// The image list record and the steps its operations share.
#ifndef KV_IMAGELIST_LOCAL_H
#define KV_IMAGELIST_LOCAL_H

#include "kvimagelist.h"

// One list. Image i stands in the columns from i x width of the image
// bitmap (and, with a mask, of the monochrome mask bitmap); one more cell
// after the capacity is the work cell where drawing composes an image.
struct KVIMAGELIST {
  uint32_t signature;
  HBITMAP image;
  HBITMAP mask;      // null without KVILC_MASK
  HDC image_dc;      // made on first use, holding image
  HDC mask_dc;       // made on first use, holding mask
  uint32_t uses;     // operations running on the list
  HDC screen;        // fetched while an operation runs
  HDC work_a, work_b;  // for the caller's bitmaps
  HGDIOBJ work_a_old, work_b_old;
  int32_t width, height;
  int32_t count;
  int32_t capacity;
  int32_t growth;
  uint32_t flags;
  COLORREF background;  // KVCLR_NONE or a colour
  int32_t overlays[4];  // image indices, -1 none
  // Drag state, used by the drag list only: which background slot (3 set,
  // 2 clear) holds what the image covers, shown, the image's corner and its
  // hot spot, and the window it is shown over.
  int32_t drag_toggle, drag_shown, drag_x, drag_y, hot_x, hot_y;
  HWND drag_window;
  HGDIOBJ image_dc_old, mask_dc_old;  // what the own contexts held first
};

namespace kvil {

constexpr uint32_t kSignature = 0x47414D49;  // "IMAG"

// A list the registry of live lists holds.
bool valid(const KVIMAGELIST* list);
inline bool masked(const KVIMAGELIST* list) { return list->mask != nullptr; }

// An operation running on a list: the screen context it fetched is
// released when the last one ends.
class Use {
 public:
  explicit Use(KVIMAGELIST* list) : list_(list) { ++list_->uses; }
  ~Use();
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

 private:
  KVIMAGELIST* list_;
};

HDC image_dc(KVIMAGELIST* list);
HDC mask_dc(KVIMAGELIST* list);
// A bitmap compatible with the screen.
HBITMAP screen_bitmap(KVIMAGELIST* list, int width, int height);

// A caller's bitmap selected into work context A or B for as long as it
// lives; what the context held before goes back.
class Held {
 public:
  Held(KVIMAGELIST* list, bool second, HBITMAP bitmap);
  ~Held();
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ* old_;
};

// Block copies between a list's contexts: cells counted in images.
inline int cell_x(const KVIMAGELIST* list, int index) { return index * list->width; }

// The transparent pixels of the masked images in columns [x, x + w) take
// the list's background colour (black for none).
void apply_background(KVIMAGELIST* list, int x, int w);
// Room for more images: the capacity grows by the growth, or to what is
// needed when that is still too little; false when the bitmaps cannot grow.
bool reserve(KVIMAGELIST* list, int32_t more);
// A list the running drag holds (its drag list or the first drag image).
bool in_drag(const KVIMAGELIST* list);
// The blend pattern of a style: 25 % for KVILD_BLEND25, else 50 %.
HBRUSH blend_brush(uint32_t style);

}  // namespace kvil

#endif
