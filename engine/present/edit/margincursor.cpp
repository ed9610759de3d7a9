// The pointer over the print preview's margin bands: the horizontal and
// vertical margin pointers near a margin line, with the drag mode that
// moves it.
#include "core/api/rzlibrary.h"
#include "edit_local.h"
#include "present/api/rzinput.h"
#include "present/api/rzpreview.h"

using namespace rzedit;

namespace {

constexpr WORD kHorizontalMargin = 3, kVerticalMargin = 5;
constexpr uint16_t kDragLeft = 11, kDragRight = 12, kDragTop = 13, kDragBottom = 14;
constexpr int32_t kNear = 2;

HCURSOR load(RZ_INSTANCE* in, int slot, WORD id) {
  if (!in->margin_cursors[slot]) {
    in->margin_cursors[slot] = LoadCursorA(rzLibrary()->module, MAKEINTRESOURCEA(id));
  }
  return in->margin_cursors[slot];
}

bool near(int32_t a, int32_t b) { return a - b <= kNear && b - a <= kNear; }

}  // namespace

extern "C" HCURSOR rzPreviewMarginCursor(RZ_INSTANCE* in, int32_t x, int32_t y) {
  // The marker bands are the rulers, 3/16 inch deep.
  const int32_t across = rzRulerThickness(in, 1), down = rzRulerThickness(in, 0);
  const bool right_pane = in->split_position > 0 && x > in->split_position;
  const int32_t offset_x = in->hscroll[right_pane ? 1 : 0], offset_y = in->vscroll[2];
  // The page area inside the margins (measured from the sheet's edges),
  // where the client window shows it.
  const int32_t left = in->preview_margin_left - offset_x;
  const int32_t top = in->preview_margin_top - offset_y;
  const int32_t right = in->page_width - in->preview_margin_right - offset_x;
  const int32_t bottom = in->page_height - in->preview_margin_bottom - offset_y;
  if (x >= left && x < right && y >= top && y < bottom) return nullptr;
  const bool top_band = y < down, bottom_band = y >= in->client_height - down;
  const bool left_band = x < across, right_band = x >= in->client_width - across;
  if (top_band || bottom_band) {
    if (near(x, left)) {
      in->mouse_mode = kDragLeft;
      return load(in, 0, kHorizontalMargin);
    }
    if (near(x, right)) {
      in->mouse_mode = kDragRight;
      return load(in, 0, kHorizontalMargin);
    }
  }
  if (left_band || right_band) {
    if (near(y, top)) {
      in->mouse_mode = kDragTop;
      return load(in, 1, kVerticalMargin);
    }
    if (near(y, bottom)) {
      in->mouse_mode = kDragBottom;
      return load(in, 1, kVerticalMargin);
    }
  }
  return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(GetClassLongA(in->window, GCL_HCURSOR)));
}
